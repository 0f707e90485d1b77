// The Messages and WhatsApp pages of a save: which bubble every kind of
// message gets and on which side, the headings' names and phones, group
// event lines, hostile texts and file names, and the attachment and picture
// copies of whole pages built over small hand-made lists.
#include "RecordingProgress.h"
#include "TestFiles.h"
#include "dbreader/RecordList.h"
#include "dbreader/ResultLists.h"
#include "export/ChatPage.h"
#include "export/MessagesPage.h"
#include "export/SaveRunContext.h"
#include "export/WhatsAppPage.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Occurrences are counted case-sensitively, markup included, so a piece that is the start of
// another needs its closing quote: "class='triangle-isosceles'" does not match
// "class='triangle-isosceles2'", but without the last quote it would. The cast gives QCOMPARE the
// same int type as the literals it is compared with.
int Count(const QString& html, const QString& piece)
{
    return static_cast<int>(html.count(piece));
}

// A message with the three state columns under test. Its row ID, subject and attachment mark keep
// their defaults, so a test that needs attachments sets ROWID and hasAttachment itself. The fixed
// date is the one messageSidesAndMarks looks for in the date line.
StructMessage Message(int fromMe, int delivered, int sent, const QString& text = "hello")
{
    StructMessage message;
    message.text = text;
    message.date = QStringLiteral("03-04-2024 10:11:12");
    message.is_from_me = fromMe;
    message.is_delivered = delivered;
    message.is_sent = sent;
    return message;
}

// Stands in for the address book. The two functions hold their own copies of the hashes, so they
// stay usable after the arguments are gone. A handle that is in neither hash gives an empty name
// and property 0, which is how the tests describe a number without a contact.
ChatContactLookups Lookups(QHash<QString, QString> names, QHash<QString, int> properties)
{
    return {[names](const QString& handle) { return names.value(handle); },
            [properties](const QString& handle) { return properties.value(handle); }};
}

// A WhatsApp record of one kind. The data rows below use 0 for text, 1 picture, 2 video, 3 audio,
// 4 card, 5 location, 6 group event and 8 document. Group event type and member are left for the
// caller to set.
ZWAMESSAGE WhatsAppMessage(int type, int fromMe, const QString& text = "hi")
{
    ZWAMESSAGE message;
    message.ZMESSAGETYPE = type;
    message.ZISFROMME = fromMe;
    message.ZTEXT = text;
    message.ZMESSAGEDATE = QStringLiteral("05-06-2024 07:08:09");
    return message;
}

// `record` as a chat holds it, with the texts of a media item.
WhatsAppChatMessage WithMedia(
    const ZWAMESSAGE& record,
    const QString& path = QStringLiteral("AppDomain-net.whatsapp.WhatsApp-Library/Media/x/pic.jpg"))
{
    // The three texts differ so that a test can tell which of them a bubble ends with: the title,
    // the card name or the last part of the path.
    auto media = std::make_unique<WhatsAppMedia>();
    media->mediaPath = path;
    media->mediaVCardName = QStringLiteral("Card Name");
    media->mediaTitle = QStringLiteral("Title");
    // The result keeps the address of `record`, not a copy, so the record must outlive it. Callers
    // pass a named local or a list node; a temporary would leave a dangling pointer behind.
    return WhatsAppChatMessage{&record, std::move(media)};
}

// `pk` is what a group event's ZGROUPMEMBER refers to. `addressBookId` decides how the
// participants line shows the member: by name when it is not 0, by number when it is 0.
ZWAGROUPMEMBER Member(int pk, int addressBookId, const QString& name, const QString& number)
{
    ZWAGROUPMEMBER member;
    member.Z_PK = pk;
    member.ZCONTACTABID = addressBookId;
    member.ZCONTACTNAME = name;
    member.memberNumber = number;
    return member;
}

// The whole text a chat page writer hands out, piece by piece, to `write`'s output.
QString Gathered(const std::function<void(const ChatPageOutput&)>& write)
{
    QString page;
    // The output function refers to the local `page`, so `write` has to finish all its output
    // before it returns and must not keep the function for later.
    write([&page](const QString& piece) { page += piece; });
    return page;
}

} // namespace

// Qt Test runs the private slots one after another and feeds a test from the slot of the same name
// ending in _data, once per row. The tests share the global result lists, which the page writers
// read, so what one run appends must be gone before the next.
class ChatPagesTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each run of a test, data rows included. Without it the second row
    // of conversationParticipants would add its three conversations to those of the first, and the
    // record numbers and heading counts of the whole-page tests would meet leftovers.
    void cleanup() { ClearResultLists(); }
    void pageFrame();
    void messageSidesAndMarks_data();
    void messageSidesAndMarks();
    void partlyRecoveredLabel_data();
    void partlyRecoveredLabel();
    void attachmentPictures_data();
    void attachmentPictures();
    void hostileTextsStayText();
    void conversationParticipants_data();
    void conversationParticipants();
    void whatsAppKinds_data();
    void whatsAppKinds();
    void whatsAppVideoIsLinked();
    void whatsAppEvents_data();
    void whatsAppEvents();
    void whatsAppParticipants_data();
    void whatsAppParticipants();
    void messagesPageOrderAndCopies();
    void messagesPageStopsBetweenMessages();
    void whatsAppPageCopiesPictures();
};

