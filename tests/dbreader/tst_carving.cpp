// The deleted-record carvers on the generated device backups: every deleted
// row that the engine left intact in free space comes back with its fields;
// damaged pages end quickly; web addresses are found as the rules say.
#include "CarvedRowKeys.h"
#include "SqliteFixture.h"

#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/ResultLists.h"
#include "dbreader/UrlCarver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The root comes from the environment, so the tests can't run without KESTRUNE_BINARY_DIR: with
// the variable unset, the path becomes the absolute "/testdata/".
QString TestData()
{
    return qEnvironmentVariable("KESTRUNE_BINARY_DIR") + QStringLiteral("/testdata/");
}

// A file that cannot be opened or parsed yields an empty object. The tests notice this through
// their checks that at least one row was compared.
QJsonObject ReadJson(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Reads the database of a kind listed in an index of expected/ and returns
// its expected content.
QJsonObject ScanDatabase(uint8_t kind, const QString& indexName)
{
    QFile indexFile(TestData() + QStringLiteral("expected/") + indexName);
    indexFile.open(QIODevice::ReadOnly);
    const QJsonArray databases = QJsonDocument::fromJson(indexFile.readAll()).array();
    for (const QJsonValue& entry : databases) {
        const QJsonObject database = entry.toObject();
        // The first entry with the wanted kind wins, so an index can serve a kind with one
        // database only.
        if (database[QStringLiteral("kind")].toInt() != kind)
            continue;
        // The result lists are global and outlive a reader, so they are emptied first. Otherwise
        // records of the previous data row would count as found in this one.
        ClearResultLists();
        // An entry without a "folder" field lies in the plain backup folder; the generated
        // variants name their own.
        gDatabaseFile.Open(TestData() +
                           database[QStringLiteral("folder")].toString(QStringLiteral("backup")) +
                           QLatin1Char('/') + database[QStringLiteral("backupFile")].toString());
        DatabaseReader reader;
        reader.WalkDatabaseFile(kind);
        // Only the file is closed here. The result lists stay filled, because the callers collect
        // their keys from them after this function returns.
        gDatabaseFile.Close();
        return ReadJson(TestData() + QStringLiteral("expected/") +
                        database[QStringLiteral("expected")].toString());
    }
    // No entry has this kind. The caller then sees no tables and no rows, and fails on its count
    // of compared rows.
    return {};
}

// Reads the database of a kind listed in an index and returns the expected
// content of one of its tables, with its columns.
QJsonObject ScanTable(uint8_t kind, const QString& indexName, const QString& table,
                      QStringList& columns)
{
    const QJsonObject expected = ScanDatabase(kind, indexName);
    const QJsonObject tableInfo = expected[QStringLiteral("tables")].toObject()[table].toObject();
    // The names are appended to what the caller passes in, so it must pass an empty list. Their
    // order matters: a row's "values" array is indexed by a column's position in this list.
    for (const QJsonValue& column : tableInfo[QStringLiteral("columns")].toArray())
        columns.append(column.toString());
    return tableInfo;
}

// The indexes of the databases whose carved tables are laid out as other
// releases lay them out.
QStringList LayoutIndexes()
{
    return {QStringLiteral("layouts_reordered.json"), QStringLiteral("layouts_extended.json"),
            QStringLiteral("layouts_reordered_1024.json")};
}

} // namespace

// Qt Test calls each slot ending in _data first and then runs the slot of the same name once per
// data row. The first three pairs that read generated databases compare records with the expected
// JSON; three others write small databases of their own, and the last two call the address finder
// and the carvers directly on bytes. All tests that read or carve a database share the global
// gDatabaseFile and the global result lists, so they clear the lists before they start and must
// collect their records before the next clearing.
class TestCarving : public QObject
{
    Q_OBJECT

private slots:
    void intactDeletedRowsComeBack_data();
    void intactDeletedRowsComeBack();
    void spilledDeletedRowsComeBack_data();
    void spilledDeletedRowsComeBack();
    void liveRowsOfOtherLayouts_data();
    void liveRowsOfOtherLayouts();
    void liveColumnsBehindSpilledValues_data();
    void liveColumnsBehindSpilledValues();
    void damagedHeadersListNothingWrong_data();
    void damagedHeadersListNothingWrong();
    void valuesAsTheDeviceHoldsThem_data();
    void valuesAsTheDeviceHoldsThem();
    void webAddresses_data();
    void webAddresses();
    void damagedPagesEndQuickly_data();
    void damagedPagesEndQuickly();
};

