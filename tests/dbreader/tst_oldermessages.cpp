// Messages databases of iOS 5, which have no handle table: each address is
// one conversation, the flags give the direction (the low bit marks a sent
// message), and deleted rows are carved by that layout.
#include "MessagesDatabase.h"
#include "SqliteFixture.h"

#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/ResultLists.h"
#include "dbreader/StaleCopies.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

struct Row
{
    const char* address;
    int flags;
    const char* text;
    bool deleted;
};

// Unix seconds, as iOS 5 stores them.
constexpr qint64 kFirstDate = 1325419200; // 2012-01-01 12:00 UTC

const Row kRows[] = {
    {"+15550000001", 2, "Are you coming tonight?", false},
    {"+15550000001", 3, "Yes, at eight", false},
    {"+15550000002", 3, "Call me when you land", false},
    {"+15550000003", 2, "Your parcel is on its way", false},
    {"+15550000001", 3, "Bring the tickets please", true},
    {"+15550000004", 2, "Meet at the north entrance", true},
    {"+15550000002", 35, "Sent but never delivered", false},
};

} // namespace

class TestOlderMessages : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    QString path;

private slots:
    void initTestCase()
    {
        path = folder.filePath(QStringLiteral("sms.db"));
        SqliteFixture db(path, 4096);
        QVERIFY(db.Exec(QStringLiteral("PRAGMA secure_delete=OFF;") + OlderMessagesTables()));
        qint64 date = kFirstDate;
        for (const Row& row : kRows) {
            QVERIFY(db.Exec(QStringLiteral("INSERT INTO message (address, date, text, flags, "
                                           "replace, group_id, association_id, height, UIFlags, "
                                           "version, country, read, is_madrid) VALUES ('%1', %2, "
                                           "'%3', %4, 0, 1, 0, 0, 0, 0, 'us', 1, 0)")
                                .arg(QLatin1String(row.address))
                                .arg(date)
                                .arg(QLatin1String(row.text))
                                .arg(row.flags)));
            date += 3600;
        }
        for (const Row& row : kRows) {
            if (row.deleted)
                QVERIFY(db.Exec(QStringLiteral("DELETE FROM message WHERE text = '%1'")
                                    .arg(QLatin1String(row.text))));
        }
    }

    void init()
    {
        QVERIFY(gDatabaseFile.Open(path));
        ReadOpenMessagesDatabase();
    }

    void cleanup() { ClearResultLists(); }

    void eachMessage_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("deleted");
        for (const Row& row : kRows)
            QTest::newRow(row.text) << QString::fromLatin1(row.address) << row.flags
                                    << QString::fromLatin1(row.text) << row.deleted;
    }

    // Each message once, in a conversation of its address, live or deleted
    // as it is, from this device exactly when its flags' low bit is set.
    void eachMessage()
    {
        QFETCH(QString, address);
        QFETCH(int, flags);
        QFETCH(QString, text);
        QFETCH(bool, deleted);
        int found = 0;
        for (const StructConversation* chat = gChatList; chat != nullptr; chat = chat->next) {
            for (const StructMessage& message : chat->messages) {
                if (message.text != text)
                    continue;
                ++found;
                QCOMPARE(chat->identifier, address);
                QCOMPARE(chat->DeletedFlag, deleted);
                QCOMPARE(message.is_from_me, flags & 1);
                QVERIFY(!message.date.isEmpty());
            }
        }
        QCOMPARE(found, 1);
    }

    // One live conversation per address that live messages name.
    void oneConversationPerAddress()
    {
        QStringList live;
        for (const StructConversation* chat = gChatList; chat != nullptr; chat = chat->next) {
            if (!chat->DeletedFlag)
                live.append(chat->identifier);
        }
        QCOMPARE(live, (QStringList{QStringLiteral("+15550000001"), QStringLiteral("+15550000002"),
                                    QStringLiteral("+15550000003")}));
    }
};

QTEST_GUILESS_MAIN(TestOlderMessages)
#include "tst_oldermessages.moc"
