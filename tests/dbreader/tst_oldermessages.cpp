// Messages databases of iOS 5, which have no handle table: each address is
// one conversation, the flags give the direction (the low bit marks a sent
// message), iMessage rows go by their own handle, group room and flags, and
// deleted rows are carved by that layout.
#include "MessagesDatabase.h"
#include "SqliteFixture.h"

#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/ResultLists.h"
#include "dbreader/StaleCopies.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// One row of the iOS 5 layout: an SMS names the other side in address and
// its direction in flags; an iMessage leaves both empty (is_madrid 1) and
// keeps its own handle, group room and flags (bit 0x4: sent by this device).
struct Row
{
    const char* address; // null for an iMessage
    int flags;
    const char* text;
    bool deleted;
    const char* conversation; // the identifier of the conversation it shows in
    bool fromMe;
    const char* madridHandle = nullptr;
    const char* madridRoom = nullptr;
    int madridFlags = 0;
};

// Unix seconds, as iOS 5 stores them for an SMS; an iMessage counts from 2001.
constexpr qint64 kFirstDate = 1325419200; // 2012-01-01 12:00 UTC

const Row kRows[] = {
    {"+15550000001", 2, "Are you coming tonight?", false, "+15550000001", false},
    {"+15550000001", 3, "Yes, at eight", false, "+15550000001", true},
    {"+15550000002", 3, "Call me when you land", false, "+15550000002", true},
    {"+15550000003", 2, "Your parcel is on its way", false, "+15550000003", false},
    {"+15550000001", 3, "Bring the tickets please", true, "+15550000001", true},
    {"+15550000004", 2, "Meet at the north entrance", true, "+15550000004", false},
    {"+15550000002", 35, "Sent but never delivered", false, "+15550000002", true},
    // iMessages: received (0x3001), sent (0x9005), sent with an attachment
    // (0x19005), in a group chat, and one to a number that also has SMS.
    {nullptr, 0, "Landed, see you soon", false, "friend@example.com", false, "friend@example.com",
     nullptr, 12289},
    {nullptr, 0, "Great, on my way", false, "friend@example.com", true, "friend@example.com",
     nullptr, 36869},
    {nullptr, 0, "Photo from the trip", false, "+15550000005", true, "+15550000005", nullptr,
     102405},
    {nullptr, 0, "Who brings the cake?", false, "chat118861329146515386", false, "+15550000006",
     "chat118861329146515386", 12289},
    {nullptr, 0, "I will bring it", false, "chat118861329146515386", true, nullptr,
     "chat118861329146515386", 36869},
    {nullptr, 0, "Sent as an iMessage too", false, "+15550000001", true, "+15550000001", nullptr,
     36869},
    {nullptr, 0, "A reply taken back", true, "friend@example.com", true, "friend@example.com",
     nullptr, 36869},
    {nullptr, 0, "Only in free space now", true, "+15550000007", false, "+15550000007", nullptr,
     77825},
};

QString SqlText(const char* text)
{
    return text ? QStringLiteral("'%1'").arg(QLatin1String(text)) : QStringLiteral("NULL");
}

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
            const bool iMessage = row.address == nullptr;
            QVERIFY(db.Exec(
                QStringLiteral("INSERT INTO message (address, date, text, flags, replace, "
                               "group_id, association_id, height, UIFlags, version, country, "
                               "read, madrid_handle, madrid_roomname, madrid_flags, is_madrid) "
                               "VALUES (%1, %2, '%3', %4, 0, 1, 0, 0, 0, 0, 'us', 1, %5, %6, %7, "
                               "%8)")
                    .arg(SqlText(row.address))
                    .arg(iMessage ? date - kSecondsFrom1970To2001 : date)
                    .arg(QLatin1String(row.text))
                    .arg(row.flags)
                    .arg(SqlText(row.madridHandle), SqlText(row.madridRoom))
                    .arg(row.madridFlags)
                    .arg(iMessage ? 1 : 0)));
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
        QTest::addColumn<QString>("conversation");
        QTest::addColumn<bool>("fromMe");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("deleted");
        for (const Row& row : kRows)
            QTest::newRow(row.text) << QString::fromLatin1(row.conversation) << row.fromMe
                                    << QString::fromLatin1(row.text) << row.deleted;
    }

    // Each message once, in the conversation of its number, iMessage handle
    // or group room, live or deleted as it is, in its own direction.
    void eachMessage()
    {
        QFETCH(QString, conversation);
        QFETCH(bool, fromMe);
        QFETCH(QString, text);
        QFETCH(bool, deleted);
        int found = 0;
        for (const StructConversation* chat = gChatList; chat != nullptr; chat = chat->next) {
            for (const StructMessage& message : chat->messages) {
                if (message.text != text)
                    continue;
                ++found;
                QCOMPARE(chat->identifier, conversation);
                QCOMPARE(chat->DeletedFlag, deleted);
                QCOMPARE(message.is_from_me, fromMe ? 1 : 0);
                const QString date = message.date;
                QVERIFY2(date.startsWith(QStringLiteral("01-0")) &&
                             date.contains(QStringLiteral("-2012 ")),
                         qPrintable(date));
            }
        }
        QCOMPARE(found, 1);
    }

    // One live conversation per number, iMessage handle or group room that
    // live messages name: iMessages never share one for their empty address.
    void oneConversationPerAddress()
    {
        QStringList live;
        for (const StructConversation* chat = gChatList; chat != nullptr; chat = chat->next) {
            if (!chat->DeletedFlag)
                live.append(chat->identifier);
        }
        QCOMPARE(live,
                 (QStringList{"+15550000001", "+15550000002", "+15550000003", "friend@example.com",
                              "+15550000005", "chat118861329146515386"}));
    }
};

QTEST_GUILESS_MAIN(TestOlderMessages)
#include "tst_oldermessages.moc"