void TestCarving::intactDeletedRowsComeBack_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("index");
    const QString backup = QStringLiteral("databases.json");
    QTest::newRow("message") << 1 << QStringLiteral("message") << backup;
    QTest::newRow("ABPerson") << 2 << QStringLiteral("ABPerson") << backup;
    QTest::newRow("ABMultiValue") << 2 << QStringLiteral("ABMultiValue") << backup;
    QTest::newRow("ABPersonSearchKey") << 2 << QStringLiteral("ABPersonSearchKey") << backup;
    QTest::newRow("ABPersonFullTextSearch_content")
        << 2 << QStringLiteral("ABPersonFullTextSearch_content") << backup;
    QTest::newRow("call") << 3 << QStringLiteral("call") << backup;
    QTest::newRow("ZCALLRECORD") << 12 << QStringLiteral("ZCALLRECORD") << backup;
    QTest::newRow("ZNOTE") << 4 << QStringLiteral("ZNOTE") << backup;
    QTest::newRow("ZNOTEBODY") << 4 << QStringLiteral("ZNOTEBODY") << backup;
    QTest::newRow("ZICNOTEDATA") << 14 << QStringLiteral("ZICNOTEDATA") << backup;
    QTest::newRow("CalendarItem") << 5 << QStringLiteral("CalendarItem") << backup;
    QTest::newRow("bookmarks") << 6 << QStringLiteral("bookmarks") << backup;
    // The same table name occurs under kinds 13 and 9, so a data row has to carry both the kind
    // and the table to say which records are meant.
    QTest::newRow("ZWAMESSAGE second store") << 13 << QStringLiteral("ZWAMESSAGE") << backup;
    QTest::newRow("ZWAMESSAGE first store") << 9 << QStringLiteral("ZWAMESSAGE") << backup;
    // Tables declared over several lines, message dates in nanoseconds.
    const QString schemaForms = QStringLiteral("schema_forms.json");
    QTest::newRow("message, over lines") << 1 << QStringLiteral("message") << schemaForms;
    QTest::newRow("ZNOTE, over lines") << 4 << QStringLiteral("ZNOTE") << schemaForms;
    QTest::newRow("ZNOTEBODY, over lines") << 4 << QStringLiteral("ZNOTEBODY") << schemaForms;
    QTest::newRow("ZWAMESSAGE, over lines") << 9 << QStringLiteral("ZWAMESSAGE") << schemaForms;
    // Every carved table laid out as other releases do: columns in another
    // order (4096- and 1024-byte pages), or with a later release's columns
    // between and after the known ones.
    for (const QString& layout : LayoutIndexes()) {
        // This crosses every carved table with every layout. The kind is part of the row name,
        // since a table name alone would not tell the two message stores apart.
        for (const auto& [kind, table] : CarvedTables())
            QTest::newRow(qPrintable(QStringLiteral("%1 %2, %3").arg(table).arg(kind).arg(layout)))
                << kind << table << layout;
    }
}

// Compares in one direction: the key of each expected deleted row must be among the carved keys.
// Additional carved records do not fail this test, and because the keys form a set, two rows with
// equal fields are satisfied by a single carved record.
void TestCarving::intactDeletedRowsComeBack()
{
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(QString, index);
    QStringList columns;
    const QJsonObject tableInfo = ScanTable(uint8_t(kind), index, table, columns);
    // The keys must be collected now, while the global lists still hold the records of the scan
    // just made.
    const QSet<QString> carved = CarvedKeys(kind, table);
    int intact = 0;
    QStringList missing;
    for (const QJsonValue& value : tableInfo[QStringLiteral("rows")].toArray()) {
        const QJsonObject row = value.toObject();
        // Live rows are no concern here, and a deleted row that IsCarvable rejects is not demanded
        // back, so it counts neither as intact nor as missing.
        if (!row[QStringLiteral("deleted")].toBool() || !IsCarvable(table, row))
            continue;
        ++intact;
        // The expected row goes through the same FieldKey as the records that are read, so both
        // sides are compared as one string. The location is added only to the message about a
        // missing row, not to the key.
        const QString key = FieldKey(ExpectedCarvedFields(kind, table, row, columns));
        if (!carved.contains(key))
            missing.append(row[QStringLiteral("location")].toString() + QStringLiteral(": ") + key);
    }
    qInfo("%s: %d intact deleted rows, %lld carved records, %lld missing", qPrintable(table),
          intact, qsizetype(carved.size()), qsizetype(missing.size()));
    for (const QString& key : missing)
        qInfo("  missing %s", qPrintable(key.left(200)));
    // A few carved keys are printed beside the missing ones, so that a record that came back with
    // one differing field can be told from one that was not found. They come from a set, so which
    // eight appear is arbitrary.
    if (!missing.isEmpty()) {
        QStringList some(carved.cbegin(), carved.cend());
        for (const QString& key : some.mid(0, 8))
            qInfo("  carved %s", qPrintable(key.left(200)));
    }
    // Without this check, a missing index, an unknown table or a table with no intact deleted rows
    // would pass, because nothing would be missing.
    QVERIFY(intact > 0);
    QVERIFY(missing.isEmpty());
}

void TestCarving::spilledDeletedRowsComeBack_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("index");
    // Only these tables are run against the spilled databases. The list holds names alone; the
    // kinds come from CarvedTables below, so ZWAMESSAGE is tested under each kind listed there.
    const QStringList longTables = {QStringLiteral("message"),      QStringLiteral("ABPerson"),
                                    QStringLiteral("ABMultiValue"), QStringLiteral("ZNOTEBODY"),
                                    QStringLiteral("CalendarItem"), QStringLiteral("bookmarks"),
                                    QStringLiteral("ZWAMESSAGE")};
    for (const QString& index :
         {QStringLiteral("spilled.json"), QStringLiteral("spilled_1024.json")}) {
        for (const auto& [kind, table] : CarvedTables()) {
            if (longTables.contains(table))
                QTest::newRow(
                    qPrintable(QStringLiteral("%1 %2, %3").arg(table).arg(kind).arg(index)))
                    << kind << table << index;
        }
    }
}

