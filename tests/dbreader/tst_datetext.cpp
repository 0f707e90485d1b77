// Date texts of database columns against the SQLite engine's own date
// arithmetic, under a fixed time zone; the small text conversions and the
// column readers' use of the file position.
#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/DateText.h"

#include <QtTest>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>

namespace {

// What the engine makes of "seconds" (an SQL expression of seconds since
// 1970) in local time: "YYYY-MM-DD HH:MM:SS".
QString EngineLocalTime(const QString& seconds)
{
    sqlite3* db = nullptr;
    // sqlite3_open can hand back a handle even when it fails, so the handle is closed on this path
    // too; closing a null one does nothing.
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("engine failed");
    }
    QString result;
    // The expression goes into the statement as text, so the engine does the addition and reads
    // any fraction itself: 300000000.5 + 978307200 comes out as 2010-07-05 01:20:00 in New York,
    // the half second cut off.
    const QByteArray sql =
        QStringLiteral("SELECT datetime(%1, 'unixepoch', 'localtime')").arg(seconds).toUtf8();
    // sqlite3_exec takes a plain function pointer, so the lambda captures nothing and reaches the
    // result through its first argument. A NULL from the engine leaves the result a null string;
    // returning 0 lets the statement go on.
    auto collect = [](void* out, int columns, char** values, char**) {
        if (columns == 1 && values[0] != nullptr) {
            *static_cast<QString*>(out) = QString::fromUtf8(values[0]);
        }
        return 0;
    };
    if (sqlite3_exec(db, sql.constData(), collect, &result, nullptr) != SQLITE_OK) {
        result = QStringLiteral("engine failed");
    }
    sqlite3_close(db);
    return result;
}

// The engine's "YYYY-MM-DD HH:MM:SS" in one of our text forms.
QString Reformat(const QString& engine, const QString& form)
{
    // The parts stand at fixed places: "2010-07-05 01:20:00" splits into "2010", "07", "05" and,
    // from index 11, "01:20:00". The "full" form then reads "07-05-2010 01:20:00" and "yearless"
    // reads "07-05 01:20:00".
    const QString year = engine.mid(0, 4), month = engine.mid(5, 2), day = engine.mid(8, 2);
    const QString time = engine.mid(11, 8);
    if (form == "full") {
        return month + "-" + day + "-" + year + " " + time;
    }
    if (form == "yearless") {
        return month + "-" + day + " " + time;
    }
    if (form == "date") {
        return month + "-" + day + "-" + year;
    }
    if (form == "monthday") {
        return month + "-" + day;
    }
    if (form == "birthday") {
        // The month number less one picks the name, and toInt() drops a leading zero, so
        // "1985-03-10" becomes "Mar 10 1985" and day "05" becomes "5". The blank after the day
        // stays even where the year is left out.
        static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        // A birthday in 1604 is one whose year is not known.
        return QString::fromLatin1(months[month.toInt() - 1]) + " " + QString::number(day.toInt()) +
               " " + (year == "1604" ? QString() : QString::number(year.toInt()));
    }
    // An unknown form name gives a null text, which columnDates() and messageDates() reject, so a
    // mistyped form cannot pass as an expected empty result.
    return QString();
}

// The expected text: "" for form "empty", else the engine's date of
// value + offset (offset 978307200 for a count from 2001, 0 from 1970).
QString Expected(const QString& value, qint64 offset, const QString& form)
{
    // Rows of this form never reach the engine, so their value and offset are only fillers. A null
    // QString compares equal to an empty one.
    if (form == "empty") {
        return QString();
    }
    return Reformat(EngineLocalTime(QStringLiteral("%1 + %2").arg(value).arg(offset)), form);
}

// Gives the low width bytes of value, highest first, the order in which SQLite stores integers.
// The shift works on the unsigned form so that a negative value keeps its two's complement bytes:
// -256 in four bytes is FF FF FF 00.
QByteArray BigEndian(qint64 value, int width)
{
    QByteArray bytes;
    for (int i = width - 1; i >= 0; --i) {
        bytes.append(char(uint64_t(value) >> (8 * i)));
    }
    return bytes;
}

// SQLite stores a real as the eight bytes of its IEEE 754 pattern, highest first. The bits are
// copied, not converted: 1.0 becomes 3F F0 followed by six zero bytes.
QByteArray RealBytes(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return BigEndian(qint64(bits), 8);
}

