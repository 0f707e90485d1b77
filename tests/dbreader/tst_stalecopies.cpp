// Carved records that hold nothing new leave the lists: copies of live rows,
// whole or cut short, and the same record carved twice; an older version of
// a live row stays.
#include "MessagesDatabase.h"
#include "SqliteFixture.h"

#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/ResultLists.h"
#include "dbreader/StaleCopies.h"

#include <QHash>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fills the global result lists by hand with live and carved records, lets DropStaleCarvedCopies
// thin them out, then checks both the counts it returns per table and the nodes still linked. Test
// functions come in pairs, a _data function giving the rows and the function run once for each of
// them. The lists are shared state, so they are cleared around each run, and live records are
// appended before carved ones so that a surviving live node stays at the head. The last two tests
// fill the lists from database files instead, which ties the rules to what carving really finds.
ZNOTE* AddNote(bool deleted, int32_t body, const QString& date, const QString& title)
{
    ZNOTE* note = AppendNode(gNoteList, gNoteListTail);
    note->DeletedFlag = deleted;
    note->ZBODY = body;
    note->ZCREATIONDATE = date;
    note->ZTITLE = title;
    return note;
}

// Walks the list from its head, so the titles come out in the order they were added and the
// expected lists must be written in that order.
QStringList DeletedTitles()
{
    QStringList titles;
    for (const ZNOTE* note = gNoteList; note != nullptr; note = note->next)
        if (note->DeletedFlag)
            titles.append(note->ZTITLE);
    return titles;
}

// An empty title makes the address-only record that addressOnlyBookmarks looks for; the other
// bookmarks need a title to be told from it.
StructBookmark* AddBookmark(bool deleted, const QString& title, const QString& url)
{
    StructBookmark* bookmark = AppendNode(gBookmarkList, gBookmarkListTail);
    bookmark->DeletedFlag = deleted;
    bookmark->title = title;
    bookmark->url = url;
    return bookmark;
}

} // namespace

class TestStaleCopies : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row, not once per function, so nodes of one row cannot be matched
    // against those of the next.
    void init() { ClearResultLists(); }
    // Also runs when a check fails and leaves the test function early, which is why the tests do
    // not clear the lists themselves.
    void cleanup() { ClearResultLists(); }
    void notes_data();
    void notes();
    void cutWhereOverflowPagesWereLost_data();
    void cutWhereOverflowPagesWereLost();
    void cutBeforeEarlierTexts_data();
    void cutBeforeEarlierTexts();
    void addressOnlyBookmarks_data();
    void addressOnlyBookmarks();
    void emptiedDeletedConversationGoes();
    void noteBodies_data();
    void noteBodies();
    void earlierMessageVersions_data();
    void earlierMessageVersions();
    void earlierMessageVersionsInAFile();
    void carvedCopiesKeepTheirOwnDates_data();
    void carvedCopiesKeepTheirOwnDates();
};

