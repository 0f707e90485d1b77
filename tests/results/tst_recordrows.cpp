// The rows the record lists are filled with, from small hand-made result lists.
#include "dbreader/ResultLists.h"
#include "results/RecordRows.h"

#include <QtTest>

namespace {

using Rows = QList<QStringList>;

// Lookups that answer from the test's own tables, so that the rows are tested
// apart from the contact services.
RecordRowLookups TestLookups(const QHash<QString, QString>& names = {})
{
    RecordRowLookups lookups;
    // Holds its own copy of the table, since it is called after TestLookups has returned. A number
    // without an entry gives an empty string, so a test lists just the names it needs.
    lookups.contactNameByNumber = [names](const QString& handle) { return names.value(handle); };
    // The first value in list order with the same owner, property and deleted flag wins. Because
    // the flag has to match too, a deleted number of a live person does not turn up as that
    // person's live number.
    lookups.contactMultiValue = [](int32_t personId, int32_t property, bool deleted) {
        for (const ABMultiValueData* value = gABMultiValueList; value; value = value->next) {
            if (value->record_id == personId && value->property == property &&
                value->DeletedFlag == deleted)
                return value->value.toString();
        }
        return QString();
    };
    // Joins the parts that are not empty with single spaces, so a missing middle name leaves no
    // double space. The placeholder is given just when nothing remains and the caller asks for it;
    // otherwise the empty name is passed on.
    lookups.contactDisplayName = [](const QString& prefix, const QString& first,
                                    const QString& middle, const QString& last,
                                    const QString& suffix, bool noname) {
        QStringList parts;
        for (const QString& part : {prefix, first, middle, last, suffix}) {
            if (!part.isEmpty())
                parts << part;
        }
        const QString name = parts.join(QLatin1Char(' '));
        return name.isEmpty() && noname ? QStringLiteral("Noname") : name;
    };
    return lookups;
}

// Runs one category over whatever the global lists hold at that moment, so the records have to be
// appended before the call. The result of CollectRecordRows is dropped here; the test for an
// unknown category calls it directly to check that.
Rows RowsOf(const QString& category, const QHash<QString, QString>& names = {})
{
    Rows rows;
    CollectRecordRows(category, TestLookups(names),
                      [&rows](const QStringList& fields) { rows << fields; });
    return rows;
}

// Appends at the tail, so records stay in the order of the calls. The number comes back in the row
// and tells the tests which record a row was made from. The other helpers that append a record
// follow the same pattern.
ABPerson* Person(int32_t rowId, const QString& first, bool deleted, int32_t number,
                 const QString& company = {})
{
    ABPerson* person = AppendNode(gABPersonList, gABPersonListTail);
    person->ROWID = rowId;
    person->first = first;
    person->DeletedFlag = deleted;
    person->recordNumber = number;
    person->Organization = company;
    return person;
}

// The owner is matched with a person's ROWID. In the expected rows a value with property 3 lands
// in column 2 and one with property 4 in column 4.
void Value(int32_t owner, int32_t property, const QString& text, bool deleted, int32_t number)
{
    ABMultiValueData* value = AppendNode(gABMultiValueList, gABMultiValueListTail);
    value->record_id = owner;
    value->property = property;
    value->value = text;
    value->DeletedFlag = deleted;
    value->recordNumber = number;
}

// The type decides the category: 2 gives a calendar row and 3 a reminder row. Type 0 gives a
// calendar row if the item is deleted and no row if it is live.
Calendaritem* Item(int32_t type, const QString& title, bool deleted, int32_t number)
{
    Calendaritem* item = AppendNode(gCalendarItemList, gCalendarItemListTail);
    item->entity_type = type;
    item->summary = title;
    item->DeletedFlag = deleted;
    item->recordNumber = number;
    return item;
}

// The date is the same for all notes made here, so the expected rows differ just in title, text
// and number. The returned node lets a test set further fields, such as the lock.
ZNOTEIOS9* NoteIos9(const QString& title, bool deleted, int32_t number,
                    const QList<std::pair<QString, QString>>& parts)
{
    ZNOTEIOS9* note = AppendNode(gNoteDataIOS9List, gNoteDataIOS9ListTail);
    note->noteText = title;
    note->DeletedFlag = deleted;
    note->recordNumber = number;
    note->modificationDate = QStringLiteral("02-03-2016 10:00:00");
    for (const auto& [type, text] : parts) {
        // The reference is used up before the next part is added, as growing the container could
        // move the parts.
        StructNotePart& part = note->parts.emplace_back();
        part.partType = type;
        part.partText = text;
    }
    return note;
}

// The messages are default ones, because their count is what matters here: a conversation with
// none gives no row.
StructConversation* Conversation(int32_t handle, const QString& identifier, bool deleted,
                                 int32_t number, int messages = 1)
{
    StructConversation* chat = AppendNode(gChatList, gChatListTail);
    chat->handleRowId = handle;
    chat->identifier = identifier;
    chat->DeletedFlag = deleted;
    chat->recordNumber = number;
    for (int index = 0; index < messages; ++index)
        chat->messages.append(StructMessage());
    return chat;
}

// Chats with members are the group case: names and numbers then come from the members instead of
// from the contact JID.
StructWhatsAppChat* Chat(const QString& partner, const QString& contactJid, bool deleted,
                         int32_t number, const QList<ZWAGROUPMEMBER>& members = {})
{
    StructWhatsAppChat* chat = AppendNode(gWhatsAppChatList, gWhatsAppChatListTail);
    chat->ZPARTNERNAME = partner;
    chat->ZCONTACTJID = contactJid;
    chat->DeletedFlag = deleted;
    chat->recordNumber = number;
    chat->members = members;
    return chat;
}

ZWAGROUPMEMBER Member(const QString& name, const QString& number, int32_t addressBookId)
{
    ZWAGROUPMEMBER member;
    member.ZCONTACTNAME = name;
    member.memberNumber = number;
    member.ZCONTACTABID = addressBookId;
    return member;
}

} // namespace

