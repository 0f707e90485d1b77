// The preview pane on hand-made records: the contact cards, the message and
// WhatsApp transcripts (hostile texts, marks, attachments, group events, a
// long conversation written in steps), the note sheets of both stores and the
// reminder and event sheets.
#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "dbreader/BackupFileName.h"
#include "dbreader/ResultLists.h"
#include "dbreader/ResultListsGeneration.h"
#include "platform/FakeDeviceBackend.h"
#include "platform/Quandrel.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/NoteBodyFormatting.h"
#include "results/PreviewDocument.h"
#include "results/RecordPreview.h"
#include "results/ResultWindowFixture.h"
#include "results/ResultsState.h"
#include "scan/state/ScanResultState.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The format of the first fragment holding `text`.
QTextCharFormat FormatOf(const QTextEdit* pane, const QString& text)
{
    // A fragment is a run of text in one format, so a text that crosses a change of format is not
    // found. When nothing matches, the result is an empty format, whose colour reads as black and
    // whose point size is 0.
    for (QTextBlock block = pane->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
        }
    }
    return {};
}

QColor ColourOf(const QTextEdit* pane, const QString& text)
{
    return FormatOf(pane, text).foreground().color();
}

// The alignment of the paragraph holding `text`.
Qt::Alignment AlignmentOf(const QTextEdit* pane, const QString& text)
{
    for (QTextBlock block = pane->document()->begin(); block.isValid(); block = block.next()) {
        // The mask drops the vertical bits, so the result can be compared directly with a value
        // such as Qt::AlignLeft. A text that is not found gives no flag at all, which equals none
        // of them.
        if (block.text().contains(text))
            return block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    }
    return {};
}

// Sets only what most transcript tests need; a subject, an attachment or a row id is added by the
// caller. A message with `fromMe` 1 and `sent` 0 is one that did not go out and gets a mark in the
// transcript.
StructMessage Message(const QString& text, int fromMe, int sent, const QString& date)
{
    StructMessage message;
    message.text = text;
    message.is_from_me = fromMe;
    message.is_sent = sent;
    message.date = date;
    return message;
}

// Appends a message to gWAMessageList and to the chat.
ZWAMESSAGE* AddWhatsApp(StructWhatsAppChat* chat, int type, int fromMe, const QString& text,
                        int eventType = 0, int member = 0)
{
    ZWAMESSAGE* message = AppendNode(gWAMessageList, gWAMessageListTail);
    // The chat's entry points to the same node that the global list holds, so a change made
    // through the returned pointer is seen from both. The entry starts without media texts, and
    // LastMedia adds them where a test needs them.
    chat->messages.push_back(WhatsAppChatMessage{message, nullptr});
    message->ZMESSAGETYPE = type;
    message->ZISFROMME = fromMe;
    message->ZTEXT = text;
    message->ZGROUPEVENTTYPE = eventType;
    message->ZGROUPMEMBER = member;
    message->ZMESSAGEDATE = QStringLiteral("01-02-2016 10:00:00");
    return message;
}

// The media texts of the chat's last message.
WhatsAppMedia& LastMedia(StructWhatsAppChat* chat)
{
    // The reference is to the pointer inside the message, so media texts made here stay with it
    // and a second call adds to the same ones. The chat must already have a message, since back()
    // on an empty container is undefined.
    std::unique_ptr<WhatsAppMedia>& media = chat->messages.back().media;
    if (!media)
        media = std::make_unique<WhatsAppMedia>();
    return *media;
}

} // namespace

// The tests follow one path: put records into the global lists, raise gResultListsGeneration, fill
// a record list, preview one of its rows and read the document in textEditPreview. Qt Test calls
// init and cleanup around each test and each of its data rows, so every run gets a window of its
// own. QObject has to stay the first base class for moc.
class TestRecordPreview : public QObject, private ResultWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void contactCards_data();
    void contactCards();
    void linkedPersonsOnCard_data();
    void linkedPersonsOnCard();
    void messageTranscript();
    void messageTitleFromHandles();
    void longTranscriptInSteps();
    void whatsAppTranscript_data();
    void whatsAppTranscript();
    void noteSheets_data();
    void noteSheets();
    void reminderAndEventSheets();
    void partlyRecoveredRecords_data();
    void partlyRecoveredRecords();
    void longTextCut();
    void rowsWithoutPreview();

private:
    // Shows only `category`'s list, previews its row `index` and waits for
    // the whole document.
    QTextEdit* Preview(const QString& category, int index);
    QTreeWidgetItem* RowWith(const QString& category, int column, const QString& text,
                             const QString& marker = QString());
};

void TestRecordPreview::initTestCase()
{
    StartFixture();
}

void TestRecordPreview::init()
{
    OpenWindow();
    // The scan's backup folder is the work folder, so a picture that a test saves there under its
    // backup file name can be found by the preview.
    gScanBackupFolder = workFolder.path();
}

void TestRecordPreview::cleanup()
{
    CloseWindow();
}

QTextEdit* TestRecordPreview::Preview(const QString& category, int index)
{
    QTreeWidget* shown = window->RecordListOf(category);
    // A list that already has rows is left alone: tests that filled it themselves hold row
    // pointers and indexes that a new fill would make useless.
    if (shown->topLevelItemCount() == 0)
        window->FillRecordList(category);
    // Exactly one record list may be visible, because the preview also depends on which list is on
    // display, as rowsWithoutPreview shows.
    for (QTreeWidget* list :
         {window->treeWidgetContacts, window->treeWidgetCalendar, window->treeWidgetNotes,
          window->treeWidgetReminders, window->treeWidgetSafariBookmarks,
          window->treeWidgetVoiceMemos, window->treeWidgetCallHistory, window->treeWidgetMessages,
          window->treeWidgetWhatsApp})
        list->setVisible(list == shown);
    window->ShowRecordPreview(shown->topLevelItem(index), 1);
    // On failure the macro returns without a value, which a function returning a pointer does not
    // allow, so it sits in a lambda. A document not finished after 20 seconds is recorded as a
    // failure, but the pane is still returned.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!RecordPreviewRun::Running(window->textEditPreview), 20000); }();
    return window->textEditPreview;
}