// Deleted rows that ran on into overflow pages: each one whose in-page
// part survived comes back, whole where its chain survived, else cut after
// its in-page part. Where the pages of a chain were taken by another long
// row, deleted in its turn, both rows' in-page parts name those pages: both
// rows come back cut, also the one whose chain survived (chainShared). Rows
// that come back with another row's tail are listed, not failed.
void TestCarving::spilledDeletedRowsComeBack()
{
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(QString, index);
    QStringList columns;
    const QJsonObject tableInfo = ScanTable(uint8_t(kind), index, table, columns);
    const QSet<QString> carved = CarvedKeys(kind, table);
    int spilled = 0;
    int whole = 0;
    int cut = 0;
    QStringList missing;
    QStringList otherTail;
    for (const QJsonValue& value : tableInfo[QStringLiteral("rows")].toArray()) {
        // Every row marked as spilled is counted, including those that cannot be recovered and are
        // skipped below. The count proves that the database really exercises overflow pages.
        spilled += value.toObject()[QStringLiteral("spilled")].toBool() ? 1 : 0;
        // The helper turns the original row into what can still be expected of it, whole or cut.
        // An empty object means that nothing is expected back.
        const QJsonObject recovered = SpilledRowAsRecovered(value.toObject());
        if (recovered.isEmpty())
            continue;
        (recovered[QStringLiteral("chainIntact")].toBool() ? whole : cut) += 1;
        const QString key = FieldKey(ExpectedCarvedFields(kind, table, recovered, columns));
        if (carved.contains(key))
            continue;
        // Second chance for a row expected whole whose chain is shared: its cut form is accepted
        // too. The cut form is built from the original row, not from the recovered one.
        const QJsonObject cutRow = SpilledRowCut(value.toObject());
        if (value.toObject()[QStringLiteral("chainShared")].toBool() &&
            carved.contains(FieldKey(ExpectedCarvedFields(kind, table, cutRow, columns))))
            continue;
        // The in-page text (without the cut mark) followed by another tail.
        const QString start = key.left(key.indexOf(QStringLiteral(" …")));
        // Only a row that was expected cut can count as having another row's tail, and then only
        // the text up to the cut mark is compared. A row expected whole that has no matching key
        // goes to the missing list and fails the test.
        const bool glued = !recovered[QStringLiteral("chainIntact")].toBool() &&
                           std::any_of(carved.cbegin(), carved.cend(),
                                       [&](const QString& got) { return got.startsWith(start); });
        (glued ? otherTail : missing).append(key);
    }
    qInfo("%s: %d spilled rows, to recover whole %d, cut %d; %lld missing, %lld with another "
          "row's tail",
          qPrintable(table), spilled, whole, cut, qsizetype(missing.size()),
          qsizetype(otherTail.size()));
    for (const QString& key : missing)
        qInfo("  missing %s", qPrintable(key.left(200)));
    for (const QString& key : otherTail)
        qInfo("  another row's tail behind %s", qPrintable(key.left(200)));
    // The rows with another row's tail are deliberately absent from these checks; only truly
    // missing rows fail.
    QVERIFY(spilled > 0);
    QVERIFY(missing.isEmpty());
}

void TestCarving::liveRowsOfOtherLayouts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("index");
    // Every layout; on 1024-byte pages looked-up columns stand behind
    // columns that spill onto overflow pages.
    QStringList indexes = LayoutIndexes();
    // The plain backup comes first, so the same comparison covers the usual column order as well
    // as the three other layouts.
    indexes.prepend(QStringLiteral("databases.json"));
    for (const QString& index : indexes) {
        for (const auto& [kind, table] : CarvedTables())
            QTest::newRow(qPrintable(QStringLiteral("%1 %2, %3").arg(table).arg(kind).arg(index)))
                << kind << table << index;
    }
}

// The live rows of every layout are read by their columns' names: each
// comes back with the fields the engine holds.
void TestCarving::liveRowsOfOtherLayouts()
{
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(QString, index);
    QStringList columns;
    const QJsonObject tableInfo = ScanTable(uint8_t(kind), index, table, columns);
    QSet<QString> read;
    // The last argument selects the records: false gives the live ones, as here, and true the
    // carved ones, as the tests of damaged headers ask for.
    for (const QStringList& fields : ReaderRecordFields(kind, table, false))
        read.insert(FieldKey(fields));
    int live = 0;
    QStringList missing;
    for (const QJsonValue& value : tableInfo[QStringLiteral("rows")].toArray()) {
        const QJsonObject row = value.toObject();
        if (row[QStringLiteral("deleted")].toBool())
            continue;
        // A message of no handle and no group joins no conversation.
        const QJsonArray values = row[QStringLiteral("values")].toArray();
        // The positions are looked up by name because the layouts move the columns. A NULL handle
        // reads as 0 and a NULL group name as an empty string, so both count as absent. Handle 0
        // with a group name is still compared.
        if (table == QLatin1String("message") &&
            values[columns.indexOf(QStringLiteral("handle_id"))].toInt() == 0 &&
            values[columns.indexOf(QStringLiteral("cache_roomnames"))].toString().isEmpty())
            continue;
        ++live;
        const QString key = FieldKey(ExpectedCarvedFields(kind, table, row, columns));
        if (!read.contains(key))
            missing.append(key);
    }
    // At most eight missing rows are printed; the comparison below reports their full number.
    for (const QString& key : missing.mid(0, 8))
        qInfo("  missing %s", qPrintable(key.left(200)));
    QVERIFY(live > 0);
    QCOMPARE(missing.size(), 0);
}

