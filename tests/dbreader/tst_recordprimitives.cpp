// The record field primitives on hand-built bytes (varints, integers, reals,
// texts, cell bounds, page sizes) and on rows the SQLite engine wrote.
#include "SqliteFixture.h"
#include "dbreader/DatabaseReader.h"

#include <QTemporaryDir>
#include <QtTest>

#include <limits>

namespace {

// Also the result ReadRealColumn gives for a real that has no 64-bit integer value.
constexpr qint64 kInt64Min = std::numeric_limits<qint64>::min();
constexpr qint64 kInt64Max = std::numeric_limits<qint64>::max();

// fromHex skips characters that are not hex digits, so a typing error shortens the bytes instead
// of failing.
QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

} // namespace

// Most tests here put a few bytes into the global gDatabaseFile, call one primitive and compare
// both its value and the position it leaves. The position matters as much as the value: a record's
// columns follow each other without gaps, so a primitive that stops at the wrong byte spoils the
// columns after it. The last two tests run the same primitives over files the engine wrote.
class TestRecordPrimitives : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each data row, also when a check has failed, so that no row reads the bytes of
    // the row before.
    void cleanup() { gDatabaseFile.Close(); }

    void serialTypeLength_data()
    {
        QTest::addColumn<qint64>("serialType");
        QTest::addColumn<qint64>("length");
        // Types from 12 on carry their length: even ones are blobs of (type - 12) / 2 bytes, odd
        // ones texts of (type - 13) / 2, so 52 gives 20 and 10013 gives 5000. Types 8 and 9 are
        // the constants 0 and 1 and take no bytes. The reserved 10 and 11 and a negative type come
        // back as their own number.
        const QList<QPair<qint64, qint64>> cases = {
            {0, 0},
            {1, 1},
            {2, 2},
            {3, 3},
            {4, 4},
            {5, 6},
            {6, 8},
            {7, 8},
            {8, 0},
            {9, 0},
            {10, 10},
            {11, 11},
            {12, 0},
            {13, 0},
            {14, 1},
            {15, 1},
            {52, 20},
            {10013, 5000},
            {4294967295LL, 2147483641LL},
            {-3, -3},
        };
        for (const auto& [serialType, length] : cases)
            QTest::addRow("type %lld", serialType) << serialType << length;
    }

    void serialTypeLength()
    {
        QFETCH(qint64, serialType);
        QFETCH(qint64, length);
        DatabaseReader reader;
        QCOMPARE(reader.SerialTypeLength(serialType), length);
        gDatabaseFile.OpenBytes(QByteArray(64, 'x'));
        gDatabaseFile.Seek(3);
        // SkipColumn returns the new position, counted from offset 3. A negative length moves
        // nothing, and a length past the 64 bytes of this file is not cut: type 10013 gives 5003.
        QCOMPARE(reader.SkipColumn(serialType), 3 + std::max<qint64>(length, 0));
    }

    // A varint byte gives seven bits, highest first, and its top bit says that another byte
    // follows: 81 00 is 1 * 128 + 0 = 128. extraBytes counts the bytes after the first.
    void varint_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<uint>("value");
        QTest::addColumn<int>("extraBytes");
        QTest::newRow("1 byte 0") << Hex("00") << 0u << 0;
        QTest::newRow("1 byte 127") << Hex("7f") << 127u << 0;
        QTest::newRow("2 bytes 128") << Hex("8100") << 128u << 1;
        QTest::newRow("2 bytes 16383") << Hex("ff7f") << 16383u << 1;
        QTest::newRow("3 bytes 16384") << Hex("818000") << 16384u << 2;
        QTest::newRow("4 bytes 2^21") << Hex("81808000") << (1u << 21) << 3;
        QTest::newRow("4 bytes 2^28-1") << Hex("ffffff7f") << (1u << 28) - 1 << 3;
        QTest::newRow("5 bytes 2^28") << Hex("8180808000") << (1u << 28) << 4;
        QTest::newRow("5 bytes all 32 bits") << Hex("8fffffff7f") << 0xFFFFFFFFu << 4;
        // The fifth byte is the last one read, so its top bit counts as value and not as a sign
        // that more follows: ff adds 255.
        QTest::newRow("5th byte gives 8 bits") << Hex("80808080ff") << 255u << 4;
        // The first four bytes give 2^28 - 1; times 128 and cut to 32 bits that is 2^32 - 128.
        // Adding 255 wraps to 127.
        QTest::newRow("5 bytes wrap at 2^32") << Hex("ffffffffff") << 127u << 4;
        // The first four bytes give 2113665; times 128 plus 0x81 is 270549249. The sixth byte
        // stays unread, so the position ends in front of it.
        QTest::newRow("6 bytes read as 5") << Hex("818181818101") << 270549249u << 4;
        // The missing second byte counts as zero, yet the position still moves over it, to one
        // past the file's end.
        QTest::newRow("cut by the file end") << Hex("81") << 128u << 1;
    }

    void varint()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(uint, value);
        QFETCH(int, extraBytes);
        // The byte in front puts the varint at offset 1, so a primitive that read from the file's
        // start instead of the current position would show.
        gDatabaseFile.OpenBytes(QByteArray("#") + bytes);
        gDatabaseFile.Seek(1);
        DatabaseReader reader;
        QCOMPARE(reader.ReadVarint(), uint32_t(value));
        QCOMPARE(int(reader.varintExtraBytes), extraBytes);
        QCOMPARE(gDatabaseFile.Pos(), qint64(1 + extraBytes + 1));
    }

    // A record header: its length, then one serial type per column, read up
    // to the header's end or the cell's limit, whichever comes first.
    void recordHeader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("limit"); // from the header's start
        QTest::addColumn<QList<uint32_t>>("types");
        QTest::addColumn<int>("end"); // where the read ends, from the header's start
        // The length byte counts itself: 3 covers 03, 01 and 17, so two types follow it.
        QTest::newRow("two one-byte types") << Hex("030117") << 100 << QList<uint32_t>{1, 23} << 3;
        QTest::newRow("a two-byte type") << Hex("04810009") << 100 << QList<uint32_t>{128, 9} << 4;
        QTest::newRow("a five-byte type")
            << Hex("068180808000") << 100 << QList<uint32_t>{1u << 28} << 6;
        // The header declares three bytes but the cell allows two, so type 23 is not read.
        QTest::newRow("cut by the cell's limit") << Hex("030117") << 2 << QList<uint32_t>{1} << 2;
        // The header ends after two bytes, in the middle of 81 00. A type that has begun is read
        // to its end, so the position is 3, one past the declared header.
        QTest::newRow("last type runs past the header")
            << Hex("028100") << 100 << QList<uint32_t>{128} << 3;
        QTest::newRow("no columns") << Hex("01") << 100 << QList<uint32_t>{} << 1;
    }

    // The same header read where more bytes follow it in the file and where
    // the file ends with it.
    void recordHeader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, limit);
        QFETCH(QList<uint32_t>, types);
        QFETCH(int, end);
        // A read that ran past the header would add 0x7f as a further type 127; with nothing
        // behind the header it would run over the file's end.
        for (const QByteArray& after : {QByteArray(16, '\x7f'), QByteArray()}) {
            gDatabaseFile.OpenBytes(QByteArray("#") + bytes + after);
            gDatabaseFile.Seek(1);
            DatabaseReader reader;
            // The list starts with a stray entry to show that ReadRecordHeader replaces its
            // contents and does not append.
            QList<uint32_t> read{99};
            // The limit is an absolute file offset, hence the 1 for the leading byte.
            reader.ReadRecordHeader(1 + limit, read);
            QCOMPARE(read, types);
            QCOMPARE(gDatabaseFile.Pos(), qint64(1 + end));
        }
    }

    void bigEndian_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        QTest::addColumn<quint64>("value");
        QTest::addColumn<qint64>("positionAfter");
        QTest::newRow("count 0") << Hex("ff") << 0 << quint64(0) << qint64(0);
        QTest::newRow("2 bytes no sign") << Hex("ff01") << 2 << quint64(0xFF01) << qint64(2);
        QTest::newRow("8 bytes") << Hex("8000000000000001") << 8 << quint64(0x8000000000000001)
                                 << qint64(8);
        // Nine bytes do not fit a 64-bit value, so nothing is read and the position stays.
        QTest::newRow("count 9 reads nothing")
            << Hex("010203040506070809") << 9 << quint64(0) << qint64(0);
        // The bytes found keep their high places and the missing ones count as zero: 01 02 becomes
        // 0x01020000. Unlike with a cut varint, the position stops at the file's end.
        QTest::newRow("end of file gives low zeros")
            << Hex("0102") << 4 << quint64(0x01020000) << qint64(2);
    }

    void bigEndian()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        QFETCH(quint64, value);
        QFETCH(qint64, positionAfter);
        gDatabaseFile.OpenBytes(bytes);
        DatabaseReader reader;
        QCOMPARE(reader.ReadBigEndian(gDatabaseFile, uint8_t(count)), uint64_t(value));
        QCOMPARE(gDatabaseFile.Pos(), positionAfter);
    }

    void integerColumn_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("serialType");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("consumed");
        QTest::newRow("type 0 null") << Hex("ff") << qint64(0) << qint64(0) << qint64(0);
        // Integers are signed in their stored width: a top bit set in the first byte makes the
        // value negative, so ff is -1 and not 255.
        QTest::newRow("type 1 0xFF") << Hex("ff") << qint64(1) << qint64(-1) << qint64(1);
        QTest::newRow("type 1 127") << Hex("7f") << qint64(1) << qint64(127) << qint64(1);
        QTest::newRow("type 1 -128") << Hex("80") << qint64(1) << qint64(-128) << qint64(1);
        QTest::newRow("type 2 256") << Hex("0100") << qint64(2) << qint64(256) << qint64(2);
        QTest::newRow("type 2 -32768") << Hex("8000") << qint64(2) << qint64(-32768) << qint64(2);
        // Three bytes have no native integer type, so the sign has to be taken from bit 23: 7fffff
        // stays 8388607 while ffffff is -1.
        QTest::newRow("type 3 max") << Hex("7fffff") << qint64(3) << qint64(8388607) << qint64(3);
        QTest::newRow("type 3 -1") << Hex("ffffff") << qint64(3) << qint64(-1) << qint64(3);
        QTest::newRow("type 4 min")
            << Hex("80000000") << qint64(4) << qint64(-2147483648LL) << qint64(4);
        QTest::newRow("type 5 2^32")
            << Hex("000100000000") << qint64(5) << qint64(1LL << 32) << qint64(6);
        // The same for six bytes, where the sign is bit 47.
        QTest::newRow("type 5 -2^47")
            << Hex("800000000000") << qint64(5) << qint64(-(1LL << 47)) << qint64(6);
        QTest::newRow("type 6 max")
            << Hex("7fffffffffffffff") << qint64(6) << kInt64Max << qint64(8);
        QTest::newRow("type 6 min")
            << Hex("8000000000000000") << qint64(6) << kInt64Min << qint64(8);
        // A real is not converted here: the eight bytes come back as an integer with the same
        // bits. ReadRealColumn is the one that gives its number.
        QTest::newRow("type 7 the bit pattern")
            << Hex("400c000000000000") << qint64(7) << qint64(0x400C000000000000) << qint64(8);
        // Types 8 and 9 carry their value in the type itself; the ff in the file must stay unread.
        QTest::newRow("type 8 zero") << Hex("ff") << qint64(8) << qint64(0) << qint64(0);
        QTest::newRow("type 9 one") << Hex("ff") << qint64(9) << qint64(1) << qint64(0);
        // Type 19 is a text of (19 - 13) / 2 = 3 bytes. No sign is applied to it, so ffffff is
        // 16777215.
        QTest::newRow("text of 3 bytes unsigned")
            << Hex("ffffff") << qint64(19) << qint64(0xFFFFFF) << qint64(3);
        // Type 52 declares 20 bytes, more than the eight an integer can hold.
        QTest::newRow("blob of 20 reads nothing")
            << Hex("ffffff") << qint64(52) << qint64(0) << qint64(0);
        // 260 is 256 + 4, so its low eight bits ask for four bytes, and the position moves by
        // four.
        QTest::newRow("blob of 260 reads its low 8 bits")
            << Hex("01020304ff") << qint64(12 + 2 * 260) << qint64(0x01020304) << qint64(4);
        // The sign comes from the first byte found, 01, so the padded value stays positive.
        QTest::newRow("type 4 cut by the file end")
            << Hex("0102") << qint64(4) << qint64(0x01020000) << qint64(2);
        // The low eight bits of -250 are 6, which would pass for a readable count; the row shows
        // that a negative type is refused before it is narrowed.
        QTest::newRow("negative type") << Hex("ff") << qint64(-250) << qint64(0) << qint64(0);
    }

    void integerColumn()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, serialType);
        QFETCH(qint64, value);
        QFETCH(qint64, consumed);
        gDatabaseFile.OpenBytes(bytes);
        DatabaseReader reader;
        QCOMPARE(reader.ReadIntegerColumn(serialType), int64_t(value));
        QCOMPARE(gDatabaseFile.Pos(), consumed);
    }

    // Reals come back as integers with the fraction cut off towards zero, so -3.5 gives -3 and not
    // -4. Integers stored in a REAL column take the same way out.
    void realColumn_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("serialType");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("consumed");
        QTest::newRow("3.5") << Hex("400c000000000000") << qint64(7) << qint64(3) << qint64(8);
        QTest::newRow("-3.5") << Hex("c00c000000000000") << qint64(7) << qint64(-3) << qint64(8);
        QTest::newRow("-2.9") << Hex("c007333333333333") << qint64(7) << qint64(-2) << qint64(8);
        QTest::newRow("smallest subnormal")
            << Hex("0000000000000001") << qint64(7) << qint64(0) << qint64(8);
        QTest::newRow("negative zero")
            << Hex("8000000000000000") << qint64(7) << qint64(0) << qint64(8);
        // The largest 64-bit integer is about 9.223e18, so this value still fits.
        QTest::newRow("9.2e18 fits")
            << Hex("43dfeb3dd0676600") << qint64(7) << qint64(9200000000000000000LL) << qint64(8);
        // Here the smallest integer is the real's true value. The rows below give the same number
        // for reals that do not fit, so a caller cannot tell the two cases apart by the result.
        QTest::newRow("-2^63 fits")
            << Hex("c3e0000000000000") << qint64(7) << kInt64Min << qint64(8);
        // 2^63 is one more than the largest 64-bit integer.
        QTest::newRow("2^63 does not fit")
            << Hex("43e0000000000000") << qint64(7) << kInt64Min << qint64(8);
        QTest::newRow("1e300") << Hex("7e37e43c8800759c") << qint64(7) << kInt64Min << qint64(8);
        QTest::newRow("+inf") << Hex("7ff0000000000000") << qint64(7) << kInt64Min << qint64(8);
        QTest::newRow("-inf") << Hex("fff0000000000000") << qint64(7) << kInt64Min << qint64(8);
        QTest::newRow("NaN") << Hex("7ff8000000000000") << qint64(7) << kInt64Min << qint64(8);
        QTest::newRow("integer-stored 5") << Hex("05") << qint64(1) << qint64(5) << qint64(1);
        QTest::newRow("integer-stored -2") << Hex("fffe") << qint64(2) << qint64(-2) << qint64(2);
        QTest::newRow("type 8") << Hex("ff") << qint64(8) << qint64(0) << qint64(0);
        QTest::newRow("type 9") << Hex("ff") << qint64(9) << qint64(1) << qint64(0);
        QTest::newRow("null") << Hex("ff") << qint64(0) << qint64(0) << qint64(0);
        // SerialTypeLength gives 10 for this type, but nothing is read from the file here.
        QTest::newRow("reserved 10") << Hex("ff") << qint64(10) << qint64(0) << qint64(0);
        // The three bytes become the lowest bits of a double, 0x414243. With an exponent of zero
        // that is a tiny fraction, cut to 0, but the position still moves by three.
        QTest::newRow("text of 3 bytes as low bits")
            << Hex("414243") << qint64(19) << qint64(0) << qint64(3);
    }

    void realColumn()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, serialType);
        QFETCH(qint64, value);
        QFETCH(qint64, consumed);
        gDatabaseFile.OpenBytes(bytes);
        DatabaseReader reader;
        QCOMPARE(reader.ReadRealColumn(serialType), int64_t(value));
        QCOMPARE(gDatabaseFile.Pos(), consumed);
    }

    // 0x400C000000000000 has the exponent for 2 and the fraction for 1.75, which makes 3.5. The
    // result is compared with the double 0.1 widened to long double, not with 0.1L, because a
    // wider long double would hold further digits that the stored eight bytes never had.
    void ieee754IsExact()
    {
        long double value = 0;
        QVERIFY(Ieee754Double(0x400C000000000000).ToLongDouble(&value));
        QCOMPARE(double(value), 3.5);
        QVERIFY(Ieee754Double(0x3FB999999999999A).ToLongDouble(&value));
        QCOMPARE(value, static_cast<long double>(0.1));
        QVERIFY(Ieee754Double(0).ToLongDouble(&value));
        QCOMPARE(double(value), 0.0);
    }

    // byType says how lengthOrType is read: 0 as a byte count, 1 as a serial type. The three text
    // columns hold what the same bytes give under each way of treating line breaks.
    void texts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("byType");
        QTest::addColumn<qint64>("lengthOrType");
        QTest::addColumn<QString>("utf8");
        QTest::addColumn<QString>("lineBreaksToBlank");
        QTest::addColumn<QString>("crToBlank");
        QTest::addColumn<qint64>("positionAfter");
        QTest::newRow("plain by length")
            << QByteArray("hello!") << 0 << qint64(5) << QStringLiteral("hello")
            << QStringLiteral("hello") << QStringLiteral("hello") << qint64(5);
        // Type 21 is a text of (21 - 13) / 2 = 4 bytes, so the o stays unread.
        QTest::newRow("by serial type")
            << QByteArray("hello!") << 1 << qint64(13 + 2 * 4) << QStringLiteral("hell")
            << QStringLiteral("hell") << QStringLiteral("hell") << qint64(4);
        // Each line break character is replaced on its own, so CR LF becomes two blanks and the
        // text keeps its length; the last column replaces only the CR.
        QTest::newRow("CR LF") << QByteArray("a\r\nb") << 0 << qint64(4) << QStringLiteral("a\r\nb")
                               << QStringLiteral("a  b") << QStringLiteral("a \nb") << qint64(4);
        // The text stops at the zero byte, but the position moves over the five declared bytes, so
        // the next column is still found.
        QTest::newRow("embedded zero ends the text")
            << QByteArray("ab\0cd", 5) << 0 << qint64(5) << QStringLiteral("ab")
            << QStringLiteral("ab") << QStringLiteral("ab") << qint64(5);
        // Lengths count bytes, not characters: five bytes give three characters.
        QTest::newRow("UTF-8") << QByteArray("\xc3\xa9t\xc3\xa9") << 0 << qint64(5)
                               << QStringLiteral("\u00e9t\u00e9") << QStringLiteral("\u00e9t\u00e9")
                               << QStringLiteral("\u00e9t\u00e9") << qint64(5);
        QTest::newRow("malformed UTF-8")
            << QByteArray("a\xff") << 0 << qint64(2) << QStringLiteral("a\ufffd")
            << QStringLiteral("a\ufffd") << QStringLiteral("a\ufffd") << qint64(2);
        // A length of zero or below reads nothing and leaves the position alone.
        QTest::newRow("length 0") << QByteArray("abc") << 0 << qint64(0) << QString() << QString()
                                  << QString() << qint64(0);
        QTest::newRow("negative length") << QByteArray("abc") << 0 << qint64(-5) << QString()
                                         << QString() << QString() << qint64(0);
        // The declared length is cut to what the file holds, so a damaged length of 2^40 does not
        // lead to a buffer of that size.
        QTest::newRow("declared past the file end")
            << QByteArray("abc") << 0 << (qint64(1) << 40) << QStringLiteral("abc")
            << QStringLiteral("abc") << QStringLiteral("abc") << qint64(3);
        QTest::newRow("type declared past the file end")
            << QByteArray("abc") << 1 << qint64(4294967295LL) << QStringLiteral("abc")
            << QStringLiteral("abc") << QStringLiteral("abc") << qint64(3);
    }

    void texts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, byType);
        QFETCH(qint64, lengthOrType);
        QFETCH(QString, utf8);
        QFETCH(QString, lineBreaksToBlank);
        QFETCH(QString, crToBlank);
        QFETCH(qint64, positionAfter);
        gDatabaseFile.OpenBytes(bytes);
        DatabaseReader reader;
        // The entries of a braced list are evaluated from left to right, so the first read is done
        // before the seek takes the file back to 0 for the second.
        const QList<QPair<QString, QString>> results = {
            {reader.ReadUtf8Text(uint8_t(byType), lengthOrType), utf8},
            {(gDatabaseFile.Seek(0),
              reader.ReadTextLineBreaksToBlank(uint8_t(byType), lengthOrType)),
             lineBreaksToBlank},
        };
        for (const auto& [actual, expected] : results) {
            QCOMPARE(actual, expected);
            // QCOMPARE takes a null string and an empty one as equal, so the promise that a reader
            // returns an empty but not null text needs its own check.
            QVERIFY(!actual.isNull());
        }
        QCOMPARE(gDatabaseFile.Pos(), positionAfter);
        // With byType 1 the number is a serial type and cannot serve as a byte count for the cut
        // below.
        if (byType != 1) {
            gDatabaseFile.Seek(0);
            // The clamp repeats by hand what the file reads do with odd lengths: -5 becomes 0 and
            // 2^40 the size of bytes.
            const QByteArray column = bytes.left(std::clamp<qint64>(lengthOrType, 0, bytes.size()));
            // The same texts kept as UTF-8.
            const QList<QPair<LineBreaks, QString>> kept = {
                {LineBreaks::Keep, utf8},
                {LineBreaks::CrAndLfToBlank, lineBreaksToBlank},
                {LineBreaks::CrToBlank, crToBlank}};
            for (const auto& [lineBreaks, expected] : kept) {
                // The line break handling applied to bytes already in memory must match that of
                // the file reads; the CR-only form is checked here alone.
                const QString text = ColumnBytesToUtf8Text(column, lineBreaks).toString();
                QCOMPARE(text, expected);
                QVERIFY(!text.isNull());
            }
        }
    }

    void pageSizes_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<uint>("pageSize");
        QTest::addColumn<bool>("readable");
        QTest::newRow("0") << 0 << 0u << false;
        // The header field has two bytes and cannot hold 65536, so the value 1 stands for it.
        QTest::newRow("1 means 65536") << 1 << 65536u << true;
        // A power of two, but below 512, the smallest page SQLite allows.
        QTest::newRow("256 too small") << 256 << 256u << false;
        QTest::newRow("512") << 512 << 512u << true;
        QTest::newRow("1000 not a power of two") << 1000 << 1000u << false;
        QTest::newRow("4096") << 4096 << 4096u << true;
        QTest::newRow("32768") << 32768 << 32768u << true;
        // The largest value the field can hold passes through unchanged and is refused as no power
        // of two.
        QTest::newRow("65535") << 65535 << 65535u << false;
    }

    void pageSizes()
    {
        QFETCH(int, stored);
        QFETCH(uint, pageSize);
        QFETCH(bool, readable);
        QCOMPARE(PageSizeFromHeaderField(uint16_t(stored)), uint32_t(pageSize));
        QCOMPARE(IsReadablePageSize(pageSize), readable);
    }

    // A cell does not store its end, so FindCellEnd takes the nearest start above position among
    // the other cells and the first freeblock, and gives 0 if there is none. Offsets count from
    // the page's start.
    void cellEnd_data()
    {
        QTest::addColumn<int>("freeblock");
        QTest::addColumn<QList<int>>("pointers");
        QTest::addColumn<int>("contentStart");
        QTest::addColumn<int>("behindArray");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("cellEnd");
        // The pointers are out of order on purpose: SQLite sorts the array by key, not by place on
        // the page. From 700 the answer must be 800, not the 900 that comes first.
        const QList<int> three = {900, 700, 800};
        QTest::newRow("next cell above") << 0 << three << 700 << 0 << 700 << 800;
        QTest::newRow("the highest cell has none") << 0 << three << 700 << 0 << 900 << 0;
        // The freeblock at 850 begins before the next cell at 900, so the cell at 800 can reach
        // only to 850.
        QTest::newRow("freeblock nearer") << 850 << three << 700 << 0 << 800 << 850;
        QTest::newRow("freeblock below is ignored") << 600 << three << 700 << 0 << 800 << 900;
        QTest::newRow("only a freeblock above") << 950 << three << 700 << 0 << 900 << 950;
        // The 800 stands in the two bytes behind a one-entry array. It is above the position but
        // not counted as a cell, so it must not be taken for an end.
        QTest::newRow("one cell: pointer behind the array")
            << 0 << QList<int>{600} << 600 << 800 << 600 << 0;
        QTest::newRow("one cell not at the content start")
            << 0 << QList<int>{650} << 600 << 800 << 650 << 0;
        // 5000 lies outside the 1024-byte page; the search goes on to the valid pointer after it.
        QTest::newRow("pointer past the page is ignored")
            << 0 << QList<int>{5000, 1000} << 1000 << 0 << 900 << 1000;
    }

    void cellEnd()
    {
        QFETCH(int, freeblock);
        QFETCH(QList<int>, pointers);
        QFETCH(int, contentStart);
        QFETCH(int, behindArray);
        QFETCH(int, position);
        QFETCH(int, cellEnd);
        // The page is the second in the file, so an offset taken from the file's start instead of
        // the page's would read zeros.
        const qint64 pageOffset = 1024;
        QByteArray file(2048, '\0');
        const auto put16 = [&](qint64 at, int value) {
            file[at] = char(value >> 8);
            file[at + 1] = char(value);
        };
        // 13 marks a table leaf page. Its header has the first freeblock at 1, the cell count at 3
        // and the content start at 5; the pointer array begins at 8 with two bytes per cell.
        file[pageOffset] = 13;
        put16(pageOffset + 1, freeblock);
        put16(pageOffset + 3, int(pointers.size()));
        put16(pageOffset + 5, contentStart);
        for (int index = 0; index < pointers.size(); ++index)
            put16(pageOffset + 8 + 2 * index, pointers[index]);
        // Written after the loop, directly behind the last counted pointer.
        put16(pageOffset + 8 + 2 * pointers.size(), behindArray);
        gDatabaseFile.OpenBytes(file);
        DatabaseReader reader;
        reader.pageSize = 1024;
        QCOMPARE(int(reader.FindCellEnd(uint16_t(position), pageOffset)), cellEnd);
    }

    void cellEndOnDamagedPages()
    {
        // A cell count far beyond the page and an unreadable page size.
        QByteArray file(1024, char(0xFF));
        gDatabaseFile.OpenBytes(file);
        DatabaseReader reader;
        reader.pageSize = 512;
        // The cell count reads as 65535, whose array would run far past the 1024 bytes of the
        // file.
        QCOMPARE(int(reader.FindCellEnd(0, 512)), 0); // every pointer is past the page
        reader.pageSize = 0;
        // Without a page size there is no range to check pointers against, so the answer is 0.
        QCOMPARE(int(reader.FindCellEnd(0, 0)), 0);
        reader.pageSize = 512;
        QCOMPARE(int(reader.FindCellEnd(0, 1 << 20)), 0); // a page outside the file
    }

    // Every integer width the engine writes, read back from its own file.
    void integersWrittenByTheEngine()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("ints.db"));
        // The values sit at the edges of the stored widths: 127 and -128 still take one byte, 128
        // takes two, 40000 three, 8388608 four, 2^40 six and 2^48 eight. 0 and 1 take none. The
        // rows are few enough for one leaf, which the test needs because it reads only the root
        // page.
        const QList<qint64> values = {0,
                                      1,
                                      -1,
                                      127,
                                      -128,
                                      128,
                                      32767,
                                      -32768,
                                      40000,
                                      -8388608,
                                      8388608,
                                      2147483647,
                                      -2147483648LL,
                                      1LL << 40,
                                      -(1LL << 47),
                                      1LL << 48,
                                      kInt64Max,
                                      kInt64Min};
        {
            SqliteFixture engine(path, 4096);
            QVERIFY(engine.Exec(QStringLiteral("CREATE TABLE t(v INTEGER)")));
            for (qint64 value : values)
                QVERIFY(engine.ExecWith(QStringLiteral("INSERT INTO t VALUES(?)"), value));
        }
        SqliteFixture engine(path, 4096);
        QVERIFY(gDatabaseFile.Open(path));
        DatabaseReader reader;
        reader.pageSize = 4096;
        const QList<LeafCell> cells =
            ReadLeafCells(reader, qint64(engine.RootPage(QStringLiteral("t")) - 1) * 4096);
        QCOMPARE(cells.size(), values.size());
        QSet<qint64> serialTypes;
        for (const LeafCell& cell : cells) {
            gDatabaseFile.Seek(cell.contentOffset);
            // The expected value is asked from the engine by rowid, so the order of the cells on
            // the page does not matter.
            const qint64 expected =
                engine.Query(QStringLiteral("SELECT v FROM t WHERE rowid=%1").arg(cell.rowId))
                    .toLongLong();
            QCOMPARE(reader.ReadIntegerColumn(cell.serialType), int64_t(expected));
            serialTypes.insert(cell.serialType);
        }
        // Proves that the file really contained each integer form, so that a width the engine had
        // not used cannot pass unnoticed. Type 7 is missing because no reals were written.
        QCOMPARE(serialTypes, (QSet<qint64>{1, 2, 3, 4, 5, 6, 8, 9}));
    }

    // Reals of a REAL column as the engine stores them (integral ones as integers).
    void realsWrittenByTheEngine()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("reals.db"));
        // Each real stands with the integer expected for it. 1e300 and the infinity have no 64-bit
        // value and give the smallest integer.
        const QList<QPair<double, qint64>> values = {
            {3.5, 3},
            {-3.5, -3},
            {2.9, 2},
            {5.0, 5},
            {-70000.0, -70000},
            {0.25, 0},
            {1e300, kInt64Min},
            {-std::numeric_limits<double>::infinity(), kInt64Min},
            {123456789012.75, 123456789012LL},
        };
        {
            SqliteFixture engine(path, 4096);
            QVERIFY(engine.Exec(QStringLiteral("CREATE TABLE r(v REAL)")));
            for (const auto& [value, truncated] : values)
                QVERIFY(engine.ExecWith(QStringLiteral("INSERT INTO r VALUES(?)"), value));
        }
        SqliteFixture engine(path, 4096);
        QVERIFY(gDatabaseFile.Open(path));
        DatabaseReader reader;
        reader.pageSize = 4096;
        const QList<LeafCell> cells =
            ReadLeafCells(reader, qint64(engine.RootPage(QStringLiteral("r")) - 1) * 4096);
        QCOMPARE(cells.size(), values.size());
        bool sawIntegerStoredReal = false;
        for (const LeafCell& cell : cells) {
            // The rowids start at 1 in the order of insertion, which leads from a cell back to its
            // pair.
            const auto& [written, truncated] = values[cell.rowId - 1];
            // First the engine itself must return the number written; only then does a difference
            // below point to the reader.
            QCOMPARE(engine.Query(QStringLiteral("SELECT v FROM r WHERE rowid=%1").arg(cell.rowId))
                         .toDouble(),
                     written);
            gDatabaseFile.Seek(cell.contentOffset);
            QCOMPARE(reader.ReadRealColumn(cell.serialType), int64_t(truncated));
            // In a REAL column SQLite stores 5.0 and -70000.0 as integers to save space, so their
            // type is not 7.
            sawIntegerStoredReal |= cell.serialType != 7;
        }
        // Without such a row the integer path of ReadRealColumn would go untested on engine data
        // while the test still passed.
        QVERIFY(sawIntegerStoredReal);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRecordPrimitives)
#include "tst_recordprimitives.moc"