// Gives the first row whose `column` reads exactly `text`, or null if there is none. An empty
// marker accepts live and deleted rows alike; callers pass "Y" or "N" to choose between two rows
// with the same text.
QTreeWidgetItem* TestRecordPreview::RowWith(const QString& category, int column,
                                            const QString& text, const QString& marker)
{
    QTreeWidget* list = window->RecordListOf(category);
    for (int index = 0; index < list->topLevelItemCount(); ++index) {
        const QTreeWidgetItem* row = list->topLevelItem(index);
        if (row->text(column) == text && (marker.isEmpty() || row->text(0) == marker))
            return list->topLevelItem(index);
    }
    return nullptr;
}

// Each row names one contact of the set built in contactCards, with the texts its card must and
// must not contain. The first of `lines` is the card's heading, and its colour and size are
// checked too.
void TestRecordPreview::contactCards_data()
{
    QTest::addColumn<QString>("rowName");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("absent");
    // Two persons share row id 5, one live and one deleted. This live card may show only the live
    // number +15551230001 of that owner, and markup in a note appears as plain text.
    QTest::newRow("named contact with nickname")
        << "Robert Smith" << false
        << QStringList{"Robert Smith(Bob)", "Kana   Engineer R&D Acme ",
                       "Note      Likes <b>tea</b>", "      +15551230001"}
        << QStringList{"Home      -", "+15559990000"};
    QTest::newRow("deleted copy of the same number is its own")
        << "Lost Person" << true << QStringList{"Lost Person", "      +15559990000"}
        << QStringList{"Robert Smith", "+15551230001"};
    // With no number or address the card shows its labels with a dash. Robert's card, which has a
    // number, must not show the "Home" one.
    QTest::newRow("person without any field")
        << "Plain Jane" << false
        << QStringList{"Plain Jane", "      ", "Mobile      -", "Home      -"} << QStringList{};
    // The owner 9 of this number has no person record, so the value gets a deleted row of its own
    // under the name "unknown".
    QTest::newRow("orphan values")
        << "unknown" << true << QStringList{"unknown", "      +15550000777"}
        << QStringList{"Mobile      -"};
    // This person has no row id and one number has owner 0. The two must not be joined, or every
    // carved value without an owner would land on such a card.
    QTest::newRow("carved without row id")
        << "Zero Row" << true << QStringList{"Zero Row", "Nurse"} << QStringList{"+15550000777"};
}

void TestRecordPreview::contactCards()
{
    QFETCH(QString, rowName);
    QFETCH(bool, deleted);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);

    ABPerson* robert = AppendNode(gABPersonList, gABPersonListTail);
    robert->ROWID = 5;
    robert->first = QStringLiteral("Robert");
    robert->last = QStringLiteral("Smith");
    robert->nickname = QStringLiteral("Bob");
    robert->FirstPhonetic = QStringLiteral("Kana");
    robert->jobtitle = QStringLiteral("Engineer");
    robert->Department = QStringLiteral("R&D");
    robert->Organization = QStringLiteral("Acme");
    robert->Note = QStringLiteral("Likes <b>tea</b>");
    robert->recordNumber = 1;
    // Same row id as the person above but deleted, so the id alone cannot tell whose number is
    // whose.
    ABPerson* lost = AppendNode(gABPersonList, gABPersonListTail);
    lost->ROWID = 5;
    lost->first = QStringLiteral("Lost");
    lost->last = QStringLiteral("Person");
    lost->DeletedFlag = true;
    lost->recordNumber = 2;
    ABPerson* jane = AppendNode(gABPersonList, gABPersonListTail);
    jane->ROWID = 6;
    jane->first = QStringLiteral("Plain");
    jane->last = QStringLiteral("Jane");
    jane->recordNumber = 3;
    ABPerson* zero = AppendNode(gABPersonList, gABPersonListTail);
    zero->first = QStringLiteral("Zero");
    zero->last = QStringLiteral("Row");
    zero->jobtitle = QStringLiteral("Nurse");
    zero->DeletedFlag = true;
    zero->recordNumber = 4;
    // The four numbers have the same property and label and differ in owner and deleted flag,
    // which decide the card they belong to. Their serial numbers 5 to 8 go on after the four
    // persons.
    const struct
    {
        int owner;
        const char* value;
        bool deleted;
        int serial;
    } values[] = {{5, "+15551230001", false, 5},
                  {5, "+15559990000", true, 6},
                  {9, "+15550000777", true, 7},
                  {0, "+15550000777", true, 8}};
    for (const auto& entry : values) {
        ABMultiValueData* value = AppendNode(gABMultiValueList, gABMultiValueListTail);
        value->record_id = entry.owner;
        value->property = 3;
        value->label = 0;
        value->value = QString::fromLatin1(entry.value);
        value->DeletedFlag = entry.deleted;
        value->recordNumber = entry.serial;
    }
    // Each test that changes the record lists raises this counter after its last change and before
    // anything is filled or previewed from them.
    ++gResultListsGeneration;

    window->FillRecordList(QStringLiteral("Contacts"));
    QTreeWidgetItem* row = RowWith(QStringLiteral("Contacts"), 1, rowName, deleted ? "Y" : "N");
    QVERIFY2(row, qPrintable(rowName));
    QCOMPARE(row->text(0), QString(deleted ? "Y" : "N"));
    // The list sorts its rows, so the index is asked for after the fill and cannot be told from
    // the order in which the records were added.
    const int index = window->treeWidgetContacts->indexOfTopLevelItem(row);
    QTextEdit* pane = Preview(QStringLiteral("Contacts"), index);
    const QString text = DocumentText(pane);
    for (const QString& line : lines)
        QVERIFY2(text.split(u'\n').contains(line) || text.contains(line),
                 qPrintable(line + " in:\n" + text));
    for (const QString& line : absent)
        QVERIFY2(!text.contains(line), qPrintable(line + " in:\n" + text));
    // The heading of a deleted contact is red, otherwise black. A heading that is missing would
    // also read as black, so its presence is checked in the loop above first.
    QCOMPARE(ColourOf(pane, lines.first()), deleted ? QColor(Qt::red) : QColor(Qt::black));
    QCOMPARE(FormatOf(pane, lines.first()).fontPointSize(), 12.0);
    const QStringList images = ImageNames(pane);
    QCOMPARE(MissingIcons(pane), QStringList());
    QCOMPARE(images, QStringList{":/images/ContactFace.png"});
    // The pane is for looking only: its text can be neither selected nor edited, and no link in it
    // can be followed.
    QCOMPARE(pane->textInteractionFlags(), Qt::NoTextInteraction);
    // The preview may leave nothing behind in this global list, or the next card would start with
    // entries of this one.
    QVERIFY(gContactDetails.isEmpty());
}

