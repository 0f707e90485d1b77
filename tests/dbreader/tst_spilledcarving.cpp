// Deleted records that ran on into overflow pages: files written by the
// SQLite engine, the long row deleted as a device deletes it (alone, leaving
// a freeblock, or with its whole leaf page, which goes to the freelist), then
// read by the carvers. Where the chain survives the record comes back equal
// to the engine's row; where a page of it was used again, is a freelist
// trunk, loops, points past the file or is named by another deleted record
// too, the record comes back cut after its in-page part, marked as partly
// recovered, and no byte of another page is read as its text.
#include "CarvedRowKeys.h"
#include "SqliteFixture.h"

#include "dbreader/CarvedOverflow.h"
#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/ResultLists.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// How the long row is deleted, and what then happens to its chain.
enum class Fate
{
    FreeblockWhole,        // deleted alone; earlier free pages hold the trunk
    FreePagesWhole,        // deleted with its whole leaf page
    FirstPageTrunk,        // deleted alone into an empty freelist
    MiddlePageReused,      // a page of the chain became a table's leaf
    LoopingChain,          // the last page points back to the first
    ChainPastTheFile,      // the first overflow page lies past the file
    ChainLongerThanNeeded, // the last page points on to another free page
    ControlByteInChain,    // the chain's bytes are no text a person wrote
    ChainReadByAnother,    // another deleted long row names the same chain
};

bool ChainSurvives(Fate fate)
{
    return fate == Fate::FreeblockWhole || fate == Fate::FreePagesWhole;
}

struct Table
{
    const char* name;
    int kind;
    QString create;
    // Columns and values of a row: %1 its text, %2 its row id in three digits.
    QString row;
    // The long text's column, and its index in the carved-record fields
    // (CarvedRowKeys).
    const char* textColumn;
    int textField;
};

QList<Table> Tables()
{
    QStringList calendarColumns = {"summary TEXT",
                                   "location_id INTEGER",
                                   "all_day INTEGER",
                                   "description TEXT",
                                   "start_date REAL",
                                   "start_tz TEXT",
                                   "end_date REAL",
                                   "end_tz TEXT",
                                   "calendar_id INTEGER",
                                   "orig_item_id INTEGER",
                                   "orig_date REAL",
                                   "organizer_id INTEGER",
                                   "self_attendee_id INTEGER",
                                   "status INTEGER",
                                   "invitation_status INTEGER",
                                   "availability INTEGER",
                                   "privacy_level INTEGER",
                                   "travel_time INTEGER",
                                   "url TEXT",
                                   "last_modified REAL",
                                   "UUID TEXT",
                                   "entity_type INTEGER",
                                   "priority INTEGER",
                                   "completion_date REAL"};
    return {
        {"message", 1,
         "CREATE TABLE message (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT "
         "NULL, text TEXT, replace INTEGER DEFAULT 0, handle_id INTEGER DEFAULT 0, subject TEXT, "
         "date INTEGER, is_delivered INTEGER DEFAULT 0, is_from_me INTEGER DEFAULT 0, is_sent "
         "INTEGER DEFAULT 0, cache_roomnames TEXT)",
         "(ROWID, guid, text, handle_id, subject, date, is_delivered, is_sent) VALUES (%2, "
         "'0A1B2C3D-4E5F-6071-8293-A4B5C6D7E%2', '%1', 2, 'Weekend plans', 473385600, 1, 1)",
         "text", 0},
        {"ZNOTEBODY", 4,
         "CREATE TABLE ZNOTEBODY ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
         "ZOWNER INTEGER, ZCONTENT VARCHAR, ZEXTERNALCONTENTREF VARCHAR, ZEXTERNALREPRESENTATION "
         "BLOB )",
         "(Z_PK, Z_ENT, Z_OPT, ZOWNER, ZCONTENT) VALUES (%2, 5, 1, 7, '%1')", "ZCONTENT", 1},
        {"CalendarItem", 5,
         "CREATE TABLE CalendarItem (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, " +
             calendarColumns.join(QStringLiteral(", ")) + ")",
         "(ROWID, summary, location_id, description, start_date, end_date, calendar_id, "
         "availability, entity_type, priority, UUID) VALUES (%2, 'Planning day', 0, '%1', "
         "473385600, 473389200, 1, 1, 2, 0, '5F1C2D3E-4A5B-6C7D-8E9F-A0B1C2D3E%2')",
         "description", 2},
    };
}

