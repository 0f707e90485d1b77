// Date texts and small text conversions of database columns.
//
// Device databases count dates in seconds, most from 2001-01-01 00:00:00 UTC,
// some from 1970-01-01; the messages database of iOS 11 and later counts
// them in nanoseconds since 2001. A value whose date, counted from 1970, falls in or
// before the year 2000 (local time) is taken as a count from 2001; any later
// one as a count from 1970. Dates are shown in the process's local time zone
// (TZ), fractional seconds dropped; a date that cannot be shown (out of the
// years 1 to 9999) gives an empty text.
//
// Text forms: "%m-%d-%Y %H:%M:%S" for date columns, "%m-%d %H:%M:%S" for
// negative column values, "%m-%d-%Y" and "%m-%d" for address-book dates,
// "Jun 5 " (month abbreviation, day, blank) for birthdays.
#pragma once

#include "dbreader/Utf8Text.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// Seconds from 1970-01-01 to 2001-01-01.
constexpr int64_t kSecondsFrom1970To2001 = 978307200;

// A date text as its characters, kept in place until it is assigned: it
// becomes the QString or the record text (Utf8Text) it is given to with no
// other text made between. The forms above are ASCII; a form strftime
// writes is taken as Latin-1, as QString::fromLatin1 takes it. Null when
// there is no date.
class DateChars
{
public:
    static constexpr qsizetype kCapacity = 64;

    bool isNull() const { return m_size < 0; }
    QString toString() const;
    Utf8Text toUtf8Text() const;
    // Implicit, so a date reads wherever a QString or a record text is kept.
    operator QString() const { return toString(); }
    operator Utf8Text() const { return toUtf8Text(); }

    // Writing: the characters go into Room(), then their count is set.
    char* Room() { return m_text; }
    void SetSize(qsizetype size) { m_size = size; }

private:
    char m_text[kCapacity];
    qsizetype m_size = -1;
};

// Seconds since 1970 of a device date value, choosing its epoch as above.
int64_t DeviceDateToUnixSeconds(int64_t value);

// unixSeconds in local time in a strftime format; "" when it cannot be shown.
QString FormatLocalTime(int64_t unixSeconds, const char* format);

// A date column holding an integer of byteWidth bytes: "" for 0 and 1 and for
// positive values that are not 4 or 8 bytes wide; the year-less form for
// negative values (dates before 2001).
QString ColumnDateFromInteger(int64_t value, int byteWidth);
// A date column holding a real: as an 8-byte integer of its whole seconds.
QString ColumnDateFromReal(double value);

// How a date column counts its time.
enum class DateCount
{
    Seconds,
    // The messages database: seconds, or nanoseconds from iOS 11 on.
    SecondsOrNanoseconds,
};
// No count of seconds of a date before the year 4001 reaches 10^11, and every
// message a phone holds is later than mid-2007, 2.0 * 10^17 nanoseconds after
// 2001: a messages-database value of 10^17 (March 2004 in nanoseconds) or
// more, of either sign, counts nanoseconds. A value in between is neither
// and, taken as seconds, shows no date.
constexpr int64_t kSmallestNanosecondDate = 100000000000000000LL;
// A messages-database date value in seconds: a nanosecond count divided by
// 10^9 (toward the earlier second), any other value as it is.
int64_t MessageDateSeconds(int64_t value);
// A messages-database date column holding an integer of byteWidth bytes.
QString MessageColumnDateFromInteger(int64_t value, int byteWidth);
// A messages-database date column holding a real.
QString MessageColumnDateFromReal(double value);

// An address-book date: "%m-%d-%Y", "%m-%d" for negative values, "" for 0 and 1.
QString FormatAppleDate(double value);
// The year in which the device stores a birthday whose year is not known.
constexpr int kNoBirthYear = 1604;

// A birthday: month abbreviation, blank, day, blank and the year ("Dec 12 1985";
// nothing after the blank for a birthday in kNoBirthYear); "" for 1 January
// 17:30:00 local time (the device's mark of no birthday) and for what cannot
// be shown.
QString FormatMonthDay(double value);

// The hours:minutes:seconds part of a date-time text: the eight characters
// from two before its first ":".
QString TimeOfDay(const QString& text);
// The text before its first blank (the date part of a date-time text).
QString LeadingPart(const QString& text);

// The first 20 bytes as decimal numbers of at least two digits, joined.
QString DigitPairs(const QByteArray& bytes);