void TestRecordPreview::linkedPersonsOnCard_data()
{
    QTest::addColumn<QString>("rowName");
    QTest::addColumn<QStringList>("ordered");
    QTest::addColumn<QStringList>("absent");
    // Field rows come in key order: every "Birthday" row, then every "Note".
    QTest::newRow("preferred card: its own, then each linked card's other values")
        << "Linda Linked"
        << QStringList{"Birthday      May 1", "Birthday      June 2", "Note      preferred card",
                       "Note      work card", "Note      home card"}
        << QStringList{"Note      home card\n\nNote      home card"};
    // Being linked is not enough. This card has the same link 77 but is not the preferred one, so
    // it shows nothing of the other three.
    QTest::newRow("card that is not the preferred one: its own values only")
        << "Linda Work" << QStringList{"Birthday      June 2", "Note      work card"}
        << QStringList{"preferred card", "May 1", "home card"};
    // Two persons here have the link 255 and one of them is preferred, yet nothing crosses over:
    // that number does not join cards.
    QTest::newRow("preferred card with link 255: no linked values")
        << "Solo Card" << QStringList{"Note      solo"}
        << QStringList{"work card", "June 2", "Link_Contact"};
}

// A linked person's card also shows the notes and birthdays of the persons
// linked to it, each distinct value once, after its own.
void TestRecordPreview::linkedPersonsOnCard()
{
    QFETCH(QString, rowName);
    QFETCH(QStringList, ordered);
    QFETCH(QStringList, absent);

    // For link 77 the preferred card meets the notes "work card", "home card" and "home card" and
    // the birthdays "June 2", "June 2" and "May 1" on the other three. With its own values and
    // without repeats that makes three notes and two birthdays.
    const struct
    {
        int rowId;
        const char* first;
        const char* last;
        int link;
        int preferredName;
        const char* note;
        const char* birthday;
    } persons[] = {{20, "Linda", "Linked", 77, 1, "preferred card", "May 1"},
                   {21, "Linda", "Work", 77, 0, "work card", "June 2"},
                   // A second linked card repeats the birthday and adds a note.
                   {22, "Linda", "Home", 77, 0, "home card", "June 2"},
                   {23, "Linda", "Again", 77, 0, "home card", "May 1"},
                   {24, "Solo", "Card", 255, 1, "solo", ""},
                   {25, "Other", "Solo", 255, 0, "work card", "June 2"}};
    int serial = 1;
    for (const auto& entry : persons) {
        ABPerson* person = AppendNode(gABPersonList, gABPersonListTail);
        person->ROWID = entry.rowId;
        person->first = QString::fromLatin1(entry.first);
        person->last = QString::fromLatin1(entry.last);
        person->PersonLink = entry.link;
        person->IsPreferredName = entry.preferredName;
        person->Note = QString::fromLatin1(entry.note);
        person->Birthday = QString::fromLatin1(entry.birthday);
        person->recordNumber = serial++;
    }
    ++gResultListsGeneration;

    window->FillRecordList(QStringLiteral("Contacts"));
    QTreeWidgetItem* row = RowWith(QStringLiteral("Contacts"), 1, rowName, "N");
    QVERIFY2(row, qPrintable(rowName));
    const int index = window->treeWidgetContacts->indexOfTopLevelItem(row);
    const QString text = DocumentText(Preview(QStringLiteral("Contacts"), index));
    // The helper names the first expected line that does not follow the one before it; an empty
    // answer means that all were found in order.
    const QString outOfOrder = FirstLineOutOfOrder(text, ordered);
    QVERIFY2(outOfOrder.isEmpty(), qPrintable(outOfOrder + " in order in:\n" + text));
    for (const QString& line : absent)
        QVERIFY2(!text.contains(line), qPrintable(line + " in:\n" + text));
    // Counting the labels catches a value shown twice, which a search for single lines would miss.
    // For the solo card the number is 0, so an empty birthday must not produce a row.
    QCOMPARE(text.count(QStringLiteral("Birthday      ")),
             ordered.filter(QStringLiteral("Birthday      ")).size());
    QCOMPARE(text.count(QStringLiteral("Note      ")),
             ordered.filter(QStringLiteral("Note      ")).size());
    QVERIFY(gContactDetails.isEmpty());
}