namespace {

// How the header of the deleted record is damaged before the carvers run.
enum class Damage
{
    // Control case: the untouched record has to be listed exactly once, which shows that the
    // damaged variants start from a record the carver can find.
    None,
    HeaderLengthOneMore,
    // An INTEGER PRIMARY KEY is stored in the record as NULL, serial type 0, because the row id
    // already holds its value. Any other type in that place does not belong to such a row.
    RowIdNotNull,
    // Serial type 1 declares a one-byte integer. The 13 bytes of text would then count as one, and
    // every later column would be read 12 bytes too early.
    TextTypeMadeInteger,
    // The byte 0xFF cannot occur in UTF-8 at all, so the text is invalid whatever stands around
    // it.
    TextNotUtf8,
    TextWithControlByte,
};

// Decodes a SQLite varint: seven bits per byte, highest first, with the top bit set while more
// bytes follow. The bytes 0x87 0x68 give 7 x 128 + 104 = 1000 and a width of 2. The result is an
// int, which is enough for the small lengths and row ids written by these tests.
int DecodeVarintAt(const QByteArray& bytes, qsizetype offset, int& width)
{
    int value = 0;
    for (width = 1; width <= 9; ++width) {
        const uint8_t byte = uint8_t(bytes[offset + width - 1]);
        value = (value << 7) | (byte & 0x7F);
        if (byte < 0x80)
            break;
    }
    return value;
}

// The file offset of the record header (its length byte) of a row on the
// table's root leaf page.
qsizetype RecordHeaderOffset(const QByteArray& file, int pageSize, int rootPage, int rowid)
{
    // SQLite numbers pages from 1, so page 2 of a 1024-byte file starts at offset 1024. The
    // eight-byte leaf header read here has the cell count in bytes 3 and 4, followed by the array
    // of two-byte cell pointers, all big-endian and relative to the page start.
    const qsizetype page = qsizetype(rootPage - 1) * pageSize;
    const int cells = (uint8_t(file[page + 3]) << 8) | uint8_t(file[page + 4]);
    for (int cell = 0; cell < cells; ++cell) {
        const qsizetype pointer =
            page + ((uint8_t(file[page + 8 + 2 * cell]) << 8) | uint8_t(file[page + 9 + 2 * cell]));
        int lengthWidth = 0;
        int rowidWidth = 0;
        DecodeVarintAt(file, pointer, lengthWidth);
        // A leaf cell is the payload length, the row id and then the record, so the header begins
        // behind the two varints. For payload length 190 and row id 1000 that is four bytes into
        // the cell.
        if (DecodeVarintAt(file, pointer + lengthWidth, rowidWidth) == rowid)
            return pointer + lengthWidth + rowidWidth;
    }
    // No cell pointer leads to this row. That is also the case once the row is deleted, so the
    // offset has to be taken before the DELETE.
    return -1;
}

} // namespace

// A 1024-byte page keeps up to 989 payload bytes of a row in the cell. A longer payload leaves
// between 103 and 989 bytes there, and the rest goes to overflow pages of 1020 payload bytes each.
// The lengths below place the column boundaries relative to these limits.
void TestCarving::liveColumnsBehindSpilledValues_data()
{
    // On 1024-byte pages: the length of a text column that comes first and
    // of the address that comes after the date.
    QTest::addColumn<int>("filler");
    QTest::addColumn<int>("address");
    QTest::newRow("all in the page") << 100 << 12;
    // The payload is 2026 bytes, of which 103 stay in the cell. The date starts at byte 2008, in
    // the second overflow page, so every column behind the filler has to be found through the
    // chain.
    QTest::newRow("columns behind a spilled text") << 2000 << 12;
    // The payload is 1118 bytes: a 9-byte header, 93 of filler, 4 of date, 1010 of address and 2
    // for the last two integers. Only 103 bytes stay in the cell, and the date occupies bytes 102
    // to 105, so one of its bytes is local and three are in the overflow page.
    QTest::newRow("date cut by the end of the local part") << 93 << 1010;
    // Of the 3015 payload bytes, 975 stay in the cell and the other 2040 fill two overflow pages
    // exactly. The address runs from byte 1513 to 3012 and crosses from one page to the next at
    // byte 1995.
    QTest::newRow("address across two overflow pages") << 1500 << 1500;
    QTest::newRow("spilled address, the last looked-up column") << 10 << 2000;
}

// A looked-up column that lies in overflow pages, behind a value that runs
// out of the cell's local part, is read from the payload's own bytes.
void TestCarving::liveColumnsBehindSpilledValues()
{
    QFETCH(int, filler);
    QFETCH(int, address);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("calls.db"));
    const QString table = QStringLiteral("call");
    const QStringList columns = {QStringLiteral("ROWID"),    QStringLiteral("filler"),
                                 QStringLiteral("date"),     QStringLiteral("address"),
                                 QStringLiteral("duration"), QStringLiteral("flags")};
    QJsonObject expected;
    {
        // The fixture lives only in this block, so it is gone before the reader opens the same
        // file.
        SqliteFixture db(path, 1024);
        QVERIFY(db.Exec(QStringLiteral("CREATE TABLE call (ROWID INTEGER PRIMARY KEY "
                                       "AUTOINCREMENT, filler TEXT, date INTEGER, address TEXT, "
                                       "duration INTEGER, flags INTEGER)")));
        // Each added digit is its position modulo 10, so length 12 gives "+15555678901". A piece
        // read from a wrong place or a lost piece thus tends to change the text, which a run of
        // one letter would not show.
        QString number = QStringLiteral("+1555");
        while (number.size() < address)
            number += QString::number(number.size() % 10);
        QVERIFY(db.Exec(QStringLiteral("INSERT INTO call VALUES (NULL, '%1', 1454706401, '%2', "
                                       "47, 4)")
                            .arg(QString(filler, QLatin1Char('f')), number)));
        // The expected fields are taken through the database connection rather than from the
        // literals above, so the reader is measured against what was really stored.
        expected = EngineRow(db, table, columns, 1);
    }
    ClearResultLists();
    QVERIFY(gDatabaseFile.Open(path));
    DatabaseReader reader;
    reader.WalkDatabaseFile(3);
    gDatabaseFile.Close();
    // The records are copied out as string lists first, so that the global lists can be emptied
    // before a failing comparison leaves the function.
    const QList<QStringList> live = ReaderRecordFields(3, table, false);
    ClearResultLists();
    // Exactly one record: the row must neither be lost nor listed twice.
    QCOMPARE(live.size(), 1);
    QCOMPARE(FieldKey(live.first()), FieldKey(ExpectedCarvedFields(3, table, expected, columns)));
}