// A long text of distinct words (no zero byte, no line break, some
// characters of two and three bytes), about length bytes.
QString LongText(int length, int seed)
{
    QString text;
    for (int word = 0; text.toUtf8().size() < length; ++word)
        text += QStringLiteral("w%1-%2%3 ")
                    .arg(seed)
                    .arg(word)
                    .arg(word % 7 == 0    ? QStringLiteral("é")
                         : word % 11 == 0 ? QStringLiteral("€")
                                          : QString());
    return text;
}

uint32_t Get32(const QByteArray& file, qint64 at)
{
    uint32_t value = 0;
    for (int index = 0; index < 4; ++index)
        value = (value << 8) | uint8_t(file[at + index]);
    return value;
}

void Put32(QByteArray& file, qint64 at, uint32_t value)
{
    for (int index = 0; index < 4; ++index)
        file[at + index] = char(value >> (24 - 8 * index));
}

// Where a long text lies in the file as the engine wrote it: the bytes of
// its in-page part and the pages of its overflow chain. The in-page part
// ends where the text's bytes stop (the first overflow page number, whose
// first byte is 0, follows it).
struct SpilledText
{
    QByteArray inPage;
    qint64 pointerOffset = -1; // file offset of the first overflow page number
    QList<uint32_t> chain;
};

SpilledText FindSpilledText(const QByteArray& file, int pageSize, const QByteArray& text)
{
    SpilledText found;
    const qsizetype start = file.indexOf(text.left(40));
    if (start < 0)
        return found;
    qsizetype length = 0;
    while (length < text.size() && start + length < file.size() &&
           file[start + length] == text[length])
        ++length;
    found.inPage = text.left(length);
    found.pointerOffset = start + length;
    uint32_t page = Get32(file, found.pointerOffset);
    while (page != 0 && found.chain.size() < 64 && qint64(page) * pageSize <= file.size()) {
        found.chain.append(page);
        page = Get32(file, qint64(page - 1) * pageSize);
    }
    return found;
}

// The page numbers the freelist lists as leaves, read from the file's
// header and trunk pages.
QList<uint32_t> FreelistLeaves(const QByteArray& file, int pageSize)
{
    QList<uint32_t> leaves;
    QList<uint32_t> trunks;
    uint32_t trunk = Get32(file, 32);
    while (trunk != 0 && !trunks.contains(trunk) && qint64(trunk) * pageSize <= file.size()) {
        trunks.append(trunk);
        const qint64 at = qint64(trunk - 1) * pageSize;
        const uint32_t count = Get32(file, at + 4);
        for (uint32_t leaf = 0; leaf < count && 8 + 4 * qint64(leaf) < pageSize; ++leaf)
            leaves.append(Get32(file, at + 8 + 4 * qint64(leaf)));
        trunk = Get32(file, at);
    }
    return leaves;
}

// The statement's values for one row: %1 its text, %2 its row id (also in
// the message's guid, three digits).
QString RowValues(const QString& row, const QString& text, int id)
{
    return row.arg(text, QString::number(id).rightJustified(3, QLatin1Char('0')));
}

// Bytes of a varint.
int VarintWidth(qint64 value)
{
    int width = 1;
    while (value >= 0x80 && width < 9) {
        value >>= 7;
        ++width;
    }
    return width;
}

// A long text of about 3.5 pages whose row keeps the smallest in-page part
// the engine allows: the engine's payload of the row with a short text
// (from its dbstat table) gives the payload of every text length, and the
// length is chosen where the engine's local-size rule falls back to its
// minimum ((P - M) mod (U - 4) above X - M).
QString LongTextOfSmallestLocalPart(const QString& create, const QString& row, int pageSize,
                                    int seed)
{
    QTemporaryDir scratch;
    SqliteFixture db(scratch.filePath(QStringLiteral("payload.sqlite")), pageSize);
    db.Exec(create);
    const QString table = create.section(QLatin1Char(' '), 2, 2);
    const QString shortText = QStringLiteral("x");
    db.Exec(QStringLiteral("INSERT INTO %1 ").arg(table) + RowValues(row, shortText, 40));
    const qint64 shortPayload =
        db.Query(QStringLiteral("SELECT max(mx_payload) FROM dbstat WHERE name='%1'").arg(table))
            .toLongLong();
    const qint64 base = shortPayload - 1 - VarintWidth(13 + 2);
    const qint64 maxLocal = pageSize - 35;
    const qint64 minLocal = (pageSize - 12) * 32 / 255 - 23;
    QString text = LongText(int(pageSize * 3.4), seed);
    for (int extra = 0; extra < pageSize; ++extra) {
        const qint64 length = text.toUtf8().size();
        const qint64 payload = base + length + VarintWidth(13 + 2 * length);
        if ((payload - minLocal) % (pageSize - 4) > maxLocal - minLocal)
            return text;
        text += QLatin1Char('.');
    }
    return text;
}

