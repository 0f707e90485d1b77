// WhatsApp chats assembled from hand-filled chat-store lists: chats per
// session and deleted state, partners, group members, media items and the
// contact-card files.
#include "AssemblyTestLists.h"

#include "scan/ResultAssemblyWhatsApp.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// Appends one message to the global message list and returns its node, so a test can check by
// address that a chat points at this very record. Session 0 marks a message tied to no session
// row, and mediaItem refers to a Z_PK given to AddMediaItem().
ZWAMESSAGE* AddMessage(int session, bool deleted, const QString& text, int mediaItem = 0,
                       int type = 0)
{
    return Add(gWAMessageList, gWAMessageListTail, [&](ZWAMESSAGE& m) {
        m.ZCHATSESSION = session;
        m.DeletedFlag = deleted;
        m.ZTEXT = text;
        m.ZMEDIAITEM = mediaItem;
        m.ZMESSAGETYPE = type;
        // The value falls as the text gets longer: "one" gets 97 and "three" 95, so an ascending
        // sort on it would put the later message first.
        m.ZSORT = 100 - int(text.size());
        m.ZMESSAGEDATE = QStringLiteral("date of ") + text;
        m.senderNumber = QStringLiteral("+111");
        m.recipientNumber = QStringLiteral("+222");
        m.ZPUSHNAME = QStringLiteral("Push");
    });
}

// Rows are appended without a check for a repeated rowId, which lets mediaItems() list two rows
// under one key; such rows share their title and differ in the path alone.
void AddMediaItem(int rowId, const QString& thumbPath, const QString& cardName = {},
                  const QString& card = {})
{
    Add(gWAMediaItemList, gWAMediaItemListTail, [&](ZWAMEDIAITEM& item) {
        item.Z_PK = rowId;
        item.ZXMPPTHUMBPATH = thumbPath;
        item.ZVCARDNAME = cardName;
        item.ZVCARDSTRING = card;
        item.ZTITLE = QStringLiteral("title ") + QString::number(rowId);
    });
}

void AddMember(int rowId, int session, const QString& number, const QString& name)
{
    Add(gWAGroupMemberList, gWAGroupMemberListTail, [&](ZWAGROUPMEMBER& member) {
        member.Z_PK = rowId;
        member.ZCHATSESSION = session;
        member.memberNumber = number;
        member.ZCONTACTNAME = name;
        member.ZCONTACTABID = rowId * 10;
        member.ZISADMIN = 1;
    });
}

QStringList Texts(const StructWhatsAppChat* chat)
{
    QStringList texts;
    for (const WhatsAppChatMessage& message : chat->messages)
        texts << message.record->ZTEXT;
    return texts;
}

// The media texts of the first chat's messages, in chat order.
QList<WhatsAppMedia> FirstChatMedia()
{
    QList<WhatsAppMedia> media;
    for (const WhatsAppChatMessage& message : gWhatsAppChatList->messages)
        media << message.Media();
    return media;
}

QByteArray FileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// A slot fills the global chat-store lists through the Add helpers, calls BuildWhatsAppResults(),
// which takes no arguments, and reads the outcome from gWhatsAppChatList and gVCardFiles; one slot
// calls WriteVCardFile() directly instead. Because input and output are process-wide, init() and
// cleanup(), which Qt Test runs around each slot, keep one slot's lists and card files from
// reaching the next.
class TestWhatsAppAssembly : public QObject
{
    Q_OBJECT

    QTemporaryDir workRoot;

    // Joined as plain text, so gDeviceWorkFolder has to be set and end in a slash. The result ends
    // in one too, which is why the link checks pass it through QDir::cleanPath() first.
    QString CardFolder() const { return gDeviceWorkFolder + QStringLiteral("whatsAppAttach/"); }

private slots:
    void init()
    {
        QVERIFY(workRoot.isValid());
        InitWorkFolderPaths(workRoot.path());
        QVERIFY(QDir().mkpath(gDeviceWorkFolder));
        // workRoot lives as long as the test object, so cards of an earlier slot would still lie
        // here and push new ones to higher numbers.
        QDir(CardFolder()).removeRecursively();
    }

    void cleanup() { ResetAssemblyState(); }