// Three table shapes place the looked-up text at different positions in the record. Each runs with
// all six kinds of damage for row id 1000 and with two for row id 5, which makes 24 data rows.
void TestCarving::damagedHeadersListNothingWrong_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("create");
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("rowid");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("damage");
    // The filler column keeps each payload above 127 bytes, so that its length takes two bytes in
    // the cell. The choice of the two row ids depends on this.
    const QString padding = QString(120, QLatin1Char('p'));
    struct Table
    {
        const char* name;
        int kind;
        const char* table;
        QString create;
        QString row; // %1: the text, %2: padding
    };
    const QList<Table> tables = {
        {"message", 1, "message",
         "CREATE TABLE message (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT "
         "NULL, text TEXT, replace INTEGER DEFAULT 0, handle_id INTEGER DEFAULT 0, subject TEXT, "
         "date INTEGER, is_delivered INTEGER DEFAULT 0, is_from_me INTEGER DEFAULT 0, is_sent "
         "INTEGER DEFAULT 0, cache_roomnames TEXT)",
         "(guid, text, handle_id, subject, date, is_delivered, is_sent) VALUES "
         "('0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9', '%1', 2, '%2', 473385600, 1, 1)"},
        {"notes, title first", 4, "ZNOTE",
         "CREATE TABLE ZNOTE ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZTITLE "
         "VARCHAR, ZSUMMARY VARCHAR, ZBODY INTEGER, ZCREATIONDATE TIMESTAMP, ZMODIFICATIONDATE "
         "TIMESTAMP )",
         "(Z_ENT, Z_OPT, ZTITLE, ZSUMMARY, ZBODY, ZCREATIONDATE, ZMODIFICATIONDATE) VALUES "
         "(3, 1, '%1', '%2', 7, 473385600, 473385601)"},
        {"WhatsApp, text early", 9, "ZWAMESSAGE",
         "CREATE TABLE ZWAMESSAGE ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZTEXT "
         "VARCHAR, ZISFROMME INTEGER, ZSORT INTEGER, ZCHATSESSION INTEGER, ZMESSAGEDATE "
         "TIMESTAMP, ZSTANZAID VARCHAR, ZMESSAGETYPE INTEGER )",
         "(Z_ENT, Z_OPT, ZTEXT, ZISFROMME, ZSORT, ZCHATSESSION, ZMESSAGEDATE, ZSTANZAID, "
         "ZMESSAGETYPE) VALUES (9, 1, '%1', 1, 12, 3, 473385600.5, '%2', 0)"},
    };
    const QList<std::pair<const char*, Damage>> damages = {
        {"intact", Damage::None},
        {"header length one more", Damage::HeaderLengthOneMore},
        {"row id not NULL", Damage::RowIdNotNull},
        {"text type made an integer", Damage::TextTypeMadeInteger},
        {"text not UTF-8", Damage::TextNotUtf8},
        {"text with a control byte", Damage::TextWithControlByte},
    };
    for (const Table& table : tables) {
        // Row id 1000 keeps the header length out of the freeblock header
        // (2-byte payload length and row id); row id 5 leaves it under it.
        for (const int rowid : {1000, 5}) {
            for (const auto& [damageName, damage] : damages) {
                // Freeing a cell overwrites its first four bytes with the next freeblock and the
                // size. For row id 5 these are the two length bytes, the row id and the header
                // length, so changing the header length would have nothing to act on. Only the
                // intact record and the damaged text run here.
                if (rowid == 5 && damage != Damage::None && damage != Damage::TextNotUtf8)
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1, row id %2, %3")
                                             .arg(QLatin1String(table.name))
                                             .arg(rowid)
                                             .arg(QLatin1String(damageName))))
                    << table.kind << QString::fromLatin1(table.table) << table.create
                    << table.row.arg(QStringLiteral("Meeting notes"), padding) << rowid
                    << QStringLiteral("Meeting notes") << int(damage);
            }
        }
    }
}