// QtTest runs the private slots as tests, apart from init, cleanupTestCase and the _data slot that
// feeds the test of the same name. The tests share the global result lists and nothing else, so
// each one fills the lists it needs.
class TestRecordRows : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row. Records left by an earlier test would otherwise
    // show up as extra rows in the next one.
    void init() { ClearResultLists(); }
    void cleanupTestCase() { ClearResultLists(); }
    void contacts();
    void calendarAndReminders();
    void noteFirstLine_data();
    void noteFirstLine();
    void notes();
    void bookmarksAndVoiceMemos();
    void calls();
    void messages();
    void whatsApp();
    void unknownCategoryGivesNoRow();
};

// The rows come in groups: live persons, deleted persons, then deleted values that no deleted
// person's row has shown. Values in the last group are joined by owner into one row carrying the
// number of the first: 5 and 6 of person 1 give number 5, 8 and 9 of owner 9 give number 8. Bert
// is deleted himself, so his deleted value sits in his own row and gives no second one.
void TestRecordRows::contacts()
{
    Person(1, "Anna", false, 1, "Firm");
    // An empty name on a live person shows as Noname, while an owner without any person record
    // shows as unknown.
    Person(2, "", false, 2);
    Person(3, "Bert", true, 3);
    Value(1, 3, "555-0100", false, 4);
    Value(1, 3, "555-0199", true, 5); // a deleted value of a live person
    Value(1, 4, "anna@example.com", true, 6);
    Value(3, 3, "555-0300", true, 7);
    Value(9, 4, "lost@example.com", true, 8); // owner 9 is no person
    Value(9, 3, "555-0900", true, 9);
    Value(2, 3, "", true, 10);     // an empty deleted value adds no row
    Person(0, "Carved", true, 11); // row id lost: owns no value
    // Owner 0 stands for a lost id, not for a match: the number is neither given to Carved, whose
    // row id is also 0, nor shown in a row of its own.
    Value(0, 3, "555-0000", true, 12);

    const Rows rows = RowsOf(QStringLiteral("Contacts"));
    QCOMPARE(rows, (Rows{
                       {"N", "Anna", "555-0100", "Firm", "", "", "1", "1"},
                       {"N", "Noname", "", "", "", "", "2", "2"},
                       {"Y", "Bert", "555-0300", "", "", "", "3", "3"},
                       {"Y", "Carved", "", "", "", "", "0", "11"},
                       {"Y", "unknown", "555-0900", "", "lost@example.com", "", "9", "8"},
                       {"Y", "Anna", "555-0199", "Firm", "anna@example.com", "", "1", "5"},
                   }));
}