// Seconds from the start of 1970 to the start of 2001 in UTC: 11323 days of 86400 seconds.
constexpr qint64 k2001 = 978307200;

// The date text of a column of serialType holding bytes, read as a store
// that counts its dates so does; a read that does not end right behind the
// column gives a text saying so, and so does a record text (Utf8Text) of
// the same column that is not the same text.
QString ReadColumnDate(int serialType, const QByteArray& bytes, DateCount count)
{
    // Two foreign bytes stand on each side of the column, so a read that starts too early or runs
    // too far changes the text or the final position.
    gDatabaseFile.OpenBytes("ab" + bytes + "cd");
    gDatabaseFile.Seek(2);
    DatabaseReader reader;
    const QString text = reader.FormatColumnDateTime(serialType, count);
    const bool behindTheColumn = gDatabaseFile.Pos() == 2 + bytes.size();
    // The first read moved the shared file position, so it is set back before the same column is
    // read as a record text.
    gDatabaseFile.Seek(2);
    const Utf8Text recordText = reader.ReadColumnDate(serialType, count);
    // Null and empty are told apart here because plain string comparison treats them as equal. The
    // text is compared both as a QString and as a Utf8Text.
    const bool sameRecordText =
        recordText.isNull() == text.isNull() && recordText == text && recordText == Utf8Text(text);
    // The file is closed ahead of both returns, so a mismatch does not leave it open for the next
    // row.
    gDatabaseFile.Close();
    if (!sameRecordText)
        return QStringLiteral("record text differs: ") + recordText.toString();
    return behindTheColumn ? text : QStringLiteral("read ended elsewhere");
}

} // namespace