// Writes three rows, deletes the middle one, changes a byte of its remains in the file and then
// scans the file. The rule tested is that a damaged record may be dropped, but whatever is listed
// must equal the original row.
void TestCarving::damagedHeadersListNothingWrong()
{
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(QString, create);
    QFETCH(QString, row);
    QFETCH(int, rowid);
    QFETCH(QString, text);
    QFETCH(int, damage);
    constexpr int kPage = 1024;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("db.sqlite"));
    QJsonObject expected;
    QStringList columns;
    int rootPage = 0;
    qsizetype header = -1;
    {
        SqliteFixture db(path, kPage);
        // With secure_delete off, the deleted bytes stay in the page instead of being zeroed. The
        // DELETE journal mode puts committed changes into the main file itself, which is read
        // below while the connection is still open.
        db.Exec(QStringLiteral("PRAGMA secure_delete=OFF; PRAGMA journal_mode=DELETE;"));
        QVERIFY(db.Exec(create));
        // Rows 1, rowid and rowid + 1: the deleted one between two kept ones.
        const auto insert = [&](int id, const QString& words) {
            // The leading parenthesis of the row text is dropped and replaced by "(rowid, ", and
            // the id is put in front of the values. For id 5 this gives "(rowid, guid, ...) VALUES
            // (5, ...)".
            QString statement = QStringLiteral("INSERT INTO %1 (rowid, ").arg(table) + row.mid(1);
            statement.replace(QStringLiteral("VALUES ("), QStringLiteral("VALUES (%1, ").arg(id));
            // The guid column is UNIQUE, so each row needs its own. Adding 10000000 keeps the
            // replaced part at eight characters: id 1000 gives 10001000.
            statement.replace(QStringLiteral("0A1B2C3D"), QString::number(10000000 + id));
            return db.Exec(statement.replace(QStringLiteral("Meeting notes"), words));
        };
        QVERIFY(insert(1, QStringLiteral("Kept before")));
        QVERIFY(insert(rowid, QStringLiteral("Meeting notes")));
        // Cells are placed from the end of the page downwards, so this row lies below the one to
        // be deleted. Without it, the freed cell would border on the unused gap and join it
        // instead of becoming a freeblock.
        QVERIFY(insert(rowid + 1, QStringLiteral("Kept behind")));
        // The three short rows fit on one page, so the root is still a leaf page, which
        // RecordHeaderOffset relies on.
        rootPage = db.RootPage(table);
        // The column names are joined into a single value, since one query result is enough to
        // carry them, and split again below.
        const QVariant names = db.Query(QStringLiteral("SELECT group_concat(name, '|') FROM "
                                                       "pragma_table_info('%1')")
                                            .arg(table));
        columns = QString::fromUtf8(names.toByteArray()).split(QLatin1Char('|'));
        expected = EngineRow(db, table, columns, rowid);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Both the expected fields and the header offset must be taken before the DELETE, which
        // removes the row and its cell pointer.
        header = RecordHeaderOffset(written.readAll(), kPage, rootPage, rowid);
        QVERIFY(db.Exec(QStringLiteral("DELETE FROM %1 WHERE rowid=%2").arg(table).arg(rowid)));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The kept rows carry other words, so the first match from the root page on is the deleted
    // row. Finding it also confirms that the deletion left the text in place.
    const qsizetype textAt = bytes.indexOf(text.toUtf8(), qsizetype(rootPage - 1) * kPage);
    QVERIFY(textAt > 0);
    // The text column's serial type: 13 + 2 x its length.
    const qsizetype textType =
        bytes.indexOf(char(13 + 2 * text.size()), header >= 0 ? header : textAt - 60);
    switch (Damage(damage)) {
    case Damage::None:
        break;
    case Damage::HeaderLengthOneMore:
        QVERIFY(header > 0);
        // The header length counts its own byte. One more makes the first byte of the values pass
        // for another serial type and moves the start of every value.
        bytes[header] = char(bytes[header] + 1);
        break;
    case Damage::RowIdNotNull:
        QVERIFY(header > 0);
        // The byte after the header length is the serial type of the first column, the row id in
        // all three tables.
        bytes[header + 1] = char(1);
        break;
    case Damage::TextTypeMadeInteger:
        // The 13 characters of the text give type 39. The byte found must stand before the text,
        // because the header precedes the values; a match behind it would change something else.
        QVERIFY(textType > 0 && textType < textAt);
        bytes[textType] = char(1);
        break;
    case Damage::TextNotUtf8:
        // This replaces the "t" of "Meeting" and leaves the length alone, so the header still fits
        // and only the content of the text can betray the damage.
        bytes[textAt + 3] = char(0xFF);
        break;
    case Damage::TextWithControlByte:
        bytes[textAt + 3] = char(0x02);
        break;
    }
    // Reading left the position at the end of the file, so it goes back to the start. The array
    // has kept its size, and the write replaces the file byte for byte.
    file.seek(0);
    file.write(bytes);
    file.close();

    ClearResultLists();
    gDatabaseFile.Open(path);
    DatabaseReader reader;
    reader.WalkDatabaseFile(uint8_t(kind));
    gDatabaseFile.Close();
    // These are the fields of the undamaged row, so a record listed with the altered character
    // fails as well.
    const QStringList wanted = ExpectedCarvedFields(kind, table, expected, columns);
    const QList<QStringList> carved = ReaderRecordFields(kind, table, true);
    ClearResultLists();
    for (const QStringList& fields : carved)
        QCOMPARE(FieldKey(fields), FieldKey(wanted));
    // Only the intact record must be found. For the damaged ones an empty list is accepted, and
    // the loop above then has nothing to compare.
    if (Damage(damage) == Damage::None)
        QCOMPARE(carved.size(), 1);
}