void TestRecordPreview::messageTranscript()
{
    // In a backup a file is stored under a name worked out from its domain path. The picture is
    // saved under that name so that the path given to the message leads to it.
    const QString picture = BackupFileName(QStringLiteral("MediaDomain-Library/SMS/a/IMG_1.JPG"));
    QImage(40, 30, QImage::Format_RGB32).save(workFolder.filePath(picture), "JPG");

    StructConversation* chat = AppendNode(gChatList, gChatListTail);
    chat->handleRowId = 3;
    chat->identifier = QStringLiteral("+15551230001");
    chat->recordNumber = 1;
    // The texts that look like markup must come out letter by letter, neither run nor loaded. The
    // third message is from the owner but did not go out, and the forty letters without a blank
    // test the line break.
    chat->messages = {
        Message(QStringLiteral("<script>alert(1)</script>"), 0, 0, QStringLiteral("d1")),
        Message(QStringLiteral("<img src=file:///etc/passwd>"), 1, 1, QStringLiteral("d2")),
        Message(QStringLiteral("not out"), 1, 0, QStringLiteral("d3")),
        Message(QString(QStringLiteral("y").repeated(40)), 0, 1, QStringLiteral("d4")),
    };
    chat->messages[3].subject = QStringLiteral("Plans");
    // The text is only the object replacement character, which marks the place of an attachment.
    // Row id 70 links the message to the attachment record added further down.
    StructMessage photo = Message(QString(QChar(0xFFFC)), 0, 1, QStringLiteral("d5"));
    photo.ROWID = 70;
    photo.hasAttachment = true;
    photo.attachmentDomainPath = QStringLiteral("MediaDomain-Library/SMS/a/IMG_1.JPG");
    chat->messages.append(photo);
    // These messages have no text and no attachment record, so only the ending can choose the
    // icon: video, contact card, audio and, for the .txt file, the one for unknown types. The
    // capital letters in "clip.MOV" must not matter.
    for (const char* name : {"clip.MOV", "card.vcf", "memo.m4a", "notes.txt"}) {
        StructMessage file = Message(QString(), 1, 1, QStringLiteral("d6"));
        file.hasAttachment = true;
        file.attachmentDomainPath = QStringLiteral("MediaDomain-Library/SMS/b/") + name;
        chat->messages.append(file);
    }
    StructAttachment* attachment = AppendNode(gAttachmentList, gAttachmentListTail);
    attachment->message_id = 70;
    attachment->filePath = workFolder.filePath(picture);
    ++gResultListsGeneration;

    QTextEdit* pane = Preview(QStringLiteral("Messages"), 0);
    const QString text = DocumentText(pane);
    QVERIFY2(text.contains(QStringLiteral("------- Messages -------")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("<script>alert(1)</script>")));
    QVERIFY(text.contains(QStringLiteral("<img src=file:///etc/passwd>")));
    // The subject stands on a line of its own before the text, and the 40 letters are broken after
    // 30, leaving 10 for the next line.
    QVERIFY(text.contains(QStringLiteral("Plans \n") + QStringLiteral("y").repeated(30) +
                          QStringLiteral("\n") + QStringLiteral("y").repeated(10)));
    QVERIFY(text.contains(QStringLiteral(" IMG_1.JPG")));
    // Messages from the owner are green and received ones black.
    QCOMPARE(ColourOf(pane, QStringLiteral("<img src")), QColor(Qt::green));
    QCOMPARE(ColourOf(pane, QStringLiteral("<script>")), QColor(Qt::black));
    QCOMPARE(FormatOf(pane, QStringLiteral("d1")).fontWeight(), int(QFont::Bold));
    // Only the sent message that did not go out is marked; the document
    // names the program's icons and the one picture the scan found.
    const QStringList images = ImageNames(pane);
    QCOMPARE(MissingIcons(pane), QStringList());
    QCOMPARE(images.count(QStringLiteral(":/images/142.png")), 1);
    QCOMPARE(images, (QStringList{":/images/142.png", workFolder.filePath(picture),
                                  ":/images/img_video.png", ":/images/img_vcf.png",
                                  ":/images/img_audio.png", ":/images/photoUnKnown.png"}));
}

void TestRecordPreview::messageTitleFromHandles()
{
    // The two conversations supply the identifiers of handles 11 and 12, here "+155500011" and
    // "+155500012". Nothing is known for handle 99, which the group also lists.
    for (int handle : {11, 12}) {
        StructConversation* member = AppendNode(gChatList, gChatListTail);
        member->handleRowId = handle;
        member->identifier = QStringLiteral("+1555000%1").arg(handle);
        member->recordNumber = handle;
    }
    StructConversation* group = AppendNode(gChatList, gChatListTail);
    group->chatName = QStringLiteral("chat42");
    group->handleIds = {11, 12, 99};
    group->recordNumber = 20;
    group->messages = {Message(QStringLiteral("hello all"), 0, 1, QStringLiteral("d"))};
    ++gResultListsGeneration;

    window->FillRecordList(QStringLiteral("Messages"));
    // Column 4 of the Messages list holds the serial number, which finds the group among the three
    // conversations however the rows are sorted.
    QTreeWidgetItem* row = RowWith(QStringLiteral("Messages"), 4, QStringLiteral("20"));
    QVERIFY(row);
    QTextEdit* pane =
        Preview(QStringLiteral("Messages"), window->treeWidgetMessages->indexOfTopLevelItem(row));
    // The title joins the identifiers that were found with commas and leaves the unknown handle
    // out. The name "chat42" is not used for it.
    QCOMPARE(DocumentText(pane).split(u'\n').value(2), QStringLiteral("+155500011, +155500012 "));
}

