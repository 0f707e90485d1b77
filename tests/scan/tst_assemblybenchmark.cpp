// The whole result assembly over a large backup: 200,000 text messages and
// 200,000 WhatsApp messages, with proportionate attachments, contacts,
// calls, calendar items, notes, bookmarks, history and photos, a share of
// them carved copies. It must finish in seconds; the time is printed.
#include "AssemblyTestLists.h"

#include "scan/ResultAssembly.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Used for the text messages and the WhatsApp messages alike, and divided by 100 and by 10 below:
// 2,000 chats, 20,000 attachments, 20,000 media items. Keep it a multiple of 100, or the chats
// hold fewer texts than the printed number.
constexpr int kMessages = 200000;

// A fixed pseudo-random sequence, so every run assembles the same backup.
class Sequence
{
public:
    // Returns 0 to bound - 1; bound must be positive, as zero would divide by zero. Each call
    // moves the state on, so adding, removing or reordering one call changes every value drawn
    // after it.
    int Next(int bound)
    {
        // The unsigned product wraps modulo 2^64, which is well defined and part of the generator.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of such a generator repeat after short periods, so the upper 31 are used;
        // they also fit an int without a sign.
        return int((state >> 33) % uint64_t(bound));
    }

private:
    uint64_t state = 42;
};

// Gives month-day-year with zero padding, such as 03-07-2012. Days stop at 28 so that each month
// accepts them, and years run from 2010 to 2017. The three draws are taken in the order month,
// day, year.
QString Date(Sequence& random)
{
    return QStringLiteral("%1-%2-%3")
        .arg(1 + random.Next(12), 2, 10, QLatin1Char('0'))
        .arg(1 + random.Next(28), 2, 10, QLatin1Char('0'))
        .arg(2010 + random.Next(8));
}

void FillMessagesAndContacts(Sequence& random)
{
    for (int chatIndex = 0; chatIndex < kMessages / 100; ++chatIndex) {
        StructConversation* chat = AppendNode(gChatList, gChatListTail);
        for (int message = 0; message < 100; ++message) {
            StructMessage text;
            // Chat 3, message 4 gives 3 * 100 + 4 + 1 = 305. The ids run from 1 to kMessages
            // without a gap, which the attachments below rely on.
            text.ROWID = chatIndex * 100 + message + 1;
            text.text = QStringLiteral("message %1").arg(text.ROWID);
            chat->messages.append(text);
        }
    }
    for (int attachment = 0; attachment < kMessages / 10; ++attachment) {
        Add(gAttachmentList, gAttachmentListTail, [&](StructAttachment& a) {
            // Falls within 1 to kMessages, so it names an existing message; one message may get
            // several attachments and many get none.
            a.message_id = 1 + random.Next(kMessages);
            a.created_date = Date(random);
            a.domainPath =
                QStringLiteral("MediaDomain-Library/SMS/Attachments/%1.jpg").arg(attachment);
        });
    }
    for (int person = 0; person < 20000; ++person) {
        Add(gABPersonList, gABPersonListTail, [&](ABPerson& p) {
            // Every tenth person is a carved copy without an id: person 10 gets ROWID 0, person 11
            // gets 12.
            p.ROWID = person % 10 == 0 ? 0 : person + 1;
            p.DeletedFlag = p.ROWID == 0;
            p.firstsort = QStringLiteral("%1").arg(person);
        });
        // Keys are made for the carved persons too, so person_id 11 belongs to no person in the
        // list.
        Add(gPersonSearchKeyList, gPersonSearchKeyListTail, [&](ABPersonSearchKey& k) {
            k.person_id = person + 1;
            k.SearchKey = QStringLiteral("%1").arg(person);
        });
        for (int value = 0; value < 3; ++value)
            Add(gABMultiValueList, gABMultiValueListTail, [&](ABMultiValueData& v) {
                // Drawn from 25,000 ids although persons end at 20,000, so about a fifth of the
                // values point past the last person.
                v.record_id = 1 + random.Next(25000);
                // The third value of each round is the carved one, whichever person its random
                // record_id names.
                v.DeletedFlag = value == 2;
                v.value = QStringLiteral("555-%1").arg(random.Next(100000));
            });
        Add(gFullTextSearchList, gFullTextSearchListTail, [&](ABPersonFullTextSearch_content& row) {
            // Half of the search rows are carved, on a pattern of their own: person 10 has ROWID 0
            // and person 12 a live one, yet both rows are flagged.
            row.DeletedFlag = person % 2 == 0;
            row.c0First = QStringLiteral("First %1").arg(person);
            row.c15Phone = {QStringLiteral("555-%1").arg(person)};
        });
    }
}