// Qt Test fills a table from each function ending in _data and runs the function of the same name
// once per row. The tests that read columns share the global gDatabaseFile, so each opens its own
// bytes and closes them again.
class TestDateText : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the other tests. tzset() makes the C library take up the new TZ value, on which
    // local times depend; a failed check here stops the remaining tests from running under the
    // wrong zone.
    void initTestCase()
    {
        qputenv("TZ", "America/New_York");
        tzset();
        QCOMPARE(EngineLocalTime("0"), QStringLiteral("1969-12-31 19:00:00"));
    }

    // Serial type and bytes of a date column; the value the engine is given
    // (as SQL), counted from 2001 or 1970; the expected text form.
    void columnDates_data()
    {
        QTest::addColumn<int>("serialType");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QString>("form");
        // The stored number is also what the engine gets. The width has to fit the serial type:
        // types 1 to 4 take as many bytes as their number, 5 takes six and 6 takes eight.
        auto integer = [](const char* name, qint64 value, int serialType, int width, qint64 offset,
                          const char* form) {
            QTest::newRow(name) << serialType << BigEndian(value, width) << QString::number(value)
                                << offset << QString::fromLatin1(form);
        };
        integer("4 bytes, 2010 from 2001", 300000000, 4, 4, k2001, "full");
        integer("4 bytes, 2016 from 2001", 500000000, 4, 4, k2001, "full");
        // Read from 1970 this is already a date in 2014, so it counts from 1970. The same reading
        // of 300000000 gives 1979, which is why that value counts from 2001.
        integer("4 bytes, 2014 from 1970", 1400000000, 4, 4, 0, "full");
        integer("4 bytes, 2004 leap day noon", 99748800, 4, 4, k2001, "full");
        integer("4 bytes, eve of 2004 leap day", 99705599, 4, 4, k2001, "full");
        integer("4 bytes, 2004-03-01 local midnight", 99809999, 4, 4, k2001, "full");
        integer("4 bytes, 2016 leap day local midnight", 478414800, 4, 4, k2001, "full");
        // The year turns at New York's midnight: this value is 23:59:59 on 31 December 2012, and
        // the next row, one second later, is 00:00:00 on 1 January 2013.
        integer("4 bytes, 2012 last second local", 378709199, 4, 4, k2001, "full");
        integer("4 bytes, 2013 first second local", 378709200, 4, 4, k2001, "full");
        integer("4 bytes, last second of 2012 UTC", 378691199, 4, 4, k2001, "full");
        // Read from 1970 this is 18:00 on 31 December 2000 in New York, so it still counts from
        // 2001 and lands in 2032. The next row reads as 01:00 on 1 January 2001 and counts from
        // 1970. The local year decides, not the UTC year.
        integer("4 bytes, 2000 local from 1970 counts from 2001", 978303600, 4, 4, k2001, "full");
        integer("4 bytes, 2001 local from 1970 counts from 1970", 978328800, 4, 4, 0, "full");
        // This value and the next lie 172801 seconds before and after the start of 2001 in UTC,
        // one on each side of the change of epoch.
        integer("4 bytes, two days and a second before 2001 local", 978134399, 4, 4, k2001, "full");
        integer("4 bytes, two days and a second into 2001 local", 978480001, 4, 4, 0, "full");
        integer("4 bytes, largest", 2147483647, 4, 4, 0, "full");
        // A negative count lies before 2001 and is shown without its year: -256 gives "12-31
        // 18:55:44".
        integer("4 bytes, negative 0xFFFFFF00", -256, 4, 4, k2001, "yearless");
        integer("4 bytes, most negative", -2147483647 - 1, 4, 4, k2001, "yearless");
        // The smallest count that is a date. It shows "12-31-2000 19:00:02": the year is printed
        // because the count is not negative, although the local date is still in 2000. The counts
        // 1 and 0 in the next rows stand for no date.
        integer("4 bytes, 2", 2, 4, 4, k2001, "full");
        integer("4 bytes, 1", 1, 4, 4, 0, "empty");
        integer("4 bytes, 0", 0, 4, 4, 0, "empty");
        // This is 04:30 UTC on 29 February 2024 but 23:30 on the 28th in New York, so a text made
        // without the time zone would name another day.
        integer("8-byte integer, 2024 leap day from 2001", 730873800, 6, 8, k2001, "full");
        integer("8-byte integer, 2023 from 1970", 1700000000, 6, 8, 0, "full");
        // The start of 2100 in UTC, a count that does not fit 32 bits; a reader that narrows it
        // would show another date.
        integer("8-byte integer, 2038 and after from 1970", 4102444800LL, 6, 8, 0, "full");
        integer("8-byte integer, negative", -499003200, 6, 8, k2001, "yearless");
        integer("8-byte integer, far past any date", qint64(1) << 60, 6, 8, 0, "empty");
        // Positive counts are dates only in the four-byte and eight-byte integers and in reals.
        // The other widths give an empty text for a positive value but a yearless date for a
        // negative one, as the rows down to the three-byte ones show.
        integer("6 bytes, positive", 3000000000LL, 5, 6, 0, "empty");
        integer("6 bytes, negative", -3000000000LL, 5, 6, k2001, "yearless");
        integer("1 byte, positive", 100, 1, 1, 0, "empty");
        integer("1 byte, -1", -1, 1, 1, k2001, "yearless");
        integer("2 bytes, positive", 30000, 2, 2, 0, "empty");
        integer("3 bytes, positive", 8000000, 3, 3, 0, "empty");
        integer("3 bytes, negative", -8000000, 3, 3, k2001, "yearless");

        // The engine's value is passed separately as text, so its fraction arrives as written and
        // infinity and NaN, which have no plain SQL number, can have a filler.
        auto real = [](const char* name, double value, const char* engineValue, qint64 offset,
                       const char* form) {
            QTest::newRow(name) << 7 << RealBytes(value) << QString::fromLatin1(engineValue)
                                << offset << QString::fromLatin1(form);
        };
        real("real, whole 2010", 300000000.0, "300000000", k2001, "full");
        real("real, half second", 300000000.5, "300000000.5", k2001, "full");
        // The fraction is cut, not rounded: the text must stay at 23:59:59 on 31 December 2012 and
        // not move into 2013.
        real("real, just below the next second", 378709199.999, "378709199.999", k2001, "full");
        real("real, 2023 from 1970 with fraction", 1700000000.25, "1700000000.25", 0, "full");
        real("real, leap day", 478414800.75, "478414800.75", k2001, "full");
        real("real, negative with fraction", -100.5, "-100.5", k2001, "yearless");
        real("real, 1.0", 1.0, "0", 0, "empty");
        real("real, 0.5", 0.5, "0", 0, "empty");
        // Converting infinity, NaN or 1e300 to an integer is undefined in C++, so such values have
        // to be sorted out before any conversion.
        real("real, infinity", std::numeric_limits<double>::infinity(), "0", 0, "empty");
        real("real, NaN", std::numeric_limits<double>::quiet_NaN(), "0", 0, "empty");
        real("real, 1e300", 1e300, "0", 0, "empty");

        QTest::newRow("NULL") << 0 << QByteArray() << "0" << qint64(0) << "empty";
        // A text of n bytes has serial type 13 + 2n and a blob 12 + 2n, hence 21 for four bytes
        // and 28 for eight. They give no date, yet the position must still end behind them.
        QTest::newRow("text of 4 bytes")
            << 21 << BigEndian(300000000, 4) << "0" << qint64(0) << "empty";
        QTest::newRow("blob of 8 bytes")
            << 28 << RealBytes(300000000.0) << "0" << qint64(0) << "empty";
    }

    void columnDates()
    {
        QFETCH(int, serialType);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, value);
        QFETCH(qint64, offset);
        QFETCH(QString, form);
        const QString expected = Expected(value, offset, form);
        // A row that should have a date must get one from the engine; otherwise an empty
        // expectation would match a reader that returns nothing.
        QVERIFY(form == "empty" || !expected.isEmpty());

        QCOMPARE(ReadColumnDate(serialType, bytes, DateCount::Seconds), expected);
    }

    // The messages database's date columns: seconds, or from iOS 11 on
    // nanoseconds since 2001. The engine is given the seconds (as SQL) the
    // value stands for.
    void messageDates_data()
    {
        QTest::addColumn<int>("serialType");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("nanoseconds");
        // The stored number and the seconds it stands for are given apart, since a nanosecond
        // count and its seconds differ. The last argument tells messageDates() what a reader that
        // knows only seconds should make of the same bytes.
        auto integer = [](const char* name, qint64 stored, int serialType, int width,
                          const char* seconds, qint64 offset, const char* form, bool nanoseconds) {
            QTest::newRow(name) << serialType << BigEndian(stored, width)
                                << QString::fromLatin1(seconds) << offset
                                << QString::fromLatin1(form) << nanoseconds;
        };
        integer("seconds, 2019", 588813210, 4, 4, "588813210", k2001, "full", false);
        integer("nanoseconds, 2019", 588813210539788032LL, 6, 8, "588813210", k2001, "full", true);
        integer("nanoseconds, 2024 leap day, last nanosecond of the second", 730873800999999999LL,
                6, 8, "730873800", k2001, "full", true);
        // From 10^17 on a count is taken as nanoseconds: 10^17 / 10^9 = 100000000 seconds, a day
        // in March 2004. One less is taken as seconds, which is far past any date.
        integer("nanoseconds, the smallest so taken (2004)", 100000000000000000LL, 6, 8,
                "100000000", k2001, "full", true);
        integer("one below: no date as seconds either", 99999999999999999LL, 6, 8, "0", 0, "empty",
                false);
        integer("10^15 in 8 bytes: no date", 1000000000000000LL, 6, 8, "0", 0, "empty", false);
        integer("10^12 in 6 bytes: no date", 1000000000000LL, 5, 6, "0", 0, "empty", false);
        integer("zero in 8 bytes", 0, 6, 8, "0", 0, "empty", false);
        QTest::newRow("the constant 0")
            << 8 << QByteArray() << "0" << qint64(0) << "empty" << false;
        integer("negative seconds", -256, 4, 4, "-256", k2001, "yearless", false);
        // The quotient is -200000000.000000001, which must go down to -200000001. C++ integer
        // division alone cuts toward zero and would give -200000000, one second late.
        integer("negative nanoseconds, toward the earlier second", -200000000000000001LL, 6, 8,
                "-200000001", k2001, "yearless", true);
        QTest::newRow("real nanoseconds")
            << 7 << RealBytes(588813210.5e9) << "588813210" << k2001 << "full" << true;
        QTest::newRow("real seconds")
            << 7 << RealBytes(300000000.5) << "300000000" << k2001 << "full" << false;
    }

    void messageDates()
    {
        QFETCH(int, serialType);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, value);
        QFETCH(qint64, offset);
        QFETCH(QString, form);
        QFETCH(bool, nanoseconds);
        const QString expected = Expected(value, offset, form);
        QVERIFY(form == "empty" || !expected.isEmpty());

        QCOMPARE(ReadColumnDate(serialType, bytes, DateCount::SecondsOrNanoseconds), expected);
        // Every other store counts seconds: a nanosecond count is no date there.
        QCOMPARE(ReadColumnDate(serialType, bytes, DateCount::Seconds),
                 nanoseconds ? QString() : expected);
    }

    // Types 8 and 9 carry their value in the type itself, 10 is reserved, 53 is 13 + 2 * 20, and a
    // negative type does not exist in the format.
    void constantsAndLongColumnsReadNothing_data()
    {
        QTest::addColumn<int>("serialType");
        QTest::newRow("constant 0") << 8;
        QTest::newRow("constant 1") << 9;
        QTest::newRow("reserved 10") << 10;
        QTest::newRow("text of 20 bytes") << 53;
        QTest::newRow("negative serial type") << -5;
    }

    void constantsAndLongColumnsReadNothing()
    {
        QFETCH(int, serialType);
        // Four of these filler bytes would make 286331153, a date in January 2010, so a read made
        // by mistake shows up as a text.
        gDatabaseFile.OpenBytes(QByteArray(32, '\x11'));
        gDatabaseFile.Seek(3);
        DatabaseReader reader;
        QCOMPARE(reader.FormatColumnDateTime(serialType), QString());
        // The position must not move, not even for the 20-byte text, unlike the four-byte text in
        // columnDates(), which is stepped over.
        QCOMPARE(gDatabaseFile.Pos(), qint64(3));
        gDatabaseFile.Close();
    }

    void columnCutOffByTheFileEnd()
    {
        // Two of four bytes left: the missing low bytes are zeros.
        gDatabaseFile.OpenBytes(BigEndian(0x12340000, 4).left(2));
        DatabaseReader reader;
        QCOMPARE(reader.FormatColumnDateTime(4),
                 Expected(QString::number(0x12340000), k2001, "full"));
        // The position counts the column's full width and so stands two bytes past the end of the
        // data.
        QCOMPARE(gDatabaseFile.Pos(), qint64(4));
        gDatabaseFile.Close();
    }

    // These values go straight to FormatAppleDate. From 2001 on the text has month, day and year;
    // a negative count loses the year, so -100000000, in October 1997, gives "10-31".
    void addressBookDates_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("engineValue");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QString>("form");
        QTest::newRow("2010 from 2001") << 300000000.0 << "300000000" << k2001 << "date";
        QTest::newRow("fraction dropped") << 378709199.9 << "378709199.9" << k2001 << "date";
        QTest::newRow("2004 leap day") << 99748800.0 << "99748800" << k2001 << "date";
        QTest::newRow("2014 from 1970") << 1400000000.0 << "1400000000" << qint64(0) << "date";
        QTest::newRow("negative") << -100000000.0 << "-100000000" << k2001 << "monthday";
        QTest::newRow("1985, negative") << -499003200.0 << "-499003200" << k2001 << "monthday";
        QTest::newRow("0") << 0.0 << "0" << qint64(0) << "empty";
        QTest::newRow("1") << 1.0 << "0" << qint64(0) << "empty";
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "0" << qint64(0)
                             << "empty";
    }

    void addressBookDates()
    {
        QFETCH(double, value);
        QFETCH(QString, engineValue);
        QFETCH(qint64, offset);
        QFETCH(QString, form);
        QCOMPARE(FormatAppleDate(value), Expected(engineValue, offset, form));
    }

    // Unlike the address-book dates, a birthday keeps its year before 2001, and 0 is a real date:
    // "Dec 31 2000" in New York. A local time of exactly 17:30:00 on 1 January means no birthday
    // in whatever year, while one second later counts as one.
    void birthdays_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("engineValue");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QString>("form");
        QTest::newRow("1985, before 2001") << -499003200.0 << "-499003200" << k2001 << "birthday";
        QTest::newRow("12 December 1604 noon: no year")
            << -12498235200.0 << "-12498235200" << k2001 << "birthday";
        QTest::newRow("1 March 1605") << -12491452800.0 << "-12491452800" << k2001 << "birthday";
        QTest::newRow("2004 leap day") << 99748800.0 << "99748800" << k2001 << "birthday";
        QTest::newRow("day before a leap day") << 99705599.0 << "99705599" << k2001 << "birthday";
        QTest::newRow("2014 from 1970") << 1400000000.0 << "1400000000" << qint64(0) << "birthday";
        QTest::newRow("0") << 0.0 << "0" << k2001 << "birthday";
        QTest::newRow("1 January 17:30, 2001") << 81000.0 << "0" << qint64(0) << "empty";
        QTest::newRow("1 January 17:30, 1990") << -347074200.0 << "0" << qint64(0) << "empty";
        QTest::newRow("1 January 17:30:01") << 81001.0 << "81001" << k2001 << "birthday";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "0" << qint64(0)
                                  << "empty";
    }

    void birthdays()
    {
        QFETCH(double, value);
        QFETCH(QString, engineValue);
        QFETCH(qint64, offset);
        QFETCH(QString, form);
        QCOMPARE(FormatMonthDay(value), Expected(engineValue, offset, form));
    }

    void birthdayForm()
    {
        // 2010-06-05 12:00 New York: no leading zero, a blank before the year.
        QCOMPARE(FormatMonthDay(297388800.0 + 16 * 3600), QStringLiteral("Jun 5 2010"));
        // 1604-12-12 12:00 UTC: the device's birthday without a year.
        QCOMPARE(FormatMonthDay(-12498235200.0), QStringLiteral("Dec 12 "));
    }

    // The rows fit a window of eight characters that starts two before the first colon and is
    // clipped at both ends of the text. With the colon at 0, two of the eight fall before the
    // start and six remain; with none, counted as index -1, three fall away and five remain.
    void timeOfDay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("column date") << "06-15-2010 10:04:59"
                                     << "10:04:59";
        QTest::newRow("colon at 2, five characters") << "10:04"
                                                     << "10:04";
        QTest::newRow("no colon") << "abcdefg"
                                  << "abcde";
        QTest::newRow("colon at 0") << ":bcdefgh"
                                    << ":bcdef";
        QTest::newRow("colon at 1") << "a:cdefghi"
                                    << "a:cdefg";
        QTest::newRow("short after colon") << "xx 1:2"
                                           << " 1:2";
        QTest::newRow("empty") << ""
                               << "";
    }

    void timeOfDay()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TimeOfDay(text), expected);
    }

    // The part ends at the first blank. Without a blank it is the whole text, and with a leading
    // blank it is empty.
    void leadingPart_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("column date") << "06-15-2010 10:04:59"
                                     << "06-15-2010";
        QTest::newRow("no blank") << "06-15-2010"
                                  << "06-15-2010";
        QTest::newRow("leading blank") << " x"
                                       << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void leadingPart()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(LeadingPart(text), expected);
    }

    void digitPairs_data()
    {
        QTest::addColumn<int>("serialType");
        QTest::addColumn<QByteArray>("fileBytes");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<qint64>("positionAfter");
        // The bytes 0, 7 and 200 become "00", "07" and "200", so a byte can take three digits. The
        // length is passed explicitly because the first byte is zero and would end a C string.
        QTest::newRow("text of 3 bytes")
            << 19 << QByteArray("\x00\x07\xC8", 3) << "0007200" << qint64(3);
        QByteArray key;
        QString keyDigits;
        for (int i = 0; i < 25; ++i) {
            key.append(char(i * 10));
            // Only the first 20 bytes are shown, but the position must still pass the whole
            // 25-byte column.
            if (i < 20) {
                keyDigits += QString::number(i * 10).rightJustified(2, '0');
            }
        }
        QTest::newRow("blob of 25 bytes shows 20") << 12 + 50 << key << keyDigits << qint64(25);
        QTest::newRow("empty blob") << 12 << QByteArray("zz") << "" << qint64(0);
        QTest::newRow("constant 1 has no bytes") << 9 << QByteArray("zz") << "" << qint64(0);
        QTest::newRow("cut off by the file end")
            << 12 + 20 << QByteArray("\x01\x02\x03", 3) << "01020300000000000000" << qint64(10);
        // The type stands for (2000000013 - 13) / 2 = 1000000000 bytes. One byte exists, 19 more
        // are shown as zeros, and the position still moves by the full length.
        QTest::newRow("length far beyond the file")
            << 2000000013 << QByteArray("\x05", 1) << "05" + QString(38, '0') << qint64(1000000000);
        QTest::newRow("negative serial type") << -1 << QByteArray("zz") << "" << qint64(0);
    }

    void digitPairs()
    {
        QFETCH(int, serialType);
        QFETCH(QByteArray, fileBytes);
        QFETCH(QString, expected);
        QFETCH(qint64, positionAfter);
        gDatabaseFile.OpenBytes(fileBytes);
        DatabaseReader reader;
        QCOMPARE(reader.BytesToDigitPairs(serialType), expected);
        QCOMPARE(gDatabaseFile.Pos(), positionAfter);
        gDatabaseFile.Close();
    }
};

// Runs the tests without an application object. The moc output is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestDateText)
#include "tst_datetext.moc"
