// The database walk and the live decoding of the messages database, checked
// against what the SQLite engine wrote (the generator's expected rows), and
// damaged files that must finish with whatever can be read.
#include "app/state/AppState.h"
#include "dbreader/BackupFileName.h"
#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/ResultLists.h"
#include "dbreader/TableCatalog.h"
#include "recovery/state/RecoveryState.h"

#include "ReaderTestState.h"
#include "SqliteFixture.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

// The root comes from the environment, so the tests need KESTRUNE_BINARY_DIR set to the folder
// that holds testdata; initTestCase stops the run when the data is not found there.
QString TestData(const QString& relative)
{
    return qEnvironmentVariable("KESTRUNE_BINARY_DIR") + QStringLiteral("/testdata/") + relative;
}

// An unreadable file and a document whose top level is an array both give an empty object. The
// index databases.json is such an array and is therefore read separately.
QJsonObject ReadJson(const QString& relative)
{
    QFile file(TestData(relative));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The engine's own local-time text of a count of seconds since 2001 (of
// nanoseconds, as the messages database keeps them from iOS 11 on, for a
// count of 10^17 or more); no date (NULL, 0 or 1) gives an empty text.
QString EngineDate(const QVariant& value)
{
    const qint64 secondsSince2001 = value.toLongLong();
    // Tested on the value as a double, so a real 0.0 or 1.0 counts as no date just like the
    // integers.
    if (value.isNull() || value.toDouble() == 0 || value.toDouble() == 1)
        return QString();
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_stmt* statement = nullptr;
    // Adding 978307200 turns seconds since 2001 into Unix time. For example 410227200 becomes
    // 1388534400, midnight UTC on 1 January 2014, which reads 12-31-2013 19:00:00 in the New York
    // zone set by initTestCase; 410227200000000000 is first divided and gives the same text.
    sqlite3_prepare_v2(db,
                       "SELECT strftime('%m-%d-%Y %H:%M:%S', CASE WHEN abs(?1) >= 1e17 THEN "
                       "?1 / 1000000000 ELSE ?1 END + 978307200, 'unixepoch', 'localtime')",
                       -1, &statement, nullptr);
    // The value is bound in its own type: an integer of nanoseconds is then divided as an integer,
    // while a real number of seconds keeps its fraction until strftime formats it.
    if (value.typeId() == QMetaType::Double)
        sqlite3_bind_double(statement, 1, value.toDouble());
    else
        sqlite3_bind_int64(statement, 1, secondsSince2001);
    QString text;
    if (sqlite3_step(statement) == SQLITE_ROW)
        text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return text;
}

// An engine number as the reader keeps it: reals truncated toward zero.
int WholeNumber(const QVariant& value)
{
    // For example 2.9 gives 2 and -1.7 gives -1, where toInt on the real would round. A NULL
    // becomes 0.
    return value.typeId() == QMetaType::Double ? int(std::trunc(value.toDouble())) : value.toInt();
}

// Each character is replaced by one blank, so a carriage return with a line feed becomes two
// blanks and the text keeps its length.
QString LineBreaksToBlanks(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// One table of the expected rows: each live row's values by column name.
struct ExpectedTable
{
    QList<QVariantMap> liveRows;
    QList<QVariantMap> deletedRows;
};

// Turns the generator's JSON into maps. The values of a row are positional and get their names
// from the table's column list; a table that the file lacks gives two empty lists, so loops over
// its rows do nothing.
ExpectedTable Table(const QJsonObject& database, const QString& name)
{
    ExpectedTable table;
    const QJsonObject object =
        database.value(QStringLiteral("tables")).toObject().value(name).toObject();
    const QJsonArray columns = object.value(QStringLiteral("columns")).toArray();
    for (const QJsonValue& rowValue : object.value(QStringLiteral("rows")).toArray()) {
        const QJsonObject row = rowValue.toObject();
        const QJsonArray values = row.value(QStringLiteral("values")).toArray();
        QVariantMap map;
        for (qsizetype i = 0; i < columns.size(); ++i)
            map.insert(columns[i].toString(), values[i].toVariant());
        // The row id stands outside the values in the JSON. It gets the small-letter key rowid,
        // which is separate from a declared column ROWID because map keys are case-sensitive.
        map.insert(QStringLiteral("rowid"), row.value(QStringLiteral("rowid")).toVariant());
        (row.value(QStringLiteral("deleted")).toBool() ? table.deletedRows : table.liveRows)
            .append(map);
    }
    return table;
}

// Remembers every region the walk hands to the carvers.
class RecordingReader : public DatabaseReader
{
public:
    // One call of CarveFreeSpace, with its arguments unchanged. The page offset counts from the
    // start of the file, start and length describe the bytes handed over.
    struct Carve
    {
        FreeSpaceRegion region;
        qint64 pageOffset;
        uint32_t start;
        uint32_t length;
        uint8_t code;
    };
    QList<Carve> carves;

    // Records the call and does not pass it on to the base class, so no free space is decoded with
    // this reader. What the tests find in the result lists therefore comes from the walk's other
    // steps.
    void CarveFreeSpace(FreeSpaceRegion region, qint64 pageOffset, uint32_t start, uint32_t length,
                        uint8_t code) override
    {
        carves.append({region, pageOffset, start, length, code});
    }

    // Gives a list and not a set, so that the caller can notice a page handed over twice.
    QList<qint64> FreePagesHandedFor(uint8_t code) const
    {
        QList<qint64> pages;
        for (const Carve& carve : carves) {
            if (carve.region == FreeSpaceRegion::FreePage && carve.code == code)
                pages.append(carve.pageOffset);
        }
        return pages;
    }
};

// Collects pointers into the global list in its own order. They own nothing and go stale once that
// list is cleared.
QList<const StructConversation*> Conversations()
{
    QList<const StructConversation*> chats;
    for (const StructConversation* chat = gChatList; chat != nullptr; chat = chat->next)
        chats.append(chat);
    return chats;
}

} // namespace

// Most tests here build or open a database, walk it with a RecordingReader and compare the global
// result lists with rows known from the generator or from SQLite itself. The remaining ones check
// the column maps and the table names the walk relies on. Since results and the open file are
// global, each test runs between init and cleanup.
class TestDatabaseWalk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The zone is fixed before any date is made, because the reader's dates and those of
        // EngineDate are local times; tzset makes the C library take up the new value.
        qputenv("TZ", "America/New_York");
        tzset();
        QVERIFY2(QFile::exists(TestData(QStringLiteral("expected/databases.json"))),
                 "the generator's test data is missing");
    }

    // QtTest runs init and cleanup around each data row, not only around each test function.
    void init() { StartReaderTest(); }

    void cleanup() { EndReaderTest(); }

    void messagesMatchTheEngine_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        // An empty file name asks the test to find the database through the backup's index, since
        // a backup stores it under a hashed name.
        QTest::addRow("backup sms.db, 4096-byte pages") << QString() << QStringLiteral("sms.json");
        QTest::addRow("1024-byte pages, overflowing texts, three freelist trunks")
            << QStringLiteral("variants/sms_1024.db") << QStringLiteral("sms_1024.json");
        // The header's page size field has 16 bits and cannot hold 65536; the file format writes 1
        // for it. A reader that takes the field literally would find a page size of 1.
        QTest::addRow("65536-byte pages (page size field 1)")
            << QStringLiteral("variants/sms_65536.db") << QStringLiteral("sms_65536.json");
        // HomeDomain-Library/SMS/sms.db, as a backup names it.
        QTest::addRow("tables declared over several lines, dates in nanoseconds")
            << QStringLiteral("schema_forms/3d0d7e5fb2ce288813306e4d4636395e047a3d28")
            << QStringLiteral("schema_forms_sms.json");
    }

    void messagesMatchTheEngine()
    {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        // Looks for the index entry of kind 1, the messages database, and takes the last one if
        // there are several. If none matches, the name stays empty, the path is that of a folder,
        // and the Open below fails the test.
        if (file.isEmpty()) {
            for (const QJsonValue& entry :
                 QJsonDocument::fromJson([] {
                     QFile index(TestData(QStringLiteral("expected/databases.json")));
                     index.open(QIODevice::ReadOnly);
                     return index.readAll();
                 }())
                     .array()) {
                if (entry.toObject().value(QStringLiteral("kind")).toInt() == 1)
                    file = QStringLiteral("backup/") +
                           entry.toObject().value(QStringLiteral("backupFile")).toString();
            }
        }
        const QJsonObject database = ReadJson(QStringLiteral("expected/") + expected);
        QVERIFY(gDatabaseFile.Open(TestData(file)));

        RecordingReader reader;
        reader.WalkDatabaseFile(DatabaseKind::Messages);
        // Checked first, because each page offset is worked out from the page size.
        QCOMPARE(reader.pageSize, uint32_t(database.value(QStringLiteral("pageSize")).toInt()));

        // Every message, by row id (a message may join several conversations).
        QHash<int, StructMessage> messages;
        // Keyed by row id, so a message held by two conversations counts once. The sizes can then
        // be compared directly with the table's live rows: equal sizes plus a match for each row
        // mean that nothing is missing and nothing was added.
        for (const StructConversation* chat : Conversations()) {
            for (const StructMessage& message : chat->messages)
                messages.insert(message.ROWID, message);
        }
        const ExpectedTable messageTable = Table(database, QStringLiteral("message"));
        QCOMPARE(messages.size(), messageTable.liveRows.size());
        for (const QVariantMap& row : messageTable.liveRows) {
            const int rowId = row.value(QStringLiteral("rowid")).toInt();
            QVERIFY2(messages.contains(rowId), qPrintable(QStringLiteral("message %1").arg(rowId)));
            const StructMessage& message = messages.value(rowId);
            // The reader stores texts with line breaks turned into blanks, so the expected text
            // goes through the same change before the comparison.
            QCOMPARE(message.text,
                     LineBreaksToBlanks(row.value(QStringLiteral("text")).toString()));
            QCOMPARE(message.subject,
                     LineBreaksToBlanks(row.value(QStringLiteral("subject")).toString()));
            QCOMPARE(message.date, EngineDate(row.value(QStringLiteral("date"))));
            // The engine may hand back these flags as reals, so they are cut to whole numbers as
            // the reader does.
            QCOMPARE(message.is_delivered, WholeNumber(row.value(QStringLiteral("is_delivered"))));
            QCOMPARE(message.is_from_me, WholeNumber(row.value(QStringLiteral("is_from_me"))));
            QCOMPARE(message.is_sent, WholeNumber(row.value(QStringLiteral("is_sent"))));

            // It sits in its handle's conversation, or in its group's; one
            // of neither handle nor room (and no chat naming it) in a
            // conversation of its own, never in a handle's.
            const int handleId = row.value(QStringLiteral("handle_id")).toInt();
            const QString room = row.value(QStringLiteral("cache_roomnames")).toString();
            int found = 0;
            for (const StructConversation* chat : Conversations()) {
                // The handle decides first, and the room counts only when the handle is 0.
                // Requiring handleRowId 0 in the second case keeps a handle's conversation with an
                // empty chatName from matching a message without a room.
                const bool belongs =
                    handleId != 0 ? chat->handleRowId == handleId
                                  : chat->handleRowId == 0 &&
                                        chat->chatName.compare(room, Qt::CaseInsensitive) == 0;
                for (const StructMessage& held : chat->messages) {
                    if (held.ROWID == rowId) {
                        QVERIFY2(belongs, qPrintable(QStringLiteral("message %1").arg(rowId)));
                        ++found;
                    }
                }
            }
            // Without a handle the message must be found exactly once. With one it may be found
            // several times, but the check inside the loop has already made sure that each holder
            // carries that handle.
            QVERIFY2(found == 1 || (handleId != 0 && found > 1),
                     qPrintable(QStringLiteral("message %1 in its conversation").arg(rowId)));
        }

        // Handles became conversations with their identifiers.
        for (const QVariantMap& row : Table(database, QStringLiteral("handle")).liveRows) {
            // Row id and identifier must match in the same conversation, and in exactly one, so a
            // handle that was split over two conversations fails here as well as one that was
            // lost.
            int matches = 0;
            for (const StructConversation* chat : Conversations()) {
                if (chat->handleRowId == row.value(QStringLiteral("rowid")).toInt() &&
                    chat->identifier == row.value(QStringLiteral("id")).toString())
                    ++matches;
            }
            QCOMPARE(matches, 1);
        }

        // Attachments: date, paths, and the message from the join table.
        QHash<int, int> messageOfAttachment;
        for (const QVariantMap& row :
             Table(database, QStringLiteral("message_attachment_join")).liveRows)
            messageOfAttachment.insert(row.value(QStringLiteral("attachment_id")).toInt(),
                                       row.value(QStringLiteral("message_id")).toInt());
        const ExpectedTable attachments = Table(database, QStringLiteral("attachment"));
        // The count catches extra nodes, which the search by row id below would not notice.
        int attachmentCount = 0;
        for (const StructAttachment* node = gAttachmentList; node; node = node->next)
            ++attachmentCount;
        QCOMPARE(attachmentCount, attachments.liveRows.size());
        for (const QVariantMap& row : attachments.liveRows) {
            // Walks to the node with the row's id; the pointer ends as null if there is none.
            const StructAttachment* node = gAttachmentList;
            while (node && node->ROWID != row.value(QStringLiteral("rowid")).toInt())
                node = node->next;
            QVERIFY(node);
            QCOMPARE(node->created_date, EngineDate(row.value(QStringLiteral("created_date"))));
            const QString devicePath = row.value(QStringLiteral("filename")).toString();
            // The part before "Library" depends on the device and is replaced by the domain. For
            // example ~/Library/SMS/Attachments/ab/a.jpg gives
            // MediaDomain-Library/SMS/Attachments/ab/a.jpg, and its last section a.jpg is the file
            // name.
            const QString domainPath =
                QStringLiteral("MediaDomain-") + devicePath.mid(devicePath.indexOf("Library"));
            QCOMPARE(node->domainPath, domainPath);
            QCOMPARE(node->fileName, devicePath.section(QLatin1Char('/'), -1));
            // The name of the file in the backup is derived from the domain path, so an error in
            // that path would also send the reader to the wrong file.
            QCOMPARE(node->filePath, QStringLiteral("/backup/") + BackupFileName(domainPath));
            QCOMPARE(node->message_id, messageOfAttachment.value(node->ROWID));
        }

        // The group chat's row and its members.
        for (const QVariantMap& row : Table(database, QStringLiteral("chat")).liveRows) {
            const QString room = row.value(QStringLiteral("room_name")).toString();
            // One-to-one chats have no room name. They are covered by the handles above.
            if (room.isEmpty())
                continue;
            const StructConversation* group = nullptr;
            for (const StructConversation* chat : Conversations()) {
                // Takes the first conversation of that room; letter case is ignored because
                // messages and chat rows may spell a room differently.
                if (!group && chat->chatName.compare(room, Qt::CaseInsensitive) == 0)
                    group = chat;
            }
            QVERIFY(group);
            QCOMPARE(group->chatRowId, row.value(QStringLiteral("rowid")).toInt());
            // The member lists are compared with their order, which is that of the join table's
            // rows.
            QList<int64_t> members;
            for (const QVariantMap& join :
                 Table(database, QStringLiteral("chat_handle_join")).liveRows) {
                if (join.value(QStringLiteral("chat_id")).toInt() == group->chatRowId)
                    members.append(join.value(QStringLiteral("handle_id")).toLongLong());
            }
            QCOMPARE(group->handleIds, members);
        }

        // Deleted chats come back from the chat index, each identifier once.
        QSet<QString> identifiers;
        for (const StructConversation* chat : Conversations()) {
            if (chat->identifier.isEmpty())
                continue;
            // Compared in small letters, so the same address in another spelling counts as a
            // repeat. Conversations without an identifier are passed over above.
            QVERIFY2(!identifiers.contains(chat->identifier.toLower()),
                     qPrintable(chat->identifier));
            identifiers.insert(chat->identifier.toLower());
        }
        for (const QVariantMap& row : Table(database, QStringLiteral("chat")).deletedRows) {
            const QString guid = row.value(QStringLiteral("guid")).toString();
            // The prefix is six characters long, so mid(6) below leaves the bare identifier:
            // SMS;-;+15550000009 becomes +15550000009.
            if (!guid.startsWith(QLatin1String("SMS;-;")))
                continue;
            const StructConversation* recovered = nullptr;
            for (const StructConversation* chat : Conversations()) {
                if (chat->identifier == guid.mid(6))
                    recovered = chat;
            }
            QVERIFY2(recovered, qPrintable(guid));
            // A chat recovered from the index has no handle row to take a number from, so its
            // handleRowId holds the row id of the chat itself.
            QCOMPARE(recovered->handleRowId, row.value(QStringLiteral("rowid")).toInt());
        }

        // Every free page of the whole trunk chain goes to the carvers, once
        // for each table.
        const QList<qint64> freePages = reader.FreePagesHandedFor(TableCode::Message);
        QCOMPARE(freePages.size(), database.value(QStringLiteral("freelistPages")).toInt());
        QCOMPARE(QSet<qint64>(freePages.cbegin(), freePages.cend()).size(), freePages.size());
    }

    void damagedFilesFinishWithWhatCanBeRead_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("readable");
        const QJsonObject list = ReadJson(QStringLiteral("damaged/damaged.json"));
        QTest::addRow("clean") << QStringLiteral("clean.sqlite") << true;
        // The rows come from the generator's own list of damaged files. Files named page-size...
        // are the ones expected to give nothing at all.
        for (const QJsonValue& entry : list.value(QStringLiteral("files")).toArray()) {
            const QString file = entry.toObject().value(QStringLiteral("file")).toString();
            // The description is passed as an argument to %s, because addRow takes a format and
            // would otherwise interpret a percent sign in it.
            QTest::addRow("%s", qPrintable(entry.toObject().value("damage").toString()))
                << file << !file.startsWith(QLatin1String("page-size"));
        }
        QTest::addRow("empty file") << QString() << false;
    }

    void damagedFilesFinishWithWhatCanBeRead()
    {
        QFETCH(QString, file);
        QFETCH(bool, readable);
        if (file.isEmpty())
            gDatabaseFile.OpenBytes(QByteArray());
        else
            QVERIFY(gDatabaseFile.Open(TestData(QStringLiteral("damaged/") + file)));
        RecordingReader reader;
        QElapsedTimer timer;
        timer.start();
        reader.WalkDatabaseFile(DatabaseKind::Messages);
        // Measured after the walk returns, so this catches one that ends but goes over the same
        // pages far too often, as damaged page links can cause.
        QVERIFY(timer.elapsed() < 20000);

        int messageCount = 0;
        for (const StructConversation* chat : Conversations())
            messageCount += chat->messages.size();
        if (!readable) {
            // Without a usable page size the walk has no way to find pages: it must leave pageSize
            // at 0, list no message and hand nothing to the carvers.
            QCOMPARE(reader.pageSize, uint32_t(0));
            QCOMPARE(messageCount, 0);
            QVERIFY(reader.carves.isEmpty());
            return;
        }
        QVERIFY(messageCount > 0);
        // No page is handed to the carvers twice for one table and region.
        QSet<QString> handed;
        for (const RecordingReader::Carve& carve : reader.carves) {
            // The length is left out of the key on purpose: the same start handed over twice with
            // two lengths would still decode the same bytes twice.
            const QString key = QStringLiteral("%1 %2 %3 %4")
                                    .arg(int(carve.region))
                                    .arg(carve.pageOffset)
                                    .arg(carve.start)
                                    .arg(carve.code);
            QVERIFY(!handed.contains(key));
            handed.insert(key);
            QVERIFY(carve.pageOffset >= 0 && carve.pageOffset < gDatabaseFile.Size());
            // Widened to 64 bits before adding, since two 32-bit values from a damaged page could
            // wrap around and look small. Regions of a freeblock chain are exempt from the page
            // bound.
            QVERIFY(qint64(carve.start) + carve.length <= reader.pageSize ||
                    carve.region == DatabaseReader::FreeSpaceRegion::FreeblockChain);
        }
    }

    void aTableTheFileLacksIsAbsentForThatFile()
    {
        // The second WhatsApp store shares the codes of the first; a table
        // the first store had must not be read through its root page.
        QVERIFY(gDatabaseFile.Open(TestData(QStringLiteral("damaged/clean.sqlite"))));
        RecordingReader reader;
        // Plants what an earlier file could have left behind: a root page and a column ordinal for
        // code 21. The file opened here is a messages database and has no such table, so a walk
        // that kept the values would read page 3 as that table.
        reader.tableRootPages[21] = 3;
        reader.columnOrdinals[21][0] = 2;
        reader.WalkDatabaseFile(DatabaseKind::SecondWhatsApp);
        QCOMPARE(reader.tableRootPages[21], uint64_t(0));
        QCOMPARE(reader.ColumnOrdinal(36, 0), -1);
        // Free pages belong to the file and not to a table, so they may still be handed over; a
        // carve of any other kind in first place would mean that an absent table was read.
        QVERIFY(reader.carves.isEmpty() ||
                reader.carves.first().region == DatabaseReader::FreeSpaceRegion::FreePage);
    }

    void stopEndsTheWalkAfterTheSchema()
    {
        QVERIFY(gDatabaseFile.Open(TestData(QStringLiteral("damaged/clean.sqlite"))));
        RecordingReader reader;
        // Set before the walk starts. A full walk of this file fills conversations, as the
        // damaged-file test shows with the same one, so the empty list proves that the rows were
        // never reached.
        gStopRequested = true;
        reader.WalkDatabaseFile(DatabaseKind::Messages);
        QCOMPARE(gChatList, nullptr);
        QVERIFY(reader.carves.isEmpty());
    }

    void chatIndexEntriesComeBackWithTheirFullRowNumbers()
    {
        // A chat index with entries of one-, two- and three-byte row ids,
        // one of another service, one in small letters and deleted ones.
        QTemporaryDir folder;
        const QByteArray path = folder.filePath(QStringLiteral("sms.db")).toUtf8();
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(path.constData(), &db), SQLITE_OK);
        // With secure_delete off the engine leaves the bytes of deleted entries in place, and the
        // rollback journal keeps all changes in the main file. Row ids 7, 300 and 70000 need one,
        // two and three bytes in an index entry. UNIQUE on guid is what creates the index that is
        // searched here.
        const char* script =
            "PRAGMA secure_delete=OFF; PRAGMA journal_mode=DELETE;"
            "CREATE TABLE handle (ROWID INTEGER PRIMARY KEY AUTOINCREMENT UNIQUE, id TEXT NOT "
            "NULL, service TEXT, UNIQUE (id, service) );"
            "CREATE TABLE chat (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT "
            "NULL, room_name TEXT);"
            "INSERT INTO handle (ROWID, id, service) VALUES (1, '+15550000007', 'SMS');"
            "INSERT INTO chat (ROWID, guid) VALUES (7, 'SMS;-;+15550000007');"
            "INSERT INTO chat (ROWID, guid) VALUES (9, 'SMS;-;+15550000009');"
            "INSERT INTO chat (ROWID, guid) VALUES (12, 'iMessage;-;ana@example.com');"
            "INSERT INTO chat (ROWID, guid) VALUES (20, 'sms;-;+15550000020');"
            "INSERT INTO chat (ROWID, guid) VALUES (300, 'SMS;-;+15550000300');"
            "INSERT INTO chat (ROWID, guid) VALUES (70000, 'SMS;-;someone@example.org');"
            "INSERT INTO chat (ROWID, guid) VALUES (90, 'SMS;-;+15550000090');"
            "DELETE FROM chat WHERE ROWID = 9;"
            "DELETE FROM chat WHERE ROWID = 90;";
        QCOMPARE(sqlite3_exec(db, script, nullptr, nullptr, nullptr), SQLITE_OK);
        // Closed before the walk opens the same path, so that the reader sees the finished file.
        sqlite3_close(db);

        QVERIFY(gDatabaseFile.Open(QString::fromUtf8(path)));
        RecordingReader reader;
        reader.WalkDatabaseFile(DatabaseKind::Messages);
        QVERIFY(reader.chatIndexRootPage != 0);
        QMap<QString, int> found;
        for (const StructConversation* chat : Conversations())
            found.insert(chat->identifier, chat->handleRowId);
        // Number 7 has a live handle, so its conversation keeps handle row 1 and not chat row 7.
        // The others have no handle and carry their chat's row id, live or deleted. The iMessage
        // entry must not appear, while the prefix in small letters is accepted.
        const QMap<QString, int> expected{
            {QStringLiteral("+15550000007"), 1}, // the handle's own conversation
            {QStringLiteral("+15550000009"), 9},   {QStringLiteral("+15550000020"), 20},
            {QStringLiteral("+15550000300"), 300}, {QStringLiteral("someone@example.org"), 70000},
            {QStringLiteral("+15550000090"), 90},
        };
        QCOMPARE(found, expected);
        // The map folds equal identifiers into one entry, so only the list's own size shows a
        // conversation that was made twice.
        QCOMPARE(Conversations().size(), expected.size());
    }

    // Each conversation holds the messages that join it in the order of
    // their cells (row order: each table here has one leaf page), whatever
    // the order in which its handles' messages come and wherever in its cell
    // a message keeps its handle.
    void conversationsHoldTheirMessagesInRowOrder_data()
    {
        // Each string is the value list of one INSERT: text, handle_id and cache_roomnames.
        QTest::addColumn<QStringList>("rows");
        // Whether the table fits one leaf page, so that the walk meets its
        // rows in row order; a larger table is met page by page in the
        // tree's order, and its conversations are compared as sets.
        QTest::addColumn<bool>("onePage");
        QStringList alternating{QStringLiteral("'room-less', 0, NULL")};
        // Odd numbers go to handle 2 and even ones to handle 1, so the rows of the two
        // conversations alternate cell by cell, after one message that belongs to neither.
        for (int number = 1; number <= 300; ++number)
            alternating.append(
                QStringLiteral("'message %1', %2, NULL").arg(number).arg(1 + number % 2));
        QTest::addRow("a room-less message before its handles' messages") << alternating << true;
        QStringList spilled;
        // Each third text has 70000 characters and cannot fit even a 65536-byte page. The handle
        // is stored behind the text in the row, so for rows 3, 6, 9 and 12 it has to be found past
        // a text that continues on overflow pages.
        for (int number = 1; number <= 12; ++number)
            spilled.append(number % 3 == 0 ? QStringLiteral("printf('%.70000c', 'x'), 2, NULL")
                                           : QStringLiteral("'short %1', 1, NULL").arg(number));
        QTest::addRow("handles behind texts that run into overflow pages") << spilled << true;
        // More than a megabyte of messages in one conversation: its list
        // grows past several reallocations and megabyte bounds.
        QStringList many;
        // Multiples of 997 have no handle, which makes 24 such messages; of the rest, multiples of
        // 4 go to handle 2 and the others to handle 1. That gives 5994 and 17982 messages for the
        // two handles.
        for (int number = 1; number <= 24000; ++number)
            many.append(number % 997 == 0 ? QStringLiteral("'to all %1', 0, NULL").arg(number)
                                          : QStringLiteral("'many %1', %2, NULL")
                                                .arg(number)
                                                .arg(number % 4 == 0 ? 2 : 1));
        QTest::addRow("conversations of more than a megabyte") << many << false;
        // Handle 7 has no row in the handle table, yet its two messages must share one
        // conversation. 'Room' and 'room' have to meet in one group as well.
        QTest::addRow("a handle without a handle row, and a group chat")
            << QStringList{QStringLiteral("'first', 7, NULL"), QStringLiteral("'group', 0, 'Room'"),
                           QStringLiteral("'second', 7, NULL"),
                           QStringLiteral("'again', 0, 'room'"), QStringLiteral("'third', 1, NULL")}
            << true;
    }

    void conversationsHoldTheirMessagesInRowOrder()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, onePage);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("sms.db"));
        {
            // The largest page size keeps the smaller tables on one leaf. The braces end the
            // fixture's life before another connection or the reader opens the file.
            SqliteFixture db(path, 65536);
            QVERIFY(db.Exec(QStringLiteral(
                "CREATE TABLE handle (ROWID INTEGER PRIMARY KEY AUTOINCREMENT UNIQUE, id TEXT NOT "
                "NULL, service TEXT);"
                "CREATE TABLE message (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, text TEXT, "
                "handle_id INTEGER DEFAULT 0, cache_roomnames TEXT, subject TEXT, date INTEGER, "
                "is_delivered INTEGER, is_sent INTEGER, is_from_me INTEGER);"
                "INSERT INTO handle (ROWID, id) VALUES (1, '+15550000001');"
                "INSERT INTO handle (ROWID, id) VALUES (2, '+15550000002');")));
            // One transaction around the inserts, because otherwise each of up to 24000 rows would
            // be committed on its own.
            QVERIFY(db.Exec(QStringLiteral("BEGIN")));
            for (const QString& row : std::as_const(rows))
                QVERIFY(db.Exec(QStringLiteral("INSERT INTO message (text, handle_id, "
                                               "cache_roomnames) VALUES (%1)")
                                    .arg(row)));
            QVERIFY(db.Exec(QStringLiteral("COMMIT")));
        }
        // The engine's rows: row id, text, handle and room.
        struct Row
        {
            int rowId;
            QString text;
            int handleId;
            QString room;
        };
        QList<Row> engineRows;
        {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
            sqlite3_stmt* select = nullptr;
            // A NULL room is read as empty text, so that it compares equal to the empty chatName
            // of a conversation without a room.
            sqlite3_prepare_v2(db,
                               "SELECT ROWID, text, handle_id, ifnull(cache_roomnames, '') FROM "
                               "message ORDER BY ROWID",
                               -1, &select, nullptr);
            const auto text = [select](int column) {
                return QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(select, column)));
            };
            while (sqlite3_step(select) == SQLITE_ROW)
                engineRows.append({sqlite3_column_int(select, 0), text(1),
                                   sqlite3_column_int(select, 2), text(3)});
            sqlite3_finalize(select);
            sqlite3_close(db);
        }
        QCOMPARE(engineRows.size(), rows.size());
        // Maps a row id to its place in engineRows, so that the text of each held message can be
        // looked up without searching the whole list.
        QHash<int, qsizetype> rowById;
        for (qsizetype i = 0; i < engineRows.size(); ++i)
            rowById.insert(engineRows[i].rowId, i);

        QVERIFY(gDatabaseFile.Open(path));
        RecordingReader reader;
        reader.WalkDatabaseFile(DatabaseKind::Messages);
        int held = 0;
        for (const StructConversation* chat : Conversations()) {
            // Only live rows were written, so nothing may be marked as deleted.
            QVERIFY(!chat->DeletedFlag);
            // A message with a handle joins its handle's conversation; one
            // without joins its room's conversation (no room and no chat
            // naming it: one conversation of its own, never a handle's).
            QList<int> expected;
            // The expected ids are gathered anew for each conversation by going through the
            // engine's rows in row order, which makes the list ascending by construction.
            for (const Row& row : std::as_const(engineRows)) {
                if (row.handleId != 0
                        ? row.handleId == chat->handleRowId
                        : chat->handleRowId == 0 &&
                              chat->chatName.compare(row.room, Qt::CaseInsensitive) == 0)
                    expected.append(row.rowId);
            }
            QList<int> found;
            for (const StructMessage& message : chat->messages) {
                found.append(message.ROWID);
                const auto row = rowById.constFind(message.ROWID);
                // Checked before the iterator is used: a row id the engine does not know would
                // otherwise be read through the end iterator.
                QVERIFY(row != rowById.constEnd());
                QCOMPARE(message.text, engineRows[row.value()].text);
            }
            // Only the messages found need sorting, as the expected ids already ascend. Repeats
            // survive the sort, so a message held twice still fails the comparison.
            if (!onePage)
                std::sort(found.begin(), found.end());
            QCOMPARE(found, expected);
            held += int(found.size());
        }
        // The loop only looks at conversations that exist, so messages of one that was never made
        // would go unnoticed. The total closes that gap: each row is held exactly once.
        QCOMPARE(held, int(rows.size()));
    }

    // A message of no handle and no room goes where chat_message_join puts
    // it: a one-to-one chat's handle, a group chat's room, both chats of a
    // message in two. One that no join row names (a carrier notice) goes,
    // once, into a conversation of its own, never into every one-to-one
    // conversation. The tables are laid out as the device lays them out.
    void messagesWithoutHandleFollowTheirChats_data()
    {
        // Chats 1-3 are one-to-one with handles 1-3, chat 4 the group
        // "chat4242" of handles 1 and 2; chat 9 has no row.
        QTest::addColumn<QList<int>>("chats");
        QTest::addColumn<QStringList>("places");
        QTest::addRow("no join row: a conversation of its own")
            << QList<int>{} << QStringList{"own"};
        QTest::addRow("joined to a one-to-one chat") << QList<int>{2} << QStringList{"handle 2"};
        QTest::addRow("joined to the group chat") << QList<int>{4} << QStringList{"room chat4242"};
        QTest::addRow("joined to two chats")
            << QList<int>{1, 3} << QStringList{"handle 1", "handle 3"};
        // The join row names a chat that has neither a room nor a handle to lead to, so the result
        // is the same as without a join row. SQLite does not enforce REFERENCES unless told to, so
        // such a row can be stored.
        QTest::addRow("joined to a chat without a row") << QList<int>{9} << QStringList{"own"};
    }

    void messagesWithoutHandleFollowTheirChats()
    {
        QFETCH(QList<int>, chats);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("sms.db"));
        {
            SqliteFixture db(path, 4096);
            QVERIFY(db.Exec(QStringLiteral(
                "CREATE TABLE handle (ROWID INTEGER PRIMARY KEY AUTOINCREMENT UNIQUE, id TEXT NOT "
                "NULL, country TEXT, service TEXT NOT NULL, uncanonicalized_id TEXT, UNIQUE (id, "
                "service) );"
                "CREATE TABLE message (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE "
                "NOT "
                "NULL, text TEXT, replace INTEGER DEFAULT 0, service_center TEXT, handle_id "
                "INTEGER "
                "DEFAULT 0, subject TEXT, country TEXT, attributedBody BLOB, version INTEGER "
                "DEFAULT "
                "0, type INTEGER DEFAULT 0, service TEXT, account TEXT, account_guid TEXT, error "
                "INTEGER DEFAULT 0, date INTEGER, date_read INTEGER, date_delivered INTEGER, "
                "is_delivered INTEGER DEFAULT 0, is_finished INTEGER DEFAULT 0, is_emote INTEGER "
                "DEFAULT 0, is_from_me INTEGER DEFAULT 0, is_empty INTEGER DEFAULT 0, is_delayed "
                "INTEGER DEFAULT 0, is_auto_reply INTEGER DEFAULT 0, is_prepared INTEGER DEFAULT "
                "0, "
                "is_read INTEGER DEFAULT 0, is_system_message INTEGER DEFAULT 0, is_sent INTEGER "
                "DEFAULT 0, has_dd_results INTEGER DEFAULT 0, is_service_message INTEGER DEFAULT "
                "0, "
                "is_forward INTEGER DEFAULT 0, was_downgraded INTEGER DEFAULT 0, is_archive "
                "INTEGER "
                "DEFAULT 0, cache_has_attachments INTEGER DEFAULT 0, cache_roomnames TEXT, "
                "was_data_detected INTEGER DEFAULT 0, was_deduplicated INTEGER DEFAULT 0);"
                "CREATE TABLE chat (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT "
                "NULL, style INTEGER, state INTEGER, account_id TEXT, properties BLOB, "
                "chat_identifier TEXT, service_name TEXT, room_name TEXT, account_login TEXT, "
                "is_archived INTEGER DEFAULT 0, last_addressed_handle TEXT, display_name TEXT, "
                "group_id TEXT, is_filtered INTEGER, successful_query INTEGER);"
                "CREATE TABLE chat_handle_join (chat_id INTEGER REFERENCES chat (ROWID) ON DELETE "
                "CASCADE, handle_id INTEGER REFERENCES handle (ROWID) ON DELETE CASCADE, "
                "UNIQUE(chat_id, handle_id));"
                "CREATE TABLE chat_message_join (chat_id INTEGER REFERENCES chat (ROWID) ON DELETE "
                "CASCADE, message_id INTEGER REFERENCES message (ROWID) ON DELETE CASCADE, PRIMARY "
                "KEY (chat_id, message_id));")));
            // Handle, chat, message and both join rows share one number per person. The check
            // below uses that: the conversation of handle n must hold message n.
            for (int person = 1; person <= 3; ++person) {
                QVERIFY(db.Exec(
                    QStringLiteral("INSERT INTO handle (ROWID, id, service) VALUES (%1, "
                                   "'+1555010000%1', 'SMS');"
                                   "INSERT INTO chat (ROWID, guid, style, "
                                   "chat_identifier) VALUES (%1, 'SMS;-;+1555010000%1', 45, "
                                   "'+1555010000%1');"
                                   "INSERT INTO chat_handle_join VALUES (%1, %1);"
                                   "INSERT INTO message (ROWID, guid, text, handle_id) "
                                   "VALUES (%1, 'G%1', 'to %1', %1);"
                                   "INSERT INTO chat_message_join VALUES (%1, %1);")
                        .arg(person)));
            }
            // Chat 4 is the only one with a room name. Message 50 has handle 0 and no room, so
            // only the rows added in the next loop can tie it to a chat.
            QVERIFY(db.Exec(QStringLiteral(
                "INSERT INTO chat (ROWID, guid, style, chat_identifier, room_name) VALUES (4, "
                "'SMS;+;chat4242', 43, 'chat4242', 'chat4242');"
                "INSERT INTO chat_handle_join VALUES (4, 1); INSERT INTO chat_handle_join VALUES "
                "(4, 2);"
                "INSERT INTO message (ROWID, guid, text, handle_id, cache_roomnames) VALUES (50, "
                "'NOTICE', 'Your plan renews', 0, NULL);")));
            for (int chat : std::as_const(chats))
                QVERIFY(db.Exec(
                    QStringLiteral("INSERT INTO chat_message_join VALUES (%1, 50)").arg(chat)));
        }

        QVERIFY(gDatabaseFile.Open(path));
        RecordingReader reader;
        reader.WalkDatabaseFile(DatabaseKind::Messages);
        QStringList places;
        for (const StructConversation* chat : Conversations()) {
            QList<int> held;
            for (const StructMessage& message : chat->messages)
                held.append(message.ROWID);
            // Skips conversations without a handle and empty ones. The upper bound of two shows
            // that no handle receives the notice twice or gets another person's message.
            if (chat->handleRowId != 0 && !held.isEmpty()) {
                // A handle's conversation holds its own message, and the
                // notice when a chat of that handle names it.
                QVERIFY(held.contains(chat->handleRowId));
                QVERIFY(held.size() <= 2);
            }
            // From here on only the conversations that hold the notice matter; each adds one
            // place, so an unwanted extra copy makes the list too long.
            if (!held.contains(50))
                continue;
            if (chat->handleRowId != 0) {
                places.append(QStringLiteral("handle %1").arg(chat->handleRowId));
            } else if (!chat->chatName.isEmpty()) {
                places.append(QStringLiteral("room ") + chat->chatName);
                // Started by the held message, with the chat's row and members.
                QCOMPARE(chat->chatRowId, 4);
                // The inner parentheses are needed because the macro would otherwise split the
                // braces at the comma into two arguments.
                QCOMPARE(chat->handleIds, (QList<int64_t>{1, 2}));
            } else {
                places.append(QStringLiteral("own"));
                // A conversation of its own means exactly that: the notice is its sole message.
                QCOMPARE(held, QList<int>{50});
            }
        }
        // The order of the conversations in the global list is not part of what is tested, so the
        // places are sorted before they are compared with the row's data.
        places.sort();
        QTEST(places, "places");
    }

    void columnMap_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("statement");
        // One ordinal for each column the catalog looks for under the code, in the catalog's
        // order, with -1 for one that the table lacks. The columnCount beside it covers all
        // declared columns, known or not.
        QTest::addColumn<QList<int>>("ordinals");
        QTest::addColumn<int>("columnCount");
        QTest::addRow("table-level UNIQUE ends the columns")
            << 2
            << "CREATE TABLE handle (ROWID INTEGER PRIMARY KEY, id TEXT NOT NULL, service TEXT, "
               "UNIQUE (id, service) )"
            << QList<int>{1} << 3;
        // Here UNIQUE belongs to the definition of guid, so the list goes on and id is found at
        // position 2.
        QTest::addRow("UNIQUE as a column constraint does not")
            << 2 << "CREATE TABLE handle (ROWID INTEGER, guid TEXT UNIQUE NOT NULL, id TEXT)"
            << QList<int>{2} << 3;
        // The column c23SupplementalCompositeNameTerms at position 3 is not looked for but still
        // takes up its place, so c2Middle is at 4. Skipping it in the count would shift the values
        // of each row behind it.
        QTest::addRow("quoted full-text columns, each one counted")
            << 30
            << "CREATE TABLE 'ABPersonFullTextSearch_content'(docid INTEGER PRIMARY KEY, "
               "'c0First', 'c1Last', 'c23SupplementalCompositeNameTerms', 'c2Middle')"
            << QList<int>{1, 2, 4, -1, -1, -1, -1, -1, -1, -1} << 5;
        QTest::addRow("bare commas for the history tables")
            << 29 << "CREATE TABLE history_visits (id INTEGER,history_item INTEGER,title TEXT)"
            << QList<int>{1, 2} << 3;
        QTest::addRow("blanks after the commas")
            << 29 << "CREATE TABLE history_visits (id INTEGER, history_item INTEGER, title TEXT)"
            << QList<int>{1, 2} << 3;
        QTest::addRow("bookmarks with a comma and one blank")
            << 12 << "CREATE TABLE bookmarks (type INTEGER, title TEXT, url TEXT)"
            << QList<int>{0, 1, 2} << 3;
        // The column id comes first here, so type, title and url move to 1, 2 and 3, compared with
        // 0, 1 and 2 in the row above.
        QTest::addRow("bookmarks with a comma, a line break and 58 blanks")
            << 12
            << QStringLiteral("CREATE TABLE bookmarks (id INTEGER,\n%1type INTEGER,\n%1title "
                              "TEXT,\n%1url TEXT)")
                   .arg(QString(58, QLatin1Char(' ')))
            << QList<int>{1, 2, 3} << 4;
        // Two columns are looked for, but Z_FOK_23ASSETS counts too, which makes three. PRIMARY
        // KEY after it ends the list.
        QTest::addRow("an album join table with a blank after the parenthesis")
            << 27
            << "CREATE TABLE Z_16ASSETS ( Z_16ALBUMS INTEGER, Z_23ASSETS INTEGER, "
               "Z_FOK_23ASSETS INTEGER, PRIMARY KEY (Z_16ALBUMS, Z_23ASSETS) )"
            << QList<int>{0, 1} << 3;
        QTest::addRow("a missing column is absent, not column 0")
            << 3 << "create table attachment (ROWID INTEGER, filename TEXT)" << QList<int>{-1, 1}
            << 2;
        // The ordinals follow the catalog: text is at 2, the handle at 3, and guid, asked for
        // ninth, at 1. The seven names this table does not have give -1.
        QTest::addRow("message columns in any letter case")
            << 1
            << "CREATE TABLE message (ROWID INTEGER, guid TEXT, TEXT TEXT, HANDLE_ID INTEGER, "
               "subject TEXT, date INTEGER, is_delivered INTEGER, is_sent INTEGER, is_from_me "
               "INTEGER, cache_roomnames TEXT)"
            << QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 1, -1, -1, -1, -1, -1, -1, -1} << 10;
        // Date and text stand in the opposite order from the catalog's, so their ordinals are 2
        // and 3 with text listed first. The address is found at 1, flags at 4 and madrid_flags at
        // 8; the handle stays -1.
        QTest::addRow("messages of iOS 5: an address and flags, no handle")
            << 1
            << "CREATE TABLE message (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, address TEXT, date "
               "INTEGER, text TEXT, flags INTEGER, replace INTEGER, svc_center TEXT, madrid_guid "
               "TEXT, madrid_flags INTEGER)"
            << QList<int>{3, -1, -1, 2, -1, -1, -1, -1, -1, 1, 4, -1, -1, -1, 8, -1} << 9;
    }

    void columnMap()
    {
        QFETCH(int, code);
        QFETCH(QString, statement);
        QFETCH(QList<int>, ordinals);
        QFETCH(int, columnCount);
        ColumnMap map;
        QVERIFY(ParseColumnList(statement, uint8_t(code), map));
        QCOMPARE(map.ordinals, ordinals);
        QCOMPARE(map.columnCount, columnCount);
    }

    void onlyCreateStatementsSetAColumnMap()
    {
        ColumnMap map;
        // The statement has to begin with CREATE at its first character, so even one leading blank
        // makes the parse fail.
        QVERIFY(!ParseColumnList(QStringLiteral(" CREATE TABLE chat (room_name TEXT)"), 19, map));
        // Shorter than the keyword itself, so the comparison must not run past the end of the
        // text.
        QVERIFY(!ParseColumnList(QStringLiteral("creat"), 19, map));
        QVERIFY(!ParseColumnList(QStringLiteral("CREATE TABLE chat room_name"), 19, map));
        DatabaseReader reader;
        reader.ParseCreateTable(QStringLiteral("CREATE TABLE chat (ROWID, room_name TEXT)"), 19);
        // A text that is no CREATE statement must leave the map of the earlier one alone:
        // room_name stays at ordinal 1 of 2 columns.
        reader.ParseCreateTable(QStringLiteral("SELECT 1"), 19);
        QCOMPARE(reader.ColumnOrdinal(19, 0), 1);
        QCOMPARE(reader.columnCounts[19], 2);
    }

    void tableNamesMatchOnlyInTheirDatabase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("code");
        QTest::addRow("message in small letters") << "message" << 1 << 1;
        QTest::addRow("MESSAGE in capitals") << "MESSAGE" << 1 << 1;
        // The name is only valid together with its database; in one of kind 1 it matches nothing,
        // which is reported as code 0.
        QTest::addRow("call in the messages database") << "call" << 1 << 0;
        QTest::addRow("second WhatsApp store uses the first's codes") << "ZWAMESSAGE" << 13 << 23;
        // The number in such a name varies between libraries: Z_16ASSETS in the column map rows
        // above goes with the same code 27.
        QTest::addRow("any join-table name of the photo library") << "Z_17ASSETS" << 10 << 27;
    }

    void tableNamesMatchOnlyInTheirDatabase()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(int, code);
        QCOMPARE(int(MatchTableName(name, uint8_t(kind))), code);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseWalk)
#include "tst_databasewalk.moc"