// The three numbers are separate counts: copies of live notes that went, differing carved notes
// that stayed beside a live note of the same date, and second carvings of one record.
void TestStaleCopies::notes_data()
{
    QTest::addColumn<QString>("liveTitle");
    QTest::addColumn<QString>("carvedDate");
    QTest::addColumn<QStringList>("carvedTitles");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<int>("dropped");
    QTest::addColumn<int>("olderKept");
    QTest::addColumn<int>("repeats");
    const QString date = QStringLiteral("01-02-2016 10:00:00");
    QTest::newRow("equal copy of a live note")
        << "Meeting notes" << date << QStringList{"Meeting notes"} << QStringList{} << 1 << 0 << 0;
    // The carved 13 characters are the start of the live title and the dates agree, so the record
    // holds nothing new.
    QTest::newRow("copy cut short") << "Meeting notes for Monday" << date
                                    << QStringList{"Meeting notes"} << QStringList{} << 1 << 0 << 0;
    // "Bulk3" is also the start of "Bulk30", but five characters are too few to call it a cut
    // copy; it stays and counts as an older version.
    QTest::newRow("a short start is another note")
        << "Bulk30" << date << QStringList{"Bulk3"} << QStringList{"Bulk3"} << 0 << 1 << 0;
    // The titles part after "Meeting ", so neither is a cut of the other.
    QTest::newRow("older version of an edited note")
        << "Meeting notes" << date << QStringList{"Meeting agenda"} << QStringList{"Meeting agenda"}
        << 0 << 1 << 0;
    // Equal titles do not outweigh a different date: nothing is dropped, and the note is not
    // counted as an older version either.
    QTest::newRow("same title, other date: a deleted note")
        << "Meeting notes"
        << "01-03-2016 10:00:00" << QStringList{"Meeting notes"} << QStringList{"Meeting notes"}
        << 0 << 0 << 0;
    // The second "Gone" goes as a repeat and not as a dropped copy. "Gone" and "Other" remain and
    // share the live note's date, hence 0, 2 and 1.
    QTest::newRow("carved twice") << "Live" << date << QStringList{"Gone", "Gone", "Other"}
                                  << QStringList{"Gone", "Other"} << 0 << 2 << 1;
    // A cut is measured in characters, not in the bytes of their encoding.
    const QString reunion = QStringLiteral("R\u00e9union \u00e0 Gen\u00e8ve demain");
    // The seven characters "Réunion" take eight bytes in UTF-8, so a limit of eight counted in
    // bytes would let this short start pass as a cut copy.
    QTest::newRow("accented start of seven characters is another note")
        << reunion << date << QStringList{reunion.left(7)} << QStringList{reunion.left(7)} << 0 << 1
        << 0;
    // Nine characters, "Réunion à", are enough for a cut copy; with the row before, this brackets
    // the shortest length accepted between eight and nine.
    QTest::newRow("accented copy cut short")
        << reunion << date << QStringList{reunion.left(9)} << QStringList{} << 1 << 0 << 0;
    // Half of a UTF-16 pair, as left when a text is cut inside an emoji. It has no valid UTF-8
    // form, so comparing by encoded text must still find equal titles equal.
    const QString lone = QStringLiteral("Cut emoji ") + QChar(0xd83d);
    QTest::newRow("copy with a lone surrogate")
        << lone << date << QStringList{lone} << QStringList{} << 1 << 0 << 0;
    // The first nine characters, "Cut emoji", stop before the surrogate: only the live side has
    // it, and the start must match all the same.
    QTest::newRow("cut copy of a text with a lone surrogate")
        << lone << date << QStringList{lone.left(9)} << QStringList{} << 1 << 0 << 0;
}

// The live and carved notes share the ZBODY value 4, so only date and title decide the outcome.
void TestStaleCopies::notes()
{
    QFETCH(QString, liveTitle);
    QFETCH(QString, carvedDate);
    QFETCH(QStringList, carvedTitles);
    QFETCH(QStringList, kept);
    QFETCH(int, dropped);
    QFETCH(int, olderKept);
    QFETCH(int, repeats);
    AddNote(false, 4, QStringLiteral("01-02-2016 10:00:00"), liveTitle);
    for (const QString& title : carvedTitles)
        AddNote(true, 4, carvedDate, title);
    const StaleCopyCount count = DropStaleCarvedCopies().value(QStringLiteral("ZNOTE"));
    // Checks the titles as well as the counts, since right numbers could go with the wrong node
    // removed.
    QCOMPARE(DeletedTitles(), kept);
    QCOMPARE(count.dropped, dropped);
    QCOMPARE(count.olderKept, olderKept);
    QCOMPARE(count.repeats, repeats);
    // The list stays sound: its tail is its last node.
    const ZNOTE* last = gNoteList;
    // The live note is expected to stay, so there is a first node to start from. Where the carved
    // note at the end was dropped, as in the equal copy row, the tail has to move back to the live
    // note, or the next append would go astray.
    while (last->next != nullptr)
        last = last->next;
    QCOMPARE(gNoteListTail, last);
}

void TestStaleCopies::cutWhereOverflowPagesWereLost_data()
{
    QTest::addColumn<QString>("carvedTitle");
    QTest::addColumn<bool>("partlyRecovered");
    QTest::addColumn<bool>("dropped");
    // The live note's title; the carved record lost its date with its tail.
    QTest::newRow("cut copy of the live note") << "Meeting notes for Mon \u2026" << true << true;
    // Being cut does not make a record a copy: the text before the mark already differs from the
    // live title at "agenda".
    QTest::newRow("another note cut") << "Meeting agenda for Mon \u2026" << true << false;
    // Only a cut explains a missing date. This record is not marked as cut, so its blank date
    // counts as a difference although the title is equal.
    QTest::newRow("whole copy without a date: a deleted note")
        << "Meeting notes for Monday and Tuesday" << false << false;
}