void TestRecordPreview::longTranscriptInSteps()
{
    StructConversation* chat = AppendNode(gChatList, gChatListTail);
    chat->handleRowId = 1;
    chat->identifier = QStringLiteral("+1");
    chat->recordNumber = 1;
    for (int index = 0; index < 1200; ++index)
        chat->messages.append(Message(QStringLiteral("line %1").arg(index), index % 2, 1, "d"));
    StructConversation* other = AppendNode(gChatList, gChatListTail);
    other->handleRowId = 2;
    other->identifier = QStringLiteral("+2");
    other->recordNumber = 2;
    other->messages = {Message(QStringLiteral("the other one"), 0, 1, "d")};
    ++gResultListsGeneration;

    window->FillRecordList(QStringLiteral("Messages"));
    QTreeWidget* list = window->treeWidgetMessages;
    // This test calls the preview itself to see the pane between two steps, so it has to put the
    // Messages list on display on its own.
    list->show();
    QTreeWidgetItem* first = RowWith(QStringLiteral("Messages"), 4, QStringLiteral("1"));
    QTreeWidgetItem* second = RowWith(QStringLiteral("Messages"), 4, QStringLiteral("2"));
    QTextEdit* pane = window->textEditPreview;

    // The first step is written at once, the rest on later turns. A step
    // ends after whole chunks of messages, at the latest after its most
    // messages; a slow machine ends it earlier, when its time is up.
    window->ShowRecordPreview(first, 1);
    // No event loop runs between the call and this line, so the text is exactly what the first
    // step wrote.
    QString text = DocumentText(pane);
    const QRegularExpressionMatch last =
        QRegularExpression(QStringLiteral("line (\\d+)$")).match(text);
    QVERIFY(last.hasMatch());
    const int written = last.captured(1).toInt() + 1;
    QVERIFY2(written % kPreviewMessagesPerChunk == 0 && written <= kPreviewMessagesPerStep,
             qPrintable(QString::number(written)));
    QVERIFY(!text.contains(QStringLiteral("line %1\n").arg(written)));
    // With 1200 messages the first step cannot be the last, so the run must still be open.
    QVERIFY(RecordPreviewRun::Running(pane));
    QTRY_VERIFY(!RecordPreviewRun::Running(pane));
    // Each message's date stands above its text, and the end shows that the later steps went on in
    // order to the last message.
    QVERIFY(DocumentText(pane).endsWith(QStringLiteral("line 1198\n\nd\n\nline 1199")));

    // A new preview ends the run of the first: nothing of it follows.
    window->ShowRecordPreview(first, 1);
    window->ShowRecordPreview(second, 1);
    QTRY_VERIFY(!RecordPreviewRun::Running(pane));
    // The short wait gives a step left over from the first preview the chance to run and be caught
    // by the checks below.
    QTest::qWait(50);
    text = DocumentText(pane);
    QVERIFY(text.contains(QStringLiteral("the other one")));
    QVERIFY(!text.contains(QStringLiteral("line ")));

    // So does a clear by anyone else (a scan start, going home).
    window->ShowRecordPreview(first, 1);
    // The pane is cleared directly, without telling the run, which has to notice this and stop by
    // itself.
    pane->clear();
    QTRY_VERIFY(!RecordPreviewRun::Running(pane));
    QVERIFY(!DocumentText(pane).contains(QStringLiteral("line 999")));
}

// Both cases use the same chat and messages, so each difference between the two documents comes
// from the chat's deleted flag.
void TestRecordPreview::whatsAppTranscript_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("live group chat") << false;
    QTest::newRow("deleted group chat") << true;
}

