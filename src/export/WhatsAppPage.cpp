// The WhatsApp page of a save.
#include "export/WhatsAppPage.h"

#include "dbreader/PartlyRecovered.h"
#include "dbreader/ResultLists.h"
#include "export/ChatPage.h"
#include "export/HtmlPage.h"
#include "export/SaveRunContext.h"

#include <QHash>

namespace {

// Turns the chats picked by number into HTML, handed piece by piece to an output function, and
// copies message pictures on the way. WriteWhatsAppPage looks each chat up in gWhatsAppChatList,
// writes its heading, and for a picture message copies the file before building the HTML, because
// the copy may get another name. WhatsAppMessageHtml then sorts the message into an event line, a
// bubble of its kind or a plain text bubble. For bubbles, BubbleHtml picks the opening by sender
// and deleted state, and BubbleContent adds the text, media and closing tags that must fit that
// opening.
const char* const kHeadingLine = "<p><h3 style=word-break:break-all;word-wrap:break-word>";
const char* const kGreyTextBubble = "<p><p class='triangle-isosceles'><font color=\"#000000\">";
const char* const kOrangeBubble = "<p class='triangle-isosceles'><font color=\"#FF6100\">";
const char* const kCloseDeletedIcon =
    "<img src='Images/delete.png' style='top:2px;left:207px;position:Absolute' />";

// A list of members joined by ",".
QString Joined(const QStringList& parts)
{
    return parts.join(QLatin1Char(','));
}

// Escapes the text here, so WhatsAppEventText can return it raw. A deleted chat's event gets the
// same orange as kOrangeBubble.
QString EventLine(const QString& text, bool deleted)
{
    return QStringLiteral("<P align=\"center\"><font color=\"") +
           (deleted ? QStringLiteral("#FF6100") : QStringLiteral("#000000")) +
           QStringLiteral("\">") + HtmlEscape(text) + QStringLiteral("&nbsp;</font></P>");
}

// An icon of the "Images" folder with a label under it, ending the bubble.
QString IconWithLabel(const char* icon, const QString& label)
{
    return ChatBubbleImage(QLatin1String(icon)) + HtmlEscape(label) + QStringLiteral("</p></p>");
}

// A picture is shown; a video (or any file a browser shows as no picture)
// is the video icon linked to the file.
QString PictureWithTitle(const QString& fileName, const QString& title)
{
    // The file name decides, not the message type, since types 1 and 2 both arrive here as
    // WhatsAppKind::Picture.
    const QString media = IsPictureFileName(fileName)
                              ? ChatBubbleImage(fileName)
                              : ChatBubbleLinkedIcon(fileName, QStringLiteral("video.png"));
    return media + HtmlEscape(fileName) + QStringLiteral("<br>") + HtmlEscape(title) +
           QStringLiteral("</p></p>");
}

// The rest of a bubble after its opening: the text, then the picture or icon.
QString BubbleContent(const WhatsAppChatMessage& message, WhatsAppKind kind,
                      const QString& pictureName)
{
    // The label is joined to the text before escaping, so both go through HtmlEscape once.
    const QString text = HtmlEscape(WithPartlyRecoveredLabel(message.record->ZTEXT.toString(),
                                                             message.record->partlyRecovered));
    // Fetched for every kind, even a text message whose media pointer is null, so Media() must
    // stay callable in that case.
    const WhatsAppMedia& media = message.Media();
    switch (kind) {
    case WhatsAppKind::Picture:
        // Uses the name the copy was saved under, whereas sounds and documents below show the name
        // from their media path: the page copies no file for them and shows only an icon and the
        // name.
        return text + QStringLiteral("</font>") + PictureWithTitle(pictureName, media.mediaTitle);
    case WhatsAppKind::Audio:
        return text + QStringLiteral("</font>") +
               IconWithLabel("audio.png", WhatsAppMediaFileName(media));
    case WhatsAppKind::Document:
        return text + QStringLiteral("</font>") +
               IconWithLabel("pdf.png", WhatsAppMediaFileName(media));
    case WhatsAppKind::ContactCard:
        return text + QStringLiteral("</font>") + IconWithLabel("vcf.png", media.mediaVCardName);
    case WhatsAppKind::Location:
        return text + QStringLiteral("</font>") +
               IconWithLabel("location.png", media.mediaVCardName);
    default:
        // Text and Other have no icon helper to end the bubble, so the font and the paragraph are
        // closed here.
        return text + QStringLiteral("</font></p>");
    }
}

QString BubbleHtml(const WhatsAppChatMessage& message, WhatsAppKind kind, bool deleted,
                   const QString& pictureName)
{
    const bool sent = message.record->ZISFROMME == 1;
    // Other counts as text because WhatsAppMessageHtml passes it for messages of which only the
    // text is shown.
    const bool textBubble = kind == WhatsAppKind::Text || kind == WhatsAppKind::Other;
    QString opening;
    if (!deleted) {
        opening = sent ? QLatin1String(kGreenBubble)
                       : QLatin1String(textBubble ? kGreyTextBubble : kGreyBubble);
    } else if (kind == WhatsAppKind::Picture) {
        // A received picture of a deleted chat shows as in a live one.
        opening = sent ? QLatin1String(kGreenBubble) + QLatin1String(kCloseDeletedIcon)
                       : QString::fromLatin1(kGreyBubble);
    } else {
        // Every deleted bubble that is not a picture comes here: the colour still tells sent
        // (green) from received (orange), and the icon marks it as deleted.
        opening = (sent ? QLatin1String(kGreenBubble) : QLatin1String(kOrangeBubble)) +
                  QLatin1String(kDeletedIcon);
    }
    return opening + BubbleContent(message, kind, pictureName);
}

} // namespace