void ChatPagesTest::pageFrame()
{
    // The device name holds an apostrophe as well as angle brackets because QString::toHtmlEscaped
    // leaves apostrophes alone. Expecting &#39; in both title and heading proves that the page's
    // own escaping covers them too, which matters where attributes are put in single quotes.
    const QString start = ChatPageStart("Anna's <Phone>", "Messages");
    QVERIFY(start.startsWith("<!DOCTYPE html><html lang='en'><head><meta charset='utf-8'><title>"
                             "Anna&#39;s &lt;Phone&gt; Messages</title><style>body{"));
    QVERIFY(start.endsWith("</style></head><body><h1 align=center>Anna&#39;s &lt;Phone&gt; "
                           "Messages</h1><div id='container'><div class='content'>"));
    const QString style = ChatPageStyle();
    // Nineteen rules, six bubble classes each with its tail.
    QCOMPARE(Count(style, "{"), 19);
    // With six bubble rules and six tails, seven of the nineteen rules are for the rest of the
    // page. A rule added to the style changes the count above, and a new bubble class changes this
    // one too.
    QCOMPARE(Count(style, ":after{"), 6);
    QVERIFY(style.contains(".triangle-isosceles2{background:#76D73C;word-break:break-all;"
                           "width:200px;left:170px;position:relative;"));
    QVERIFY(style.contains(".triangle-isosceles:after{content:'';position:absolute;bottom:-15px;"
                           "left:30px;border-width:15px 15px 0;border-style:solid;border-color:"
                           "#E1E3E6 transparent;display:block;width:0;}"));
    QVERIFY(style.contains(".triangle-isosceles-map3:after{content:'';position:absolute;"
                           "bottom:-15px;right:30px;"));
    QVERIFY(!style.contains('\n'));
    QCOMPARE(ChatPageEnd(), QString("</div></div></body></html>"));
}

// The expected columns follow three rules. A message is green, on the right, when is_from_me is 1;
// it has the draft mark when it is from the device and is_delivered is 0; and it has one bubble
// for its text plus one per attachment, so a card and a video give 3. The value of is_sent changes
// none of this.
void ChatPagesTest::messageSidesAndMarks_data()
{
    // Each row streams its values in the order and with the exact types of these columns. A
    // mismatch fails while the test runs, not when it is built, which is why empty lists are
    // written out as QStringList().
    QTest::addColumn<int>("fromMe");
    QTest::addColumn<int>("delivered");
    QTest::addColumn<int>("sent");
    QTest::addColumn<bool>("recovered");
    QTest::addColumn<QStringList>("attachments");
    QTest::addColumn<bool>("green");
    QTest::addColumn<bool>("draft");
    QTest::addColumn<int>("bubbles");

    QTest::newRow("received") << 0 << 1 << 0 << false << QStringList() << false << false << 1;
    // Received messages are never delivered by the device: they stay at the left.
    QTest::newRow("received, not delivered")
        << 0 << 0 << 0 << false << QStringList() << false << false << 1;
    QTest::newRow("sent and delivered")
        << 1 << 1 << 1 << false << QStringList() << true << false << 1;
    QTest::newRow("sent, not delivered")
        << 1 << 0 << 1 << false << QStringList() << true << true << 1;
    QTest::newRow("sent, odd is_sent")
        << 1 << 0 << 2 << false << QStringList() << true << true << 1;
    // A received message with is_delivered 7 and is_sent 1: neither value may move it to the right
    // or mark it as a draft, since the side hangs on is_from_me alone.
    QTest::newRow("odd is_delivered")
        << 0 << 7 << 1 << false << QStringList() << false << false << 1;
    QTest::newRow("recovered received")
        << 0 << 1 << 0 << true << QStringList() << false << false << 1;
    QTest::newRow("recovered sent") << 1 << 0 << 0 << true << QStringList() << true << true << 1;
    QTest::newRow("received picture")
        << 0 << 0 << 0 << false << QStringList{"a.jpg"} << false << false << 2;
    QTest::newRow("sent card and video, delivered")
        << 1 << 1 << 1 << false << QStringList{"c.vcf", "v.MOV"} << true << false << 3;
    QTest::newRow("recovered sent sound, not delivered")
        << 1 << 0 << 0 << true << QStringList{"s.m4a"} << true << true << 2;
    QTest::newRow("received document")
        << 0 << 0 << 0 << false << QStringList{"r.pdf"} << false << false << 2;
}

