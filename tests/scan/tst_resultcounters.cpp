// Record numbers and the fifteen result counters on hand-filled lists.
#include "AssemblyTestLists.h"

#include "scan/ResultAssemblyCounters.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

using ListFiller = std::function<void()>;

// Reads the record numbers in list order, so one comparison shows both where the numbering starts
// and how it runs on.
template <typename Node> QList<int> Numbers(Node* head)
{
    QList<int> numbers;
    for (const Node* node : Nodes(head))
        numbers.append(node->recordNumber);
    return numbers;
}

// The entries are default-constructed and have no path. That is enough for the slots that count
// list lengths without looking for the files.
QList<StructFile> Files(int count)
{
    return QList<StructFile>(count);
}

ABPerson* AddPerson(int rowId, bool deleted = false)
{
    return Add(gABPersonList, gABPersonListTail, [&](ABPerson& p) {
        p.ROWID = rowId;
        p.DeletedFlag = deleted;
    });
}

// The record id refers to a person's ROWID, but no such person has to exist. Several rows depend
// on values whose owner is absent.
void AddValue(int recordId, bool deleted, const QString& value)
{
    Add(gABMultiValueList, gABMultiValueListTail, [&](ABMultiValueData& v) {
        v.record_id = recordId;
        v.DeletedFlag = deleted;
        v.value = value;
    });
}

} // namespace

// Lets a data column carry a function. As with any use of this macro, it has to stand at global
// scope.
Q_DECLARE_METATYPE(ListFiller)