WhatsAppKind WhatsAppKindOf(int32_t messageType)
{
    switch (messageType) {
    case 0:
        return WhatsAppKind::Text;
    case 1:
    case 2:
        return WhatsAppKind::Picture;
    case 3:
        return WhatsAppKind::Audio;
    case 4:
        return WhatsAppKind::ContactCard;
    case 5:
        return WhatsAppKind::Location;
    case 6:
        return WhatsAppKind::GroupEvent;
    case 8:
        return WhatsAppKind::Document;
    default:
        // Any number not listed, 7 or a negative one for instance, ends as Other, so such a
        // message shows its text and no media.
        return WhatsAppKind::Other;
    }
}

QString WhatsAppMediaFileName(const WhatsAppMedia& media)
{
    // Section -1 is the last piece: "Media/a/b.jpg" gives "b.jpg", a path without "/" comes back
    // whole, and an empty path gives an empty name.
    return media.mediaPath.toString().section(QLatin1Char('/'), -1);
}

ChatParticipants WhatsAppParticipants(const StructWhatsAppChat& chat)
{
    QStringList names;
    QStringList phones;
    for (const ZWAGROUPMEMBER& member : chat.members) {
        // Each member goes into exactly one of the two lists, so the names and phones of a chat do
        // not pair up by position.
        if (member.ZCONTACTABID != 0)
            names << member.ZCONTACTNAME;
        else
            phones << member.memberNumber;
    }
    ChatParticipants participants{Joined(names), Joined(phones)};
    // A deleted chat shows only what its member records give; the fallbacks below are for live
    // chats.
    if (chat.DeletedFlag)
        return participants;
    const qsizetype plus = chat.ZPARTNERNAME.indexOf(QLatin1Char('+'));
    if (participants.names.isEmpty() && plus <= 0)
        participants.names = chat.ZPARTNERNAME;
    const qsizetype at = chat.ZCONTACTJID.indexOf(QLatin1Char('@'));
    // The part before "@" becomes the number: "49151@host" has "@" at 5 and gives "+49151". An id
    // without "@", or starting with it, leaves the phones empty.
    if (participants.phones.isEmpty() && at > 0)
        participants.phones = QLatin1Char('+') + chat.ZCONTACTJID.left(at);
    return participants;
}

