// The category table of the save walk.
#include "export/SaveCategories.h"

const QList<SaveCategoryRow>& SaveCategoryTable()
{
    static const QList<SaveCategoryRow> table = {
        {1, 0, true, true, "Saving Camera Roll...", true, false, SaveBody::CameraRoll},
        {2, 1, true, true, "Saving Photostream...", false, true, SaveBody::PhotoStream},
        {4, 2, true, false, "Saving Contacts...", true, true, SaveBody::AllContacts},
        {4, 2, false, true, "Saving Contacts...", true, true, SaveBody::SelectedContacts},
        {6, 3, true, true, "Saving Messages...", true, true, SaveBody::Messages},
        {7, 4, true, true, "Saving Message Attachment...", true, true,
         SaveBody::MessageAttachments},
        {5, 5, true, true, "Saving Call History...", true, true, SaveBody::CallHistory},
        {11, 6, true, true, "Saving Calendar...", true, true, SaveBody::Calendar},
        {10, 7, true, true, "Saving Notes...", true, true, SaveBody::Notes},
        {12, 8, true, true, "Saving Reminders...", true, true, SaveBody::Reminders},
        {14, 9, true, true, "Saving VoiceMenos...", true, true, SaveBody::VoiceMemos},
        {13, 10, true, true, "Saving Safari Bookmarks...", true, true, SaveBody::SafariBookmarks},
        {8, 11, true, true, "Saving WhatsApp...", true, true, SaveBody::WhatsApp},
        {9, 12, true, true, "Saving WhatsApp Attachments...", true, true,
         SaveBody::WhatsAppAttachments},
        {15, 14, true, true, "Saving Notes Attachments...", true, true, SaveBody::NotesAttachment},
        {3, 13, true, true, "Saving Apps Library...", true, true, SaveBody::AppsLibrary},
    };
    return table;
}

QList<SaveCategoryRow> MatchingSaveRows(const QString& categoryIdText, Qt::CheckState state,
                                        const int* categoryCounts, int countSlots)
{
    QList<SaveCategoryRow> rows;
    for (const SaveCategoryRow& row : SaveCategoryTable()) {
        if (row.countSlot >= countSlots || categoryCounts[row.countSlot] <= 0)
            continue;
        if (categoryIdText != QString::number(row.categoryId))
            continue;
        const bool accepted = (state == Qt::Checked && row.acceptsChecked) ||
                              (state == Qt::PartiallyChecked && row.acceptsPartiallyChecked);
        if (accepted)
            rows.append(row);
    }
    return rows;
}