void FillWhatsApp(Sequence& random)
{
    for (int session = 1; session <= 1000; ++session) {
        Add(gWAChatSessionList, gWAChatSessionListTail, [&](ZWACHATSESSION& s) {
            s.Z_PK = session;
            s.ZPARTNERNAME = QStringLiteral("Partner %1").arg(session);
        });
        for (int member = 0; member < 5; ++member)
            Add(gWAGroupMemberList, gWAGroupMemberListTail, [&](ZWAGROUPMEMBER& m) {
                m.ZCHATSESSION = session;
                // Numbers come from the same 5,000 as the messages' recipientNumber below, so the
                // two can match, and one number can appear under several names.
                m.memberNumber = QStringLiteral("+%1").arg(random.Next(5000));
                m.ZCONTACTNAME = QStringLiteral("Member %1").arg(random.Next(5000));
            });
    }
    for (int item = 1; item <= kMessages / 10; ++item)
        Add(gWAMediaItemList, gWAMediaItemListTail, [&](ZWAMEDIAITEM& m) {
            m.Z_PK = item;
            m.ZXMPPTHUMBPATH = QStringLiteral("Media/%1.jpg").arg(item);
            // Only 50 names exist for 20,000 items: items 7 and 57 are both "Card 7". As the card
            // text is the same for all, equal names mean equal cards, which the expected file
            // count depends on.
            m.ZVCARDNAME = QStringLiteral("Card %1").arg(item % 50);
            m.ZVCARDSTRING = QStringLiteral("BEGIN:VCARD\r\nEND:VCARD\r\n");
        });
    for (int message = 0; message < kMessages; ++message)
        Add(gWAMessageList, gWAMessageListTail, [&](ZWAMESSAGE& m) {
            // Sessions are drawn at random from the 1,000 made above, so the messages of one chat
            // lie scattered over the whole list.
            m.ZCHATSESSION = 1 + random.Next(1000);
            m.DeletedFlag = random.Next(10) == 0;
            // Neither ordered nor unique, so the assembly has to sort each chat and cope with
            // equal keys.
            m.ZSORT = random.Next(kMessages);
            m.ZTEXT = QStringLiteral("WhatsApp %1").arg(message);
            m.recipientNumber = QStringLiteral("+%1").arg(random.Next(5000));
            // One message in ten refers to a media item, and the id is in the range created above.
            if (message % 10 == 0)
                m.ZMEDIAITEM = 1 + random.Next(kMessages / 10);
            // A contact card now and then.
            m.ZMESSAGETYPE = message % 1000 == 0 ? 4 : 0;
        });
}