QString WhatsAppHeading(const StructWhatsAppChat& chat, const ChatParticipants& participants)
{
    QString heading;
    // Only a live chat gets the rule of "=" and the picture block; a deleted one starts directly
    // with its "Chats : " line.
    if (!chat.DeletedFlag) {
        heading = QStringLiteral("<p class='date'>") + QString(79, QLatin1Char('=')) +
                  QStringLiteral("<p><p class='date'<p><p class='date'<p>"
                                 "<body><div id=\"wrap\"><div id=\"top\"></div>"
                                 "<div class=\"main nc\"><div class=\"main-top\">");
        // A chat without member records gets the single contact picture, any other the group
        // picture. Both files are in the icon list SaveWhatsAppPage passes on, so a new icon here
        // needs an entry there.
        heading += chat.members.isEmpty()
                       ? QStringLiteral("<center><div class=\"main-pic\"><img "
                                        "src='Images/ContactPic.png'  height=\"80\" width=\"100\" "
                                        "/></div></center>")
                       : QStringLiteral("<center><div class=\"main-pic\"><img "
                                        "src='Images/WhatsGroup.png' height=\"80\" width=\"100\" "
                                        "/></div></center>");
        heading += QStringLiteral(
            "<table border=0 cellspacing=0 cellpadding=0></table></div></div></body>");
    }
    // Two runs of 39 dashes with a space between make 79 characters, as many as the "=" rule
    // above.
    const QString dashes(39, QLatin1Char('-'));
    heading +=
        QLatin1String(kHeadingLine) + QStringLiteral("Chats : ") + HtmlEscape(chat.ZPARTNERNAME) +
        QStringLiteral("</h3>") + QLatin1String(kHeadingLine) + QStringLiteral("Name : ") +
        HtmlEscape(participants.names) + QStringLiteral("</h3>") + QLatin1String(kHeadingLine) +
        QStringLiteral("Phone : ") + HtmlEscape(participants.phones) + QStringLiteral("</h3><p>") +
        QStringLiteral("<p class='date'>") + dashes + QLatin1Char(' ') + dashes +
        QStringLiteral("<p>");
    return heading;
}

QString WhatsAppEventText(const ZWAMESSAGE& message, const QList<ZWAGROUPMEMBER>& members)
{
    const ZWAGROUPMEMBER* who = nullptr;
    for (const ZWAGROUPMEMBER& member : members) {
        // ZGROUPMEMBER refers to the member's Z_PK; the first match wins, and `who` stays null
        // when the member is not in the list.
        if (member.Z_PK == message.ZGROUPMEMBER) {
            who = &member;
            break;
        }
    }
    // Zero means no member is named, and the event is then worded as the owner's own, with "You".
    const bool byOwner = message.ZGROUPMEMBER == 0;
    switch (message.ZGROUPEVENTTYPE) {
    case 1: {
        // Here ZTEXT holds the new subject, so it cannot stand in for a missing member's name as
        // it does for joined and left.
        const QString subject = QStringLiteral(" changed the subject to \"") +
                                message.ZTEXT.toString() + QLatin1Char('"');
        if (byOwner)
            return QStringLiteral("You") + subject;
        return (who ? who->ZCONTACTNAME : QString()) + subject;
    }
    case 2:
        if (byOwner)
            return QStringLiteral("You joined");
        return (who ? who->ZCONTACTNAME : message.ZTEXT.toString()) + QStringLiteral(" joined");
    case 3:
        if (byOwner)
            return QStringLiteral("You left");
        return (who ? who->ZCONTACTNAME : message.ZTEXT.toString()) + QStringLiteral(" left");
    default:
        // The empty text tells WhatsAppMessageHtml to fall back on the message's own text.
        return QString();
    }
}

bool WhatsAppMessageHasPicture(const ZWAMESSAGE& message)
{
    // Must keep the same conditions as the bubble branch of WhatsAppMessageHtml. If they drift
    // apart, pictures are copied that the page never shows, or shown without having been copied.
    return WhatsAppKindOf(message.ZMESSAGETYPE) == WhatsAppKind::Picture &&
           message.ZGROUPEVENTTYPE == 0 && (message.ZISFROMME == 0 || message.ZISFROMME == 1);
}