    // A chat is one pair of session and deleted state, in the order of first messages: the four
    // messages give (5, kept), (5, deleted) and (0, deleted).
    void chatsPerSessionAndDeletedState()
    {
        Add(gWAChatSessionList, gWAChatSessionListTail, [](ZWACHATSESSION& s) {
            s.Z_PK = 5;
            s.ZPARTNERNAME = QStringLiteral("Alice");
            s.ZCONTACTJID = QStringLiteral("111@s.whatsapp.net");
        });
        // A second row with the same key: name and JID are expected from the first row in the
        // list, not from this one.
        Add(gWAChatSessionList, gWAChatSessionListTail, [](ZWACHATSESSION& s) {
            s.Z_PK = 5;
            s.ZPARTNERNAME = QStringLiteral("Second row");
        });
        AddMessage(5, false, QStringLiteral("one"));
        ZWAMESSAGE* deleted = AddMessage(5, true, QStringLiteral("two"));
        AddMessage(5, false, QStringLiteral("three"));
        AddMessage(0, true, QStringLiteral("carved without session"));

        BuildWhatsAppResults();

        const QList<StructWhatsAppChat*> chats = Nodes(gWhatsAppChatList);
        QCOMPARE(chats.size(), 3);
        QCOMPARE(chats[0]->chatSessionId, 5);
        QVERIFY(!chats[0]->DeletedFlag);
        QCOMPARE(Texts(chats[0]), QStringList({"one", "three"}));
        QCOMPARE(chats[1]->chatSessionId, 5);
        QVERIFY(chats[1]->DeletedFlag);
        QCOMPARE(Texts(chats[1]), QStringList({"two"}));
        for (int index : {0, 1}) {
            QCOMPARE(chats[index]->ZPARTNERNAME, QStringLiteral("Alice"));
            QCOMPARE(chats[index]->ZCONTACTJID, QStringLiteral("111@s.whatsapp.net"));
        }
        QCOMPARE(chats[2]->chatSessionId, 0);
        QVERIFY(chats[2]->DeletedFlag);
        QVERIFY(chats[2]->ZPARTNERNAME.isEmpty());

        // The chats point at the listed messages, which keep their deleted
        // state; a message without a media item gets no media texts.
        const WhatsAppChatMessage& message = chats[1]->messages.front();
        QCOMPARE(message.record, deleted);
        QVERIFY(deleted->DeletedFlag);
        QVERIFY(!message.media);
        // Each listed message is in one chat, and the list is as it was.
        QList<const ZWAMESSAGE*> pointed;
        for (const StructWhatsAppChat* chat : chats) {
            for (const WhatsAppChatMessage& chatMessage : chat->messages)
                pointed << chatMessage.record;
        }
        QList<const ZWAMESSAGE*> listed;
        for (const ZWAMESSAGE* listedMessage : Nodes(gWAMessageList))
            listed << listedMessage;
        QCOMPARE(listed.size(), 4);
        // Chat order is one, three, two, carved while list order is one, two, three, carved, so
        // both sides are sorted by address. A message in two chats or in none would make them
        // differ.
        std::sort(pointed.begin(), pointed.end());
        std::sort(listed.begin(), listed.end());
        QCOMPARE(pointed, listed);
    }

    // The message runs from +111 to +222 in session 5. BOB is dropped because names are compared
    // without regard to case and Bob came first; Dave is left out since neither his session 7 nor
    // his number +306 matches.
    void groupMembers()
    {
        AddMember(1, 5, QStringLiteral("+301"), QString());
        AddMember(2, 5, QStringLiteral("+302"), QString());
        AddMember(3, 6, QStringLiteral("+222"), QStringLiteral("Bob"));
        AddMember(4, 5, QStringLiteral("+304"), QStringLiteral("BOB"));
        AddMember(5, 5, QStringLiteral("+305"), QStringLiteral("Carol"));
        AddMember(6, 7, QStringLiteral("+306"), QStringLiteral("Dave"));
        AddMessage(5, false, QStringLiteral("hello"));

        BuildWhatsAppResults();

        const QList<ZWAGROUPMEMBER> members = gWhatsAppChatList->members;
        QStringList numbers;
        for (const ZWAGROUPMEMBER& member : members) {
            numbers << member.memberNumber;
            QCOMPARE(member.ZCHATSESSION, 0);
            QCOMPARE(member.ZISADMIN, 0);
            QCOMPARE(member.ZCONTACTABID, member.Z_PK * 10);
        }
        // One entry per contact name: the two unnamed members give one, and
        // Bob of another session joins by the recipient's number.
        QCOMPARE(numbers, QStringList({"+301", "+222", "+305"}));
    }

