// The record steps of the result assembly on hand-filled lists: built-in and
// history bookmarks, the reminders calendar, carved contacts' row ids,
// contacts rebuilt from deleted full-text rows, message attachments, iOS 9
// notes and event invitees.
#include "AssemblyTestLists.h"

#include "scan/ResultAssembly.h"

#include <QtTest>

namespace {

// Adds one node per tuple in the order given and merges nothing, so a test can give the same
// identity several nodes. That order carries meaning: identityDisplayText() expects the last node
// that has an address to win, so reordering a table changes the expected text.
void AddIdentities(const QList<std::tuple<int, QString, QString>>& identities)
{
    for (const auto& [rowId, name, address] : identities) {
        Add(gIdentityList, gIdentityListTail, [&](Identity& i) {
            i.ROWID = rowId;
            i.display_name = name;
            i.address = address;
        });
    }
}

} // namespace

// The steps under test take no arguments and return nothing here: a slot fills the global lists,
// calls the step, then reads the same lists or the node pointers it kept from Add(). A new slot
// has to finish its input before the call, since a step sees just what is linked at that moment.
class TestResultAssembly : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and after each data row. The lists are global,
    // so nodes left by one row would still be there for the next and upset checks such as
    // persons.size() being 3.
    void cleanup() { ResetAssemblyState(); }

    void builtInBookmarksFollowTheDatabasesAndPrecedeHistory()
    {
        Add(gBookmarkList, gBookmarkListTail, [](StructBookmark& b) {
            b.type = 1;
            b.title = QStringLiteral("Folder");
        });
        // Entry 2 is the third built-in address. The folder takes index 0 of the bookmark list, so
        // this one is read back at index 1 + 2 = 3, under the title "Google". Entry 0 is left
        // alone and must still give the first default address at index 1.
        gBuiltInBookmarkUrls[2] = QStringLiteral("https://search.example/");
        Add(gHistoryItemList, gHistoryItemListTail, [](StructHistoryItem& item) {
            item.ROWID = 4;
            item.url = QStringLiteral("https://a.example/");
        });
        Add(gHistoryItemList, gHistoryItemListTail, [](StructHistoryItem& item) {
            item.ROWID = 5;
            item.url = QStringLiteral("https://b.example/");
        });
        // All three visits belong to history item 4. The first has no title and is passed over,
        // "Second" is taken, and "Third" shows that a later title does not replace it. Item 5 has
        // no visit, so its bookmark ends with an empty title.
        for (const char* title : {"", "Second", "Third"}) {
            Add(gHistoryVisitList, gHistoryVisitListTail, [&](StructHistoryVisit& visit) {
                visit.history_item = 4;
                visit.title = QString::fromLatin1(title);
            });
        }

        // Both steps append behind what is already linked, so the order of these two calls is what
        // puts the five built-in bookmarks at indexes 1 to 5 and the two history bookmarks at 6
        // and 7.
        AppendDefaultBookmarks();
        AppendHistoryBookmarks();

        const QList<StructBookmark*> bookmarks = Nodes(gBookmarkList);
        QStringList titles;
        for (const StructBookmark* bookmark : bookmarks)
            titles << bookmark->title;
        QCOMPARE(titles, QStringList({"Folder", "Apple", "Yahoo!", "Google", "Bing",
                                      "iPhone User Guide", "Second", ""}));
        QCOMPARE(bookmarks[3]->url, QStringLiteral("https://search.example/"));
        QCOMPARE(bookmarks[1]->url, DefaultBuiltInBookmarkUrls().first());
        QCOMPARE(bookmarks[6]->url, QStringLiteral("https://a.example/"));
        QCOMPARE(bookmarks[7]->url, QStringLiteral("https://b.example/"));
        // Starts at 1 because the folder at index 0 came in with type 1 and must keep it. The
        // appended bookmarks have type 0 and count as live.
        for (int index = 1; index < bookmarks.size(); ++index) {
            QCOMPARE(bookmarks[index]->type, 0);
            QVERIFY(!bookmarks[index]->DeletedFlag);
        }
        // The tail has to move along with the appended nodes, because the next append to this list
        // starts from it.
        QCOMPARE(gBookmarkListTail, bookmarks.last());
    }

    // The whole title is compared, ignoring case. The last row begins with the device's name but
    // goes on with " 2", so a test for the beginning alone would wrongly rename it.
    void remindersCalendar_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("as the device names it") << "DEFAULT_TASK_CALENDAR_NAME"
                                                << "Reminders";
        QTest::newRow("in small letters") << "default_task_calendar_name"
                                          << "Reminders";
        QTest::newRow("another calendar") << "Work"
                                          << "Work";
        QTest::newRow("a longer name") << "DEFAULT_TASK_CALENDAR_NAME 2"
                                       << "DEFAULT_TASK_CALENDAR_NAME 2";
    }

    void remindersCalendar()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        // The node is changed in place, so the pointer kept here shows the new title without
        // walking the list again.
        Calendaritem* item = Add(gCalendarItemList, gCalendarItemListTail,
                                 [&](Calendaritem& i) { i.calendarTitle = title; });
        NameRemindersCalendar();
        QCOMPARE(item->calendarTitle, shown);
    }

    // Row id 0 stands for a carved contact that lost its id. A matching key supplies one, no match
    // leaves the 0, and a contact that already has an id keeps it: the last row stays 3 although
    // its sort key would lead to 7.
    void carvedContactRowIds_data()
    {
        QTest::addColumn<int>("rowId");
        QTest::addColumn<QString>("sortKey");
        QTest::addColumn<int>("expected");
        QTest::newRow("carved, first key equal ignoring case") << 0 << "097098" << 7;
        QTest::newRow("carved, no key matches") << 0 << "111" << 0;
        QTest::newRow("live keeps its row id") << 3 << "097098" << 3;
    }

    void carvedContactRowIds()
    {
        QFETCH(int, rowId);
        QFETCH(QString, sortKey);
        QFETCH(int, expected);
        // Persons 7 and 9 share the key "097098", so list order decides and the expected id is 7.
        // Person 5 comes first with another key, which shows that the text is compared and the
        // head of the list is not simply taken.
        const QList<QPair<int, QString>> keys = {{5, "xyz"}, {7, "097098"}, {9, "097098"}};
        for (const auto& key : keys) {
            Add(gPersonSearchKeyList, gPersonSearchKeyListTail, [&](ABPersonSearchKey& k) {
                k.person_id = key.first;
                k.SearchKey = key.second;
            });
        }
        ABPerson* person = Add(gABPersonList, gABPersonListTail, [&](ABPerson& p) {
            p.ROWID = rowId;
            p.firstsort = sortKey;
        });
        FillCarvedContactRowIds();
        QCOMPARE(person->ROWID, expected);
    }

    // The numeric keys of the table above have no letter case, so this is the case that proves the
    // comparison ignores it: "smith" finds "SMITH" and takes person id 12. The person is given no
    // row id, which makes it a carved one for the step.
    void carvedContactMatchesKeyIgnoringCase()
    {
        Add(gPersonSearchKeyList, gPersonSearchKeyListTail, [](ABPersonSearchKey& k) {
            k.person_id = 12;
            k.SearchKey = QStringLiteral("SMITH");
        });
        ABPerson* person = Add(gABPersonList, gABPersonListTail,
                               [](ABPerson& p) { p.firstsort = QStringLiteral("smith"); });
        FillCarvedContactRowIds();
        QCOMPARE(person->ROWID, 12);
    }

    // Of the five search rows two become contacts. Row ids are handed out only to contacts really
    // built: the address-only row stands between Ann and Bell and uses up no number, so Bell gets
    // kFirstRebuiltContactRowId + 1.
    void contactsRebuiltFromDeletedFullTextRows()
    {
        Add(gABPersonList, gABPersonListTail, [](ABPerson& p) { p.ROWID = 1; });
        const auto addRow = [](bool deleted, auto fill) {
            Add(gFullTextSearchList, gFullTextSearchListTail,
                [&](ABPersonFullTextSearch_content& row) {
                    row.DeletedFlag = deleted;
                    fill(row);
                });
        };
        // A row that is not deleted builds nothing, since its contact is expected among the live
        // persons.
        addRow(false, [](auto& row) { row.c0First = QStringLiteral("Live"); });
        addRow(true, [](auto& row) { row.c0First = QStringLiteral("Ann"); });
        // An address alone does not make a contact. The row gives no person, and its address must
        // not turn up among the values either.
        addRow(true, [](auto& row) { row.c17Address = {QStringLiteral("1 Main St")}; });
        addRow(true, [](auto& row) {
            row.c1Last = QStringLiteral("Bell");
            row.c6Organization = QStringLiteral("Acme");
            row.c15Phone = {QStringLiteral("555-1"), QStringLiteral("555-2")};
            row.c16Email = {QStringLiteral("b@acme.example")};
            row.c17Address = {QStringLiteral("2 High St")};
            row.c19URL = {QStringLiteral("acme.example")};
            row.c18SocialProfile = {QStringLiteral("@bell")};
        });
        addRow(true, [](auto&) {});

        RebuildContactsFromFullText();

        const QList<ABPerson*> persons = Nodes(gABPersonList);
        QCOMPARE(persons.size(), 3);
        QCOMPARE(persons[1]->ROWID, kFirstRebuiltContactRowId);
        QCOMPARE(persons[1]->first.toString(), QStringLiteral("Ann"));
        QVERIFY(persons[1]->DeletedFlag);
        QCOMPARE(persons[2]->ROWID, kFirstRebuiltContactRowId + 1);
        QCOMPARE(persons[2]->last.toString(), QStringLiteral("Bell"));
        QCOMPARE(persons[2]->Organization.toString(), QStringLiteral("Acme"));
        // Bell's row has no first name. The rebuilt contact leaves it and the sort key empty and
        // does not borrow them from the last name or the company.
        QVERIFY(persons[2]->first.isEmpty() && persons[2]->firstsort.isEmpty());

        QList<QPair<int, QString>> values;
        for (const ABMultiValueData* value : Nodes(gABMultiValueList)) {
            // Ann has a name and nothing else, so every value in the list must belong to Bell. A
            // wrong record id would hang a phone or address on another contact.
            QCOMPARE(value->record_id, kFirstRebuiltContactRowId + 1);
            QCOMPARE(value->label, -1);
            QVERIFY(value->DeletedFlag);
            values.append({value->property, value->value});
        }
        // The property number tells the kinds apart: c15Phone goes to 3, c16Email to 4,
        // c18SocialProfile to 46, c19URL to 22 and c17Address to 5. The list also fixes the order
        // in which the values are appended, which is neither the order of the numbers nor that of
        // the assignments above.
        const QList<QPair<int, QString>> expected = {{3, "555-1"},          {3, "555-2"},
                                                     {4, "b@acme.example"}, {46, "@bell"},
                                                     {22, "acme.example"},  {5, "2 High St"}};
        QCOMPARE(values, expected);
    }

    // A deleted search row completes a deleted person of the same first and last name instead of
    // adding a second one. Two persons exist beforehand and three rows follow, yet only one
    // contact is added, so the count is 3.
    void rebuiltContactOfARecoveredPersonCompletesIt()
    {
        // A person recovered from free space without its company, and with
        // its phone in another spelling than the search row's.
        ABPerson* carved = Add(gABPersonList, gABPersonListTail, [](ABPerson& p) {
            p.ROWID = 40;
            p.first = QStringLiteral("Gone3");
            p.last = QStringLiteral("Person");
            p.DeletedFlag = true;
        });
        // Without its punctuation this number reads 15550100003, the same as the first phone of
        // the search row. It must therefore be recognised as present, and only 555-0199 is added
        // to person 40.
        Add(gABMultiValueList, gABMultiValueListTail, [](ABMultiValueData& v) {
            v.record_id = 40;
            v.property = 3;
            v.value = QStringLiteral("+1 (555) 010-0003");
            v.DeletedFlag = true;
        });
        // A live person of the same name is another contact.
        Add(gABPersonList, gABPersonListTail, [](ABPerson& p) {
            p.ROWID = 41;
            p.first = QStringLiteral("Gone4");
        });
        const auto addRow = [](const QString& first, const QString& organization,
                               const QList<QString>& phones, const QList<QString>& urls) {
            Add(gFullTextSearchList, gFullTextSearchListTail,
                [&](ABPersonFullTextSearch_content& row) {
                    row.DeletedFlag = true;
                    row.c0First = first;
                    row.c1Last = QStringLiteral("Person");
                    row.c6Organization = organization;
                    row.c15Phone = phones;
                    row.c19URL = urls;
                    // Empty search texts are no values.
                    row.c18SocialProfile = {QString()};
                    // A single space has a length, so a check for an empty string alone would let
                    // it through as an address. The expected values hold no property 5.
                    row.c17Address = {QStringLiteral(" ")};
                });
        };
        // "GONE3" has to find the carved "Gone3", so names are matched ignoring case. The person
        // has no company yet and takes "Deleted Inc" from this row.
        addRow(QStringLiteral("GONE3"), QStringLiteral("Deleted Inc"), {"15550100003", "555-0199"},
               {"example.com"});
        addRow(QStringLiteral("Gone4"), QString(), {"555-0104"}, {});
        // By now the row before has built a Gone4 contact without a company. This row finds it,
        // fills in "Twice Inc" and adds no second 555-0104.
        addRow(QStringLiteral("Gone4"), QStringLiteral("Twice Inc"), {"555-0104"}, {});

        RebuildContactsFromFullText();

        const QList<ABPerson*> persons = Nodes(gABPersonList);
        QCOMPARE(persons.size(), 3);
        QCOMPARE(carved->Organization.toString(), QStringLiteral("Deleted Inc"));
        // The deleted Gone4 rows are one rebuilt contact, completed by the second.
        QCOMPARE(persons[2]->ROWID, kFirstRebuiltContactRowId);
        QCOMPARE(persons[2]->Organization.toString(), QStringLiteral("Twice Inc"));

        QList<std::tuple<int, int, QString>> values;
        for (const ABMultiValueData* value : Nodes(gABMultiValueList))
            values.append({value->record_id, value->property, value->value});
        // The recovered phone keeps its own spelling and its place at the front. What the rows add
        // follows in row order, so person 40's values come before those of the rebuilt contact.
        const QList<std::tuple<int, int, QString>> expected = {
            {40, 3, "+1 (555) 010-0003"},
            {40, 3, "555-0199"},
            {40, 22, "example.com"},
            {kFirstRebuiltContactRowId, 3, "555-0104"}};
        QCOMPARE(values, expected);
    }

    void messageAttachments()
    {
        StructConversation* chat = AppendNode(gChatList, gChatListTail);
        for (int rowId : {10, 11}) {
            StructMessage message;
            message.ROWID = rowId;
            // The chat holds its own copy of the message, so the result of the join must be read
            // from chat->messages and not from this local variable.
            chat->messages.append(message);
        }
        // Message 10 has two attachments and the later one in the list wins, giving "date 2" and
        // b.jpg. The one between them names message 12, which the chat does not have; it must
        // change no other message, and message 11 stays without an attachment.
        const QList<std::tuple<int, QString, QString>> attachments = {
            {10, "date 1", "MediaDomain-Library/SMS/Attachments/a.jpg"},
            {12, "date 9", "MediaDomain-Library/SMS/Attachments/z.jpg"},
            {10, "date 2", "MediaDomain-Library/SMS/Attachments/b.jpg"}};
        for (const auto& [messageId, date, domainPath] : attachments) {
            Add(gAttachmentList, gAttachmentListTail, [&](StructAttachment& a) {
                a.message_id = messageId;
                a.created_date = date;
                a.domainPath = domainPath;
            });
        }

        JoinMessageAttachments();

        const StructMessage& joined = chat->messages[0];
        QVERIFY(joined.hasAttachment);
        QCOMPARE(joined.attachmentDate, QStringLiteral("date 2"));
        QCOMPARE(joined.attachmentDomainPath,
                 QStringLiteral("MediaDomain-Library/SMS/Attachments/b.jpg"));
        QVERIFY(!chat->messages[1].hasAttachment);
        QVERIFY(chat->messages[1].attachmentDate.isEmpty());
    }

    void iOS9NotesTakeDatesAndDeletionMarks()
    {
        ZNOTEIOS9* first = Add(gNoteDataIOS9List, gNoteDataIOS9ListTail, [](ZNOTEIOS9& n) {
            n.Z_PK = 5;
            n.ZNOTE = 1;
        });
        // Row id 0 is the trap here. The object with row id 3 is marked for deletion and has note
        // data 0, so a bare comparison of the two numbers would mark this note deleted and could
        // hand it that object's date. Its ZNOTE of 2 matches no object, so the date stays empty.
        ZNOTEIOS9* second = Add(gNoteDataIOS9List, gNoteDataIOS9ListTail, [](ZNOTEIOS9& n) {
            n.Z_PK = 0;
            n.ZNOTE = 2;
        });
        // Two objects carry row id 1, which is the first note's ZNOTE, and the date of the second
        // is the one expected. That object also names note data 5, the note's own Z_PK, and
        // through this its deletion mark reaches the note.
        const QList<std::tuple<int, int, int, QString>> objects = {{1, 0, 0, "01-01-2015 10:00:00"},
                                                                   {1, 5, 1, "02-02-2015 11:00:00"},
                                                                   {3, 0, 1, "03-03-2015"}};
        for (const auto& [rowId, noteData, marked, date] : objects) {
            Add(gNoteObjectIOS9List, gNoteObjectIOS9ListTail, [&](ZICCLOUDSYNCINGOBJECT& o) {
                o.Z_PK = rowId;
                o.ZNOTEDATA = noteData;
                o.ZMARKEDFORDELETION = marked;
                o.ZMODIFICATIONDATE1 = date;
            });
        }

        CompleteIOS9Notes();

        QCOMPARE(first->modificationDate, QStringLiteral("02-02-2015 11:00:00"));
        QVERIFY(first->DeletedFlag);
        QVERIFY(second->modificationDate.isEmpty());
        QVERIFY2(!second->DeletedFlag, "an object without note data marks nothing");
    }

    // A note whose body gives no text shows the title its object keeps, a
    // locked note always (its body is sealed); each attachment part takes
    // its type from the record its identifier names, in any letter case.
    void iOS9NotesTakeTitlesLocksAndAttachmentTypes()
    {
        // An empty type leaves partType as constructed, so the part stands for one whose kind was
        // never found, not for one that was given an empty text.
        const auto part = [](const char* type, const char* text) {
            StructNotePart made;
            if (*type != '\0')
                made.partType = QLatin1StringView(type);
            made.partText = QLatin1StringView(text);
            return made;
        };
        ZNOTEIOS9* written = Add(gNoteDataIOS9List, gNoteDataIOS9ListTail, [&](ZNOTEIOS9& n) {
            n.ZNOTE = 1;
            n.noteText = QStringLiteral("First line");
            // Traced against the objects below: PIC-1 leads to public.png and pic-2 to
            // public.jpeg, so both become "Image". PIC-3 has no object and stays as it is. The
            // last part merely has the text "PIC-1", which must not be taken for an identifier.
            n.parts = {part("Text", "First line"), part("Location", "PIC-1"), part("", "pic-2"),
                       part("Image", "PIC-3"), part("Text", "PIC-1")};
        });
        ZNOTEIOS9* locked =
            Add(gNoteDataIOS9List, gNoteDataIOS9ListTail, [](ZNOTEIOS9& n) { n.ZNOTE = 2; });
        ZNOTEIOS9* bodiless =
            Add(gNoteDataIOS9List, gNoteDataIOS9ListTail, [](ZNOTEIOS9& n) { n.ZNOTE = 3; });
        // One list holds both kinds of object: 1 to 3 are notes, found through ZNOTE, and 10 to 12
        // are attachments, found through their identifier. The title of object 1 differs from the
        // text of its note, so a readable text replaced by the title would be noticed. No part
        // names PIC-9.
        const QList<std::tuple<int, QString, int, QString, QString>> objects = {
            {1, "Stored title", 0, "", ""},      {2, "My Secret Note", 1, "", ""},
            {3, "Old shopping list", 0, "", ""}, {10, "", 0, "PIC-1", "public.png"},
            {11, "", 0, "PIC-2", "public.jpeg"}, {12, "", 0, "PIC-9", "com.apple.quicktime-movie"}};
        for (const auto& [rowId, title, passwordProtected, identifier, uti] : objects) {
            Add(gNoteObjectIOS9List, gNoteObjectIOS9ListTail, [&](ZICCLOUDSYNCINGOBJECT& o) {
                o.Z_PK = rowId;
                o.ZTITLE1 = title;
                o.ZISPASSWORDPROTECTED = passwordProtected;
                o.ZIDENTIFIER = identifier;
                o.ZTYPEUTI = uti;
            });
        }

        CompleteIOS9Notes();

        QCOMPARE(written->noteText.toString(), QStringLiteral("First line"));
        QVERIFY(!written->locked);
        QStringList types;
        for (const StructNotePart& held : written->parts)
            types.append(held.partType.toString());
        // The run's "Location" was a guess: the record says PNG. A part no
        // record names keeps its type, a text part is never retyped.
        QCOMPARE(types, (QStringList{"Text", "Image", "Image", "Image", "Text"}));
        QCOMPARE(locked->noteText.toString(), QStringLiteral("My Secret Note"));
        QVERIFY(locked->locked);
        QCOMPARE(bodiless->noteText.toString(), QStringLiteral("Old shopping list"));
        QVERIFY(!bodiless->locked);
    }

    void eventInvitees()
    {
        const QList<std::tuple<int, QString, QString>> identities = {
            {1, "Organizer", "org@x.example"}, {2, "Two", "two@x.example"},
            {3, "Me", "me@x.example"},         {4, "Four", ""},
            {4, "Four", "four@x.example"},     {5, "Five", "five@x.example"}};
        AddIdentities(identities);
        // Participants: row id, identity, owner. Owner 7 holds the organizer
        // (row 20), a repeated identity, the user's own entry and two others.
        const QList<std::tuple<int, int, int>> participants = {
            {20, 1, 7}, {21, 2, 7}, {22, 2, 7}, {23, 3, 7}, {24, 4, 7}, {25, 5, 8}, {26, 2, 7}};
        for (const auto& [rowId, identity, owner] : participants) {
            Add(gParticipantList, gParticipantListTail, [&](Participant& p) {
                p.ROWID = rowId;
                p.identity_id = identity;
                p.owner_id = owner;
            });
        }
        // Both ids are row ids of participants, not identities: 20 is the organizer's entry and 23
        // the user's own. The event's own row id is not set, so owner 7 has to be found through
        // the participant it names.
        Calendaritem* event = Add(gCalendarItemList, gCalendarItemListTail, [](Calendaritem& i) {
            i.organizer_id = 20;
            i.self_attendee_id = 23;
        });
        // No participant has row id 99, so there is no owner to collect invitees for and the text
        // stays empty. The event after it, with no organizer id set, ends the same way.
        Calendaritem* withoutOrganizer = Add(gCalendarItemList, gCalendarItemListTail,
                                             [](Calendaritem& i) { i.organizer_id = 99; });
        Calendaritem* noOrganizerId = AppendNode(gCalendarItemList, gCalendarItemListTail);

        FillEventInvitees();

        // Rows 20 and 23 are left out as organizer and user, and row 25 belongs to owner 8. Row 22
        // repeats the identity of row 21 directly before it and is dropped, while row 26 names
        // identity 2 again after Four and is kept. Entries have the form "name ,address" and
        // follow each other with nothing between them.
        QCOMPARE(event->invitees,
                 QStringLiteral("Two ,two@x.exampleFour ,four@x.exampleTwo ,two@x.example"));
        QVERIFY(withoutOrganizer->invitees.isEmpty());
        QVERIFY(noOrganizerId->invitees.isEmpty());
    }

    // Identity 4 has three nodes. The last one, "Nobody", has no address and is passed over, so
    // the second is shown and not the first. A name alone is not enough: identity 6 is called
    // "Six" but gives an empty text, just as the unknown identity 9 does.
    void identityDisplayText_data()
    {
        QTest::addColumn<int>("identity");
        QTest::addColumn<QString>("text");
        QTest::newRow("the last node with an address") << 4 << "Dee ,dee@new.example";
        QTest::newRow("only node without an address") << 6 << "";
        QTest::newRow("unknown identity") << 9 << "";
    }

    void identityDisplayText()
    {
        QFETCH(int, identity);
        QFETCH(QString, text);
        const QList<std::tuple<int, QString, QString>> identities = {{4, "Dee", "dee@old.example"},
                                                                     {4, "Dee", "dee@new.example"},
                                                                     {4, "Nobody", ""},
                                                                     {6, "Six", ""}};
        AddIdentities(identities);
        QCOMPARE(IdentityDisplayText(identity), text);
    }
};

// The steps work on lists and strings alone, so the test runs without a GUI application and needs
// no display.
QTEST_GUILESS_MAIN(TestResultAssembly)
#include "tst_resultassembly.moc"
