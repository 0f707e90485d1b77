// The rows of the nine record lists, made from the scan's result lists: which
// records become rows, in which order, with which fields. Every record is
// listed whatever the show filters say (the filters hide rows afterwards).
// Field 0 of every row is the deleted marker: "N" live, "Y" deleted.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// The contact services the rows name people with.
struct RecordRowLookups
{
    // The display name of the contact with this phone number or e-mail address; "" when none.
    std::function<QString(const QString& handle)> contactNameByNumber;
    // The value of a person's first multi-value with this property and deleted flag; "" when none.
    std::function<QString(int32_t personId, int32_t property, bool deleted)> contactMultiValue;
    // The name parts joined by blanks; "Noname" when all are empty and `noname` is set.
    std::function<QString(const QString& prefix, const QString& first, const QString& middle,
                          const QString& last, const QString& suffix, bool noname)>
        contactDisplayName;
};

// Receives one row's fields at a time, in list order.
using RecordRowSink = std::function<void(const QStringList& fields)>;

// Hands the rows of `category` (one of the nine list names, exact) to `sink`;
// false, and no row, for any other name.
bool CollectRecordRows(const QString& category, const RecordRowLookups& lookups,
                       const RecordRowSink& sink);

// The rows of each list; CollectRecordRows picks one of them.
void CollectContactRows(const RecordRowLookups& lookups, const RecordRowSink& sink);
void CollectCalendarRows(const RecordRowSink& sink);
void CollectReminderRows(const RecordRowSink& sink);
void CollectNoteRows(const RecordRowSink& sink);
void CollectBookmarkRows(const RecordRowSink& sink);
void CollectVoiceMemoRows(const RecordRowSink& sink);
void CollectCallRows(const RecordRowLookups& lookups, const RecordRowSink& sink);
void CollectMessageRows(const RecordRowLookups& lookups, const RecordRowSink& sink);
void CollectWhatsAppRows(const RecordRowSink& sink);

// The first line of a note body: cut before its first "<div>" when that
// stands at index 2 or later, else before its first "</p>" when that does,
// else the whole text.
QString NoteFirstLine(const QString& body);

// What a note locked with a password shows in place of its sealed body
// (the list, the preview and the saved page alike).
QString LockedNoteText();
