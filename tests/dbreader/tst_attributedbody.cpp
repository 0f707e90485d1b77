// Message texts kept only in the archived attributed string (attributedBody):
// the archive parser on real archives and on damaged ones, and the live
// messages of a real messages database whose text column was blanked.
// (Carved messages with archives only: tests/export/tst_savenewerbackup.)
// The real database (real/imessage_chat.db, see real/NOTICE) holds ten
// messages with both the text and its archive; the engine gives the texts.
#include "ReaderTestState.h"
#include "app/state/AppState.h"
#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/ResultLists.h"
#include "dbreader/TypedStreamText.h"
#include "recovery/state/RecoveryState.h"

#include <QMap>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <sqlite3.h>

namespace {

QString RealDatabase()
{
    return qEnvironmentVariable("KESTRUNE_SOURCE_DIR") +
           QStringLiteral("/tests/dbreader/real/imessage_chat.db");
}

struct RealMessage
{
    QByteArray text;
    QByteArray archive;
};

// Every message of the database at path by row id, as the engine reads it.
QMap<int, RealMessage> EngineMessages(const QString& path)
{
    QMap<int, RealMessage> messages;
    sqlite3* db = nullptr;
    // Immutable: the engine leaves no files beside a database in WAL mode.
    const QByteArray uri = "file:" + QUrl::fromLocalFile(path).path().toUtf8() + "?immutable=1";
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return messages;
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT ROWID, text, attributedBody FROM message", -1, &statement,
                       nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        RealMessage message;
        message.text = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)),
                                  sqlite3_column_bytes(statement, 1));
        message.archive = QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, 2)),
                                     sqlite3_column_bytes(statement, 2));
        messages.insert(sqlite3_column_int(statement, 0), message);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return messages;
}