void ChatPagesTest::messageSidesAndMarks()
{
    QFETCH(int, fromMe);
    QFETCH(int, delivered);
    QFETCH(int, sent);
    QFETCH(bool, recovered);
    QFETCH(QStringList, attachments);
    QFETCH(bool, green);
    QFETCH(bool, draft);
    QFETCH(int, bubbles);

    const QString html = MessageHtml(Message(fromMe, delivered, sent), recovered, attachments);
    // Every message once, with one date line.
    QCOMPARE(Count(html, "<p class='date'>Date:03-04-2024 10:11:12"), 1);
    QCOMPARE(Count(html, "hello"), 1);
    // The marks belong to bubbles, not to messages, so the expected counts are multiplied.
    // "recovered sent sound, not delivered" has two green bubbles and must show two draft marks
    // and two delete marks.
    QCOMPARE(Count(html, "class='triangle-isosceles2'"), green ? bubbles : 0);
    QCOMPARE(Count(html, "class='triangle-isosceles'"), green ? 0 : bubbles);
    QCOMPARE(Count(html, "Images/draft.png"), draft ? bubbles : 0);
    QCOMPARE(Count(html, "Images/delete.png"), recovered ? bubbles : 0);
    // Orange text marks a recovered message only in a grey bubble. A green one keeps its own text
    // colour and shows the recovery by the delete mark alone.
    QCOMPARE(Count(html, "#FF6100"), recovered && !green ? bubbles : 0);
    // A picture is shown; any other file is its icon linked to the file.
    for (const QString& name : attachments) {
        // AttachmentPicture gives a name back unchanged when it has no icon for it, and such a
        // file is expected with the document icon. "c.vcf" gives vcf.png. For a picture the value
        // worked out here goes unused, because the next expression takes its other branch.
        const QString icon =
            AttachmentPicture(name) == name ? QStringLiteral("pdf.png") : AttachmentPicture(name);
        // Both pieces stop at the closing quote of the source, since size attributes may follow
        // it.
        const QString media =
            IsPictureFileName(name)
                ? "<img src='Images/" + ChatImageSource(name) + "'"
                : "<a href='Images/" + ChatImageSource(name) + "'><img src='Images/" + icon + "'";
        // Searching for the name and its media as one piece ties each caption to its own file; two
        // attachments with swapped links would fail. The name is searched for unescaped, which
        // works because the names in the table hold no HTML characters.
        QCOMPARE(Count(html, name + "</font>" + media), 1);
    }
    QVERIFY(!html.contains('\\'));
}

// Covers both page kinds with and without the label, because each has its own function that builds
// the bubble.
void ChatPagesTest::partlyRecoveredLabel_data()
{
    QTest::addColumn<bool>("whatsApp");
    QTest::addColumn<bool>("partlyRecovered");
    QTest::newRow("message, whole") << false << false;
    QTest::newRow("message cut where its overflow pages were lost") << false << true;
    QTest::newRow("WhatsApp message, whole") << true << false;
    QTest::newRow("WhatsApp message cut where its overflow pages were lost") << true << true;
}

// A message recovered only in part says so behind its cut text, once.
void ChatPagesTest::partlyRecoveredLabel()
{
    QFETCH(bool, whatsApp);
    QFETCH(bool, partlyRecovered);
    // The text has angle brackets inside and ends in an ellipsis, so the test sees both that the
    // cut text is still escaped and that the label comes directly after its last character.
    const QString cut = QStringLiteral("See you at <the> station at \u2026");
    QString html;
    if (whatsApp) {
        ZWAMESSAGE message = WhatsAppMessage(0, 0, cut);
        message.partlyRecovered = partlyRecovered;
        StructWhatsAppChat chat;
        // A WhatsApp message takes its recovered state from its chat, while MessageHtml below gets
        // it as an argument. Both cases therefore test a recovered received message.
        chat.DeletedFlag = true;
        html = WhatsAppMessageHtml(WithMedia(message), chat, QString());
    } else {
        StructMessage message = Message(0, 1, 0, cut);
        message.partlyRecovered = partlyRecovered;
        html = MessageHtml(message, true, {});
    }
    const QString escaped = QStringLiteral("See you at &lt;the&gt; station at \u2026");
    QCOMPARE(Count(html, escaped + QStringLiteral(" (partly recovered)")), partlyRecovered ? 1 : 0);
    QCOMPARE(Count(html, escaped), 1);
    // The first count finds the label in its right place; this one also finds it anywhere else, so
    // a whole message must not carry it at all and a cut one must not carry it twice.
    QCOMPARE(Count(html, QStringLiteral("partly recovered")), partlyRecovered ? 1 : 0);
}

// Extensions count in either case: "memo.M4A" gives the audio icon and "clip.MOV" the video icon.
// The empty and the two-letter name are shorter than an extension with its dot and must come back
// unchanged.
void ChatPagesTest::attachmentPictures_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("picture");
    QTest::newRow("photo") << "IMG_1.JPG"
                           << "IMG_1.JPG";
    QTest::newRow("card") << "Ann.vcf"
                          << "vcf.png";
    QTest::newRow("sound") << "memo.M4A"
                           << "audio.png";
    QTest::newRow("upper-case movie") << "clip.MOV"
                                      << "video.png";
    QTest::newRow("mp4") << "clip.mp4"
                         << "video.png";
    QTest::newRow("no name") << ""
                             << "";
    QTest::newRow("short name") << "ab"
                                << "ab";
}

void ChatPagesTest::attachmentPictures()
{
    QFETCH(QString, fileName);
    QFETCH(QString, picture);
    QCOMPARE(AttachmentPicture(fileName), picture);
}

