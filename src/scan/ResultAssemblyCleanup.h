// Cleaning up the assembled results: each WhatsApp chat's messages put in
// order, repeated records and deleted copies of live records removed from six
// record lists, and media and document entries whose file is missing pruned.
// The result assembly calls the three in this order, after the WhatsApp chats
// are built and before the records are counted.
#pragma once

#include "dbreader/RecordTypes.h"

// Orders every chat's messages by ZSORT, ascending; messages with equal sort
// numbers keep their order. The records in gWAMessageList stay where they are.
void SortChatMessages();

// Removes repeats and deleted copies of live records from the calls, calendar
// items, notes, note bodies, voice memos and bookmarks. Of a group of equal
// records the first in list order stays; a deleted record equal to a live one
// goes, unless it is the first node of its list.
void RemoveDuplicateRecords();

// Removes from the camera-roll photos and videos, the thumbnails, the photo
// stream, the two WhatsApp media lists and the Apps Library every entry whose
// path names nothing on disk (Apps Library entries of the "keynote" group stay
// untested). The order of what stays is kept.
void PruneMissingFiles();