// A record cut where its overflow pages were lost has no fields after the
// cut: it is a copy of a live record when its texts are.
void TestStaleCopies::cutWhereOverflowPagesWereLost()
{
    QFETCH(QString, carvedTitle);
    QFETCH(bool, partlyRecovered);
    QFETCH(bool, dropped);
    AddNote(false, 4, QStringLiteral("01-02-2016 10:00:00"),
            QStringLiteral("Meeting notes for Monday and Tuesday"));
    // The empty date stands for the field lost after the cut; the flag on the returned node is
    // what allows it to be overlooked.
    AddNote(true, 4, QString(), carvedTitle)->partlyRecovered = partlyRecovered;
    const StaleCopyCount count = DropStaleCarvedCopies().value(QStringLiteral("ZNOTE"));
    QCOMPARE(count.dropped, dropped ? 1 : 0);
    QCOMPARE(DeletedTitles().size(), dropped ? 0 : 1);
}

void TestStaleCopies::cutBeforeEarlierTexts_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("dropped");
    // A table that stores the note before the names: a record cut in its
    // note lost the names, which come first among the texts compared.
    const QString note = QStringLiteral("A long note about the gar \u2026");
    // An empty text stands for a field lost with the cut, which must not count as a difference
    // from the live contact.
    const QString none;
    QTest::newRow("names lost after the cut note") << none << none << note << true;
    // A name that was recovered has to agree with the live one; "Zoë" does, so the cut note still
    // decides.
    QTest::newRow("a name the live contact has") << QStringLiteral("Zoë") << none << note << true;
    // The live contact has no last name, so "Berg" is something new and keeps the record even
    // though its note matches.
    QTest::newRow("a name of its own") << none << QStringLiteral("Berg") << note << false;
    QTest::newRow("another note cut")
        << none << none << QStringLiteral("A long note about the pon \u2026") << false;
    // "A lo" does begin the live note, but four characters before the mark prove too little.
    QTest::newRow("cut too short to tell")
        << none << none << QStringLiteral("A lo \u2026") << false;
}

void TestStaleCopies::cutBeforeEarlierTexts()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, note);
    QFETCH(bool, dropped);
    // The live contact is given no last name; the row with a name of its own depends on that.
    ABPerson* live = AppendNode(gABPersonList, gABPersonListTail);
    live->first = QStringLiteral("Zoë");
    live->Note = QStringLiteral("A long note about the garden party and the guests");
    live->CreationDate = QStringLiteral("473731200");
    ABPerson* carved = AppendNode(gABPersonList, gABPersonListTail);
    carved->DeletedFlag = true;
    // Set together with the cut note. The carved contact gets no CreationDate, so the match has to
    // come from the texts.
    carved->partlyRecovered = true;
    carved->first = first;
    carved->last = last;
    carved->Note = note;
    const StaleCopyCount count = DropStaleCarvedCopies().value(QStringLiteral("ABPerson"));
    QCOMPARE(count.dropped, dropped ? 1 : 0);
    // The live contact was appended first, so a head without a successor means that only it is
    // left.
    QCOMPARE(gABPersonList->next == nullptr, dropped);
}

void TestStaleCopies::addressOnlyBookmarks_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("stays");
    QTest::newRow("a live bookmark's address") << "https://kept.example/" << false;
    // The live address is the start of this one; the characters after it belong to the
    // neighbouring column and do not make a new address.
    QTest::newRow("a live address run on into the next column")
        << "https://kept.example/cF93C0D98-2883" << false;
    // The address is looked for among carved bookmarks too, provided they say more, here by having
    // a title.
    QTest::newRow("a carved bookmark's address") << "https://gone.example/page" << false;
    // The match may lie in the middle: the address is the end of the "Nested" bookmark's address,
    // after "to=".
    QTest::newRow("a redirect's target inside a live address")
        << "https://inner.example/p" << false;
    QTest::newRow("an address of its own") << "https://lost.example/" << true;
}

