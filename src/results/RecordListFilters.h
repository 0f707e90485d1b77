// The show-all, show-deleted and show-existing filters of the record lists:
// which element of the show flags belongs to which list, and what each
// filter hides.
#pragma once

#include <QString>

// The element of gShowDeletedOnly and gShowExistingOnly of a record list
// (Contacts 0, Messages 1, Call History 2, Calendar 3, Notes 4, Reminders 5,
// Safari Bookmarks 6, WhatsApp 7); -1 for Voice Memos and any other name.
int FilterIndexOf(const QString& category);

// The record list of `category` shows deleted records only.
bool ShowsDeletedOnly(const QString& category);

enum class RecordFilter
{
    All,
    DeletedOnly,
    ExistingOnly,
};

// The deleted marker of the rows a filter hides: "N" (existing records) for
// deleted only, "Y" for existing only, none ("") for all.
QString HiddenMarkerOf(RecordFilter filter);

// The six record categories whose rows the preview pane shows (Contacts,
// Calendar, Notes, Reminders, Messages, WhatsApp); Call History, Safari
// Bookmarks and Voice Memos rows are only counted.
bool HasRecordPreview(int categoryId);