// The deleted records of a table: each one's long text and cut flag.
QList<std::pair<QString, bool>> DeletedTexts(const QString& table)
{
    QList<std::pair<QString, bool>> texts;
    if (table == QLatin1String("message")) {
        for (const StructConversation* chat = gChatList; chat; chat = chat->next) {
            for (const StructMessage& message : chat->messages)
                texts.append({message.text.toString(), message.partlyRecovered});
        }
    } else if (table == QLatin1String("ZNOTEBODY")) {
        for (const ZNOTEBODY* body = gNoteBodyList; body; body = body->next) {
            if (body->DeletedFlag)
                texts.append({body->ZCONTENT, body->partlyRecovered});
        }
    } else {
        for (const Calendaritem* item = gCalendarItemList; item; item = item->next) {
            if (item->DeletedFlag)
                texts.append({item->description, item->partlyRecovered});
        }
    }
    return texts;
}

} // namespace

class TestSpilledCarving : public QObject
{
    Q_OBJECT

private slots:
    void deletedLongRows_data();
    void deletedLongRows();
    void utf8Prefixes_data();
    void utf8Prefixes();
};

void TestSpilledCarving::deletedLongRows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("create");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("textColumnName");
    QTest::addColumn<int>("textField");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("fate");
    const QList<std::pair<const char*, Fate>> fates = {
        {"freeblock, chain whole", Fate::FreeblockWhole},
        {"free pages, chain whole", Fate::FreePagesWhole},
        {"first page a freelist trunk", Fate::FirstPageTrunk},
        {"middle page reused by a table", Fate::MiddlePageReused},
        {"looping chain", Fate::LoopingChain},
        {"chain past the file", Fate::ChainPastTheFile},
        {"chain longer than the payload", Fate::ChainLongerThanNeeded},
        {"control byte in the chain", Fate::ControlByteInChain},
        {"chain named by another deleted row", Fate::ChainReadByAnother},
    };
    for (const Table& table : Tables()) {
        for (const int pageSize : {1024, 4096}) {
            for (const auto& [fateName, fate] : fates) {
                // Here the engine takes the freed leaf page again while it
                // rebalances the tree; the generated 1024-byte messages
                // database holds hundreds of long messages deleted in bulk
                // into free pages (tst_carving).
                if (fate == Fate::FreePagesWhole && pageSize == 1024 &&
                    QLatin1String(table.name) == QLatin1String("message"))
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1, %2-byte pages, %3")
                                             .arg(QLatin1String(table.name))
                                             .arg(pageSize)
                                             .arg(QLatin1String(fateName))))
                    << table.kind << QString::fromLatin1(table.name) << table.create << table.row
                    << QString::fromLatin1(table.textColumn) << table.textField << pageSize
                    << int(fate);
            }
        }
    }
}

