// The result assembly that ends every scan: it adds the records no database
// row gives directly (built-in and history bookmarks, contacts rebuilt from
// deleted search rows), joins records with the rows of other tables, builds
// the WhatsApp chats, removes duplicates and missing files, counts the
// results and builds the photo dates, albums and media maps.
//
// Everything runs on the scan thread over the process-wide result lists, also
// after a stopped scan (it never tests the stop flag). Each step is a function
// of its own, in the order FinishScanResults calls them.
#pragma once

#include <QString>

#include <cstdint>

// The whole assembly, steps in order.
void FinishScanResults();

// The first contact rebuilt from a deleted full-text row gets this ROWID.
inline constexpr int32_t kFirstRebuiltContactRowId = 16776960;

// Appends the five built-in bookmarks ("Apple", "Yahoo!", "Google", "Bing",
// "iPhone User Guide", addresses from gBuiltInBookmarkUrls).
void AppendDefaultBookmarks();
// Calendars titled "DEFAULT_TASK_CALENDAR_NAME" (any case) become "Reminders".
void NameRemindersCalendar();
// A person with ROWID 0 takes the person_id of the first search key equal to
// its sort key (ignoring case).
void FillCarvedContactRowIds();
// Every deleted full-text row with a name, organisation, phone, e-mail, social
// profile or URL becomes a deleted person with its multi-values (never an
// empty one). A row whose name (first, middle and last, ignoring case; the
// organization when it has no name) is that of a recovered person, or of a
// person rebuilt from an earlier row, completes that person instead: its
// organization and department where the person has none, its values where
// the person lacks them (phones compared by their digits).
void RebuildContactsFromFullText();
// Each message takes the date and domain path of the last attachment that
// names it.
void JoinMessageAttachments();
// One bookmark per Safari history item, titled by its first titled visit.
void AppendHistoryBookmarks();
// iOS 9 notes take their objects' modification dates and deletion marks;
// a locked note, or one whose body gives no text, its object's title; each
// attachment part the type its attachment object's record names.
void CompleteIOS9Notes();
// Calendar events list their invitees' identity texts.
void FillEventInvitees();

// The display name and address of a calendar identity joined by " ,", from
// the last identity node with that ROWID and an address; else the empty text.
QString IdentityDisplayText(int identity);
