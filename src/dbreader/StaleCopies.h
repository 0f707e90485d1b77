// Carved records that hold nothing new: stale copies of live rows, which the
// engine leaves in free space when it moves cells between pages, and the
// same deleted record carved twice.
#pragma once

#include <QHash>
#include <QString>

// What the pass did to one record list.
struct StaleCopyCount
{
    // Carved records dropped as copies of a live record.
    int dropped = 0;
    // Carved records kept beside a live record with the same key fields that
    // they differ from (an older version of an edited row).
    int olderKept = 0;
    // Carved records dropped as copies of another carved record.
    int repeats = 0;
};

// Drops from every carved table's record list each deleted record that
// equals a live record of the list, or is a cut-off copy of one (the same
// key fields, each of its texts a prefix of the live record's), and each
// deleted record that another deleted record holds whole. A carved message
// is also a copy of a live one with its guid, text and direction whose
// subject is blank or equal (whatever its date and delivery say). Keyed by the
// list's table: "message", "ABPerson", "ABMultiValue",
// "ABPersonFullTextSearch_content", "call" (both call stores), "ZNOTE",
// "ZNOTEBODY", "ZICNOTEDATA", "CalendarItem", "bookmarks", "ZWAMESSAGE".
QHash<QString, StaleCopyCount> DropStaleCarvedCopies();