void FillRecords(Sequence& random)
{
    for (int call = 0; call < 30000; ++call)
        Add(gCallList, gCallListTail, [&](StructCall& c) {
            c.address = QStringLiteral("555-%1").arg(random.Next(3000));
            c.date = Date(random);
            c.duration = random.Next(20);
            c.DeletedFlag = random.Next(3) == 0;
        });
    for (int item = 0; item < 10000; ++item)
        Add(gCalendarItemList, gCalendarItemListTail, [&](Calendaritem& i) {
            // About a third of the items have no id and are flagged as carved. The others share
            // 8,000 ids, so a live id can repeat.
            i.ROWID = random.Next(3) == 0 ? 0 : 1 + random.Next(8000);
            i.summary = QStringLiteral("Event %1").arg(random.Next(6000));
            i.entity_type = 2 + random.Next(2);
            i.DeletedFlag = i.ROWID == 0;
            // Both ids stay within the 30,000 participants created next; the links are plain
            // numbers, so the order of filling does not matter.
            i.organizer_id = 1 + random.Next(30000);
            i.self_attendee_id = 1 + random.Next(30000);
        });
    for (int participant = 1; participant <= 30000; ++participant)
        Add(gParticipantList, gParticipantListTail, [&](Participant& p) {
            p.ROWID = participant;
            p.identity_id = 1 + random.Next(5000);
            p.owner_id = 1 + random.Next(10000);
        });
    for (int identity = 1; identity <= 5000; ++identity)
        Add(gIdentityList, gIdentityListTail, [&](Identity& i) {
            i.ROWID = identity;
            i.display_name = QStringLiteral("Person %1").arg(identity);
            i.address = QStringLiteral("p%1@example.com").arg(identity);
        });
    for (int note = 0; note < 10000; ++note) {
        Add(gNoteList, gNoteListTail, [&](ZNOTE& n) {
            // Half of the notes are carved with key 0; the rest draw from 1 to 6000, so keys
            // repeat. Body and title follow from the key, so notes of equal key are alike in both.
            n.Z_PK = random.Next(2) == 0 ? 0 : 1 + random.Next(6000);
            n.ZBODY = n.Z_PK;
            n.ZTITLE = QStringLiteral("Note %1").arg(n.Z_PK);
            n.DeletedFlag = n.Z_PK == 0;
        });
        Add(gNoteBodyList, gNoteBodyListTail, [&](ZNOTEBODY& b) {
            // Runs from 0 to 5999, while the note keys run from 1 to 6000. The carved flag below
            // is drawn separately and does not depend on the key.
            b.Z_PK = random.Next(6000);
            b.ZOWNER = b.Z_PK;
            b.ZCONTENT = QStringLiteral("Body %1").arg(b.Z_PK);
            b.DeletedFlag = random.Next(2) == 0;
        });
        // The data row and the object row of one round carry the same number, so each object leads
        // to exactly one data row and one note number.
        Add(gNoteDataIOS9List, gNoteDataIOS9ListTail, [&](ZNOTEIOS9& n) {
            n.Z_PK = note + 1;
            n.ZNOTE = note + 1;
        });
        Add(gNoteObjectIOS9List, gNoteObjectIOS9ListTail, [&](ZICCLOUDSYNCINGOBJECT& o) {
            o.Z_PK = note + 1;
            o.ZNOTEDATA = note + 1;
            o.ZMARKEDFORDELETION = random.Next(5) == 0;
            o.ZMODIFICATIONDATE1 = Date(random);
        });
        Add(gRecordingList, gRecordingListTail, [&](ZRECORDING& r) {
            r.ZDATE = Date(random);
            // 10,000 recordings share 8,000 paths, so at least 2,000 of them repeat a path, though
            // mostly with another date.
            r.ZPATH = QStringLiteral("Recordings/%1.m4a").arg(random.Next(8000));
        });
    }
    for (int bookmark = 0; bookmark < 10000; ++bookmark)
        Add(gBookmarkList, gBookmarkListTail, [&](StructBookmark& b) {
            b.title = QStringLiteral("Site %1").arg(random.Next(7000));
            // Drawn apart from the title, so the same address can turn up under different titles.
            b.url = QStringLiteral("https://site%1.example/").arg(random.Next(7000));
        });
    for (int item = 1; item <= 40000; ++item) {
        Add(gHistoryItemList, gHistoryItemListTail, [&](StructHistoryItem& h) {
            h.ROWID = item;
            h.url = QStringLiteral("https://visited%1.example/").arg(item);
        });
        for (int visit = 0; visit < 3; ++visit)
            Add(gHistoryVisitList, gHistoryVisitListTail, [&](StructHistoryVisit& v) {
                // Visits are spread at random: an item may have more than three or none. The first
                // visit of each round carries no title.
                v.history_item = 1 + random.Next(40000);
                v.title = visit == 0 ? QString() : QStringLiteral("Visited %1").arg(v.history_item);
            });
    }
}