void ChatPagesTest::hostileTextsStayText()
{
    StructMessage message = Message(0, 1, 0, "<script>alert(1)</script> & \"q\" 'a'");
    // Subject and text share one bubble, joined by a hyphen, so the expected piece below runs from
    // the escaped subject over the "-" into the escaped script tag.
    message.subject = QStringLiteral("<b>bold</b>");
    message.date = QStringLiteral("<i>");
    const QString html = MessageHtml(message, false, {});
    QVERIFY(!html.contains("<script") && !html.contains("<b>") && !html.contains("<i>"));
    QVERIFY(html.contains("&lt;b&gt;bold&lt;/b&gt;-&lt;script&gt;alert(1)&lt;/script&gt; &amp; "
                          "&quot;q&quot; &#39;a&#39;"));
    QVERIFY(html.contains("Date:&lt;i&gt;"));

    // A file name with a quote, "#" and "%": escaped in the text, and in the
    // picture source percent-encoded so that the browser loads that file.
    const QString withFile =
        MessageHtml(Message(1, 1, 1, QString(QChar(0xFFFC))), false, {"a'b#1%.jpg"});
    // Each of the three characters would break the source differently if left as it is: the quote
    // ends the attribute, "#" starts a fragment and "%" starts an escape. They become %27, %23 and
    // %25, while the caption keeps "#" and "%" because they mean nothing in HTML text.
    QVERIFY2(withFile.contains("a&#39;b#1%.jpg</font><img src='Images/a%27b%231%25.jpg'"),
             qPrintable(withFile));
    // The placeholder of the attachment is no text of its own.
    QCOMPARE(Count(withFile, "class='triangle-isosceles2'"), 1);

    ChatParticipants people{"<Ann & Bob>", "\"+1\""};
    const QString heading = ConversationHeading(people, false);
    QVERIFY(heading.contains("Name : &lt;Ann &amp; Bob&gt;</h3>"));
    QVERIFY(heading.contains("Phone : &quot;+1&quot;</h3><p>"));
}

// `property` is the kind of the contact's first value: 3 leaves the identifier as the phone, 4 is
// an e-mail and hides it, and 0 means no contact. A handleRowId of 0 makes the conversation a
// group, whose own identifier such as "chat1" is never shown.
void ChatPagesTest::conversationParticipants_data()
{
    QTest::addColumn<int>("handleRowId");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QList<qint64>>("members");
    QTest::addColumn<int>("property");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("phones");

    QTest::newRow("unknown number") << 5 << "+1555" << QList<qint64>() << 0 << ""
                                    << "+1555";
    QTest::newRow("contact's phone") << 6 << "+1666" << QList<qint64>() << 3 << "Bob"
                                     << "+1666";
    // An address whose contact's first value is an e-mail shows no phone.
    QTest::newRow("contact's e-mail") << 7 << "ann@x.org" << QList<qint64>() << 4 << "Ann"
                                      << "";
    // A group: each member's handle found once, only named members named.
    QTest::newRow("group") << 0 << "chat1" << QList<qint64>{5, 99, 6} << 0 << "Bob"
                           << "+1555, +1666";
    QTest::newRow("group without members") << 0 << "chat2" << QList<qint64>() << 0 << ""
                                           << "";
}

void ChatPagesTest::conversationParticipants()
{
    QFETCH(int, handleRowId);
    QFETCH(QString, identifier);
    QFETCH(QList<qint64>, members);
    QFETCH(int, property);
    QFETCH(QString, names);
    QFETCH(QString, phones);

    // These one-to-one conversations are what lets a group's member IDs be turned into numbers. In
    // {5, 99, 6} the IDs 5 and 6 give "+1555" and "+1666", and 99 has no conversation and is
    // skipped.
    for (auto [handle, id] : {std::pair{5, "+1555"}, {6, "+1666"}, {7, "ann@x.org"}}) {
        StructConversation* conversation = AppendNode(gChatList, gChatListTail);
        conversation->handleRowId = handle;
        conversation->identifier = id;
    }
    // The index is built from the global lists, so the conversations have to be in them before
    // this call. The conversation under test is made afterwards and is not part of the index.
    const MessagesPageIndex index = BuildMessagesPageIndex();
    StructConversation conversation;
    conversation.handleRowId = handleRowId;
    conversation.identifier = identifier;
    // Copied element by element because qint64 and int64_t can be different types of the same size
    // (long long and long on 64-bit Linux), and lists of them do not convert to each other.
    conversation.handleIds = QList<int64_t>(members.begin(), members.end());
    // Only the row's own identifier gets a property. The members of a group thus have property 0
    // and show their numbers.
    const ChatContactLookups lookups =
        Lookups({{"+1666", "Bob"}, {"ann@x.org", "Ann"}}, {{identifier, property}});
    const ChatParticipants participants = ConversationParticipants(conversation, index, lookups);
    QCOMPARE(participants.names, names);
    QCOMPARE(participants.phones, phones);
}