void TestStaleCopies::addressOnlyBookmarks()
{
    QFETCH(QString, address);
    QFETCH(bool, stays);
    AddBookmark(false, QStringLiteral("Kept"), QStringLiteral("https://kept.example/"));
    AddBookmark(false, QStringLiteral("Nested"),
                QStringLiteral("https://redirect.example/?to=https://inner.example/p"));
    AddBookmark(true, QStringLiteral("Gone"), QStringLiteral("https://gone.example/page"));
    // Appended last, so that dropping it also puts the list's tail to the test.
    AddBookmark(true, QString(), address);
    DropStaleCarvedCopies();
    // The other three bookmarks have titles, so this counts just the record under test and comes
    // to 0 or 1.
    int addressOnly = 0;
    for (const StructBookmark* bookmark = gBookmarkList; bookmark; bookmark = bookmark->next)
        addressOnly += bookmark->title.isEmpty() ? 1 : 0;
    QCOMPARE(addressOnly, stays ? 1 : 0);
    // If the record went, the tail must be a titled bookmark again and not the removed node.
    QCOMPARE(gBookmarkListTail->title.isEmpty(), stays);
}

// A deleted conversation that loses its last message to the pass is removed, while one that had
// none to begin with stays. All three share a handleRowId, so the cut message can be matched to
// the live conversation.
void TestStaleCopies::emptiedDeletedConversationGoes()
{
    StructMessage message;
    message.text = QStringLiteral("See you at eight");
    message.date = QStringLiteral("01-02-2016 10:00:00");
    StructConversation* live = AppendNode(gChatList, gChatListTail);
    live->handleRowId = 3;
    live->messages.append(message);
    StructConversation* copy = AppendNode(gChatList, gChatListTail);
    copy->handleRowId = 3;
    copy->DeletedFlag = true;
    StructMessage cut = message;
    // Nine characters of the live text with the same date, enough to count as a cut copy.
    cut.text = QStringLiteral("See you a");
    copy->messages.append(cut);
    StructConversation* unknown = AppendNode(gChatList, gChatListTail);
    unknown->handleRowId = 3;
    unknown->DeletedFlag = true; // from the chat index: no messages, stays
    QCOMPARE(DropStaleCarvedCopies().value(QStringLiteral("message")).dropped, 1);
    // The removed node was in the middle: its neighbours must be joined and both ends of the list
    // stay where they were.
    QCOMPARE(gChatList, live);
    QCOMPARE(live->next, unknown);
    QCOMPARE(gChatListTail, unknown);
}

// Parts written "type:text", one per entry.
void AddNoteBody(bool deleted, const QStringList& parts, bool damaged = false)
{
    ZNOTEIOS9* note = AppendNode(gNoteDataIOS9List, gNoteDataIOS9ListTail);
    note->DeletedFlag = deleted;
    note->bodyDamaged = damaged;
    for (const QString& written : parts) {
        // The reference is filled before the next part is added, since growing the container may
        // move its elements.
        StructNotePart& part = note->parts.emplace_back();
        part.partType = written.section(QLatin1Char(':'), 0, 0);
        // Takes all after the first colon, later colons included. ":VOKRFIImage" thus gives an
        // empty type and the text "VOKRFIImage".
        part.partText = written.section(QLatin1Char(':'), 1);
    }
}