// Live items come before deleted ones. Among the deleted calendar items the one with a type
// precedes the one without, so number 5 comes before number 2 although it was appended later.
void TestRecordRows::calendarAndReminders()
{
    Item(2, "Live event", false, 1);
    Item(0, "Recovered, no type", true, 2);
    Item(0, "Live, no type", false, 3);
    // Priority 9 reads as Low and priority 1, set further down, as High.
    Item(3, "Deleted reminder", true, 4)->priority = 9;
    Item(2, "Deleted event", true, 5)->availability = QStringLiteral("Busy");
    Calendaritem* reminder = Item(3, "Buy milk", false, 6);
    // A completion date is what turns Uncompleted into Completed.
    reminder->completion_date = QStringLiteral("01-02-2016 10:00:00");
    reminder->priority = 1;
    reminder->calendarTitle = QStringLiteral("Home");

    Rows titles;
    for (const QStringList& row : RowsOf(QStringLiteral("Calendar")))
        titles << QStringList{row[0], row[1], row[9], row[10]};
    QCOMPARE(titles, (Rows{{"N", "Live event", "", "1"},
                           {"Y", "Deleted event", "Busy", "5"},
                           {"Y", "Recovered, no type", "", "2"}}));
    QCOMPARE(RowsOf(QStringLiteral("Calendar")).first().size(), 11);

    QCOMPARE(RowsOf(QStringLiteral("Reminders")),
             (Rows{{"N", "Buy milk", "Home", "Completed", "", "", "High", "", "6"},
                   {"Y", "Deleted reminder", "", "Uncompleted", "", "", "Low", "", "4"}}));
}

// A div cuts the text only from index 2 on. At index 0 or 1 the paragraph end is tried instead,
// and without one the whole body is returned. In "<div>abc</p>rest" the div is at 0 and the
// paragraph end at 8, so the first 8 characters remain. Tags before the cut stay in the result.
void TestRecordRows::noteFirstLine_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("div at index 2 cuts") << "ab<div>cd</div>"
                                         << "ab";
    QTest::newRow("div at index 0 tries the paragraph end") << "<div>abc</p>rest"
                                                            << "<div>abc";
    QTest::newRow("div at index 1 and no paragraph end") << "a<div>b</div>"
                                                         << "a<div>b</div>";
    QTest::newRow("paragraph end") << "<p>Title</p><p>more</p>"
                                   << "<p>Title";
    QTest::newRow("plain text") << "just text"
                                << "just text";
    QTest::newRow("empty") << ""
                           << "";
}

void TestRecordRows::noteFirstLine()
{
    QFETCH(QString, body);
    QFETCH(QString, firstLine);
    QCOMPARE(NoteFirstLine(body), firstLine);
}

// Bodies are joined to notes by ZOWNER and Z_PK. A live note shows the first line of its first
// live body, a deleted note the full text of its last body, and a note without a body repeats its
// title. Deleted bodies also get rows of their own, so body 7 appears both in the row of Gone and
// as number 7. The notes of the second list follow after all of these.
void TestRecordRows::notes()
{
    ZNOTE* live = AppendNode(gNoteList, gNoteListTail);
    live->Z_PK = 1;
    live->ZTITLE = QStringLiteral("Einkauf über 東京");
    live->ZCREATIONDATE = QStringLiteral("01-02-2016 10:00:00");
    live->recordNumber = 1;
    ZNOTE* lonely = AppendNode(gNoteList, gNoteListTail);
    lonely->Z_PK = 2;
    lonely->ZTITLE = QStringLiteral("No body");
    lonely->recordNumber = 2;
    ZNOTE* gone = AppendNode(gNoteList, gNoteListTail);
    gone->Z_PK = 3;
    gone->ZTITLE = QStringLiteral("Gone");
    gone->DeletedFlag = true;
    gone->recordNumber = 3;
    const auto body = [](int32_t owner, const QString& content, bool deleted, int32_t number) {
        ZNOTEBODY* node = AppendNode(gNoteBodyList, gNoteBodyListTail);
        node->ZOWNER = owner;
        node->ZCONTENT = content;
        node->DeletedFlag = deleted;
        node->recordNumber = number;
    };
    // A carved, deleted body of the live note 1 comes first in the list: the
    // note keeps its live body, the deleted one is a recovered note of its own.
    body(1, QStringLiteral("Bulk body 123"), true, 14);
    // Cut at the div first, then the entity becomes a space, which leaves "Milch " with its
    // trailing blank. The second live body below gives no row at all.
    body(1, QStringLiteral("Milch&nbsp;<div>Brot</div>"), false, 4);
    body(1, QStringLiteral("second body"), false, 5);
    body(3, QStringLiteral("first of gone"), true, 6);
    // In the expected text a tag leaves a space behind, but the closing b tag and the blank after
    // it give one space, not two. The title stops before the div while the text runs on to the x.
    body(3, QStringLiteral("<b>last</b> of gone<div>x</div>"), true, 7);
    body(8, QString(), true, 8); // an empty recovered body adds no row
    ZNOTE* carved = AppendNode(gNoteList, gNoteListTail);
    carved->ZTITLE = QStringLiteral("Carved"); // row id lost: no body of its own
    carved->DeletedFlag = true;
    carved->recordNumber = 12;
    body(0, QStringLiteral("a body of another lost note"), true, 13);
    // The part type is compared without regard to case, so "TEXT" counts and the image is left
    // out. Each text part is preceded by a space, hence the leading blank. The empty title of this
    // live note becomes New Note; the deleted note below keeps its empty one.
    NoteIos9("", false, 9, {{"Text", "line one"}, {"image", "ID-1"}, {"TEXT", "line two"}});
    NoteIos9("", true, 10, {{"Text", "only text"}});
    NoteIos9("Заметка", false, 11, {{"Text", "Заметка"}});
    // A locked note: its stored title, and that it is locked.
    NoteIos9("My Secret Note", false, 14, {})->locked = true;

    QCOMPARE(RowsOf(QStringLiteral("Notes")),
             (Rows{{"N", "Einkauf über 東京", "01-02-2016 10:00:00", "Milch ", "1"},
                   {"N", "No body", "", "No body", "2"},
                   {"Y", "Gone", "", " last of gone x ", "3"},
                   {"Y", "Carved", "", "Carved", "12"},
                   {"Y", "Bulk body 123", "", "Bulk body 123", "14"},
                   {"Y", "first of gone", "", "first of gone", "6"},
                   {"Y", " last of gone", "", " last of gone x ", "7"},
                   {"Y", "a body of another lost note", "", "a body of another lost note", "13"},
                   {"N", "New Note", "02-03-2016 10:00:00", " line one line two", "9"},
                   {"N", "Заметка", "02-03-2016 10:00:00", " Заметка", "11"},
                   {"N", "My Secret Note", "02-03-2016 10:00:00", "This note is locked.", "14"},
                   {"Y", "", "02-03-2016 10:00:00", " only text", "10"}}));
    // The title is kept in the record for the preview and the save.
    QCOMPARE(gNoteDataIOS9List->noteText.toString(), QStringLiteral("New Note"));
}