// `opening` is the exact markup expected straight after the date line, and `picture` the one image
// in the bubble. "saved.jpg" is the name of the copied media file; the other names are icons.
void ChatPagesTest::whatsAppKinds_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("fromMe");
    QTest::addColumn<int>("eventType");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("opening"); // empty: not written at all
    QTest::addColumn<QString>("picture");

    const QString grey = "<p><p class='triangle-isosceles'><font color=#000000>";
    // Differs from the line above only in the quotes around the colour: plain text bubbles have
    // them, media bubbles do not. The test compares character by character, so the two cannot be
    // merged.
    const QString greyText = "<p><p class='triangle-isosceles'><font color=\"#000000\">";
    const QString green = "<p><p class='triangle-isosceles2'><font color=#FFFFFF>";
    const QString orange =
        "<p class='triangle-isosceles'><font color=\"#FF6100\">" + QString(kDeletedIcon);
    const QString greenDeleted = green + kDeletedIcon;
    QTest::newRow("text received") << 0 << 0 << 0 << false << greyText << "";
    QTest::newRow("text sent") << 0 << 1 << 0 << false << green << "";
    QTest::newRow("text received, deleted") << 0 << 0 << 0 << true << orange << "";
    QTest::newRow("text sent, deleted") << 0 << 1 << 0 << true << greenDeleted << "";
    QTest::newRow("picture received") << 1 << 0 << 0 << false << grey << "saved.jpg";
    QTest::newRow("video sent") << 2 << 1 << 0 << false << green << "saved.jpg";
    // A deleted picture from the other side opens like a live one, in grey, unlike deleted audio,
    // cards, locations and documents, which open in orange with the delete mark. The deleted sent
    // picture in the next row has its delete mark at a position of its own.
    QTest::newRow("picture received, deleted") << 1 << 0 << 0 << true << grey << "saved.jpg";
    QTest::newRow("picture sent, deleted")
        << 1 << 1 << 0 << true
        << green + "<img src='Images/delete.png' style='top:2px;left:207px;position:Absolute' />"
        << "saved.jpg";
    QTest::newRow("audio sent") << 3 << 1 << 0 << false << green << "audio.png";
    QTest::newRow("audio received, deleted") << 3 << 0 << 0 << true << orange << "audio.png";
    QTest::newRow("card received") << 4 << 0 << 0 << false << grey << "vcf.png";
    QTest::newRow("card sent, deleted") << 4 << 1 << 0 << true << greenDeleted << "vcf.png";
    QTest::newRow("location received") << 5 << 0 << 0 << false << grey << "location.png";
    QTest::newRow("location received, deleted") << 5 << 0 << 0 << true << orange << "location.png";
    QTest::newRow("document sent") << 8 << 1 << 0 << false << green << "pdf.png";
    QTest::newRow("document received, deleted") << 8 << 0 << 0 << true << orange << "pdf.png";
    QTest::newRow("other kind with text") << 7 << 0 << 0 << false << greyText << "";
    QTest::newRow("other kind with text, deleted") << 9 << 1 << 0 << true << greenDeleted << "";
    QTest::newRow("other kind without text") << 7 << 0 << 0 << false << ""
                                             << "";
    // Recovered records with odd values keep their text.
    QTest::newRow("from neither side") << 0 << 2 << 0 << false << greyText << "";
    // An event type other than 0 on a kind that is not a group event turns the bubble into plain
    // text. In the next row even a picture loses its image that way, and its text must still be
    // there.
    QTest::newRow("bubble kind with an event type") << 0 << 1 << 1 << true << greenDeleted << "";
    QTest::newRow("picture with an event type") << 1 << 0 << 2 << false << greyText << "";
}

void ChatPagesTest::whatsAppVideoIsLinked()
{
    // A video's copy is linked from the video icon, never shown as a picture.
    ZWAMESSAGE message = WhatsAppMessage(2, 0, "");
    StructWhatsAppChat chat;
    const QString html = WhatsAppMessageHtml(WithMedia(message), chat, "video1.mp4");
    // The name of the copy decides, not the message type alone: "video sent" in whatsAppKinds is
    // also type 2, but its copy is called saved.jpg and is shown as an image.
    QCOMPARE(Count(html, "<a href='Images/video1.mp4'><img src='Images/video.png'"), 1);
    QVERIFY(!html.contains("<img src='Images/video1.mp4'"));
    QVERIFY(!html.contains('\\'));
}

void ChatPagesTest::whatsAppKinds()
{
    QFETCH(int, type);
    QFETCH(int, fromMe);
    QFETCH(int, eventType);
    QFETCH(bool, deleted);
    QFETCH(QString, opening);
    QFETCH(QString, picture);

    // The row that expects no output gets an empty text, since a message of another kind is left
    // out only when it has nothing to show. The text of the other rows needs escaping.
    ZWAMESSAGE message = WhatsAppMessage(type, fromMe, opening.isEmpty() ? "" : "a <b> & c");
    message.ZGROUPEVENTTYPE = eventType;
    StructWhatsAppChat chat;
    chat.DeletedFlag = deleted;
    const QString html = WhatsAppMessageHtml(WithMedia(message), chat, "saved.jpg");
    if (opening.isEmpty()) {
        QCOMPARE(html, QString());
        return;
    }
    const QString date = "<p class='date'>Date:05-06-2024 07:08:09";
    // Compares just the head of the bubble, cut to the expected length. With the date line
    // included, nothing can slip in between the date and the opening.
    QCOMPARE(html.left(date.size() + opening.size()), date + opening);
    QCOMPARE(Count(html, "a &lt;b&gt; &amp; c"), 1);
    // One picture or icon in the bubble, or none in a text bubble.
    QCOMPARE(Count(html, "height=\"75\" width=\"90\""), picture.isEmpty() ? 0 : 1);
    if (!picture.isEmpty())
        QCOMPARE(Count(html, "<img src='Images/" + picture + "' height=\"75\""), 1);
    // The event type is checked here in addition, so the row "picture with an event type" holds
    // whether or not WhatsAppMessageHasPicture takes it into account itself.
    QCOMPARE(WhatsAppMessageHasPicture(message) && eventType == 0, picture == "saved.jpg");
    if (picture == "saved.jpg")
        QVERIFY(html.endsWith("saved.jpg<br>Title</p></p>"));
    if ((type == 4 || type == 5) && eventType == 0)
        QVERIFY(html.endsWith("Card Name</p></p>"));
    // Audio and documents end with the last part of the media path: ".../Media/x/pic.jpg" gives
    // "pic.jpg".
    if ((type == 3 || type == 8) && eventType == 0)
        QVERIFY(html.endsWith("pic.jpg</p></p>"));
}