// All 40,000 records point at the one existingFile and differ in name and date, which spares the
// test from creating that many files.
void FillPhotos(Sequence& random, const QString& existingFile)
{
    for (int photo = 1; photo <= 40000; ++photo) {
        StructFile file;
        file.filePath = existingFile;
        file.fileName = QStringLiteral("IMG_%1.JPG").arg(photo);
        file.dateText = Date(random);
        (photo % 10 == 0 ? gSyncedPhotos : gCameraRollFiles).append(file);
        Add(gAssetList, gAssetListTail, [&](ZGENERICASSET& a) {
            a.Z_PK = photo;
            // Every tenth asset is named differently from its file, SYNC_IMG_10.JPG against
            // IMG_10.JPG; only the date is the same on both sides.
            a.ZFILENAME = photo % 10 == 0 ? QStringLiteral("SYNC_") + file.fileName : file.fileName;
            a.ZDATECREATED = file.dateText;
            a.ZDIRECTORY = QStringLiteral("DCIM/100APPLE");
            a.ZKINDSUBTYPE = random.Next(4) == 0 ? 10 : 0;
            a.ZFAVORITE = random.Next(10) == 0;
            a.ZTRASHEDSTATE = random.Next(50) == 0;
        });
        Add(gAssetAttributesList, gAssetAttributesListTail, [&](ZADDITIONALASSETATTRIBUTES& a) {
            a.Z_PK = photo;
            a.placeName =
                random.Next(3) == 0 ? QStringLiteral("Town %1").arg(random.Next(50)) : QString();
        });
    }
    for (int album = 1; album <= 100; ++album) {
        Add(gAlbumList, gAlbumListTail, [&](ZGENERICALBUM& a) {
            a.Z_PK = album;
            // The first album differs from the others in kind and has no title.
            a.ZKIND = album == 1 ? 1000 : 2;
            a.ZTITLE = album == 1 ? QString() : QStringLiteral("Album %1").arg(album);
        });
        for (int link = 0; link < 400; ++link)
            Add(gAlbumAssetList, gAlbumAssetListTail, [&](StructAlbumAsset& l) {
                l.albumId = album;
                // Random links may name the same photo twice within one album.
                l.assetId = 1 + random.Next(40000);
            });
    }
}

} // namespace

// The Fill functions put rows straight into the global result lists, with no backup read or
// scanned; the single test then runs the assembly over them and checks the global results.
class TestAssemblyBenchmark : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after the test even when a check failed and returned early, so the global
    // lists do not outlive it.
    void cleanup() { ResetAssemblyState(); }

    void largeBackupAssemblesInSeconds()
    {
        QTemporaryDir work;
        QVERIFY(work.isValid());
        // Has to come before gDeviceWorkFolder is used on the next line.
        InitWorkFolderPaths(work.path());
        QVERIFY(QDir().mkpath(gDeviceWorkFolder));
        const QString photoFile = work.filePath(QStringLiteral("photo.jpg"));
        QFile photo(photoFile);
        // Opening for writing is enough to create the file; it stays empty.
        QVERIFY(photo.open(QIODevice::WriteOnly));
        photo.close();

        // One sequence feeds all four functions, so their order is part of the data.
        Sequence random;
        FillMessagesAndContacts(random);
        FillWhatsApp(random);
        FillRecords(random);
        FillPhotos(random, photoFile);
        // A card of one name and text is one file, however many messages
        // send it: the cards' names are "Card <media item % 50>".
        QSet<int32_t> cardNames;
        // Collected from the input before the timer starts, so this walk is not part of the
        // measured time.
        for (const ZWAMESSAGE* message = gWAMessageList; message != nullptr;
             message = message->next) {
            if (message->ZMESSAGETYPE == 4)
                cardNames.insert(message->ZMEDIAITEM % 50);
        }

        QElapsedTimer timer;
        timer.start();
        FinishScanResults();
        // The time is printed and not compared with a limit, so the speed of the machine does not
        // decide the result.
        const qint64 elapsed = timer.elapsed();
        qInfo("Result assembly of %d text and %d WhatsApp messages: %lld ms", kMessages, kMessages,
              elapsed);

        // A few plain facts, so the benchmark measures a real assembly.
        int chatMessages = 0;
        for (const StructWhatsAppChat* chat : Nodes(gWhatsAppChatList)) {
            // Starts anew for each chat, as the order holds only within one.
            int previousSort = INT_MIN;
            for (const WhatsAppChatMessage& message : chat->messages) {
                // Equal keys may follow each other, since ZSORT repeats.
                QVERIFY(message.record->ZSORT >= previousSort);
                previousSort = message.record->ZSORT;
                ++chatMessages;
            }
        }
        // Carved messages count as well: the chats together must hold all the messages, none lost
        // or doubled.
        QCOMPARE(chatMessages, kMessages);
        QCOMPARE(gCategoryCounts[SlotWhatsApp], int(Nodes(gWhatsAppChatList).size()));
        // At least one of the 30,000 calls must not be counted as a row of its own.
        QVERIFY(gCategoryCounts[SlotCallHistory] < 30000);
        QCOMPARE(gVCardFiles.size(), cardNames.size());
        QVERIFY(!gPhotoDateGroups.isEmpty() && !gAlbumPhotoGroups.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAssemblyBenchmark)
#include "tst_assemblybenchmark.moc"