// A bookmark needs type 0 and a URL to get a row, so numbers 2 and 3 are missing from the result.
// The live bookmark comes first although the deleted one was appended before it.
void TestRecordRows::bookmarksAndVoiceMemos()
{
    const auto bookmark = [](int32_t type, const QString& url, bool deleted, int32_t number) {
        StructBookmark* node = AppendNode(gBookmarkList, gBookmarkListTail);
        node->type = type;
        node->title = QStringLiteral("t") + QString::number(number);
        node->url = url;
        node->DeletedFlag = deleted;
        node->recordNumber = number;
    };
    bookmark(0, "http://deleted.example", true, 1);
    bookmark(0, "", false, 2);
    bookmark(1, "http://folder.example", false, 3);
    bookmark(0, "http://live.example", false, 4);
    QCOMPARE(RowsOf(QStringLiteral("Safari Bookmarks")),
             (Rows{{"N", "t4", "http://live.example", "4"},
                   {"Y", "t1", "http://deleted.example", "1"}}));

    const auto memo = [](const QString& path, int64_t seconds, int32_t number) {
        ZRECORDING* node = AppendNode(gRecordingList, gRecordingListTail);
        node->ZPATH = path;
        node->ZDURATION = seconds;
        node->ZDATE = QStringLiteral("05-06-2016 07:08:09");
        node->ZCUSTOMLABEL = QStringLiteral("Label");
        node->recordNumber = number;
    };
    // The name is what follows the last slash. 3725 seconds are 1 hour, 2 minutes and 5 seconds;
    // the hours are left out when they are zero, as the next memo shows.
    memo("/var/mobile/Media/Recordings/20160506 070809.m4a", 3725, 1);
    memo("plain.m4a", 0, 2);
    QCOMPARE(RowsOf(QStringLiteral("Voice Memos")),
             (Rows{{"N", "20160506 070809.m4a", "01:02:05", "05-06-2016 07:08:09", "Label", "1"},
                   {"N", "plain.m4a", "00:00", "05-06-2016 07:08:09", "Label", "2"}}));
}