// Member 0 is the owner of the device, written as "You". The chat in the test has members 11 (Ann)
// and 12 (Bob); 99 is nobody, which leaves the name empty and the sentence starting with a space.
void ChatPagesTest::whatsAppEvents_data()
{
    QTest::addColumn<int>("eventType");
    QTest::addColumn<int>("member");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("subject by me") << 1 << 0 << "Trip"
                                   << "You changed the subject to \"Trip\"";
    QTest::newRow("subject by a member") << 1 << 12 << "Trip"
                                         << "Bob changed the subject to \"Trip\"";
    QTest::newRow("subject by a stranger") << 1 << 99 << "Trip"
                                           << " changed the subject to \"Trip\"";
    QTest::newRow("I joined") << 2 << 0 << ""
                              << "You joined";
    QTest::newRow("member joined") << 2 << 11 << "x"
                                   << "Ann joined";
    // For a join the message text stands in for the name when the member is not found. When the
    // member is found the text is ignored, as in the row before, where "x" does not appear.
    QTest::newRow("stranger joined") << 2 << 99 << "Carl"
                                     << "Carl joined";
    QTest::newRow("stranger without text joined") << 2 << 99 << ""
                                                  << " joined";
    QTest::newRow("I left") << 3 << 0 << ""
                            << "You left";
    QTest::newRow("member left") << 3 << 12 << ""
                                 << "Bob left";
    QTest::newRow("other event") << 4 << 11 << ""
                                 << "";
}

void ChatPagesTest::whatsAppEvents()
{
    QFETCH(int, eventType);
    QFETCH(int, member);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    ZWAMESSAGE message = WhatsAppMessage(6, 0, text);
    message.ZGROUPEVENTTYPE = eventType;
    message.ZGROUPMEMBER = member;
    StructWhatsAppChat chat;
    // Bob has address book ID 0 and is still named in an event, because the name is found by Z_PK
    // alone. The participants line would show his number instead.
    chat.members = {Member(11, 1, "Ann", "+1"), Member(12, 0, "Bob", "+2")};
    QCOMPARE(WhatsAppEventText(message, chat.members), expected);
    for (bool deleted : {false, true}) {
        chat.DeletedFlag = deleted;
        const QString html = WhatsAppMessageHtml(WithMedia(message), chat, QString());
        if (expected.isEmpty()) {
            // An event without a sentence leaves no trace on the page, not even its date line.
            QCOMPARE(html, QString());
            continue;
        }
        // The whole output is compared, so the media item that WithMedia adds must not show. Live
        // and deleted events differ in colour only, without a delete mark. toHtmlEscaped is enough
        // for the expected text because it holds double quotes but no apostrophe.
        QCOMPARE(html,
                 "<p class='date'>Date:05-06-2024 07:08:09<P align=\"center\"><font color=\"" +
                     QString(deleted ? "#FF6100" : "#000000") + "\">" + expected.toHtmlEscaped() +
                     "&nbsp;</font></P>");
    }
}

// A live one-to-one chat takes its phone from the part of the contact ID before "@", with a "+" in
// front: "x@y" gives "+x", and "@y" gives nothing instead of a lone "+". A partner name with a "+"
// after its first character is not shown. A group ignores both fields and uses its members.
void ChatPagesTest::whatsAppParticipants_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("contactId");
    QTest::addColumn<bool>("withMembers");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("phones");

    QTest::newRow("one-to-one") << false << "Ann"
                                << "15551230001@s.whatsapp.net" << false << "Ann"
                                << "+15551230001";
    QTest::newRow("partner starting with +") << false << "+4477"
                                             << "x@y" << false << "+4477"
                                             << "+x";
    QTest::newRow("partner with a later +") << false << "Ann +1"
                                            << "@y" << false << ""
                                            << "";
    QTest::newRow("group") << false << "Team"
                           << "1-2@g.us" << true << "Ann,Carl"
                           << "+2";
    // A deleted one-to-one chat shows neither name nor phone although both fields are filled,
    // while a deleted group still lists its members.
    QTest::newRow("deleted one-to-one") << true << "Ann"
                                        << "1555@s.whatsapp.net" << false << ""
                                        << "";
    QTest::newRow("deleted group") << true << "Team"
                                   << "1-2@g.us" << true << "Ann,Carl"
                                   << "+2";
}

void ChatPagesTest::whatsAppParticipants()
{
    QFETCH(bool, deleted);
    QFETCH(QString, partner);
    QFETCH(QString, contactId);
    QFETCH(bool, withMembers);
    QFETCH(QString, names);
    QFETCH(QString, phones);

    StructWhatsAppChat chat;
    chat.DeletedFlag = deleted;
    chat.ZPARTNERNAME = partner;
    chat.ZCONTACTJID = contactId;
    if (withMembers)
        chat.members = {Member(1, 5, "Ann", "+1"), Member(2, 0, "Bob", "+2"),
                        Member(3, 6, "Carl", "+3")};
    const ChatParticipants participants = WhatsAppParticipants(chat);
    QCOMPARE(participants.names, names);
    QCOMPARE(participants.phones, phones);
    const QString heading = WhatsAppHeading(chat, participants);
    // The line of equals signs and the group or contact picture belong to live chats. The phone
    // line and the two runs of 39 hyphens close the heading of live and deleted chats alike.
    QCOMPARE(heading.startsWith("<p class='date'>==="), !deleted);
    QCOMPARE(heading.contains("WhatsGroup.png"), !deleted && withMembers);
    QCOMPARE(heading.contains("ContactPic.png"), !deleted && !withMembers);
    QVERIFY(heading.endsWith("Phone : " + phones + "</h3><p><p class='date'>" + QString(39, '-') +
                             " " + QString(39, '-') + "<p>"));
}

