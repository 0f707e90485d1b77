// Date texts and small text conversions of database columns, and the two
// reader members that take their bytes from the open database file.
#include "dbreader/DateText.h"
#include "dbreader/RecordFormat.h"

#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

namespace {

// The broken-down time of a count of seconds taken as UTC: what
// localtime_r gives for a time whose zone offset is already added.
void BreakDown(int64_t seconds, std::tm* out)
{
    using namespace std::chrono;
    const sys_seconds time{std::chrono::seconds(seconds)};
    const sys_days dayStart = floor<days>(time);
    const year_month_day date{dayStart};
    const hh_mm_ss<std::chrono::seconds> ofDay{time - dayStart};
    out->tm_year = int(date.year()) - 1900;
    out->tm_mon = int(unsigned(date.month())) - 1;
    out->tm_mday = int(unsigned(date.day()));
    out->tm_hour = int(ofDay.hours().count());
    out->tm_min = int(ofDay.minutes().count());
    out->tm_sec = int(ofDay.seconds().count());
    out->tm_yday = int((dayStart - sys_days{date.year() / January / 1}).count());
    out->tm_wday = int(weekday{dayStart}.c_encoding());
}

bool SameFields(const std::tm& first, const std::tm& second)
{
    return first.tm_year == second.tm_year && first.tm_mon == second.tm_mon &&
           first.tm_mday == second.tm_mday && first.tm_hour == second.tm_hour &&
           first.tm_min == second.tm_min && first.tm_sec == second.tm_sec &&
           first.tm_yday == second.tm_yday && first.tm_wday == second.tm_wday;
}

// The zone of one whole hour of UTC: a scan turns one date per record into
// text, and the records of a table mostly lie close together in time, so
// the zone's rules are looked up once per hour instead of once per date.
// An hour is cached only when its offset holds from its first to its last
// second and local time there is UTC plus that offset (no zone change and
// no leap second inside it).
// The zone's globals are compared too, so a zone that tzset (or a library
// calling it) put in place since is never answered from the cache.
struct LocalHour
{
    int64_t start = 0;
    std::tm atStart{};
    const char* names[2] = {nullptr, nullptr};
    long zoneOffset = 0;
    int zoneHasDst = 0;
    bool valid = false;

    bool Holds(int64_t hourStart) const
    {
        return valid && start == hourStart && names[0] == tzname[0] && names[1] == tzname[1] &&
               zoneOffset == timezone && zoneHasDst == daylight;
    }
};
thread_local LocalHour tLocalHour;

bool ToLocalTimeOfZone(int64_t unixSeconds, std::tm* local)
{
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    return static_cast<int64_t>(time) == unixSeconds && localtime_r(&time, local) != nullptr;
}

void CacheLocalHour(int64_t hourStart)
{
    tLocalHour.valid = false;
    std::tm first{};
    std::tm last{};
    if (!ToLocalTimeOfZone(hourStart, &first) || !ToLocalTimeOfZone(hourStart + 3599, &last) ||
        first.tm_gmtoff != last.tm_gmtoff || first.tm_isdst != last.tm_isdst)
        return;
    std::tm expected = first;
    BreakDown(hourStart + first.tm_gmtoff, &expected);
    if (!SameFields(expected, first))
        return;
    BreakDown(hourStart + 3599 + first.tm_gmtoff, &expected);
    if (!SameFields(expected, last))
        return;
    tLocalHour.start = hourStart;
    tLocalHour.atStart = first;
    tLocalHour.names[0] = tzname[0];
    tLocalHour.names[1] = tzname[1];
    tLocalHour.zoneOffset = timezone;
    tLocalHour.zoneHasDst = daylight;
    tLocalHour.valid = true;
}

bool ToLocalTime(int64_t unixSeconds, std::tm* local)
{
    // The calendar types hold years up to 32767; 2^38 seconds (about 8700
    // years) around 1970 covers every year a date text can show, and the
    // zone's own conversion judges the times beyond.
    constexpr int64_t kCachedRange = int64_t(1) << 38;
    bool converted = false;
    if (unixSeconds > -kCachedRange && unixSeconds < kCachedRange) {
        const int64_t hourStart =
            std::chrono::floor<std::chrono::hours>(std::chrono::seconds(unixSeconds)).count() *
            3600;
        if (!tLocalHour.Holds(hourStart))
            CacheLocalHour(hourStart);
        if (tLocalHour.Holds(hourStart)) {
            *local = tLocalHour.atStart;
            BreakDown(unixSeconds + local->tm_gmtoff, local);
            converted = true;
        }
    }
    if (!converted && !ToLocalTimeOfZone(unixSeconds, local))
        return false;
    const long long year = 1900LL + local->tm_year;
    return year >= 1 && year <= 9999;
}

// The date forms of the results written without strftime (which looks up
// the locale for every call); false for other forms, and years of fewer
// than four digits, which go through strftime.
bool FormatNumericDate(const std::tm& local, const char* format, DateChars& date)
{
    const bool withYear = std::strncmp(format, "%m-%d-%Y", 8) == 0;
    const char* rest = format + (withYear ? 8 : 5);
    const bool withTime = std::strcmp(rest, " %H:%M:%S") == 0;
    const int year = 1900 + local.tm_year;
    if ((!withYear && std::strncmp(format, "%m-%d", 5) != 0) || (!withTime && *rest != '\0') ||
        (withYear && (year < 1000 || year > 9999)))
        return false;
    char* const start = date.Room();
    char* out = start;
    const auto two = [&out](int value) {
        *out++ = char('0' + value / 10 % 10);
        *out++ = char('0' + value % 10);
    };
    two(local.tm_mon + 1);
    *out++ = '-';
    two(local.tm_mday);
    if (withYear) {
        *out++ = '-';
        two(year / 100);
        two(year % 100);
    }
    if (withTime) {
        *out++ = ' ';
        two(local.tm_hour);
        *out++ = ':';
        two(local.tm_min);
        *out++ = ':';
        two(local.tm_sec);
    }
    date.SetSize(out - start);
    return true;
}

// Whole seconds of a real (the fraction dropped, toward the earlier second);
// false for infinities, NaN and values far outside any date.
bool WholeSeconds(double value, int64_t* seconds)
{
    if (!std::isfinite(value) || value < -4.0e18 || value > 4.0e18) {
        return false;
    }
    *seconds = static_cast<int64_t>(std::floor(value));
    return true;
}

} // namespace