    // Two rows share each key, the first without a path. The chat's opening message is expected to
    // show the second row's path and a later message the first row's, so the two positions must
    // not be treated alike.
    void mediaItems()
    {
        AddMediaItem(40, QString());
        AddMediaItem(40, QStringLiteral("Media/a.jpg"));
        AddMediaItem(41, QString());
        AddMediaItem(41, QStringLiteral("Media/b.jpg"));
        AddMessage(5, false, QStringLiteral("opens"), 40);
        AddMessage(5, false, QStringLiteral("later"), 41);
        AddMessage(5, false, QStringLiteral("no item"), 99);

        BuildWhatsAppResults();

        const QList<WhatsAppMedia> media = FirstChatMedia();
        QCOMPARE(media[0].mediaPath,
                 QStringLiteral("AppDomain-net.whatsapp.WhatsApp-Library/Media/a.jpg"));
        QCOMPARE(media[0].mediaTitle, QStringLiteral("title 40"));
        // An item with an empty path still gets the domain prefix; a key with no item at all, such
        // as 99, leaves path and title empty.
        QCOMPARE(media[1].mediaPath, QStringLiteral("AppDomain-net.whatsapp.WhatsApp-Library/"));
        QCOMPARE(media[1].mediaTitle, QStringLiteral("title 41"));
        QVERIFY(media[2].mediaPath.isEmpty() && media[2].mediaTitle.isEmpty());
    }