void ChatPagesTest::messagesPageOrderAndCopies()
{
    QTemporaryDir backup;
    QTemporaryDir save;
    QVERIFY(QDir(backup.path()).mkpath("one") && QDir(backup.path()).mkpath("two"));
    const QString first = backup.filePath("one/a.jpg");
    const QString second = backup.filePath("two/a.jpg");
    QVERIFY(WriteTestFile(first, "first picture") && WriteTestFile(second, "second picture"));
    QVERIFY(WriteTestFile(backup.filePath("one/card.vcf"), "BEGIN:VCARD"));

    // The file name is the last part of the path, so `first` and `second` are both called a.jpg
    // and differ only in folder and content.
    auto attach = [](int messageId, const QString& path) {
        StructAttachment* attachment = AppendNode(gAttachmentList, gAttachmentListTail);
        attachment->message_id = messageId;
        attachment->filePath = path;
        attachment->fileName = path.section('/', -1);
    };
    // Message 10 has two attachments; message 11 shows the first file again
    // and a different file of the same name.
    attach(10, first);
    attach(10, backup.filePath("one/card.vcf"));
    attach(11, first);
    attach(11, second);

    StructConversation* live = AppendNode(gChatList, gChatListTail);
    live->handleRowId = 3;
    live->identifier = "+1555";
    live->recordNumber = 1;
    StructMessage withFiles = Message(1, 1, 1, "");
    // The row ID is what links a message to the attachments: their message_id must be the same
    // number.
    withFiles.ROWID = 10;
    withFiles.hasAttachment = true;
    StructMessage again = Message(0, 0, 0, "look");
    again.ROWID = 11;
    again.hasAttachment = true;
    live->messages = {withFiles, again};
    StructConversation* recovered = AppendNode(gChatList, gChatListTail);
    recovered->handleRowId = 3;
    recovered->identifier = "+1555";
    recovered->DeletedFlag = true;
    recovered->recordNumber = 2;
    recovered->messages = {Message(0, 1, 0, "recovered text")};

    RecordingProgress progress;
    SaveRunContext run(save.path() + "/", progress, [] { return false; });
    // The path comes back with a slash at its end, as the file names are simply appended to it
    // below, and is empty when the folder could not be made.
    const QString images = run.MakeFolder({"Messages", "Images"});
    QVERIFY(!images.isEmpty());
    // The recovered conversation's row is above the existing one's: existing first all the same.
    const QString page = Gathered([&](const ChatPageOutput& out) {
        // The numbers are record numbers in the order of the list rows. 42 belongs to no
        // conversation and must be passed over without an error.
        WriteMessagesPage(run, images, "Phone", {2, 1, 42}, false, Lookups({{"+1555", "Ann"}}, {}),
                          out);
    });
    QVERIFY(run.Report().NotSaved().isEmpty());
    // Four attachments make three files: the second use of `first` reuses its copy, while
    // `second`, another file of the same name, gets " (2)". Hence the two links to a.jpg below and
    // the single one to the numbered copy, with its space and brackets percent-encoded.
    QCOMPARE(EntriesOf(images), (QStringList{"a (2).jpg", "a.jpg", "card.vcf"}));
    QCOMPARE(ReadTestFile(images + "a.jpg"), QByteArray("first picture"));
    QCOMPARE(ReadTestFile(images + "a (2).jpg"), QByteArray("second picture"));
    QCOMPARE(ReadTestFile(images + "card.vcf"), QByteArray("BEGIN:VCARD"));
    QCOMPARE(Count(page, "<img src='Images/a.jpg'"), 2);
    QCOMPARE(Count(page, "<img src='Images/a%20%282%29.jpg'"), 1);
    QCOMPARE(Count(page, "card.vcf</font><a href='Images/card.vcf'><img src='Images/vcf.png'"), 1);
    QCOMPARE(Count(page, "Name : Ann</h3>"), 2);
    // The headings of existing and recovered conversations end in different tags, <p> and </p>,
    // which is what tells them apart here, since name and phone are the same.
    const qsizetype existingHeading =
        page.indexOf(" Messages ---------------------------------------<p>");
    const qsizetype recoveredHeading =
        page.indexOf(" Messages ---------------------------------------</p>");
    // A heading that is missing gives -1, so the two comparisons also prove that both are there.
    QVERIFY(existingHeading > 0 && recoveredHeading > existingHeading);
    QVERIFY(page.indexOf("recovered text") > recoveredHeading);
    QVERIFY(page.endsWith("</font></p>" + ChatPageEnd()));

    // Deleted only: the existing conversation is left out.
    const QString deletedOnly = Gathered([&](const ChatPageOutput& out) {
        WriteMessagesPage(run, images, "Phone", {1, 2}, true, Lookups({}, {}), out);
    });
    // One conversation heading has two <h3> elements, the name and the phone, so two of them mean
    // one conversation.
    QCOMPARE(Count(deletedOnly, "<h3"), 2);
    QVERIFY(!deletedOnly.contains("look"));
}