void TestRecordPreview::whatsAppTranscript()
{
    QFETCH(bool, deleted);
    StructWhatsAppChat* chat = AppendNode(gWhatsAppChatList, gWhatsAppChatListTail);
    chat->recordNumber = 1;
    chat->DeletedFlag = deleted;
    chat->ZPARTNERNAME = QStringLiteral("Family");
    ZWAGROUPMEMBER member;
    member.Z_PK = 4;
    member.ZCONTACTNAME = QStringLiteral("Anna");
    member.ZCONTACTABID = 1;
    member.memberNumber = QStringLiteral("+15551230001");
    chat->members = {member};
    ZWAGROUPMEMBER* listed = AppendNode(gWAGroupMemberList, gWAGroupMemberListTail);
    *listed = member;
    // Copying the whole struct also overwrites the link to the next node, and this node has to
    // stay the last of its list.
    listed->next = nullptr;

    AddWhatsApp(chat, 0, 1, QStringLiteral("sent text"));
    AddWhatsApp(chat, 1, 1, QString());
    LastMedia(chat).mediaPath =
        QStringLiteral("AppDomain-net.whatsapp.WhatsApp-Library/Media/x.thumb");
    LastMedia(chat).mediaTitle = QStringLiteral("my caption");
    // A cloud backup's media path is the downloaded file itself.
    const QString cloudPicture = workFolder.filePath(QStringLiteral("cloud.jpg"));
    QImage(10, 10, QImage::Format_RGB32).save(cloudPicture, "JPG");
    AddWhatsApp(chat, 2, 0, QString(), 0, 4);
    LastMedia(chat).mediaPath = cloudPicture;
    AddWhatsApp(chat, 0, 0, QStringLiteral("before any deleted"), 0, 4);
    // This message and the next have no text; what the transcript shows for them is the name in
    // their media texts.
    AddWhatsApp(chat, 4, 0, QString(), 0, 4);
    LastMedia(chat).mediaVCardName = QStringLiteral("Card Name");
    AddWhatsApp(chat, 5, 1, QString());
    LastMedia(chat).mediaVCardName = QStringLiteral("Harbour");
    AddWhatsApp(chat, 8, 0, QStringLiteral("report.pdf"), 0, 4);
    // Member 77 is not in the chat, so the sender can only be named by the push name carried in
    // the message.
    ZWAMESSAGE* pushed = AddWhatsApp(chat, 0, 0, QStringLiteral("from a stranger"), 0, 77);
    pushed->ZPUSHNAME = QStringLiteral("Stranger");
    AddWhatsApp(chat, 3, 0, QString(), 0, 4);
    LastMedia(chat).mediaTitle = QStringLiteral("voice");
    // From here on come the group events, type 6 with the event type as the next to last argument.
    // Member 4 is Anna and member 0 stands for the owner, so the same event reads "Anna changed
    // the subject" and then "You changed the subject".
    AddWhatsApp(chat, 6, 0, QStringLiteral("Trip"), 1, 4);
    AddWhatsApp(chat, 6, 0, QStringLiteral("Trip"), 1, 0);
    // Three ways to name who joined: member 4 is known and gives "Anna joined" whatever the text
    // says, member 9 is unknown and the text is used, giving "+1666 joined", and member 0 without
    // a text gives "You joined".
    AddWhatsApp(chat, 6, 0, QStringLiteral("+1555"), 2, 4);
    AddWhatsApp(chat, 6, 0, QStringLiteral("+1666"), 2, 9);
    AddWhatsApp(chat, 6, 0, QString(), 2, 0);
    AddWhatsApp(chat, 6, 0, QString(), 3, 4);
    AddWhatsApp(chat, 6, 0, QString(), 3, 0);
    AddWhatsApp(chat, 6, 0, QString(), 7, 4);
    AddWhatsApp(chat, 6, 0, QStringLiteral("5"), 8, 0);
    AddWhatsApp(chat, 6, 0, QString(), 12, 4);
    AddWhatsApp(chat, 6, 0, QString(), 12, 0);
    // An event type without wording, a message type the transcript does not know and an ordinary
    // text that carries an event type must all be left out. The last would otherwise look like a
    // normal message.
    AddWhatsApp(chat, 6, 0, QStringLiteral("unknown event"), 5, 0);
    AddWhatsApp(chat, 7, 0, QStringLiteral("type seven"));
    AddWhatsApp(chat, 0, 0, QStringLiteral("text with an event type"), 2, 4);
    ++gResultListsGeneration;

    QTextEdit* pane = Preview(QStringLiteral("WhatsApp"), 0);
    const QString text = DocumentText(pane);
    for (const QString& line :
         {QStringLiteral("Family \nAnna(+15551230001)"), QStringLiteral("sent text"),
          QStringLiteral("my caption"), QStringLiteral("Card Name"), QStringLiteral("Harbour"),
          QStringLiteral("report.pdf"), QStringLiteral("Stranger"),
          QStringLiteral("Anna changed the subject to \"Trip\""),
          QStringLiteral("You changed the subject to \"Trip\""), QStringLiteral("Anna joined"),
          QStringLiteral("+1666 joined"), QStringLiteral("You joined"), QStringLiteral("Anna left"),
          QStringLiteral("You left"), QStringLiteral("Anna removed"),
          QStringLiteral("You Created a broadcast list  with 5 recipients"),
          QStringLiteral("Anna Created Group \"Family\""),
          QStringLiteral("You Created Group \"Family\"")})
        QVERIFY2(text.contains(line), qPrintable(line + " in:\n" + text));
    for (const QString& hidden : {QStringLiteral("unknown event"), QStringLiteral("type seven"),
                                  QStringLiteral("text with an event type")})
        QVERIFY2(!text.contains(hidden), qPrintable(hidden));

    // The deleted flag does not reach every colour: sent texts stay green and sender names blue in
    // both cases, while the title, received texts and event lines turn red.
    QCOMPARE(ColourOf(pane, QStringLiteral("sent text")), QColor(Qt::green));
    QCOMPARE(ColourOf(pane, QStringLiteral("Stranger")), QColor(Qt::blue));
    QCOMPARE(ColourOf(pane, QStringLiteral("Family")),
             deleted ? QColor(Qt::red) : QColor(Qt::black));
    QCOMPARE(ColourOf(pane, QStringLiteral("before any deleted")),
             deleted ? QColor(Qt::red) : QColor(Qt::black));
    QCOMPARE(ColourOf(pane, QStringLiteral("Anna joined")),
             deleted ? QColor(Qt::red) : QColor(Qt::black));
    QCOMPARE(AlignmentOf(pane, QStringLiteral("sent text")), Qt::AlignLeft);
    QCOMPARE(AlignmentOf(pane, QStringLiteral("Stranger")), Qt::AlignHCenter);

    const QStringList images = ImageNames(pane);
    QCOMPARE(MissingIcons(pane), QStringList());
    // The picture at the head of the document comes first, here the one for a group.
    QCOMPARE(images.first(), QStringLiteral(":/images/IconGroup.png"));
    // Sent and received messages both carry the bin in a deleted chat.
    QCOMPARE(images.count(QStringLiteral(":/images/thumbnail_deleted.png")), deleted ? 9 : 0);
    QVERIFY(images.contains(BackupReadFolder() + QLatin1Char('/') +
                            BackupFileName(QStringLiteral(
                                "AppDomain-net.whatsapp.WhatsApp-Library/Media/x.thumb"))) ||
            images.contains(QString()));
    QVERIFY(images.contains(cloudPicture));
    // The document may name no image beyond these: an empty name, the downloaded picture and the
    // program's own icons.
    for (const QString& name : images)
        QVERIFY2(name.isEmpty() || name == cloudPicture ||
                     name.startsWith(QLatin1String(":/images/")),
                 qPrintable(name));
}

void TestRecordPreview::noteSheets_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("paragraphs"); // the lines after "Note:"
    QTest::addColumn<int>("pictures");
    // Each div becomes a line that ends in a blank, an entity such as &amp; is decoded, and the
    // object tag turns into a picture between the lines.
    QTest::newRow("div paragraphs and a picture")
        << "<div>Shopping</div><div>milk &amp; eggs</div><object type=\"image/jpeg\" "
           "data=\"cid:PIC1\"></object><div>end</div>"
        << QStringList{"Shopping ", "milk & eggs ", "end "} << 1;
    // Escaped tags become visible text and are not read again as markup. "Image$0" and ":NL:" in a
    // note are the user's own words and must produce neither a picture nor a line break.
    QTest::newRow("escaped markup and a forged mark")
        << "<div>&lt;b&gt;bold&lt;/b&gt; Image$0 :NL: x</div>"
        << QStringList{"<b>bold</b> Image$0 :NL: x "} << 0;
    QTest::newRow("leading picture still shows its body")
        << "<object type=\"image/png\" data=\"cid:PIC1\"></object><div>after</div>"
        << QStringList{"after "} << 1;
}

