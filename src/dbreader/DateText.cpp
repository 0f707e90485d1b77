// Date texts and small text conversions of database columns, and the two
// reader members that take their bytes from the open database file.
#include "dbreader/DateText.h"
#include "dbreader/RecordFormat.h"

#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"

#include <bit>
#include <cmath>
#include <ctime>

namespace {

bool ToLocalTime(int64_t unixSeconds, std::tm* local)
{
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    if (static_cast<int64_t>(time) != unixSeconds || localtime_r(&time, local) == nullptr) {
        return false;
    }
    const long long year = 1900LL + local->tm_year;
    return year >= 1 && year <= 9999;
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
    std::tm local{};
    if (value < 0 || (ToLocalTime(value, &local) && local.tm_year + 1900 <= 2000)) {
        return value + kSecondsFrom1970To2001;
    }
    return value;
}

QString FormatLocalTime(int64_t unixSeconds, const char* format)
{
    std::tm local{};
    if (!ToLocalTime(unixSeconds, &local)) {
        return QString();
    }
    char text[64];
    const size_t length = std::strftime(text, sizeof text, format, &local);
    return QString::fromLatin1(text, qsizetype(length));
}

QString ColumnDateFromInteger(int64_t value, int byteWidth)
{
    if (value == 0 || value == 1) {
        return QString();
    }
    if (value < 0) {
        return FormatLocalTime(value + kSecondsFrom1970To2001, "%m-%d %H:%M:%S");
    }
    if (byteWidth != 4 && byteWidth != 8) {
        return QString();
    }
    return FormatLocalTime(DeviceDateToUnixSeconds(value), "%m-%d-%Y %H:%M:%S");
}

QString ColumnDateFromReal(double value)
{
    int64_t seconds = 0;
    return WholeSeconds(value, &seconds) ? ColumnDateFromInteger(seconds, 8) : QString();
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
    const int64_t seconds = MessageDateSeconds(value);
    // A nanosecond count takes 8 bytes; its seconds are a date like any other.
    return ColumnDateFromInteger(seconds, seconds == value ? byteWidth : 8);
}

QString MessageColumnDateFromReal(double value)
{
    const bool nanoseconds = std::fabs(value) >= double(kSmallestNanosecondDate);
    return ColumnDateFromReal(nanoseconds ? value / 1e9 : value);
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
    return QLatin1String(kMonths[local.tm_mon]) + QLatin1Char(' ') +
           QString::number(local.tm_mday) + QLatin1Char(' ');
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

QString DatabaseReader::FormatColumnDateTime(int serialType, DateCount count)
{
    if (serialType == 8 || serialType == 9) {
        return QString();
    }
    const int64_t length = SerialTypeContentLength(serialType);
    if (length < 0 || length > 8) {
        return QString();
    }
    // Missing bytes at the end of the file count as zero; the position moves
    // past the whole column.
    const qint64 start = gDatabaseFile.Pos();
    const uint64_t bits = ReadBigEndian(gDatabaseFile, uint8_t(length));
    gDatabaseFile.Seek(start + length);
    const bool maybeNanoseconds = count == DateCount::SecondsOrNanoseconds;
    if (serialType == 7) {
        const double real = std::bit_cast<double>(bits);
        return maybeNanoseconds ? MessageColumnDateFromReal(real) : ColumnDateFromReal(real);
    }
    if (serialType < 1 || serialType > 6) {
        return QString(); // NULL, a text or a blob: no date
    }
    const int unusedBits = 64 - 8 * int(length);
    const int64_t value = static_cast<int64_t>(bits << unusedBits) >> unusedBits;
    return maybeNanoseconds ? MessageColumnDateFromInteger(value, int(length))
                            : ColumnDateFromInteger(value, int(length));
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