void ChatPagesTest::messagesPageStopsBetweenMessages()
{
    StructConversation* conversation = AppendNode(gChatList, gChatListTail);
    conversation->handleRowId = 3;
    conversation->recordNumber = 1;
    for (int index = 0; index < 5; ++index)
        conversation->messages.append(Message(0, 1, 0, QString("message %1").arg(index)));
    bool stop = false;
    int messagesBeforeStop = 0;
    RecordingProgress progress;
    // The stop function counts how often it is asked: it says no three times, yes at the fourth,
    // and then stays at yes through `stop`. The folder need not exist because these messages have
    // no attachments to copy.
    SaveRunContext run("/nonexistent/", progress,
                       [&] { return stop || (++messagesBeforeStop > 3 && (stop = true)); });
    const QString page = Gathered([&](const ChatPageOutput& out) {
        WriteMessagesPage(run, QString(), "Phone", {1}, false, Lookups({}, {}), out);
    });
    QVERIFY(run.StopRequested());
    QVERIFY(page.contains("message 0"));
    QVERIFY(!page.contains("message 4"));
    // A stopped page still gets its closing tags, so what was written until then is a complete
    // document.
    QVERIFY(page.endsWith(ChatPageEnd()));
}

void ChatPagesTest::whatsAppPageCopiesPictures()
{
    QTemporaryDir backup;
    QTemporaryDir save;
    QVERIFY(WriteTestFile(backup.filePath("p1"), "picture one"));
    QVERIFY(WriteTestFile(backup.filePath("p2"), "picture two"));
    StructWhatsAppChat* chat = AppendNode(gWhatsAppChatList, gWhatsAppChatListTail);
    chat->recordNumber = 4;
    chat->ZPARTNERNAME = "Ann";
    // The third path repeats the first, and the second has the same file name in another folder.
    // As on the Messages page, three pictures must therefore give two files.
    for (const char* path : {"Library/x/a'b#1.jpg", "Library/y/a'b#1.jpg", "Library/x/a'b#1.jpg"}) {
        ZWAMESSAGE* message = AppendNode(gWAMessageList, gWAMessageListTail);
        *message = WhatsAppMessage(1, 0, QString());
        // The assignment before this replaced the whole node, its link included. As the last node
        // of the list it must have no successor.
        message->next = nullptr;
        chat->messages.push_back(WithMedia(*message, QString::fromUtf8(path)));
    }
    // A picture whose media item was not found has nothing to copy.
    ZWAMESSAGE* withoutItem = AppendNode(gWAMessageList, gWAMessageListTail);
    *withoutItem = WhatsAppMessage(1, 0, QStringLiteral("no item"));
    chat->messages.push_back(WhatsAppChatMessage{withoutItem, nullptr});
    StructWhatsAppChat* deleted = AppendNode(gWhatsAppChatList, gWhatsAppChatListTail);
    deleted->recordNumber = 5;
    deleted->DeletedFlag = true;

    RecordingProgress progress;
    SaveRunContext run(save.path() + "/", progress, [] { return false; });
    const QString images = run.MakeFolder({"WhatsApp", "Images"});
    // Takes the place of the look-up in the backup: a media path goes in, the path of the file
    // that holds its content comes out.
    const auto source = [&](const QString& mediaPath) {
        return backup.filePath(mediaPath.contains("/x/") ? "p1" : "p2");
    };
    const QString page = Gathered([&](const ChatPageOutput& out) {
        // Record number 7 belongs to no chat and is skipped. Unlike the Messages page, this one
        // does not put live chats first, so 5 stays ahead of 4.
        WriteWhatsAppPage(run, images, "Phone", {5, 4, 7}, false, source, out);
    });
    QCOMPARE(EntriesOf(images), (QStringList{"a'b#1 (2).jpg", "a'b#1.jpg"}));
    QCOMPARE(ReadTestFile(images + "a'b#1.jpg"), QByteArray("picture one"));
    QCOMPARE(ReadTestFile(images + "a'b#1 (2).jpg"), QByteArray("picture two"));
    QCOMPARE(Count(page, "<img src='Images/a%27b%231.jpg'"), 2);
    QCOMPARE(Count(page, "<img src='Images/a%27b%231%20%282%29.jpg'"), 1);
    // Chats in row order: the deleted chat's heading comes first.
    QVERIFY(page.indexOf("Chats : </h3>") < page.indexOf("Chats : Ann</h3>"));

    // Deleted only: the live chat is left out.
    const QString deletedOnly = Gathered([&](const ChatPageOutput& out) {
        WriteWhatsAppPage(run, images, "Phone", {4, 5}, true, source, out);
    });
    QVERIFY(!deletedOnly.contains("Chats : Ann"));
    // Together with the line above, this shows that the single heading left is that of the deleted
    // chat.
    QCOMPARE(Count(deletedOnly, "Chats : "), 1);
}

// Makes the main function that runs the slots. The generated file included after it is needed
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ChatPagesTest)
#include "tst_chatpages.moc"