    void contactCardsGetDistinctFiles()
    {
        // A file left from an earlier scan goes when the folder is emptied.
        QVERIFY(QDir().mkpath(CardFolder()));
        QFile stale(CardFolder() + QStringLiteral("stale.vcf"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();

        const QString first = QStringLiteral("BEGIN:VCARD\r\nFN:Bob\r\nEND:VCARD\r\n");
        const QString second = QStringLiteral("BEGIN:VCARD\r\nFN:Bob Ünal\r\nEND:VCARD\r\n");
        AddMediaItem(50, QString(), QStringLiteral("Bob"), first);
        AddMediaItem(51, QString(), QStringLiteral("Bob"), second);
        // Slashes in a card name turn into underscores, giving ".._Evil_name.vcf", so the file
        // stays inside the card folder.
        AddMediaItem(52, QString(), QStringLiteral("../Evil/name"), first);
        AddMessage(5, false, QStringLiteral("opening card"), 50, 4);
        AddMessage(5, true, QStringLiteral("deleted card"), 51, 4);
        AddMessage(5, true, QStringLiteral("second deleted card"), 52, 4);
        // The same item as the deleted card, but with message type 1: it gets no file, so four
        // messages give three cards.
        AddMessage(5, false, QStringLiteral("not a card"), 51, 1);

        BuildWhatsAppResults();

        QVERIFY(!QFile::exists(CardFolder() + QStringLiteral("stale.vcf")));
        QCOMPARE(gVCardFiles.size(), 3);
        QCOMPARE(gVCardFiles[0].fileName, QStringLiteral("Bob.vcf"));
        QCOMPARE(gVCardFiles[0].path, CardFolder() + QStringLiteral("Bob.vcf"));
        QCOMPARE(FileContent(gVCardFiles[0].path), first.toUtf8());
        QCOMPARE(gVCardFiles[1].fileName, QStringLiteral("Bob (2).vcf"));
        QCOMPARE(FileContent(gVCardFiles[1].path), second.toUtf8());
        QCOMPARE(gVCardFiles[2].fileName, QStringLiteral(".._Evil_name.vcf"));
        QCOMPARE(QFileInfo(gVCardFiles[2].path).absolutePath(), QDir::cleanPath(CardFolder()));
        // QDir::Hidden is needed because the third name starts with a dot.
        QCOMPARE(QDir(CardFolder()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    // The first card takes the bare name and the n-th "Ann (n).vcf", so the last ends as "Ann
    // (8000).vcf". Trying numbers from 2 upward afresh for each card would cost about 32 million
    // attempts.
    void manyCardsOfOneNameEachGetTheirOwnFile()
    {
        const int count = 8000;
        for (int card = 0; card < count; ++card) {
            AddMediaItem(1000 + card, QString(), QStringLiteral("Ann"),
                         QStringLiteral("BEGIN:VCARD\r\nN:%1\r\nEND:VCARD\r\n").arg(card));
            AddMessage(7, false, QStringLiteral("card %1").arg(card), 1000 + card, 4);
        }
        BuildWhatsAppResults();
        QCOMPARE(gVCardFiles.size(), count);
        QCOMPARE(gVCardFiles.first().fileName, QStringLiteral("Ann.vcf"));
        QCOMPARE(gVCardFiles.at(1).fileName, QStringLiteral("Ann (2).vcf"));
        QCOMPARE(gVCardFiles.last().fileName, QStringLiteral("Ann (%1).vcf").arg(count));
        QCOMPARE(QDir(CardFolder()).entryList(QDir::Files).size(), count);
    }

    void cardNameTakenInTheFolderIsPassedOver()
    {
        QVERIFY(QDir().mkpath(CardFolder()));
        QFile planted(CardFolder() + QStringLiteral("Ann (2).vcf"));
        QVERIFY(planted.open(QIODevice::WriteOnly));
        planted.close();
        // One table serves the three calls and carries the numbering on: the second card finds (2)
        // taken on disk and gets (3), and the third goes on to (4).
        NumberedNameTable names;
        for (int card = 0; card < 3; ++card)
            WriteVCardFile(QStringLiteral("card"), QStringLiteral("Ann"), CardFolder(), names);
        QCOMPARE(gVCardFiles.size(), 3);
        QCOMPARE(gVCardFiles.at(0).fileName, QStringLiteral("Ann.vcf"));
        QCOMPARE(gVCardFiles.at(1).fileName, QStringLiteral("Ann (3).vcf"));
        QCOMPARE(gVCardFiles.at(2).fileName, QStringLiteral("Ann (4).vcf"));
    }

    void cardFolderLinkIsNotFollowed()
    {
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        QFile keep(elsewhere.filePath(QStringLiteral("keep.txt")));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        QVERIFY(QFile::link(elsewhere.path(), QDir::cleanPath(CardFolder())));
        AddMediaItem(50, QString(), QStringLiteral("Bob"), QStringLiteral("card"));
        AddMessage(5, false, QStringLiteral("card"), 50, 4);

        BuildWhatsAppResults();

        QVERIFY(QFile::exists(elsewhere.filePath(QStringLiteral("keep.txt"))));
        QVERIFY(!QFile::exists(elsewhere.filePath(QStringLiteral("Bob.vcf"))));
        const QFileInfo folder(QDir::cleanPath(CardFolder()));
        // isDir() is also true for a link to a folder, so the link test is needed to show that a
        // real folder took its place.
        QVERIFY(folder.isDir() && !folder.isSymLink());
        QCOMPARE(gVCardFiles.size(), 1);
        QVERIFY(QFile::exists(CardFolder() + QStringLiteral("Bob.vcf")));
    }

    void cloudModeWritesNoCards()
    {
        // Has to be set before the build, which then takes media paths from the download folder
        // and writes no card file.
        gCloudMode = true;
        gCloudBackupFolder = QStringLiteral("/data/download");
        AddMediaItem(60, QStringLiteral("Media/c.jpg"), QStringLiteral("Card"),
                     QStringLiteral("card"));
        // Below /data/download/Library this path would resolve to /data/etc/passwd, outside the
        // download, so the message gets an empty path.
        AddMediaItem(61, QStringLiteral("../../etc/passwd"));
        AddMessage(5, false, QStringLiteral("first"), 60);
        AddMessage(5, false, QStringLiteral("card"), 60, 4);
        AddMessage(5, false, QStringLiteral("climbing"), 61);

        BuildWhatsAppResults();

        const QList<WhatsAppMedia> media = FirstChatMedia();
        QCOMPARE(media[0].mediaPath, QStringLiteral("/data/download/Library/Media/c.jpg"));
        QCOMPARE(media[1].mediaVCardName, QStringLiteral("Card"));
        QVERIFY2(media[2].mediaPath.isEmpty(), "a path out of the download is not used");
        QVERIFY(gVCardFiles.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWhatsAppAssembly)
#include "tst_whatsappassembly.moc"