class TestResultCounters : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ResetAssemblyState(); }

    void nothingFound()
    {
        // Starts from a value other than zero, so the test fails if CountScanResults() adds to old
        // counts or leaves a slot untouched.
        std::fill(std::begin(gCategoryCounts), std::end(gCategoryCounts), 5);
        CountScanResults();
        for (int slot = 0; slot < kResultCountSlots; ++slot)
            QCOMPARE(gCategoryCounts[slot], 0);
    }

    // Each row stores a function instead of filling the lists here. The table is built before its
    // first row runs, so records added now would mix between rows and be gone after the first
    // cleanup().
    void eachSlot_data()
    {
        QTest::addColumn<ListFiller>("fill");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("count");
        QTest::newRow("camera roll: photos, synced, videos, thumbnails") << ListFiller([] {
            gCameraRollFiles = Files(2);
            gSyncedPhotos = Files(1);
            gCameraRollVideos = Files(3);
            gDeletedThumbnails = Files(4);
        }) << int(SlotCameraRoll) << 10;
        QTest::newRow("photo stream")
            << ListFiller([] { gPhotoStreamFiles = Files(3); }) << int(SlotPhotoStream) << 3;
        QTest::newRow("contacts: persons, values without a person once per owner and state")
            << ListFiller([] {
                   // Two persons count 2. The value of owner 1 belongs to a person and adds
                   // nothing. Owner 9 adds one for the live and one for the deleted state, and
                   // owner 8 adds one even with an empty text, giving 5.
                   AddPerson(1);
                   AddPerson(2, true);
                   AddValue(1, false, "555");
                   AddValue(9, false, "a");
                   AddValue(9, true, "b");
                   AddValue(8, false, "");
               })
            << int(SlotContacts) << 5;
        // The list shows, and the save writes, the person's card and one
        // card of its recovered values.
        QTest::newRow("contacts: a live person with recovered values counts twice")
            << ListFiller([] {
                   // Both deleted values belong to person 4 and share one card, so the count is 1
                   // + 1 = 2 and not 3.
                   AddPerson(4);
                   AddValue(4, true, "old number");
                   AddValue(4, true, "old mail");
               })
            << int(SlotContacts) << 2;
        // The value's owner exists here, so an empty text adds nothing. For an owner without a
        // person, as in the first contacts row, an empty value still counts.
        QTest::newRow("contacts: recovered values without a text make no card") << ListFiller([] {
            AddPerson(4);
            AddValue(4, true, "");
        }) << int(SlotContacts) << 1;
        QTest::newRow("messages: conversations that hold messages") << ListFiller([] {
            AppendNode(gChatList, gChatListTail)->messages.append(StructMessage());
            AppendNode(gChatList, gChatListTail);
        }) << int(SlotMessages) << 1;
        // Only an attachment whose file is there is one to show and save.
        QTest::newRow("message attachments with their files") << ListFiller([] {
            // The running test program is a file sure to exist. Two attachments point to it and
            // both count, although the path is the same; the one with a wrong path and the one
            // without a path do not.
            AppendNode(gAttachmentList, gAttachmentListTail)->filePath =
                QCoreApplication::applicationFilePath();
            AppendNode(gAttachmentList, gAttachmentListTail)->filePath =
                QCoreApplication::applicationFilePath();
            AppendNode(gAttachmentList, gAttachmentListTail)->filePath =
                QCoreApplication::applicationFilePath() + QStringLiteral(".missing");
            AppendNode(gAttachmentList, gAttachmentListTail);
        }) << int(SlotMessageAttachments) << 2;
        QTest::newRow("call history") << ListFiller([] {
            for (int call = 0; call < 3; ++call)
                AppendNode(gCallList, gCallListTail);
        }) << int(SlotCallHistory) << 3;
        // Shared by the calendar and reminder rows. The calendar counts the live type 2 item and
        // the deleted type 5 item. Reminders count both type 3 items, live and deleted. The live
        // type 5 item counts in neither slot.
        const auto addItems = [] {
            for (const auto& [type, deleted] : QList<QPair<int, bool>>{
                     {2, false}, {3, false}, {5, true}, {5, false}, {3, true}}) {
                Add(gCalendarItemList, gCalendarItemListTail, [&](Calendaritem& item) {
                    item.entity_type = type;
                    item.DeletedFlag = deleted;
                });
            }
        };
        QTest::newRow("calendar: events and deleted items of other kinds")
            << ListFiller(addItems) << int(SlotCalendar) << 2;
        QTest::newRow("reminders") << ListFiller(addItems) << int(SlotReminders) << 2;
        QTest::newRow("notes: notes, deleted bodies with content once each, newer notes")
            << ListFiller([] {
                   // Two notes and one newer note make 3. The deleted bodies with content, of
                   // owners 1, 2 and 3, add one each whether the note is titled, untitled or
                   // absent. The live body and the empty deleted one add nothing, so the total is
                   // 6.
                   Add(gNoteList, gNoteListTail, [](ZNOTE& n) { n.ZBODY = 1; });
                   Add(gNoteList, gNoteListTail, [](ZNOTE& n) {
                       n.ZBODY = 2;
                       n.ZTITLE = QStringLiteral("Titled");
                   });
                   for (const auto& [owner, deleted, content] :
                        QList<std::tuple<int, bool, QString>>{{1, true, "untitled note's body"},
                                                              {2, true, "titled note's body"},
                                                              {3, true, "no note"},
                                                              {1, false, "live body"},
                                                              {1, true, ""}}) {
                       Add(gNoteBodyList, gNoteBodyListTail, [&](ZNOTEBODY& b) {
                           b.ZOWNER = owner;
                           b.DeletedFlag = deleted;
                           b.ZCONTENT = content;
                       });
                   }
                   AppendNode(gNoteDataIOS9List, gNoteDataIOS9ListTail);
               })
            << int(SlotNotes) << 6;
        QTest::newRow("voice memos")
            << ListFiller([] { AppendNode(gRecordingList, gRecordingListTail); })
            << int(SlotVoiceMemos) << 1;
        QTest::newRow("bookmarks of type 0") << ListFiller([] {
            for (int type : {0, 1, 0, 2})
                AppendNode(gBookmarkList, gBookmarkListTail)->type = type;
        }) << int(SlotSafariBookmarks) << 2;
        // Neither chat holds a message, yet both count. Conversations in the messages slot need at
        // least one.
        QTest::newRow("WhatsApp chats") << ListFiller([] {
            AppendNode(gWhatsAppChatList, gWhatsAppChatListTail);
            AppendNode(gWhatsAppChatList, gWhatsAppChatListTail);
        }) << int(SlotWhatsApp) << 2;
        // Four lists feed this slot: 1 + 2 + 3 + 4 = 10.
        QTest::newRow("WhatsApp attachments: media, copies, cards, documents") << ListFiller([] {
            gWhatsAppMediaFiles = Files(1);
            gWhatsAppCopiedFiles = Files(2);
            gVCardFiles = QList<StructVCardFile>(3);
            gWhatsAppDocFiles = Files(4);
        }) << int(SlotWhatsAppAttachments) << 10;
        QTest::newRow("apps library")
            << ListFiller([] { gAppsLibrary = QList<StructAppsLibrary>(3); })
            << int(SlotAppsLibrary) << 3;
        QTest::newRow("notes attachments")
            << ListFiller([] { gNoteAttachmentsIOS9 = QList<StructNotesAttachmentIOS9>(2); })
            << int(SlotNotesAttachment) << 2;
    }

    void eachSlot()
    {
        QFETCH(ListFiller, fill);
        QFETCH(int, slot);
        QFETCH(int, count);
        fill();
        CountScanResults();
        QCOMPARE(gCategoryCounts[slot], count);
    }

    // Numbering starts at 1 for each group of lists. Lists in one group continue each other:
    // contact values follow the persons, and note bodies and newer notes follow the notes.
    void recordNumbers()
    {
        for (int rowId : {1, 2, 3})
            AddPerson(rowId);
        AddValue(1, false, "a");
        AddValue(7, false, "b");
        for (int chat = 0; chat < 2; ++chat)
            AppendNode(gChatList, gChatListTail);
        AppendNode(gCallList, gCallListTail);
        // Types 2 to 5 in one list. Calendar items are numbered straight through whatever their
        // type, although the type decides which slot counts them.
        for (int item = 0; item < 4; ++item)
            AppendNode(gCalendarItemList, gCalendarItemListTail)->entity_type = 2 + item;
        AppendNode(gNoteList, gNoteListTail);
        AppendNode(gNoteBodyList, gNoteBodyListTail);
        AppendNode(gNoteBodyList, gNoteBodyListTail);
        AppendNode(gNoteDataIOS9List, gNoteDataIOS9ListTail);
        AppendNode(gRecordingList, gRecordingListTail);
        for (int type : {0, 1, 0}) {
            Add(gBookmarkList, gBookmarkListTail, [&](StructBookmark& b) {
                b.type = type;
                // A marker that shows which bookmarks get a number. The one of type 1 keeps its 77
                // and uses up no number, so the next bookmark of type 0 gets 2.
                b.recordNumber = 77;
            });
        }
        AppendNode(gWhatsAppChatList, gWhatsAppChatListTail);

        CountScanResults();

        QCOMPARE(Numbers(gABPersonList), QList<int>({1, 2, 3}));
        QCOMPARE(Numbers(gABMultiValueList), QList<int>({4, 5}));
        QCOMPARE(Numbers(gChatList), QList<int>({1, 2}));
        QCOMPARE(Numbers(gCallList), QList<int>({1}));
        QCOMPARE(Numbers(gCalendarItemList), QList<int>({1, 2, 3, 4}));
        QCOMPARE(Numbers(gNoteList), QList<int>({1}));
        QCOMPARE(Numbers(gNoteBodyList), QList<int>({2, 3}));
        QCOMPARE(Numbers(gNoteDataIOS9List), QList<int>({4}));
        QCOMPARE(Numbers(gRecordingList), QList<int>({1}));
        QCOMPARE(Numbers(gBookmarkList), QList<int>({1, 77, 2}));
        QCOMPARE(Numbers(gWhatsAppChatList), QList<int>({1}));
        // Three persons plus one card for owner 7, who has no person. The live value of owner 1
        // has a number but adds nothing to the count.
        QCOMPARE(gCategoryCounts[SlotContacts], 4);
        // Both conversations were numbered above, but neither holds a message, so numbering and
        // counting give different results here.
        QCOMPARE(gCategoryCounts[SlotMessages], 0);
    }

    // In cloud mode CountScanResults() also fills the WhatsApp media list from the downloaded
    // files. That has to happen before the attachments slot is added up, or the picture would be
    // missing from the count.
    void cloudModeCountsDownloadedWhatsAppMedia()
    {
        QTemporaryDir download;
        QVERIFY(download.isValid());
        // The media item below names "Media/a.jpg", while the file lies under "Library/Media". The
        // path is thus resolved against the Library folder of the download.
        QVERIFY(QDir().mkpath(download.filePath(QStringLiteral("Library/Media"))));
        QFile picture(download.filePath(QStringLiteral("Library/Media/a.jpg")));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.close();
        gCloudMode = true;
        gCloudBackupFolder = download.path();
        Add(gWAMediaItemList, gWAMediaItemListTail,
            [](ZWAMEDIAITEM& item) { item.ZXMPPTHUMBPATH = QStringLiteral("Media/a.jpg"); });
        gVCardFiles = QList<StructVCardFile>(1);

        CountScanResults();

        QCOMPARE(gWhatsAppMediaFiles.size(), 1);
        // One downloaded picture plus one contact card.
        QCOMPARE(gCategoryCounts[SlotWhatsAppAttachments], 2);
    }
};

// The application object created here is also what QCoreApplication::applicationFilePath() needs
// in the attachment row.
QTEST_GUILESS_MAIN(TestResultCounters)
#include "tst_resultcounters.moc"