void TestCarving::valuesAsTheDeviceHoldsThem_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("create");
    QTest::addColumn<QString>("values"); // the deleted row's column list and values
    QTest::addColumn<bool>("listed");
    const QString message = QStringLiteral(
        "CREATE TABLE message (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL, "
        "text TEXT, handle_id INTEGER DEFAULT 0, subject TEXT, date INTEGER, is_delivered INTEGER "
        "DEFAULT 0, is_from_me INTEGER DEFAULT 0, is_sent INTEGER DEFAULT 0)");
    const QString guid = QStringLiteral("'0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9'");
    // An INTEGER column keeps a number with a fractional part as a real. Cut to its whole part,
    // 1e-300 would pass for a flag of 0, so the decision has to rest on the stored value.
    QTest::newRow("message whose flag is a real next to zero")
        << 1 << "message" << message
        << "(guid, text, handle_id, date, is_from_me) VALUES (" + guid +
               ", 'Lunch at one?', 2, 473385600, 1e-300)"
        << false;
    QTest::newRow("message whose flag is 0.5")
        << 1 << "message" << message
        << "(guid, text, handle_id, date, is_sent) VALUES (" + guid +
               ", 'Lunch at one?', 2, 473385600, 0.5)"
        << false;
    QTest::newRow("message without text, subject and date")
        << 1 << "message" << message
        << "(guid, handle_id, is_delivered) VALUES (" + guid + ", 2, 1)" << false;
    // A subject alone gives the record something to show. Together with the row before it, this
    // marks the border between listed and dropped messages.
    QTest::newRow("message with a subject only")
        << 1 << "message" << message
        << "(guid, subject, handle_id) VALUES (" + guid +
               ", 'Re: plans for the weekend and the week after', 2)"
        << true;
    const QString calls = QStringLiteral(
        "CREATE TABLE ZCALLRECORD ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
        "ZORIGINATED INTEGER, ZDATE TIMESTAMP, ZDURATION FLOAT, ZADDRESS VARCHAR, ZLOCATION "
        "VARCHAR, ZUNIQUE_ID VARCHAR )");
    // Both the date and the duration are reals here, and unlike a flag they may have a fraction:
    // the duration 12.5 is listed as 12.
    QTest::newRow("call of 12.5 seconds reads 12")
        << 12 << "ZCALLRECORD" << calls
        << "(Z_ENT, Z_OPT, ZORIGINATED, ZDATE, ZDURATION, ZADDRESS, ZUNIQUE_ID) VALUES (2, 1, 1, "
           "473385600.25, 12.5, '+15555868424', " +
               guid + ")"
        << true;
    const QString values = QStringLiteral(
        "CREATE TABLE ABMultiValue (UID INTEGER PRIMARY KEY, record_id INTEGER, property INTEGER, "
        "identifier INTEGER, label INTEGER, value TEXT, guid TEXT)");
    QTest::newRow("multi-value without its value")
        << 2 << "ABMultiValue" << values
        << "(record_id, property, identifier, label, guid) VALUES (3, 3, 0, 1, " + guid + ")"
        << false;
    // The record id column is declared INTEGER like the flags above, yet a fraction does not
    // reject the record here: 2.5 is stored as a real and read as 2.
    QTest::newRow("multi-value of a real record id")
        << 2 << "ABMultiValue" << values
        << "(record_id, property, identifier, label, value, guid) VALUES (2.5, 3, 0, 1, "
           "'+15551230001', " +
               guid + ")"
        << true;
}

// A deleted row the device could not have written (a flag that is no
// whole number, a record holding nothing to show) is not listed; numbers
// stored as reals read as their whole part, as the live rows do.
void TestCarving::valuesAsTheDeviceHoldsThem()
{
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(QString, create);
    QFETCH(QString, values);
    QFETCH(bool, listed);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("db.sqlite"));
    QJsonObject expected;
    QStringList columns;
    {
        SqliteFixture db(path, 1024);
        db.Exec(QStringLiteral("PRAGMA secure_delete=OFF; PRAGMA journal_mode=DELETE;"));
        QVERIFY(db.Exec(create));
        // Rows 1 to 3, the second deleted: kept rows around it keep the page
        // in use.
        for (const char* first : {"1A1B2C3D", "0A1B2C3D", "2A1B2C3D"}) {
            // replace() changes the string in place, so each round needs its own copy. The second
            // round puts in the prefix that is already there; the other two change it, which keeps
            // the guids unique.
            QString row = values;
            QVERIFY(db.Exec(
                QStringLiteral("INSERT INTO %1 %2")
                    .arg(table, row.replace(QLatin1String("0A1B2C3D"), QLatin1String(first)))));
        }
        const QVariant names = db.Query(QStringLiteral("SELECT group_concat(name, '|') FROM "
                                                       "pragma_table_info('%1')")
                                            .arg(table));
        columns = QString::fromUtf8(names.toByteArray()).split(QLatin1Char('|'));
        expected = EngineRow(db, table, columns, 2);
        // The payloads are shorter than 128 bytes, so the four overwritten bytes are the payload
        // length, the row id, the header length and the first serial type. The carver has to
        // recognise the row by the types that follow.
        QVERIFY(db.Exec(QStringLiteral("DELETE FROM %1 WHERE rowid=2").arg(table)));
    }
    ClearResultLists();
    gDatabaseFile.Open(path);
    DatabaseReader reader;
    reader.WalkDatabaseFile(uint8_t(kind));
    gDatabaseFile.Close();
    const QList<QStringList> carved = ReaderRecordFields(kind, table, true);
    ClearResultLists();
    // The exact count also catches a record that is listed twice or a kept row that is taken for a
    // deleted one.
    QCOMPARE(carved.size(), listed ? 1 : 0);
    if (listed)
        QCOMPARE(FieldKey(carved.first()),
                 FieldKey(ExpectedCarvedFields(kind, table, expected, columns)));
}

void TestCarving::webAddresses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("addresses");
    // The length is given because the literal contains a zero byte, at which the constructor would
    // otherwise stop: 3 bytes before the address, 23 of address, the zero and 4 behind it.
    QTest::newRow("secure address ended by a zero byte")
        << QByteArray("xx https://example.com/a/b\0tail", 31)
        << QList<QByteArray>{"https://example.com/a/b"};
    QTest::newRow("address running to the range end")
        << QByteArray("http://e.org/x") << QList<QByteArray>{"http://e.org/x"};
    QTest::newRow("byte above 0x7F ends it")
        << QByteArray("http://caf\xC3\xA9.fr") << QList<QByteArray>{"http://caf"};
    QTest::newRow("capital scheme is not found")
        << QByteArray("HTTP://A.B/") << QList<QByteArray>{};
    QTest::newRow("one slash is no address") << QByteArray("http:/a.b/c") << QList<QByteArray>{};
    // A control byte ends the first address, and equal addresses are not merged: each occurrence
    // is reported.
    QTest::newRow("the same address twice")
        << QByteArray("http://a.b\x01http://a.b") << QList<QByteArray>{"http://a.b", "http://a.b"};
    // The search goes on inside an address already found, so the inner one is reported too, after
    // the outer one. The outer address is not cut short by it.
    QTest::newRow("address inside an address")
        << QByteArray("http://r.io/?u=https://in.io")
        << QList<QByteArray>{"http://r.io/?u=https://in.io", "https://in.io"};
    // Nothing has to follow the two slashes: the seven bytes of the scheme alone already count as
    // an address.
    QTest::newRow("scheme alone") << QByteArray("http://\0", 8) << QList<QByteArray>{"http://"};
    QTest::newRow("fewer than seven bytes") << QByteArray("http:/") << QList<QByteArray>{};
}

