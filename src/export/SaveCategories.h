// The categories a save walks through: which tree item each body serves,
// which check states it accepts, its label and whether it counts as begun.
#pragma once

#include <QList>
#include <QString>

#include <Qt>

// The category bodies of a save, one per row of the table below.
enum class SaveBody
{
    CameraRoll,
    PhotoStream,
    AllContacts,
    SelectedContacts,
    Messages,
    MessageAttachments,
    CallHistory,
    Calendar,
    Notes,
    Reminders,
    VoiceMemos,
    SafariBookmarks,
    WhatsApp,
    WhatsAppAttachments,
    NotesAttachment,
    AppsLibrary,
};

struct SaveCategoryRow
{
    // The CategoryId the tree item carries in column 1.
    int categoryId;
    // Index of the category's counter in gCategoryCounts.
    int countSlot;
    bool acceptsChecked;
    bool acceptsPartiallyChecked;
    // Shown when the body begins.
    const char* label;
    // The body raises the count of categories begun.
    bool countedAsBegun;
    SaveBody body;
};

// The sixteen rows in the order the walk tries them for each tree item.
const QList<SaveCategoryRow>& SaveCategoryTable();

// The rows that match a tree item with `categoryIdText` in column 1 and
// `state` in column 0, given the fifteen result counters.
QList<SaveCategoryRow> MatchingSaveRows(const QString& categoryIdText, Qt::CheckState state,
                                        const int* categoryCounts, int countSlots);