int64_t DeviceDateToUnixSeconds(int64_t value)
{
    // Local years change within a day or so of UTC's: a value two days or
    // more from the first second of 2001 is on its side of it in every zone,
    // and needs no zone look-up (which would also put the cached hour of
    // the date's own conversion out of place).
    constexpr int64_t kZoneMargin = 2 * 86400;
    if (value < kSecondsFrom1970To2001 - kZoneMargin)
        return value + kSecondsFrom1970To2001;
    if (value > kSecondsFrom1970To2001 + kZoneMargin)
        return value;
    std::tm local{};
    if (value < 0 || (ToLocalTime(value, &local) && local.tm_year + 1900 <= 2000)) {
        return value + kSecondsFrom1970To2001;
    }
    return value;
}

QString DateChars::toString() const
{
    return isNull() ? QString() : QString::fromLatin1(m_text, m_size);
}

Utf8Text DateChars::toUtf8Text() const
{
    if (isNull())
        return {};
    const QByteArrayView chars(m_text, m_size);
    const bool ascii =
        std::all_of(chars.begin(), chars.end(), [](char c) { return uchar(c) < 0x80; });
    return ascii ? Utf8Text::FromUtf8(chars) : Utf8Text(toString());
}

namespace {

DateChars LocalTimeChars(int64_t unixSeconds, const char* format)
{
    DateChars date;
    std::tm local{};
    if (!ToLocalTime(unixSeconds, &local) || FormatNumericDate(local, format, date))
        return date;
    date.SetSize(qsizetype(std::strftime(date.Room(), DateChars::kCapacity, format, &local)));
    return date;
}

DateChars IntegerDateChars(int64_t value, int byteWidth)
{
    if (value == 0 || value == 1 || (value > 0 && byteWidth != 4 && byteWidth != 8))
        return {};
    if (value < 0)
        return LocalTimeChars(value + kSecondsFrom1970To2001, "%m-%d %H:%M:%S");
    return LocalTimeChars(DeviceDateToUnixSeconds(value), "%m-%d-%Y %H:%M:%S");
}

DateChars RealDateChars(double value)
{
    int64_t seconds = 0;
    return WholeSeconds(value, &seconds) ? IntegerDateChars(seconds, 8) : DateChars();
}

DateChars MessageIntegerDateChars(int64_t value, int byteWidth)
{
    const int64_t seconds = MessageDateSeconds(value);
    // A nanosecond count takes 8 bytes; its seconds are a date like any other.
    return IntegerDateChars(seconds, seconds == value ? byteWidth : 8);
}

DateChars MessageRealDateChars(double value)
{
    const bool nanoseconds = std::fabs(value) >= double(kSmallestNanosecondDate);
    return RealDateChars(nanoseconds ? value / 1e9 : value);
}

} // namespace