// Bodies are compared part by part in order. The rows vary one thing at a time: a part without its
// type, a missing end, a different text, or a damaged stream.
void TestStaleCopies::noteBodies_data()
{
    QTest::addColumn<QStringList>("live");
    QTest::addColumn<QStringList>("carved");
    QTest::addColumn<bool>("damaged"); // the carved body's stream
    QTest::addColumn<bool>("dropped");
    const QStringList live = {"Text:Groceries", "Image:C15521B1-B3DC-A50A-9DAA-37E51B591D75",
                              "Text:bread and jam"};
    QTest::newRow("equal copy") << live << live << false << true;
    // The part with an empty type stands in for the live image although its text is not the
    // image's name; the texts on both sides of it agree.
    QTest::newRow("attachment without its name")
        << live << QStringList{"Text:Groceries", ":VOKRFIImage", "Text:bread and jam"} << false
        << true;
    // The carved body ends after two of the three parts; missing parts at the end are no
    // difference.
    QTest::newRow("cut after the attachment")
        << live << QStringList{"Text:Groceries", ":VOKRFIImage"} << false << true;
    QTest::newRow("other text: an older version")
        << live << QStringList{"Text:Groceries", ":VOKRFIImage", "Text:milk"} << false << false;
    // A part that has the type "Text" cannot stand in for an image, so "eggs" is new content.
    QTest::newRow("text where the attachment was")
        << live << QStringList{"Text:Groceries", "Text:eggs", "Text:bread and jam"} << false
        << false;
    // "bread@" is not a start of "bread and jam", but in a damaged stream the end of the last text
    // is not relied on, and "bread" does match.
    QTest::newRow("damaged stream, last text ending in a wrong byte")
        << live << QStringList{"Text:Groceries", ":VOKRFIImage", "Text:bread@"} << true << true;
    // Damage excuses the last text only; "eggs" before it still keeps the body.
    QTest::newRow("damaged stream, other text before the last")
        << live << QStringList{"Text:Groceries", "Text:eggs", "Text:bread@"} << true << false;
    // Here the last text is also the only one, so no earlier text vouches for the body, and
    // "Groceries list" against "Groceries" keeps it.
    QTest::newRow("damaged stream, first text alone differs")
        << live << QStringList{"Text:Groceries list"} << true << false;
    const QStringList pictureFirst = {"Image:C15521B1", "Text:Groceries"};
    QTest::newRow("picture first, without its name")
        << pictureFirst << QStringList{":VOKRFIImage", "Text:Groceries"} << false << true;
    QTest::newRow("picture first, other text")
        << pictureFirst << QStringList{":VOKRFIImage", "Text:bread"} << false << false;
    // The text exists in the live body, but at the second place; parts are matched by position, so
    // it does not count as a copy.
    QTest::newRow("text where the first picture was")
        << pictureFirst << QStringList{"Text:Groceries"} << false << false;
    // Types compare without regard to letter case, and the shorter image name "C15521B1", a start
    // of the live one, is no obstacle.
    QTest::newRow("type in another letter case")
        << live << QStringList{"text:Groceries", "image:C15521B1", "TEXT:bread and jam"} << false
        << true;
}

void TestStaleCopies::noteBodies()
{
    QFETCH(QStringList, live);
    QFETCH(QStringList, carved);
    QFETCH(bool, damaged);
    QFETCH(bool, dropped);
    AddNoteBody(false, live);
    AddNoteBody(true, carved, damaged);
    // The count is filed under the table's name, which differs from the name of the list it
    // describes.
    QCOMPARE(DropStaleCarvedCopies().value(QStringLiteral("ZICNOTEDATA")).dropped, dropped ? 1 : 0);
    QCOMPARE(gNoteDataIOS9List->next == nullptr, dropped);
}

// A message written as "field=value" pairs over a base message.
StructMessage MessageWith(const StructMessage& base, const QStringList& changes)
{
    // Starts from a full copy, so a row has to name only the fields in which the carved message
    // differs.
    StructMessage message = base;
    for (const QString& change : changes) {
        const QString field = change.section(QLatin1Char('='), 0, 0);
        // "date=" gives an empty value and so blanks the field. A field name not handled below
        // changes nothing, and a misspelt one would leave the message equal to the live one.
        const QString value = change.section(QLatin1Char('='), 1);
        if (field == QLatin1String("guid"))
            message.guid = value;
        else if (field == QLatin1String("text"))
            message.text = value;
        else if (field == QLatin1String("subject"))
            message.subject = value;
        else if (field == QLatin1String("date"))
            message.date = value;
        else if (field == QLatin1String("is_from_me"))
            message.is_from_me = value.toInt();
        else if (field == QLatin1String("is_delivered"))
            message.is_delivered = value.toInt();
        else if (field == QLatin1String("is_sent"))
            message.is_sent = value.toInt();
    }
    return message;
}