void TestSpilledCarving::deletedLongRows()
{
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(QString, create);
    QFETCH(QString, row);
    QFETCH(QString, textColumnName);
    QFETCH(int, textField);
    QFETCH(int, pageSize);
    QFETCH(int, fate);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("db.sqlite"));
    // The long row spans three to four overflow pages; its in-page part is
    // the smallest the engine keeps, so that its page stays full enough not
    // to be rebuilt when it goes.
    const QString longText = LongTextOfSmallestLocalPart(create, row, pageSize, 7);
    constexpr int kLongRow = 40;
    // The other long row, for a chain two deleted records name: as long, so
    // that its in-page part and its chain's length are the long row's.
    constexpr int kOtherRow = 41;
    const bool shared = Fate(fate) == Fate::ChainReadByAnother;
    const QString otherText =
        QString(longText).replace(QStringLiteral("w7-"), QStringLiteral("v7-"));
    const bool bulk = Fate(fate) == Fate::FreePagesWhole;
    QJsonObject expected;
    QStringList columns;
    SpilledText spilled;
    SpilledText other;
    {
        SqliteFixture db(path, pageSize);
        QVERIFY(db.Exec(QStringLiteral("PRAGMA secure_delete=OFF; PRAGMA journal_mode=DELETE; "
                                       "PRAGMA auto_vacuum=NONE; PRAGMA synchronous=OFF;")));
        QVERIFY(db.Exec(create));
        QVERIFY(db.Exec(QStringLiteral("CREATE TABLE spare (x BLOB)")));
        const auto insert = [&](int id, const QString& text) {
            return db.Exec(QStringLiteral("INSERT INTO %1 ").arg(table) + RowValues(row, text, id));
        };
        // Kept rows around the long one; for the free pages, the rows behind
        // it are deleted with it, so that its leaf page goes whole.
        QVERIFY(db.Exec(QStringLiteral("BEGIN")));
        for (int id = 1; id <= 20; ++id)
            QVERIFY(insert(id, QStringLiteral("kept before %1").arg(id)));
        QVERIFY(insert(kLongRow, longText));
        if (shared)
            QVERIFY(insert(kOtherRow, otherText));
        for (int id = 100; id <= 400; ++id)
            QVERIFY(insert(id, QStringLiteral("kept behind %1").arg(id)));
        QVERIFY(db.Exec(QStringLiteral("COMMIT")));
        const QVariant names = db.Query(QStringLiteral("SELECT group_concat(name, '|') FROM "
                                                       "pragma_table_info('%1')")
                                            .arg(table));
        columns = QString::fromUtf8(names.toByteArray()).split(QLatin1Char('|'));
        expected = EngineRow(db, table, columns, kLongRow);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray engineFile = written.readAll();
        spilled = FindSpilledText(engineFile, pageSize, longText.toUtf8());
        QVERIFY(spilled.chain.size() >= 3);
        if (shared) {
            other = FindSpilledText(engineFile, pageSize, otherText.toUtf8());
            QCOMPARE(other.chain.size(), spilled.chain.size());
        }
        if (Fate(fate) != Fate::FirstPageTrunk) {
            // A deleted blob's pages make the freelist's trunk.
            QVERIFY(db.ExecWith(QStringLiteral("INSERT INTO spare VALUES (?)"),
                                QByteArray(3 * pageSize, 'x')));
            QVERIFY(db.Exec(QStringLiteral("DELETE FROM spare")));
        }
        QVERIFY(db.Exec(
            bulk ? QStringLiteral("DELETE FROM %1 WHERE rowid >= %2").arg(table).arg(kLongRow)
                 : QStringLiteral("DELETE FROM %1 WHERE rowid IN (%2, %3)")
                       .arg(table)
                       .arg(kLongRow)
                       .arg(kOtherRow)));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The engine left the in-page part in free space, for the bulk delete
    // (also) in a free page.
    const qsizetype inPageAt = bytes.indexOf(spilled.inPage.mid(8));
    QVERIFY(inPageAt > 0);
    const QList<uint32_t> freePages = FreelistLeaves(bytes, pageSize);
    bool inFreePage = false;
    for (qsizetype at = inPageAt; at >= 0; at = bytes.indexOf(spilled.inPage.mid(8), at + 1))
        inFreePage = inFreePage || freePages.contains(uint32_t(at / pageSize + 1));
    QCOMPARE(inFreePage, bulk);
    const auto pageAt = [&](uint32_t page) { return qint64(page - 1) * pageSize; };
    const qint64 pageCount = bytes.size() / pageSize;
    switch (Fate(fate)) {
    case Fate::MiddlePageReused:
        // An empty table leaf: type 13, no freeblock, no cell.
        bytes.replace(pageAt(spilled.chain[1]), 8, QByteArray::fromHex("0d00000000000000"));
        break;
    case Fate::LoopingChain:
        Put32(bytes, pageAt(spilled.chain.last()), spilled.chain.first());
        break;
    case Fate::ChainPastTheFile:
        // In every copy of the in-page part the free space holds.
        for (qsizetype at = inPageAt; at >= 0; at = bytes.indexOf(spilled.inPage.mid(8), at + 1))
            Put32(bytes, at + spilled.inPage.size() - 8, uint32_t(pageCount + 10));
        break;
    case Fate::ChainLongerThanNeeded:
        Put32(bytes, pageAt(spilled.chain.last()), uint32_t(pageCount));
        break;
    case Fate::ControlByteInChain:
        bytes[pageAt(spilled.chain[1]) + 40] = char(0x01);
        break;
    case Fate::ChainReadByAnother:
        // The other row's in-page part names the long row's first page, as
        // when that row's pages were used again for the other one: the
        // chain now ends where the other row's would, and holds text.
        for (qsizetype at = bytes.indexOf(other.inPage.mid(8)); at >= 0;
             at = bytes.indexOf(other.inPage.mid(8), at + 1))
            Put32(bytes, at + other.inPage.size() - 8, spilled.chain.first());
        break;
    default:
        break;
    }
    file.seek(0);
    file.write(bytes);
    file.close();

    ClearResultLists();
    QVERIFY(gDatabaseFile.Open(path));
    DatabaseReader reader;
    reader.WalkDatabaseFile(uint8_t(kind));
    gDatabaseFile.Close();
    const QStringList wanted = ExpectedCarvedFields(kind, table, expected, columns);
    const QList<QStringList> carved = ReaderRecordFields(kind, table, true);
    const QList<std::pair<QString, bool>> texts = DeletedTexts(table);
    ClearResultLists();

    // Every carved copy of the long row is the engine's row whole, or the
    // row cut after its in-page part: the in-page text, the mark, and
    // nothing of another page; every column after the text empty.
    const QString whole = wanted[textField];
    QString inPage = QString::fromUtf8(spilled.inPage);
    if (inPage.endsWith(QChar::ReplacementCharacter))
        inPage.chop(1);
    QJsonObject cutRow = expected;
    QJsonArray cutTypes = expected[QStringLiteral("types")].toArray();
    QJsonArray cutValues = expected[QStringLiteral("values")].toArray();
    const qsizetype textColumn = columns.indexOf(textColumnName);
    QVERIFY(textColumn > 0);
    cutValues[textColumn] = inPage + QStringLiteral(" …");
    for (qsizetype column = textColumn + 1; column < columns.size(); ++column) {
        cutTypes[column] = QStringLiteral("null");
        cutValues[column] = QJsonValue();
    }
    cutRow[QStringLiteral("types")] = cutTypes;
    cutRow[QStringLiteral("values")] = cutValues;
    const QStringList cut = ExpectedCarvedFields(kind, table, cutRow, columns);
    int wholeCopies = 0;
    int cutCopies = 0;
    for (const QStringList& record : carved) {
        if (!record[textField].startsWith(whole.left(20)))
            continue;
        if (FieldKey(record) == FieldKey(wanted))
            ++wholeCopies;
        else if (FieldKey(record) == FieldKey(cut))
            ++cutCopies;
        else
            QFAIL(
                qPrintable(QStringLiteral("neither whole nor cut: ") + FieldKey(record).left(300)));
    }
    for (const auto& [text, partlyRecovered] : texts) {
        if (text.startsWith(whole.left(20)))
            QCOMPARE(partlyRecovered, text != whole);
    }
    // Nor is the other row given the long row's pages: it comes back cut,
    // with none of the long row's words.
    int otherCopies = 0;
    for (const QStringList& record : carved) {
        if (!shared || !record[textField].startsWith(otherText.left(20)))
            continue;
        ++otherCopies;
        QVERIFY2(record[textField].endsWith(QStringLiteral(" …")) &&
                     !record[textField].contains(QStringLiteral("w7-")),
                 qPrintable(record[textField].left(300)));
    }
    QCOMPARE(otherCopies > 0, shared);
    if (ChainSurvives(Fate(fate))) {
        QVERIFY(wholeCopies > 0);
        QCOMPARE(cutCopies, 0);
    } else {
        QCOMPARE(wholeCopies, 0);
        QVERIFY(cutCopies > 0);
    }
}

void TestSpilledCarving::utf8Prefixes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("whole");
    QTest::newRow("ASCII") << QByteArray("abc") << 3;
    QTest::newRow("two-byte character whole") << QByteArray("ab\xC3\xA9") << 4;
    QTest::newRow("two-byte character cut") << QByteArray("ab\xC3") << 2;
    QTest::newRow("three-byte character cut after two") << QByteArray("a\xE2\x82") << 1;
    QTest::newRow("four-byte character whole") << QByteArray("a\xF0\x9F\x98\x80") << 5;
    QTest::newRow("four-byte character cut after three") << QByteArray("a\xF0\x9F\x98") << 1;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestSpilledCarving::utf8Prefixes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, whole);
    QCOMPARE(WholeUtf8Prefix(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size()),
             qint64(whole));
}

QTEST_GUILESS_MAIN(TestSpilledCarving)
#include "tst_spilledcarving.moc"