QString FormatLocalTime(int64_t unixSeconds, const char* format)
{
    return LocalTimeChars(unixSeconds, format);
}

QString ColumnDateFromInteger(int64_t value, int byteWidth)
{
    return IntegerDateChars(value, byteWidth);
}

QString ColumnDateFromReal(double value)
{
    return RealDateChars(value);
}

int64_t MessageDateSeconds(int64_t value)
{
    constexpr int64_t kNanosecondsPerSecond = 1000000000;
    if (value > -kSmallestNanosecondDate && value < kSmallestNanosecondDate) {
        return value;
    }
    const int64_t seconds = value / kNanosecondsPerSecond;
    return value % kNanosecondsPerSecond < 0 ? seconds - 1 : seconds;
}

QString MessageColumnDateFromInteger(int64_t value, int byteWidth)
{
    return MessageIntegerDateChars(value, byteWidth);
}

QString MessageColumnDateFromReal(double value)
{
    return MessageRealDateChars(value);
}

QString FormatAppleDate(double value)
{
    int64_t seconds = 0;
    if (!WholeSeconds(value, &seconds) || seconds == 0 || seconds == 1) {
        return QString();
    }
    if (seconds < 0) {
        return FormatLocalTime(seconds + kSecondsFrom1970To2001, "%m-%d");
    }
    return FormatLocalTime(DeviceDateToUnixSeconds(seconds), "%m-%d-%Y");
}

QString FormatMonthDay(double value)
{
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int64_t seconds = 0;
    std::tm local{};
    if (!WholeSeconds(value, &seconds) || !ToLocalTime(DeviceDateToUnixSeconds(seconds), &local)) {
        return QString();
    }
    if (local.tm_mon == 0 && local.tm_mday == 1 && local.tm_hour == 17 && local.tm_min == 30 &&
        local.tm_sec == 0) {
        return QString();
    }
    // The device stores a birthday without a year in the year 1604.
    const int year = local.tm_year + 1900;
    const QString yearText = year == kNoBirthYear ? QString() : QString::number(year);
    return QLatin1String(kMonths[local.tm_mon]) + QLatin1Char(' ') +
           QString::number(local.tm_mday) + QLatin1Char(' ') + yearText;
}

QString TimeOfDay(const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        return text.left(5);
    }
    if (colon < 2) {
        return text.left(6 + colon);
    }
    return text.mid(colon - 2, 8);
}

QString LeadingPart(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank);
}

QString DigitPairs(const QByteArray& bytes)
{
    QString text;
    const qsizetype shown = qMin<qsizetype>(bytes.size(), 20);
    for (qsizetype i = 0; i < shown; ++i) {
        text += QString::number(uint8_t(bytes[i])).rightJustified(2, QLatin1Char('0'));
    }
    return text;
}

DateChars DatabaseReader::ReadColumnDate(int serialType, DateCount count)
{
    if (serialType == 8 || serialType == 9) {
        return {};
    }
    const int64_t length = SerialTypeContentLength(serialType);
    if (length < 0 || length > 8) {
        return {};
    }
    // Missing bytes at the end of the file count as zero; the position moves
    // past the whole column.
    const qint64 start = gDatabaseFile.Pos();
    const uint64_t bits = ReadBigEndian(gDatabaseFile, uint8_t(length));
    gDatabaseFile.Seek(start + length);
    const bool maybeNanoseconds = count == DateCount::SecondsOrNanoseconds;
    if (serialType == 7) {
        const double real = std::bit_cast<double>(bits);
        return maybeNanoseconds ? MessageRealDateChars(real) : RealDateChars(real);
    }
    if (serialType < 1 || serialType > 6) {
        return {}; // NULL, a text or a blob: no date
    }
    const int unusedBits = 64 - 8 * int(length);
    const int64_t value = static_cast<int64_t>(bits << unusedBits) >> unusedBits;
    return maybeNanoseconds ? MessageIntegerDateChars(value, int(length))
                            : IntegerDateChars(value, int(length));
}

QString DatabaseReader::FormatColumnDateTime(int serialType, DateCount count)
{
    return ReadColumnDate(serialType, count);
}

QString DatabaseReader::BytesToDigitPairs(int serialType)
{
    const int64_t length = SerialTypeContentLength(serialType);
    if (length <= 0) {
        return QString();
    }
    const qint64 start = gDatabaseFile.Pos();
    QByteArray shown(int(qMin<int64_t>(length, 20)), '\0');
    gDatabaseFile.ReadInto(shown.data(), shown.size());
    gDatabaseFile.Seek(start + length);
    return DigitPairs(shown);
}
