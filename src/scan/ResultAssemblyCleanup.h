// Cleaning up the assembled results: each WhatsApp chat's messages put in
// order, repeated records and deleted copies of live records removed from six
// record lists, and media and document entries whose file is missing pruned.
// The result assembly calls the three in this order, after the WhatsApp chats
// are built and before the records are counted.
#pragma once

#include "dbreader/RecordTypes.h"

#include <QString>

// Removes repeated WhatsApp messages: a backup may hold the chat store twice
// (the app's own and its group container's copy), so the same message is read
// from both. Messages with the same deleted state, chat session, direction,
// type, event, sort number, media item, group member, date and text are one;
// the first in list order stays. Runs before the chats are built.
void RemoveWhatsAppRepeats();

// Orders the messages of every live chat by ZSORT, ascending; of a chat
// rebuilt from deleted messages, whose carved sort numbers say little, by
// date (messages without a readable date last), then ZSORT. Messages that
// compare equal keep their order. The records in gWAMessageList stay where
// they are.
void SortChatMessages();

// A date text of the results ("MM-dd-yyyy hh:mm:ss") as a key that sorts in
// time order: "yyyyMMddhhmmss"; "~", which sorts after every date, for any
// other text.
QString MessageDateSortKey(const QString& date);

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
