// The category table of the save walk.
#include "export/SaveCategories.h"

#include "results/CategoryTree.h"
#include "scan/state/ScanResultState.h"

// Contacts is the one category with two rows: a fully checked item goes to AllContacts, a partly
// checked one to SelectedContacts. Each other row accepts both states with the same body.
// MatchingSaveRows keeps this order in its result, so moving a row changes the order in which
// bodies are tried.
const QList<SaveCategoryRow>& SaveCategoryTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Photostream is the only row that does not count as begun.
    static const QList<SaveCategoryRow> table = {
        {CategoryCameraRoll, SlotCameraRoll, true, true, "Saving Camera Roll...", true,
         SaveBody::CameraRoll},
        {CategoryPhotoStream, SlotPhotoStream, true, true, "Saving Photostream...", false,
         SaveBody::PhotoStream},
        {CategoryContacts, SlotContacts, true, false, "Saving Contacts...", true,
         SaveBody::AllContacts},
        {CategoryContacts, SlotContacts, false, true, "Saving Contacts...", true,
         SaveBody::SelectedContacts},
        {CategoryMessages, SlotMessages, true, true, "Saving Messages...", true,
         SaveBody::Messages},
        {CategoryMessageAttachments, SlotMessageAttachments, true, true,
         "Saving Message Attachment...", true, SaveBody::MessageAttachments},
        {CategoryCallHistory, SlotCallHistory, true, true, "Saving Call History...", true,
         SaveBody::CallHistory},
        {CategoryCalendar, SlotCalendar, true, true, "Saving Calendar...", true,
         SaveBody::Calendar},
        {CategoryNotes, SlotNotes, true, true, "Saving Notes...", true, SaveBody::Notes},
        {CategoryReminders, SlotReminders, true, true, "Saving Reminders...", true,
         SaveBody::Reminders},
        {CategoryVoiceMemos, SlotVoiceMemos, true, true, "Saving VoiceMenos...", true,
         SaveBody::VoiceMemos},
        {CategorySafariBookmarks, SlotSafariBookmarks, true, true, "Saving Safari Bookmarks...",
         true, SaveBody::SafariBookmarks},
        {CategoryWhatsApp, SlotWhatsApp, true, true, "Saving WhatsApp...", true,
         SaveBody::WhatsApp},
        {CategoryWhatsAppAttachments, SlotWhatsAppAttachments, true, true,
         "Saving WhatsApp Attachments...", true, SaveBody::WhatsAppAttachments},
        {CategoryNotesAttachment, SlotNotesAttachment, true, true, "Saving Notes Attachments...",
         true, SaveBody::NotesAttachment},
        {CategoryAppsLibrary, SlotAppsLibrary, true, true, "Saving Apps Library...", true,
         SaveBody::AppsLibrary},
    };
    return table;
}

// The caller's `categoryCounts` must hold at least `countSlots` entries. Several rows could match
// one item, hence a list; an empty list means there is nothing to save for it.
QList<SaveCategoryRow> MatchingSaveRows(const QString& categoryIdText, Qt::CheckState state,
                                        const int* categoryCounts, int countSlots)
{
    QList<SaveCategoryRow> rows;
    for (const SaveCategoryRow& row : SaveCategoryTable()) {
        // The bounds test has to come first, because it keeps the read of `categoryCounts` inside
        // the array. A category with a count of zero gives no row even when its item is checked.
        if (row.countSlot >= countSlots || categoryCounts[row.countSlot] <= 0)
            continue;
        // The ids are compared as decimal text, so an empty or non-numeric column matches no row
        // instead of being converted to 0.
        if (categoryIdText != QString::number(row.categoryId))
            continue;
        // An unchecked item fails both halves. A partly checked Contacts item fails on the
        // AllContacts row and passes on the SelectedContacts row.
        const bool accepted = (state == Qt::Checked && row.acceptsChecked) ||
                              (state == Qt::PartiallyChecked && row.acceptsPartiallyChecked);
        if (accepted)
            rows.append(row);
    }
    return rows;
}