void TestCarving::webAddresses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, addresses);
    // Comparing whole lists checks the order and the number of the finds as well as their text.
    QCOMPARE(FindWebAddresses(bytes), addresses);
}

namespace {

constexpr int kPageSize = 1024;

// Writes a two-byte big-endian number, as SQLite stores the offsets and sizes in a page: 60000
// becomes 0xEA 0x60.
void PutField(QByteArray& page, int offset, int value)
{
    page[offset] = char((value >> 8) & 0xFF);
    page[offset + 1] = char(value & 0xFF);
}

// A table leaf page whose free space is filled with bytes that look like
// record headers of every carved table, so that every anchor is met.
QByteArray AnchorFilledPage()
{
    QByteArray page(kPageSize, '\0');
    // Type 13 is a table leaf page. The other seven header bytes stay zero, so the page states no
    // cells and no first freeblock.
    page[0] = 13;
    // The cast is needed because 0x81 does not fit a signed char, and a braced list does not allow
    // narrowing.
    static const char pattern[] = {0x55, 0x04, 0x04, 0x07, 0x07, 0x01, 0x67,       0x0D,
                                   0x43, 0x45, 0x00, 0x01, 0x01, 0x7F, char(0x81), 0x20};
    for (int offset = 8; offset < kPageSize; ++offset)
        page[offset] = pattern[offset % sizeof pattern];
    return page;
}

} // namespace

void TestCarving::damagedPagesEndQuickly_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("firstFreeblock");
    // A freeblock starts with the offset of the next one and its own size, two bytes each. In the
    // pages below these fields send the chain in a circle or out of the page.
    QByteArray loop = AnchorFilledPage();
    PutField(loop, 100, 300); // 100 -> 300 -> 100
    PutField(loop, 102, 200);
    PutField(loop, 300, 100);
    PutField(loop, 302, 200);
    QTest::newRow("freeblock loop") << loop << 100;
    // The size of 900 ends at byte 1000, inside the page, so only the link is at fault here:
    // following it leads to the same block again.
    QByteArray selfLoop = AnchorFilledPage();
    PutField(selfLoop, 100, 100);
    PutField(selfLoop, 102, 900);
    QTest::newRow("freeblock pointing at itself") << selfLoop << 100;
    QByteArray past = AnchorFilledPage();
    PutField(past, 100, 60000);
    PutField(past, 102, 65535);
    QTest::newRow("freeblock size and next offset past the page") << past << 100;
    // Two bytes remain from offset 1022 to the page end, too few for the four bytes of a freeblock
    // header. As the file ends with the page, nothing follows them either.
    QTest::newRow("first freeblock past the page") << AnchorFilledPage() << 1022;
    QByteArray huge = AnchorFilledPage();
    for (int offset = 8; offset < kPageSize; offset += 2) {
        // The bytes 0xFF 0x7F decode to 127 x 128 + 127 = 16383, an odd type that declares a text
        // of (16383 - 13) / 2 = 8185 bytes, about eight times the page.
        huge[offset] = char(0xFF); // two-byte serial types of the largest texts
        huge[offset + 1] = char(0x7F);
    }
    PutField(huge, 8, 0);
    // A first freeblock of 0 means that there is no chain, so this page goes through the free
    // range calls only.
    QTest::newRow("header of huge declared lengths") << huge << 0;
}

void TestCarving::damagedPagesEndQuickly()
{
    QFETCH(QByteArray, page);
    QFETCH(int, firstFreeblock);
    // The damaged page is page 2, and the file ends with it.
    QByteArray file(kPageSize, '\0');
    gDatabaseFile.OpenBytes(file + page);
    QElapsedTimer timer;
    timer.start();
    // The same page is carved once for every table code, so that each table's decoder meets the
    // damage.
    for (int code = 1; code <= kLastTableCode; ++code) {
        ClearResultLists();
        DatabaseReader reader;
        // No database is walked here, so the page size and the column maps that the carvers rely
        // on are set by hand.
        reader.pageSize = kPageSize;
        // Column maps that make every decoder read many serial types.
        reader.columnCounts.fill(60);
        // The looked-up columns get the ordinals 1, 2, 3 and so on, leaving 0 unused and all of
        // them within the 60 columns set above if the map is shorter than that.
        for (auto& ordinals : reader.columnOrdinals)
            for (int index = 0; index < int(ordinals.size()); ++index)
                ordinals[index] = index + 1;
        if (firstFreeblock != 0)
            reader.CarveFreeblockChain(kPageSize, uint32_t(firstFreeblock), uint8_t(code));
        reader.CarveFreeRange(kPageSize, uint8_t(code), 8, kPageSize - 8);
        // The largest 32-bit value as the last argument goes far beyond the page and the file, so
        // the carver has to limit the range itself.
        reader.CarveFreeRange(kPageSize, uint8_t(code), 0, 0xFFFFFFFF);
    }
    ClearResultLists();
    gDatabaseFile.Close();
    // The limit of 20 seconds covers all table codes together. What was carved is not examined:
    // the records of such a page mean nothing, and only the time counts.
    QVERIFY2(timer.elapsed() < 20000, "carving one damaged page took too long");
}

// The generated main function sets up an application without a graphical interface, so the tests
// run without a display. The moc output is included below because the class with Q_OBJECT is
// defined in a source file.
QTEST_GUILESS_MAIN(TestCarving)
#include "tst_carving.moc"