// With the same guid, text and direction, a carved message is an earlier state of the live one,
// and a blank field or another delivery state does not save it.
void TestStaleCopies::earlierMessageVersions_data()
{
    QTest::addColumn<QStringList>("carved"); // changes to the live message
    QTest::addColumn<bool>("dropped");
    QTest::newRow("blank date") << QStringList{"date="} << true;
    QTest::newRow("blank date, not yet delivered or sent")
        << QStringList{"date=", "is_delivered=0", "is_sent=0"} << true;
    QTest::newRow("blank subject") << QStringList{"subject="} << true;
    // Unlike a note, a message with a guid in common is the same message even when its date is a
    // minute off.
    QTest::newRow("another date: the message before it went out")
        << QStringList{"date=01-02-2016 09:59:00", "is_delivered=0"} << true;
    // A blank subject may be filled in later, but a different one is content found nowhere else,
    // so the message stays.
    QTest::newRow("another subject") << QStringList{"subject=Other plans"} << false;
    QTest::newRow("another text: an edited message") << QStringList{"date=", "text=Later"} << false;
    QTest::newRow("other direction") << QStringList{"date=", "is_from_me=0"} << false;
    QTest::newRow("another guid") << QStringList{"date=",
                                                 "guid=9F8E7D6C-5B4A-3928-1706-F5E4D3C2B1A0"}
                                  << false;
    // Without a guid nothing ties the two together, and a blank date is then a real difference.
    QTest::newRow("no guid on either side") << QStringList{"date=", "guid="} << false;
}

void TestStaleCopies::earlierMessageVersions()
{
    QFETCH(QStringList, carved);
    QFETCH(bool, dropped);
    StructMessage live;
    live.guid = QStringLiteral("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");
    live.text = QStringLiteral("On my way");
    live.subject = QStringLiteral("Plans");
    live.date = QStringLiteral("01-02-2016 10:00:00");
    live.is_from_me = 1;
    live.is_delivered = 1;
    live.is_sent = 1;
    // Looks for the whole entry "guid=", so the row that sets another guid does not match. The
    // live guid has to be blanked too, or the row would test a guid missing on one side only.
    if (carved.contains(QStringLiteral("guid=")))
        live.guid = Utf8Text();
    StructConversation* chat = AppendNode(gChatList, gChatListTail);
    chat->handleRowId = 4;
    chat->messages.append(live);
    StructConversation* copies = AppendNode(gChatList, gChatListTail);
    copies->handleRowId = 4;
    copies->DeletedFlag = true;
    // Built from the live message after its guid was settled, so the two differ in the row's
    // changes alone.
    copies->messages.append(MessageWith(live, carved));
    QCOMPARE(DropStaleCarvedCopies().value(QStringLiteral("message")).dropped, dropped ? 1 : 0);
    // The carved conversation held just this message and must go along with it.
    QCOMPARE(gChatList->next == nullptr, dropped);
    QCOMPARE(chat->messages.size(), 1);
}

// The engine leaves a message's first version in free space when the row
// grows: a sent message written before it had a date and was delivered. The
// carver finds it with a blank date; it is that live message, not a deleted
// one, while a message really deleted beside it stays.
void TestStaleCopies::earlierMessageVersionsInAFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sms.db"));
    {
        // The inner block ends the fixture's life before the same file is opened for reading.
        SqliteFixture db(path, 4096);
        // With secure_delete on, SQLite overwrites deleted content with zeros and there would be
        // nothing to carve.
        QVERIFY(db.Exec(QStringLiteral("PRAGMA secure_delete=OFF;") + MessagesTables()));
        // The first message is written without a date, then the update adds a date and two account
        // texts, so the row outgrows its place and its old bytes are left behind. The second
        // message is deleted outright and has to be reported.
        QVERIFY(db.Exec(QStringLiteral(
            "INSERT INTO handle (id, service) VALUES ('+15550000001', 'SMS');"
            "INSERT INTO message (guid, text, handle_id, service, is_from_me) VALUES "
            "('0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9', 'On my way, see you at the station', 1, "
            "'SMS', 1);"
            "INSERT INTO message (guid, text, handle_id, service, date, is_delivered) VALUES "
            "('1B2C3D4E-5F60-7182-93A4-B5C6D7E8F90A', 'Running late, start without me', 1, "
            "'SMS', 473385600, 1);"
            "UPDATE message SET date = 473385700, date_delivered = 473385710, is_delivered = 1, "
            "is_sent = 1, is_finished = 1, account = 'p:+15550000009', "
            "account_guid = 'F0E1D2C3-B4A5-9687-7869-5A4B3C2D1E0F' WHERE ROWID = 1;"
            "DELETE FROM message WHERE ROWID = 2;")));
    }
    QVERIFY(gDatabaseFile.Open(path));
    ReadOpenMessagesDatabase();
    // The pass is not called in this test: the message's first version must already be absent from
    // these texts.
    const MessageTexts texts = ListedMessageTexts();
    QCOMPARE(texts.live, QStringList{QStringLiteral("On my way, see you at the station")});
    QCOMPARE(texts.deleted, QStringList{QStringLiteral("Running late, start without me")});
}