bool RunSql(const QString& path, const char* script)
{
    sqlite3* db = nullptr;
    const bool opened = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK;
    const bool done = opened && sqlite3_exec(db, script, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

QString LineBreaksToBlanks(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// The messages of the walked database by row id, live or deleted (carved
// messages have none: they all come under 0).
QMultiMap<int, QString> WalkedMessages(bool deleted)
{
    QMultiMap<int, QString> texts;
    for (const StructConversation* chat = gChatList; chat != nullptr; chat = chat->next) {
        if (chat->DeletedFlag != deleted)
            continue;
        for (const StructMessage& message : chat->messages)
            texts.insert(message.ROWID, message.text.toString());
    }
    return texts;
}

// A copy of the real database in folder, in rollback-journal mode, with sql
// run on it; empty when that failed.
QString PreparedCopy(const QTemporaryDir& folder, const char* sql)
{
    const QString copy = folder.filePath(QStringLiteral("sms.db"));
    if (!QFile::copy(RealDatabase(), copy) ||
        !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner) ||
        !RunSql(copy, "PRAGMA journal_mode=DELETE; PRAGMA secure_delete=OFF;") ||
        !RunSql(copy, sql))
        return {};
    return copy;
}

} // namespace

class AttributedBodyTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(EngineMessages(RealDatabase()).size() == 10,
                 "the real messages database is missing");
    }

    void init() { StartReaderTest(); }

    void cleanup() { EndReaderTest(); }

    // Every real archive gives the text of its row, but two: in the public
    // file the text column of rows 6 and 10 reads "Open Office" where their
    // archives read "Microsoft Office". Those texts are checked against the
    // archive's own record of its length too: their one attribute run covers
    // the string whole, counted in UTF-16 units.
    void realArchivesGiveTheirTexts()
    {
        const QMap<int, RealMessage> messages = EngineMessages(RealDatabase());
        for (auto message = messages.cbegin(); message != messages.cend(); ++message) {
            const QByteArrayView text = AttributedBodyString(message->archive);
            QByteArray expected = message->text;
            if (message.key() == 6 || message.key() == 10) {
                expected.replace("Open Office", "Microsoft Office");
                const QString units = QString::fromUtf8(text);
                QVERIFY(units.size() < 0x80);
                QVERIFY(
                    message->archive.contains(QByteArray("\x84\x02iI\x01") + char(units.size())));
            }
            QVERIFY2(text == expected, qPrintable(QStringLiteral("message %1").arg(message.key())));
        }
    }

    void damagedArchivesGiveNoText_data()
    {
        // Damage done to a real archive whose text takes a two-byte length
        // (row 2: 170 bytes) or a one-byte one (row 7: 14 bytes).
        QTest::addColumn<int>("rowId");
        QTest::addColumn<QByteArray>("damage");
        QTest::addRow("empty") << 7 << QByteArray("empty");
        QTest::addRow("signature only") << 7 << QByteArray("signature");
        QTest::addRow("other signature") << 7 << QByteArray("resign");
        QTest::addRow("cut in the class names") << 7 << QByteArray("cut:40");
        QTest::addRow("cut before the length") << 7 << QByteArray("cut:text-1");
        QTest::addRow("cut inside the two-byte length") << 2 << QByteArray("cut:text-2");
        QTest::addRow("cut inside the text") << 2 << QByteArray("cut:text+100");
        QTest::addRow("one-byte length past the end") << 7 << QByteArray("length:7f");
        QTest::addRow("two-byte length past the end") << 2 << QByteArray("length:81ffff");
        QTest::addRow("four-byte length of 4 GiB") << 7 << QByteArray("length:82ffffffff");
        QTest::addRow("eight-byte length form") << 7 << QByteArray("length:83ffffffffffffffff");
        QTest::addRow("no string class") << 7 << QByteArray("noclass");
    }

    void damagedArchivesGiveNoText()
    {
        QFETCH(int, rowId);
        QFETCH(QByteArray, damage);
        const RealMessage message = EngineMessages(RealDatabase()).value(rowId);
        QByteArray archive = message.archive;
        const qsizetype textAt = archive.indexOf(message.text);
        QVERIFY(textAt > 0);
        // Where the text's length starts: one byte before a short text, three
        // before a long one.
        const qsizetype lengthAt = textAt - (message.text.size() < 0x80 ? 1 : 3);
        if (damage == "empty") {
            archive.clear();
        } else if (damage == "signature") {
            archive.truncate(13);
        } else if (damage == "resign") {
            archive[2] = 'S';
        } else if (damage.startsWith("cut:")) {
            const QByteArray where = damage.mid(4);
            const qsizetype at = where == "40"       ? 40
                                 : where == "text-1" ? lengthAt
                                 : where == "text-2" ? lengthAt + 1
                                                     : textAt + 100;
            archive.truncate(at);
        } else if (damage.startsWith("length:")) {
            const QByteArray length = QByteArray::fromHex(damage.mid(7));
            archive = archive.left(lengthAt) + length + archive.mid(textAt, 10);
        } else if (damage == "noclass") {
            archive.replace("NSString", "NSThings");
        }
        // A copy of just the damaged bytes, so that a read past them is
        // seen by the address sanitizer.
        const QByteArray exact(archive.constData(), archive.size());
        QCOMPARE(AttributedBodyString(exact).size(), 0);
    }

    // The real database with its texts blanked (NULL or empty): every live
    // message gives back its text from the archive, exactly.
    void liveMessagesTakeTheirTextsFromTheArchive()
    {
        const QMap<int, RealMessage> expected = EngineMessages(RealDatabase());
        QTemporaryDir folder;
        const QString copy =
            PreparedCopy(folder, "UPDATE message SET text = NULL WHERE ROWID % 2 = 0;"
                                 "UPDATE message SET text = '' WHERE ROWID % 2 = 1; VACUUM;");
        QVERIFY(!copy.isEmpty());
        QVERIFY(gDatabaseFile.Open(copy));
        DatabaseReader reader;
        reader.WalkDatabaseFile(DatabaseKind::Messages);
        const QMultiMap<int, QString> live = WalkedMessages(false);
        QCOMPARE(live.size(), expected.size());
        for (auto message = expected.cbegin(); message != expected.cend(); ++message)
            QCOMPARE(live.value(message.key()),
                     LineBreaksToBlanks(QString::fromUtf8(AttributedBodyString(message->archive))));
    }

    // A text that is set wins over the archive, even a different one.
    void aSetTextWinsOverTheArchive()
    {
        QTemporaryDir folder;
        const QString copy =
            PreparedCopy(folder, "UPDATE message SET text = 'typed' WHERE ROWID = 3;");
        QVERIFY(!copy.isEmpty());
        QVERIFY(gDatabaseFile.Open(copy));
        DatabaseReader reader;
        reader.WalkDatabaseFile(DatabaseKind::Messages);
        QCOMPARE(WalkedMessages(false).value(3), QStringLiteral("typed"));
    }
};

QTEST_GUILESS_MAIN(AttributedBodyTest)
#include "tst_attributedbody.moc"
