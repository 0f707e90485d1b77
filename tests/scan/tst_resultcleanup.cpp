// Chat message order, duplicate removal and pruning of missing files on
// hand-filled lists. Each record is tagged through recordNumber, which no
// duplicate key compares, so a test can tell which records stayed.
#include "AssemblyTestLists.h"

#include "scan/ResultAssemblyCleanup.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Walks the list from its head and collects the tags in list order, so one comparison checks both
// which records stayed and that their order did not change. An empty list gives an empty result,
// which the "empty list" row relies on.
template <typename Node> QList<int> Tags(Node* head)
{
    QList<int> tags;
    for (const Node* node : Nodes(head))
        tags.append(node->recordNumber);
    return tags;
}

// One call as plain values, so a whole list of them can travel through a test column; calls()
// copies each row into a real list node. The tag is not a field here because it follows from the
// row's position.
struct CallRow
{
    QString address;
    QString date;
    int duration;
    int flags;
    QString location;
    bool deleted;
};

} // namespace

// addColumn() and QFETCH need the type known to Qt's meta-type system. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace that holds CallRow.
Q_DECLARE_METATYPE(QList<CallRow>)

class TestResultCleanup : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot after each test function and after each data row. The lists are
    // globals, so without it the records of one row would still be there for the next.
    void cleanup() { ResetAssemblyState(); }

    // The "kept" column holds 1-based positions in the "calls" column, since calls() tags the
    // records in the order they are listed.
    void calls_data()
    {
        QTest::addColumn<QList<CallRow>>("calls");
        QTest::addColumn<QList<int>>("kept");
        // The base record. The variants below are copies with a field or two changed, so a row's
        // outcome can be put down to that change.
        const CallRow live{"555-1", "01-02-2015 10:00:00", 30, 4, "", false};
        CallRow deleted = live;
        deleted.deleted = true;
        CallRow elsewhere = deleted;
        // Made from the deleted variant, so it differs from the live call in both state and
        // location. The location alone is what saves it, since a plain deleted copy goes.
        elsewhere.location = QStringLiteral("Paris");
        CallRow louder = live;
        louder.address = QStringLiteral("JOHN@EXAMPLE.COM");
        CallRow quieter = live;
        quieter.address = QStringLiteral("john@example.com");
        CallRow other = live;
        // One second more is enough to make this another call. It also serves as a neutral
        // neighbour that matches none of the other variants.
        other.duration = 31;

        QTest::newRow("two equal live calls: the second goes")
            << QList<CallRow>{live, live} << QList<int>{1};
        QTest::newRow("a deleted copy of a live call goes")
            << QList<CallRow>{live, deleted} << QList<int>{1};
        // The unrelated call comes first so that the deleted copy is not the list's head, which
        // would be left alone. Tag 2 then goes although its live match, tag 3, comes after it.
        QTest::newRow("a deleted copy before its live call goes")
            << QList<CallRow>{other, deleted, live} << QList<int>{1, 3};
        QTest::newRow("a deleted call with another location stays")
            << QList<CallRow>{live, elsewhere} << QList<int>{1, 2};
        QTest::newRow("addresses equal ignoring case")
            << QList<CallRow>{louder, quieter} << QList<int>{1};
        // Tag 1 stays because it heads the list. Tag 2 stays as well, so the repeat check must
        // treat a live and a deleted call as different even when all other fields agree.
        QTest::newRow("a deleted copy at the head stays")
            << QList<CallRow>{deleted, live} << QList<int>{1, 2};
        // Tag 4 equals tag 2, and tag 2 is a deleted copy of tag 1. Both have to go, leaving 1 and
        // 3.
        QTest::newRow("two deleted copies: the first goes as a copy, the second as a repeat")
            << QList<CallRow>{live, deleted, other, deleted} << QList<int>{1, 3};
        QTest::newRow("different durations stay")
            << QList<CallRow>{live, other} << QList<int>{1, 2};
        QTest::newRow("empty list") << QList<CallRow>{} << QList<int>{};
    }

    void calls()
    {
        QFETCH(QList<CallRow>, calls);
        QFETCH(QList<int>, kept);
        int tag = 0;
        for (const CallRow& row : calls) {
            // Each row is appended at the tail, so list order equals row order. The counter is
            // raised before it is stored, which makes the first tag 1.
            Add(gCallList, gCallListTail, [&](StructCall& call) {
                call.address = row.address;
                call.date = row.date;
                call.duration = row.duration;
                call.flags = row.flags;
                call.ZLOCATION = row.location;
                call.DeletedFlag = row.deleted;
                call.recordNumber = ++tag;
            });
        }
        RemoveDuplicateRecords();
        QCOMPARE(Tags(gCallList), kept);
        // The tail has to follow when the last record is removed, as in the row with two equal
        // live calls, where it must move back to tag 1. For an empty list it must be null, or a
        // later append would start from a wrong node.
        QCOMPARE(gCallListTail, Nodes(gCallList).isEmpty() ? nullptr : Nodes(gCallList).last());
    }

    // The first item is the same in each row: live, row id 12, tag 1. The columns describe the
    // second item and whether it survives next to the first.
    void calendarItems_data()
    {
        QTest::addColumn<int>("carvedRowId");
        QTest::addColumn<bool>("carvedDeleted");
        QTest::addColumn<bool>("carvedStays");
        // A row id of 0 stands for a carved item whose id is not known, so it cannot speak against
        // a match and the contents decide.
        QTest::newRow("carved copy without a row id goes") << 0 << true << false;
        QTest::newRow("carved copy with the same row id goes") << 12 << true << false;
        // Both ids are set and differ, 12 against 13, so the items count as two even though the
        // compared contents are equal.
        QTest::newRow("carved item with another row id stays") << 13 << true << true;
        QTest::newRow("live item with another row id stays") << 13 << false << true;
        QTest::newRow("live repeat with the same row id goes") << 12 << false << false;
    }

    void calendarItems()
    {
        QFETCH(int, carvedRowId);
        QFETCH(bool, carvedDeleted);
        QFETCH(bool, carvedStays);
        // Gives both items the same contents, so that a row's result depends on the row id and the
        // deleted state passed in.
        const auto fill = [](Calendaritem& item, int rowId, bool deleted, int tag) {
            item.ROWID = rowId;
            item.DeletedFlag = deleted;
            item.summary = QStringLiteral("Dentist");
            item.start_date = QStringLiteral("03-04-2015 09:00:00");
            item.entity_type = 2;
            item.calendar_id = 1;
            item.recordNumber = tag;
        };
        Add(gCalendarItemList, gCalendarItemListTail,
            [&](Calendaritem& i) { fill(i, 12, false, 1); });
        Add(gCalendarItemList, gCalendarItemListTail, [&](Calendaritem& i) {
            fill(i, carvedRowId, carvedDeleted, 2);
            // Fields no key compares do not keep a copy.
            i.organizer_id = 5;
            i.invitees = QStringLiteral("someone");
            // Set after fill(), so it replaces "Dentist". A difference in letter case must not
            // keep the copy either.
            i.summary = QStringLiteral("DENTIST");
        });
        RemoveDuplicateRecords();
        QCOMPARE(Tags(gCalendarItemList), carvedStays ? QList<int>({1, 2}) : QList<int>({1}));
    }

    // Notes and note bodies go through the same call but by different rules: a deleted note can be
    // dropped as a copy of a live one, while a deleted body is compared with other deleted bodies.
    void notesAndBodies()
    {
        // All notes share body, title and date. What tells them apart is the row id and the
        // deleted state.
        const auto addNote = [](int rowId, bool deleted, int tag) {
            Add(gNoteList, gNoteListTail, [&](ZNOTE& note) {
                note.Z_PK = rowId;
                note.ZBODY = 3;
                note.ZTITLE = QStringLiteral("Shopping");
                note.ZCREATIONDATE = QStringLiteral("01-01-2015 08:00:00");
                note.DeletedFlag = deleted;
                note.recordNumber = tag;
            });
        };
        addNote(0, true, 1);
        addNote(0, true, 2);
        addNote(0, true, 3);
        addNote(9, false, 4);
        // Row id 8 differs from the live note's 9, so this is no copy of it. It also differs from
        // the 0 of tag 1, so it is no repeat of that one, although both are deleted.
        addNote(8, true, 5);
        const auto addBody = [](bool deleted, const char* content, int tag) {
            Add(gNoteBodyList, gNoteBodyListTail, [&](ZNOTEBODY& body) {
                body.Z_PK = 3;
                body.ZOWNER = 9;
                body.ZCONTENT = QString::fromLatin1(content);
                body.DeletedFlag = deleted;
                body.recordNumber = tag;
            });
        };
        // Tag 3 repeats tag 2, as "MILK" and "milk" match ignoring case, and tag 4 repeats tag 1.
        // Tags 1 and 2 differ in state alone, and that is enough to keep both.
        addBody(false, "milk", 1);
        addBody(true, "milk", 2);
        addBody(true, "MILK", 3);
        addBody(false, "milk", 4);

        RemoveDuplicateRecords();

        // Of three equal carved notes the first stays (it heads the list, so
        // the deleted-copy pass leaves it too); the one with another row id stays.
        QCOMPARE(Tags(gNoteList), QList<int>({1, 4, 5}));
        // Bodies have no deleted-copy pass: a deleted state of its own stays.
        QCOMPARE(Tags(gNoteBodyList), QList<int>({1, 2}));
        // The last two bodies were both removed, so the tail has to move back by two records, from
        // tag 4 to tag 2.
        QCOMPARE(gNoteBodyListTail->recordNumber, 2);
    }

    void voiceMemos()
    {
        // The second duration is 4294967308, which has the same low 32 bits as 12. The expected
        // result drops it as a repeat of the first, so durations are compared by those 32 bits,
        // while 13 remains a memo of its own.
        const QList<qint64> durations = {12, 12 + (qint64(1) << 32), 13};
        int tag = 0;
        for (const qint64 duration : durations) {
            Add(gRecordingList, gRecordingListTail, [&](ZRECORDING& memo) {
                memo.ZDATE = QStringLiteral("05-06-2015 07:00:00");
                memo.ZDURATION = duration;
                memo.ZCUSTOMLABEL = QStringLiteral("Memo");
                memo.ZPATH = QStringLiteral("Recordings/1.m4a");
                memo.recordNumber = ++tag;
            });
        }
        RemoveDuplicateRecords();
        QCOMPARE(Tags(gRecordingList), QList<int>({1, 3}));
    }

    void bookmarks_data()
    {
        QTest::addColumn<QString>("secondTitle");
        QTest::addColumn<bool>("secondDeleted");
        QTest::addColumn<int>("secondType");
        QTest::addColumn<bool>("secondStays");
        QTest::newRow("title in other letters, same state") << "APPLE" << false << 0 << false;
        // Bookmarks differ from calls here: a deleted bookmark that otherwise equals a live one
        // stays, even when it is not the head of the list.
        QTest::newRow("different deleted states") << "Apple" << true << 0 << true;
        QTest::newRow("different type") << "Apple" << false << 1 << true;
        QTest::newRow("different title") << "Apples" << false << 0 << true;
    }

    void bookmarks()
    {
        QFETCH(QString, secondTitle);
        QFETCH(bool, secondDeleted);
        QFETCH(int, secondType);
        QFETCH(bool, secondStays);
        Add(gBookmarkList, gBookmarkListTail, [](StructBookmark& b) {
            b.title = QStringLiteral("Apple");
            b.url = QStringLiteral("https://apple.example/");
            b.recordNumber = 1;
        });
        Add(gBookmarkList, gBookmarkListTail, [&](StructBookmark& b) {
            b.title = secondTitle;
            // In capitals in each row, so the row that expects a removal also needs addresses to
            // match ignoring case. In the other rows the second bookmark stays for the field the
            // row changes, not for its address.
            b.url = QStringLiteral("HTTPS://APPLE.EXAMPLE/");
            b.DeletedFlag = secondDeleted;
            b.type = secondType;
            b.recordNumber = 2;
        });
        RemoveDuplicateRecords();
        QCOMPARE(Tags(gBookmarkList), secondStays ? QList<int>({1, 2}) : QList<int>({1}));
    }

    // Messages are lettered in the order they are added. For 3, 1, 2 that gives a=3, b=1, c=2, and
    // sorting by number reads "bca".
    void chatMessagesSortedBySortNumber_data()
    {
        QTest::addColumn<QList<int>>("sortNumbers");
        QTest::addColumn<QString>("order");
        QTest::newRow("3, 1, 2") << QList<int>{3, 1, 2} << "bca";
        // Here a=2, b=1, c=2, d=1. The sort has to be stable: b stays before d and a before c,
        // which gives "bdac".
        QTest::newRow("equal numbers keep their order") << QList<int>{2, 1, 2, 1} << "bdac";
        QTest::newRow("negative numbers first") << QList<int>{0, -5} << "ba";
        QTest::newRow("one message") << QList<int>{7} << "a";
        QTest::newRow("no message") << QList<int>{} << "";
    }

    void chatMessagesSortedBySortNumber()
    {
        QFETCH(QList<int>, sortNumbers);
        QFETCH(QString, order);
        StructWhatsAppChat* chat = AppendNode(gWhatsAppChatList, gWhatsAppChatListTail);
        AppendNode(gWhatsAppChatList, gWhatsAppChatListTail); // a chat without messages
        char letter = 'a';
        for (const int sortNumber : sortNumbers) {
            ZWAMESSAGE* message = AppendNode(gWAMessageList, gWAMessageListTail);
            message->ZSORT = sortNumber;
            message->ZTEXT = QString(QLatin1Char(letter));
            // The sender, the media item and the media path all derive from the letter, for
            // example "+97", 97 and "path a" for 'a'. After sorting, each can be checked against
            // the message's own text.
            message->senderNumber = QStringLiteral("+") + QString::number(letter);
            message->ZMEDIAITEM = letter;
            auto media = std::make_unique<WhatsAppMedia>();
            media->mediaPath = QStringLiteral("path ") + QLatin1Char(letter);
            // The chat entry points to the record that the global list holds, but it takes over
            // the media object. Sorting must therefore move whole entries, so that each record
            // keeps its own media.
            chat->messages.push_back(WhatsAppChatMessage{message, std::move(media)});
            ++letter;
        }
        SortChatMessages();
        QString texts;
        for (const WhatsAppChatMessage& message : chat->messages) {
            texts += message.record->ZTEXT;
            // The letter is read back from the record rather than from its position, so these
            // checks hold for any order and fail when a record and its media have been separated.
            const char own = message.record->ZTEXT.toString().at(0).toLatin1();
            QCOMPARE(message.Media().mediaPath, QStringLiteral("path ") + QLatin1Char(own));
            QCOMPARE(message.record->senderNumber, QStringLiteral("+") + QString::number(own));
            QCOMPARE(message.record->ZMEDIAITEM, int32_t(own));
        }
        QCOMPARE(texts, order);
        // The listed records keep their order.
        QString listed;
        for (const ZWAMESSAGE* message : Nodes(gWAMessageList))
            listed += message->ZTEXT;
        // Sorting a chat must not relink the global list. The literal covers four messages, so a
        // data row with more of them needs a longer one.
        QCOMPARE(listed, QStringLiteral("abcd").left(sortNumbers.size()));
    }

    void deletedChatInTimeOrder()
    {
        // Carved sort numbers say nothing of the order; the dates do. A
        // message without a readable date goes last.
        StructWhatsAppChat* chat = AppendNode(gWhatsAppChatList, gWhatsAppChatListTail);
        // The flag makes SortChatMessages() order this chat by date first. In a live chat the sort
        // number decides.
        chat->DeletedFlag = true;
        // Dates are month-day-year, so c, from the last day of 2015, comes first although its text
        // would sort last. Messages d and e share a second, and the lower sort number, 2 before 9,
        // puts e ahead. Then follow a and the undated b, giving "cedab".
        const std::pair<const char*, int> messages[] = {{"01-02-2016 00:00:09", 3},
                                                        {"", 1},
                                                        {"12-31-2015 23:59:59", 7},
                                                        {"01-02-2016 00:00:01", 9},
                                                        {"01-02-2016 00:00:01", 2}};
        char letter = 'a';
        for (const auto& [date, sortNumber] : messages) {
            ZWAMESSAGE* message = AppendNode(gWAMessageList, gWAMessageListTail);
            message->ZMESSAGEDATE = QString::fromLatin1(date);
            message->ZSORT = sortNumber;
            message->ZTEXT = QString(QLatin1Char(letter++));
            chat->messages.push_back(WhatsAppChatMessage{message, nullptr});
        }
        SortChatMessages();
        QString texts;
        for (const WhatsAppChatMessage& message : chat->messages)
            texts += message.record->ZTEXT;
        QCOMPARE(texts, QStringLiteral("cedab"));
    }

    void dateSortKeys_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("key");
        // The key puts the year first and drops the separators, so that comparing two keys as text
        // gives their order in time.
        QTest::newRow("date and time") << "01-02-2016 03:04:05"
                                       << "20160102030405";
        // A date that cannot be read in full gets "~", which sorts after the digits in ASCII. That
        // is how such messages end up last.
        QTest::newRow("no year") << "01-02 03:04:05"
                                 << "~";
        QTest::newRow("empty") << ""
                               << "~";
    }

    void dateSortKeys()
    {
        QFETCH(QString, date);
        QTEST(MessageDateSortKey(date), "key");
    }

    void whatsAppMessagesOfTwoStoresAreOne()
    {
        // The same chat read from both copies of the store, and two messages
        // of one second with the same text that are two messages (their sort
        // numbers differ).
        for (int copy = 0; copy < 2; ++copy) {
            // The second pass adds the same four records again, making eight. "gone" shares sort
            // number 1 with "Hi" but differs in text and state, so it must not be taken for a
            // repeat of it.
            for (const auto& [sortNumber, text, deleted] :
                 {std::tuple{1, "Hi", false}, std::tuple{2, "ok", false},
                  std::tuple{3, "ok", false}, std::tuple{1, "gone", true}}) {
                ZWAMESSAGE* message = AppendNode(gWAMessageList, gWAMessageListTail);
                // Chat and date are the same for all records, which leaves sort number, text and
                // deleted state to tell them apart.
                message->ZCHATSESSION = 4;
                message->ZSORT = sortNumber;
                message->ZTEXT = QString::fromLatin1(text);
                message->ZMESSAGEDATE = QStringLiteral("01-02-2016 00:00:01");
                message->DeletedFlag = deleted;
            }
        }
        RemoveWhatsAppRepeats();
        QString listed;
        for (const ZWAMESSAGE* message : Nodes(gWAMessageList))
            listed += message->ZTEXT.toString() + QLatin1Char(' ');
        // The first four records stay in their order, and the second set goes.
        QCOMPARE(listed, QStringLiteral("Hi ok ok gone "));
    }

    void missingFilesPruned()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString present = folder.filePath(QStringLiteral("present.jpg"));
        // Opening for writing creates the file, and nothing is written to it. An empty file
        // therefore counts as present.
        QFile file(present);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString missing = folder.filePath(QStringLiteral("missing.jpg"));
        const auto entry = [](const QString& path, const QString& name) {
            StructFile f;
            f.filePath = path;
            f.fileName = name;
            return f;
        };
        // The six lists that lose their missing entries. Synced photos and WhatsApp documents are
        // checked separately below, because they keep theirs.
        QList<StructFile>* lists[] = {&gCameraRollFiles,    &gCameraRollVideos,
                                      &gDeletedThumbnails,  &gPhotoStreamFiles,
                                      &gWhatsAppMediaFiles, &gWhatsAppCopiedFiles};
        // Missing entries stand at the front, next to each other and at the end, so a loop that
        // skips an entry after a removal would be noticed. Entry 5 is an existing folder and
        // stays; entry 6 has an empty path and goes.
        for (QList<StructFile>* list : lists) {
            *list = {entry(missing, "1"), entry(present, "2"),       entry(missing, "3"),
                     entry(missing, "4"), entry(folder.path(), "5"), entry(QString(), "6")};
        }
        // One missing entry in each of the two lists that PruneMissingFiles() must leave as they
        // are.
        gSyncedPhotos = {entry(missing, "synced")};
        gWhatsAppDocFiles = {entry(missing, "doc")};
        const auto document = [](const QString& path, const QString& app) {
            StructAppsLibrary d;
            d.filePath = path;
            d.appName = app;
            return d;
        };
        gAppsLibrary = {document(missing, "Pages"), document(missing, "Keynote"),
                        document(present, "Numbers")};

        PruneMissingFiles();

        for (QList<StructFile>* list : lists) {
            QCOMPARE(list->size(), 2);
            QCOMPARE(list->at(0).fileName, QStringLiteral("2"));
            QCOMPARE(list->at(1).fileName, QStringLiteral("5"));
        }
        QCOMPARE(gSyncedPhotos.size(), 1);
        QCOMPARE(gWhatsAppDocFiles.size(), 1);
        QCOMPARE(gAppsLibrary.size(), 2);
        QCOMPARE(gAppsLibrary[0].appName, QStringLiteral("Keynote"));
        QCOMPARE(gAppsLibrary[1].appName, QStringLiteral("Numbers"));
    }
};

// Supplies a main() with a QCoreApplication and no GUI. The .moc file has to be included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestResultCleanup)
#include "tst_resultcleanup.moc"