// The direction comes from either flags or ZORIGINATED, with kCallNoValue in the field that has no
// value. With ZORIGINATED, 1 is outgoing and 0 incoming. A duration of 0 reads as Missed, even for
// an outgoing call.
void TestRecordRows::calls()
{
    const auto call = [](const QString& address, int32_t seconds, int32_t flags, int32_t originated,
                         bool deleted, int32_t number) {
        StructCall* node = AppendNode(gCallList, gCallListTail);
        node->address = address;
        node->duration = seconds;
        node->flags = flags;
        node->ZORIGINATED = originated;
        node->DeletedFlag = deleted;
        node->recordNumber = number;
        node->date = QStringLiteral("d");
    };
    call("5550100", 0, 47, kCallNoValue, true, 1);
    call("5550101", 65, kCallNoValue, 1, false, 2);
    call("5550102", 0, kCallNoValue, 0, false, 3);
    // The lambda returns no node, so the call just added is taken from the tail. This has to
    // happen before another call is appended.
    StructCall* located = gCallListTail;
    located->ZLOCATION = QStringLiteral("Berlin");
    QCOMPARE(RowsOf(QStringLiteral("Call History"), {{"5550101", "Anna"}}),
             (Rows{{"N", "Anna", "5550101", "d", "Outgoing", "01:05", "", "2"},
                   {"N", "", "5550102", "d", "Incoming", "Missed", "Berlin", "3"},
                   {"Y", "", "5550100", "d", "Outgoing Face Time", "Missed", "", "1"}}));
}

void TestRecordRows::messages()
{
    Conversation(1, "+15550100", false, 1);
    Conversation(2, "bert@example.com", false, 2);
    Conversation(3, "+15550300", false, 3, 0); // no messages: no row
    // A group has handle 0 and finds its addresses through the conversations that own its handle
    // ids. Of 1, 7 and 2 no conversation has 7, so it is skipped and two addresses remain. The
    // name column holds just Anna, as the other address has an empty name.
    StructConversation* group = Conversation(0, "chat123", false, 4);
    group->chatName = QStringLiteral("chat123");
    group->handleIds = {1, 7, 2};
    Conversation(1, "+15550100", true, 5);
    // Without handle ids the identifier itself is shown, and the fourth column holds the handle 0
    // instead of the chat name.
    Conversation(0, "chat999", true, 6)->chatName = QStringLiteral("chat999");

    const QHash<QString, QString> names = {{"+15550100", "Anna"}, {"bert@example.com", ""}};
    QCOMPARE(RowsOf(QStringLiteral("Messages"), names),
             (Rows{{"N", "Anna", "+15550100", "1", "1"},
                   {"N", "", "bert@example.com", "2", "2"},
                   {"N", "Anna", "+15550100, bert@example.com", "chat123", "4"},
                   {"Y", "Anna", "+15550100", "1", "5"},
                   {"Y", "", "chat999", "0", "6"}}));
}

// The record number is in the fifth column here, with the member list after it, unlike the other
// categories, where the number comes last.
void TestRecordRows::whatsApp()
{
    // The part of the JID before the @ becomes the number with a plus in front: 12345 gives
    // +12345. Chat 5 has nothing before its @, so its number stays empty.
    Chat("Anna", "12345@s.whatsapp.net", false, 1);
    Chat("Anna +1", "", false, 2);
    Chat("+4930123", "", false, 3);
    // The nameless member is left out of the names but kept in the numbers and in the member list.
    // With several members each entry ends in a blank, the last one too; the single member of chat
    // 6 has none.
    Chat("Team", "999-123@g.us", false, 4,
         {Member("Bert", "+111", 5), Member("", "+222", 0), Member("Cleo", "+333", 7)});
    Chat("", "@odd", true, 5);
    Chat("Team", "", true, 6, {Member("Bert", "+111", 5)});

    QCOMPARE(RowsOf(QStringLiteral("WhatsApp")),
             (Rows{{"N", "Anna", "Anna", "+12345", "1", ""},
                   {"N", "Anna +1", "", "", "2", ""},
                   {"N", "+4930123", "+4930123", "", "3", ""},
                   {"N", "Team", "Bert,Cleo", "+111,\n+222,\n+333", "4",
                    "Bert(+111) ,(+222) ,Cleo(+333) "},
                   {"Y", "unknown", "unknown", "", "5", ""},
                   {"Y", "Team", "Bert", "+111", "6", "Bert(+111)"}}));
}

// Category names are case sensitive: "contacts" is not "Contacts". The live person makes sure that
// the missing row comes from the name and not from an empty list.
void TestRecordRows::unknownCategoryGivesNoRow()
{
    Person(1, "Anna", false, 1);
    Rows rows;
    QVERIFY(!CollectRecordRows(QStringLiteral("contacts"), TestLookups(),
                               [&rows](const QStringList& fields) { rows << fields; }));
    QVERIFY(rows.isEmpty());
}

// Creates no application object, so the tests here must not depend on one or on its event loop.
QTEST_APPLESS_MAIN(TestRecordRows)
#include "tst_recordrows.moc"