// When a table's root leaf splits, its page becomes an interior page whose
// few cells (a child page and a key each) are written at the page's end, over
// the last bytes of the leaf's last row; the rest of the leaf stays in the
// page's free space. A real messages database (real/imessage_chat.db, see
// real/NOTICE) and the generated backup of a newer device both keep such a
// leaf. A carved copy of a live message never takes a value from the
// interior cells: its date is the live message's or none. After the stale
// pass only the messages really deleted are left.
void TestStaleCopies::carvedCopiesKeepTheirOwnDates_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("deletedTexts");
    // No deleted texts are expected, so each message carved from this file has to be recognised as
    // a copy. The path depends on an environment variable; without it the open fails and prints
    // the path.
    QTest::newRow("real messages database")
        << qEnvironmentVariable("KESTRUNE_SOURCE_DIR") +
               QStringLiteral("/tests/dbreader/real/imessage_chat.db")
        << QStringList();
    QStringList deletedArchives;
    // The texts must match to the character, trailing blank included: number 0 ends in the blank
    // with no "x" after it, number 3 has 60 of them.
    for (int i = 0; i < 4; ++i)
        deletedArchives << QStringLiteral("Deleted, archive only %1 ").arg(i) +
                               QString(20 * i, QLatin1Char('x'));
    QTest::newRow("generated messages database of a newer device")
        << qEnvironmentVariable("KESTRUNE_BINARY_DIR") +
               QStringLiteral("/testdata/newer/3d0d7e5fb2ce288813306e4d4636395e047a3d28")
        << deletedArchives;
}

void TestStaleCopies::carvedCopiesKeepTheirOwnDates()
{
    QFETCH(QString, path);
    QFETCH(QStringList, deletedTexts);
    QVERIFY2(gDatabaseFile.Open(path), qPrintable(path));
    DatabaseReader reader;
    reader.WalkDatabaseFile(1);
    // The lists are read only after the file is closed, so their texts must not depend on the
    // reader keeping it open.
    gDatabaseFile.Close();
    // Live dates by guid, gathered in a first walk because a carved conversation may come before
    // the live one in the list.
    QHash<QString, QString> liveDates;
    for (const StructConversation* chat = gChatList; chat != nullptr; chat = chat->next) {
        if (!chat->DeletedFlag) {
            for (const StructMessage& message : chat->messages)
                liveDates.insert(message.guid, message.date);
        }
    }
    // Without live messages the date check below would pass for any carved record and prove
    // nothing.
    QVERIFY(!liveDates.isEmpty());
    for (const StructConversation* chat = gChatList; chat != nullptr; chat = chat->next) {
        if (!chat->DeletedFlag)
            continue;
        for (const StructMessage& message : chat->messages) {
            const QString guid = message.guid;
            const QString date = message.date;
            // A guid unknown among live messages belongs to a deleted one and may have any date.
            // For a known guid the date must be blank or equal; another value would have come from
            // bytes that are not the record's own.
            QVERIFY2(!liveDates.contains(guid) || date.isEmpty() || date == liveDates.value(guid),
                     qPrintable(guid + QStringLiteral(": ") + date));
        }
    }
    // Must come after the date check, since it removes the very copies that check looks at.
    DropStaleCarvedCopies();
    QStringList deleted = ListedMessageTexts().deleted;
    // Both sides are sorted because the order in which records are carved is not part of what is
    // tested.
    deleted.sort();
    deletedTexts.sort();
    QCOMPARE(deleted, deletedTexts);
}

// Runs the tests without a GUI application, so no display is needed. The moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStaleCopies)
#include "tst_stalecopies.moc"