QString WhatsAppMessageHtml(const WhatsAppChatMessage& message, const StructWhatsAppChat& chat,
                            const QString& pictureName)
{
    const ZWAMESSAGE& record = *message.record;
    const WhatsAppKind kind = WhatsAppKindOf(record.ZMESSAGETYPE);
    const QString dateLine = ChatDateLine(record.ZMESSAGEDATE);
    if (kind == WhatsAppKind::GroupEvent) {
        const QString event = WhatsAppEventText(record, chat.members);
        // An event type without wording does not return here but goes on to the text fallback at
        // the end.
        if (!event.isEmpty())
            return dateLine + EventLine(event, chat.DeletedFlag);
    } else if (kind != WhatsAppKind::Other && record.ZGROUPEVENTTYPE == 0 &&
               (record.ZISFROMME == 0 || record.ZISFROMME == 1)) {
        // A message with neither text nor media (often a carved record that
        // kept only its numbers) would be an empty bubble: it is not written.
        if (record.ZTEXT.isEmpty() && (kind == WhatsAppKind::Text || !message.media))
            return QString();
        return dateLine + BubbleHtml(message, kind, chat.DeletedFlag, pictureName);
    }
    // A message the kinds above do not write (another type, an odd event or
    // sender value, often a recovered record) still shows its text.
    if (record.ZTEXT.isEmpty())
        return QString();
    // Passing Other drops the media part, so no picture name is needed. A sender value such as 2
    // is not 1, so that bubble is drawn as received.
    return dateLine + BubbleHtml(message, WhatsAppKind::Other, chat.DeletedFlag, QString());
}

void WriteWhatsAppPage(SaveRunContext& run, const QString& imagesFolder, const QString& deviceName,
                       const QList<int32_t>& rowNumbers, bool showDeletedOnly,
                       const std::function<QString(const QString&)>& pictureSource,
                       const ChatPageOutput& out)
{
    // One pass over the linked list spares a search per row. The first chat with a number wins,
    // and the pointers are valid only while gWhatsAppChatList is left unchanged.
    QHash<int32_t, const StructWhatsAppChat*> chatByNumber;
    for (const StructWhatsAppChat* chat = gWhatsAppChatList; chat; chat = chat->next) {
        if (!chatByNumber.contains(chat->recordNumber))
            chatByNumber.insert(chat->recordNumber, chat);
    }
    out(ChatPageStart(deviceName, QStringLiteral("WhatsApp")));
    for (int32_t number : rowNumbers) {
        // Leaves the loop rather than the function, so the closing part below is still written.
        if (run.StopRequested())
            break;
        const StructWhatsAppChat* chat = chatByNumber.value(number, nullptr);
        // A number without a chat is skipped silently, as is a live chat when only deleted ones
        // are wanted.
        if (!chat || (!chat->DeletedFlag && showDeletedOnly))
            continue;
        out(WhatsAppHeading(*chat, WhatsAppParticipants(*chat)));
        for (const WhatsAppChatMessage& message : chat->messages) {
            QString pictureName;
            if (WhatsAppMessageHasPicture(*message.record)) {
                const WhatsAppMedia& media = message.Media();
                pictureName = WhatsAppMediaFileName(media);
                // Without a path or an images folder nothing is copied, and the bubble keeps the
                // name from the media path. Otherwise SaveFile gets pictureName to fill with the
                // name of the copy.
                if (!media.mediaPath.isEmpty() && !imagesFolder.isEmpty())
                    run.SaveFile(imagesFolder, pictureSource(media.mediaPath), pictureName,
                                 QStringLiteral("Saving WhatsApp..."),
                                 QStringLiteral("WhatsApp/Images/") + pictureName, &pictureName);
            }
            out(WhatsAppMessageHtml(message, *chat, pictureName));
            run.KeepResponsive();
            // Tested after the message is out, so a stop never cuts a bubble in half, and the page
            // end is written before leaving both loops.
            if (run.StopRequested())
                return out(ChatPageEnd());
        }
    }
    out(ChatPageEnd());
}