void TestRecordPreview::noteSheets()
{
    QFETCH(QString, body);
    QFETCH(QStringList, paragraphs);
    QFETCH(int, pictures);
    // The picture is found through a chain: "cid:PIC1" in the body matches the attachment's
    // content id "pic1" without regard to case, its key 7 goes with "2Fp7", that entry gives this
    // domain path, and the path gives the file name in the work folder.
    const QString pictureName = QStringLiteral("HomeDomain-Library/Notes/2Fp7/pic.jpg");
    const QString pictureFile = workFolder.filePath(BackupFileName(pictureName));
    QImage(20, 20, QImage::Format_RGB32).save(pictureFile, "JPG");

    ZNOTE* note = AppendNode(gNoteList, gNoteListTail);
    note->Z_PK = 3;
    note->ZTITLE = QStringLiteral("List title");
    note->recordNumber = 1;
    // A carved, deleted body of the same owner before the live one: the live
    // note shows its live body only.
    ZNOTEBODY* deletedBody = AppendNode(gNoteBodyList, gNoteBodyListTail);
    deletedBody->ZOWNER = 3;
    deletedBody->ZCONTENT = QStringLiteral("<div>Bulk body 123</div>");
    deletedBody->DeletedFlag = true;
    deletedBody->recordNumber = 5;
    ZNOTEBODY* noteBody = AppendNode(gNoteBodyList, gNoteBodyListTail);
    noteBody->ZOWNER = 3;
    noteBody->ZCONTENT = body;
    noteBody->recordNumber = 2;
    ZNOTEATTACHMENT* attachment = AppendNode(gNoteAttachmentList, gNoteAttachmentListTail);
    attachment->Z_PK = 7;
    attachment->ZCONTENTID = QStringLiteral("pic1");
    gNoteAttachmentKeys = {{QStringLiteral("2Fp7"), pictureName}};

    ZNOTEIOS9* newer = AppendNode(gNoteDataIOS9List, gNoteDataIOS9ListTail);
    newer->noteText = QStringLiteral("Newer title");
    newer->recordNumber = 3;
    // The parts cover a text, a picture, a sound, a picture without identifier and a kind that
    // shows no image. Three image names are therefore expected in this order: the file, the audio
    // icon and an empty name.
    for (const auto& [type, content] :
         {std::pair{"Text", "first line"}, std::pair{"Image", "ABC-123"},
          std::pair{"Audio", "AUD-9"}, std::pair{"Image", ""}, std::pair{"Drawing", "x"}}) {
        StructNotePart& part = newer->parts.emplace_back();
        part.partType = QString::fromLatin1(type);
        part.partText = QString::fromLatin1(content);
    }
    StructNotesAttachmentIOS9 image;
    // The part asks for "ABC-123", so the match has to ignore both the case and the ending of the
    // file name.
    image.fileName = QStringLiteral("abc-123.jpeg");
    image.filePath = pictureFile;
    gNoteAttachmentsIOS9 = {image};
    ++gResultListsGeneration;

    window->FillRecordList(QStringLiteral("Notes"));
    // The old store's note.
    QTreeWidgetItem* row = RowWith(QStringLiteral("Notes"), 4, QStringLiteral("1"));
    QVERIFY(row);
    QTextEdit* pane =
        Preview(QStringLiteral("Notes"), window->treeWidgetNotes->indexOfTopLevelItem(row));
    QStringList lines = DocumentText(pane).split(u'\n');
    QCOMPARE(lines.first(), QStringLiteral("-----NOTE-----"));
    // A missing label gives -1, and index 0 is the heading, so only a number above 0 is a real
    // position.
    const qsizetype noteLabel = lines.indexOf(QStringLiteral("Note:     "));
    QVERIFY2(noteLabel > 0, qPrintable(lines.join(u'|')));
    QStringList shown = lines.mid(noteLabel + 1);
    // Blank lines between paragraphs and lines that hold only a picture's placeholder are dropped,
    // leaving just the note's own text to compare.
    shown.removeAll(QString());
    shown.removeAll(QString(QChar::ObjectReplacementCharacter));
    QCOMPARE(shown, paragraphs);
    QStringList images = ImageNames(pane);
    QCOMPARE(images.size(), pictures);
    for (const QString& name : images)
        QCOMPARE(name, pictureFile);
    QCOMPARE(FormatOf(pane, QStringLiteral("-----NOTE-----")).fontPointSize(), 13.0);
    QVERIFY(FormatOf(pane, paragraphs.first()).fontItalic());

    // The newer store's note: text, picture by identifier, audio icon; a part
    // without identifier matches no attachment.
    row = RowWith(QStringLiteral("Notes"), 4, QStringLiteral("3"));
    QVERIFY(row);
    pane = Preview(QStringLiteral("Notes"), window->treeWidgetNotes->indexOfTopLevelItem(row));
    lines = DocumentText(pane).split(u'\n');
    QVERIFY(lines.contains(QStringLiteral("Newer title")));
    QVERIFY(lines.contains(QStringLiteral("first line")));
    QCOMPARE(ImageNames(pane),
             (QStringList{pictureFile, QStringLiteral(":/images/img_audio.png"), QString()}));

    // A row without serial number shows its own texts.
    row->setText(4, QStringLiteral("0"));
    // The Notes list is still on display from the last Preview call. The document is read right
    // after this call, without waiting, so it has to be complete at once.
    window->ShowRecordPreview(row, 1);
    lines = DocumentText(window->textEditPreview).split(u'\n');
    QCOMPARE(lines.value(4), QStringLiteral("Title:     "));
    // A blank line follows each label and each value, so the title's text is two lines after its
    // label and the note's text two lines after the next one.
    QCOMPARE(lines.value(6), row->text(1));
    QCOMPARE(lines.value(8), QStringLiteral("Note:     "));
    QCOMPARE(lines.value(10), row->text(3));
}

void TestRecordPreview::reminderAndEventSheets()
{
    // Reminders and events share one global list and are told apart by entity_type. Each therefore
    // is row 0 of its own list, although the event was added second.
    Calendaritem* reminder = AppendNode(gCalendarItemList, gCalendarItemListTail);
    reminder->entity_type = 3;
    reminder->summary = QStringLiteral("Buy milk");
    reminder->DeletedFlag = true;
    reminder->recordNumber = 1;
    Calendaritem* event = AppendNode(gCalendarItemList, gCalendarItemListTail);
    event->entity_type = 2;
    event->summary = QStringLiteral("Dentist");
    event->description = QStringLiteral("Bring card");
    event->recordNumber = 2;
    ++gResultListsGeneration;

    QTextEdit* pane = Preview(QStringLiteral("Reminders"), 0);
    QStringList lines = DocumentText(pane).split(u'\n');
    // The sheet's first nine lines include the blank ones. The reminder has no description, so its
    // note reads "--", while the event further down shows its text there.
    QCOMPARE(lines.mid(0, 9), (QStringList{"----Reminder----", "", "Title:", "", "Buy milk", "",
                                           "Note:", "", "--"}));
    QCOMPARE(ColourOf(pane, QStringLiteral("Buy milk")), QColor(Qt::red));

    pane = Preview(QStringLiteral("Calendar"), 0);
    lines = DocumentText(pane).split(u'\n');
    QCOMPARE(lines.mid(0, 9), (QStringList{"----Calendar----", "", "Title:", "", "Dentist", "",
                                           "Note:", "", "Bring card"}));
    QCOMPARE(ColourOf(pane, QStringLiteral("Dentist")), QColor(Qt::black));
    // Labels stand at the left and the values under them in the middle.
    QCOMPARE(AlignmentOf(pane, QStringLiteral("Title:")), Qt::AlignLeft);
    QCOMPARE(AlignmentOf(pane, QStringLiteral("Dentist")), Qt::AlignHCenter);
}

void TestRecordPreview::partlyRecoveredRecords_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("partlyRecovered");
    // Each category runs twice with the same record, once whole and once cut, under names such as
    // "Notes, cut".
    for (const char* category : {"Messages", "Notes", "Calendar"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, whole").arg(QLatin1String(category))))
            << QString::fromLatin1(category) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, cut").arg(QLatin1String(category))))
            << QString::fromLatin1(category) << true;
    }
}

// A deleted message, note body or event of which only the part in its page
// survived says so in the pane, after its cut text.
void TestRecordPreview::partlyRecoveredRecords()
{
    QFETCH(QString, category);
    QFETCH(bool, partlyRecovered);
    // Both cases use this text with its ellipsis, so the remark in the pane has to follow the
    // record's flag and cannot be drawn from how the text ends.
    const QString cut = QStringLiteral("Meet at the north entrance \u2026");
    if (category == QLatin1String("Messages")) {
        StructConversation* chat = AppendNode(gChatList, gChatListTail);
        chat->handleRowId = 3;
        chat->identifier = QStringLiteral("+15551230001");
        chat->DeletedFlag = true;
        chat->recordNumber = 1;
        StructMessage message = Message(cut, 0, 1, QStringLiteral("d1"));
        message.partlyRecovered = partlyRecovered;
        chat->messages = {message};
    } else if (category == QLatin1String("Notes")) {
        // The old store's bodies are shown beside its notes.
        ZNOTE* note = AppendNode(gNoteList, gNoteListTail);
        note->Z_PK = 9;
        note->ZTITLE = QStringLiteral("Kept note");
        note->recordNumber = 2;
        ZNOTEBODY* body = AppendNode(gNoteBodyList, gNoteBodyListTail);
        body->ZCONTENT = cut;
        body->DeletedFlag = true;
        body->partlyRecovered = partlyRecovered;
        body->recordNumber = 1;
    } else {
        Calendaritem* event = AppendNode(gCalendarItemList, gCalendarItemListTail);
        event->entity_type = 2;
        event->summary = QStringLiteral("Trip");
        event->description = cut;
        event->DeletedFlag = true;
        event->partlyRecovered = partlyRecovered;
        event->recordNumber = 1;
    }
    ++gResultListsGeneration;
    window->FillRecordList(category);
    // The serial number is in column 10 of the Calendar list and in column 4 of the other two.
    QTreeWidgetItem* row =
        RowWith(category, category == QLatin1String("Calendar") ? 10 : 4, QStringLiteral("1"));
    QVERIFY(row);
    const QString text =
        DocumentText(Preview(category, window->RecordListOf(category)->indexOfTopLevelItem(row)));
    QVERIFY2(text.contains(QStringLiteral("Meet at the north entrance \u2026")), qPrintable(text));
    // The remark must appear exactly once for a cut record and nowhere for a whole one.
    QCOMPARE(text.count(QStringLiteral("(partly recovered)")), partlyRecovered ? 1 : 0);
}

// A text of 150,000 characters without a blank: the pane shows 100,000 in
// lines of 1,000 and says how many more the save keeps.
void TestRecordPreview::longTextCut()
{
    Calendaritem* event = AppendNode(gCalendarItemList, gCalendarItemListTail);
    event->entity_type = 2;
    event->summary = QStringLiteral("Long");
    event->description = QString(150000, u'q');
    event->recordNumber = 1;
    ++gResultListsGeneration;
    QTextEdit* pane = Preview(QStringLiteral("Calendar"), 0);
    const QStringList lines = DocumentText(pane).split(u'\n');
    // Whole lines are compared, so a line one character longer or shorter would not count. One
    // hundred lines of 1000 make the 100,000 characters shown, and 150,000 - 100,000 leaves the
    // 50000 named in the next check.
    QCOMPARE(lines.count(QString(1000, u'q')), 100);
    QVERIFY(lines.contains(QStringLiteral("… 50000 more characters (saved in full)")));
}

void TestRecordPreview::rowsWithoutPreview()
{
    StructCall* call = AppendNode(gCallList, gCallListTail);
    call->address = QStringLiteral("+15551230001");
    call->recordNumber = 1;
    ++gResultListsGeneration;
    // The old text proves that the pane is really emptied; a pane that was blank from the start
    // would pass without it.
    window->textEditPreview->setPlainText(QStringLiteral("old"));
    QTextEdit* pane = Preview(QStringLiteral("Call History"), 0);
    QCOMPARE(DocumentText(pane), QString());
    // A Messages-looking row while another list is on display shows nothing.
    window->treeWidgetMessages->hide();
    // The row belongs to no list and has only the Messages category number "6" in column 5. The
    // Call History list is still the visible one, so that number alone must not bring up a
    // transcript.
    QTreeWidgetItem stray;
    stray.setText(5, QStringLiteral("6"));
    window->ShowRecordPreview(&stray, 0);
    QCOMPARE(DocumentText(pane), QString());
}

// Supplies a main function with the QApplication that the window needs. The moc code is included
// after it because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestRecordPreview)
#include "tst_recordpreview.moc"
