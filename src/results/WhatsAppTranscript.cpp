// The transcript of a WhatsApp chat.
#include "results/PreviewSections.h"

#include "dbreader/PartlyRecovered.h"
#include "dbreader/ResultLists.h"
#include "results/NoteBodyFormatting.h"
#include "results/RecordPreviewIndex.h"

#include <QColor>
#include <QList>

namespace {

// Writes one WhatsApp chat into the preview as formatted text. StartWhatsAppTranscript finds the
// chat of a list row, writes the heading at once and returns a WhatsAppSteps object for the
// messages. Each call of Next continues at the stored position and hands the messages to Write,
// which puts out the date and then passes on to the writer for sent, received or group event
// messages. The steps object refers to the chat in the global result list and does not own it.
const QString kDeletedIcon = QStringLiteral(":/images/thumbnail_deleted.png");
const QChar kQuote = u'"';

struct WhatsAppFormats
{
    QTextCharFormat chatText;
    QTextCharFormat chatTitle;
    QTextCharFormat date;
    QTextCharFormat sent;
    QTextCharFormat deletedText;
    QTextCharFormat sender;
};

// The values fill WhatsAppFormats by position, so both lists must keep the same order. Only the
// title colour depends on the deleted state; the writers choose between the other formats
// themselves.
WhatsAppFormats MakeWhatsAppFormats(bool deleted)
{
    return {PreviewFont(11, false, false, QColor(Qt::black)),
            PreviewFont(13, true, false, deleted ? QColor(Qt::red) : QColor(Qt::black)),
            PreviewFont(11, false, false, QColor(Qt::darkGray)),
            PreviewFont(11, false, false, QColor(Qt::green)),
            PreviewFont(11, false, false, QColor(Qt::red)),
            PreviewFont(11, false, false, QColor(Qt::blue))};
}

const StructWhatsAppChat* FindChat(const QStringList& row, bool deleted)
{
    bool ok = false;
    const int serial = row.value(4).toInt(&ok);
    // A row with fewer than five columns reads as empty text here and fails the conversion too, so
    // it ends as "no chat".
    if (!ok)
        return nullptr;
    const StructWhatsAppChat* chat = CurrentRecordPreviewIndex().whatsAppChatBySerial.value(serial);
    if (chat && chat->DeletedFlag == deleted)
        return chat;
    // The index gives one chat per record number. If that one is missing or has the other deleted
    // state, the list is searched for a chat that matches both number and state.
    for (chat = gWhatsAppChatList; chat; chat = chat->next) {
        if (chat->recordNumber == serial && chat->DeletedFlag == deleted)
            return chat;
    }
    return nullptr;
}

class WhatsAppSteps : public PreviewSteps
{
public:
    WhatsAppSteps(const StructWhatsAppChat& chat, const QString& groupName, bool deleted)
        : chat(chat), groupName(groupName), deleted(deleted), formats(MakeWhatsAppFormats(deleted))
    {
        for (const ZWAGROUPMEMBER& member : chat.members) {
            // The first member with a key keeps its name if the key appears again.
            if (!memberNames.contains(member.Z_PK))
                memberNames.insert(member.Z_PK, member.ZCONTACTNAME);
        }
        chatText = formats.chatText;
    }

    // Walks the chat's messages a step at a time (a copy of a long chat up
    // front would hold the first step): the run ends before a step when the
    // result lists have been replaced, so the chat and its records are the
    // scan's own.
    bool Next(PreviewWriter& writer, int count) override
    {
        // Fetched anew for each step instead of being stored in the object.
        const RecordPreviewIndex& index = CurrentRecordPreviewIndex();
        for (int written = 0; written < count && position < chat.messages.size(); ++written)
            Write(writer, index, chat.messages[position++]);
        // True while messages remain: with 250 messages and a count of 100 the calls return true,
        // true and false. Messages that show nothing but their date use up the count as well.
        return position < chat.messages.size();
    }

private:
    void Write(PreviewWriter& writer, const RecordPreviewIndex& index,
               const WhatsAppChatMessage& chatMessage)
    {
        const ZWAMESSAGE& message = *chatMessage.record;
        const WhatsAppMedia& media = chatMessage.Media();
        const QString text =
            WrapText(WithPartlyRecoveredLabel(message.ZTEXT.toString(), message.partlyRecovered));
        // The date goes out before the type is looked at, so it also stands for messages whose
        // content is not shown.
        writer.Centre();
        writer.Text(message.ZMESSAGEDATE, formats.date);
        writer.Break(2);
        QString sender;
        if (message.ZGROUPMEMBER != 0) {
            if (const ZWAGROUPMEMBER* member = index.groupMemberByKey.value(message.ZGROUPMEMBER))
                sender = member->ZCONTACTNAME;
        }
        // The push name steps in when the message has no member key, when the index does not know
        // the key, or when the member has no contact name.
        if (sender.isEmpty())
            sender = message.ZPUSHNAME;

        const int type = message.ZMESSAGETYPE;
        // Must come before the filter below, which does not let type 6 through.
        if (type == 6) {
            WriteGroupEvent(writer, message, text, sender);
            return;
        }
        const bool shown = (type >= 0 && type <= 5) || type == 8;
        // Outside type 6, a message with a group event type ends here, even if its own type is one
        // of those shown.
        if (!shown || message.ZGROUPEVENTTYPE != 0)
            return;
        // Any value other than 1 or 0 writes nothing beyond the date.
        if (message.ZISFROMME == 1)
            WriteSent(writer, message, media, text);
        else if (message.ZISFROMME == 0)
            WriteReceived(writer, message, media, text, sender);
    }

    // The media of types 1 to 5 and 8, after the picture or icon: the
    // texts the type shows, each in `format`.
    void WriteMediaTexts(PreviewWriter& writer, const ZWAMESSAGE& message,
                         const WhatsAppMedia& media, const QString& text,
                         const QTextCharFormat& format, bool sent)
    {
        switch (message.ZMESSAGETYPE) {
        case 4:
            writer.Text(media.mediaVCardName, format);
            // A sent contact card gets one more line break than a received one before the title.
            writer.Break(sent ? 2 : 1);
            break;
        case 5:
            writer.Text(media.mediaVCardName, format);
            writer.Break();
            break;
        case 8:
            writer.Text(text, format);
            writer.Break();
            break;
        // Types 1 to 3 have no text of their own and go straight to the media title.
        default:
            break;
        }
        writer.Text(media.mediaTitle, format);
        writer.Break(2);
    }

    // The picture or icon of a media message, then a break.
    void WriteMediaImage(PreviewWriter& writer, const ZWAMESSAGE& message,
                         const WhatsAppMedia& media)
    {
        // Types 1 and 2 show a picture made from the media file, the others a fixed icon. Type 0
        // does not get here, since both callers return earlier for plain text.
        switch (message.ZMESSAGETYPE) {
        case 1:
        case 2:
            writer.Image(PreviewPictureFile(media.mediaPath), 48, 48);
            break;
        case 3:
            writer.Image(QStringLiteral(":/images/img_audio.png"), 48, 48);
            break;
        case 4:
            writer.Image(QStringLiteral(":/images/img_vcf.png"), 48, 48);
            break;
        case 5:
            writer.Image(QStringLiteral(":/images/img_loc.png"), 48, 48);
            break;
        case 8:
            writer.Image(QStringLiteral(":/images/img_pdf.png"), 48, 48);
            break;
        default:
            break;
        }
        writer.Break();
    }

    void WriteSent(PreviewWriter& writer, const ZWAMESSAGE& message, const WhatsAppMedia& media,
                   const QString& text)
    {
        writer.Left();
        if (deleted) {
            writer.Image(kDeletedIcon, 16, 16);
            writer.Break(2);
        }
        // Plain text ends here; all other types go through the image first and the texts after it.
        if (message.ZMESSAGETYPE == 0) {
            writer.Text(text, formats.sent);
            writer.Break(2);
            return;
        }
        WriteMediaImage(writer, message, media);
        WriteMediaTexts(writer, message, media, text, formats.sent, true);
    }

    // Puts the sender's name centred above the message, then sets the message itself. Unlike
    // WriteSent it uses the chatText member, whose colour can change during the run.
    void WriteReceived(PreviewWriter& writer, const ZWAMESSAGE& message, const WhatsAppMedia& media,
                       const QString& text, const QString& sender)
    {
        writer.Centre();
        writer.Text(sender, formats.sender);
        writer.Break(2);
        writer.Right();
        if (deleted) {
            writer.Image(kDeletedIcon, 16, 16);
            // From the first deleted received message on, chat text is red.
            chatText = formats.deletedText;
        }
        const int type = message.ZMESSAGETYPE;
        if (type == 0) {
            // Plain text goes back to the left edge, while media stay on the right as set above.
            writer.Left();
            writer.Text(text, chatText);
            writer.Break(2);
            writer.Centre();
            return;
        }
        // Types 2 and 3 get an extra line break before their picture or icon.
        if (type == 2 || type == 3)
            writer.Break();
        WriteMediaImage(writer, message, media);
        WriteMediaTexts(writer, message, media, text, chatText, false);
    }

    void WriteGroupEvent(PreviewWriter& writer, const ZWAMESSAGE& message, const QString& text,
                         const QString& sender)
    {
        const int key = message.ZGROUPMEMBER;
        // Looks the member up among this chat's own members, not in the index that Write uses for
        // the sender. The found state is kept apart from the name, since a known member may have
        // an empty name.
        const auto member = memberNames.constFind(key);
        const QString memberName = member != memberNames.cend() ? *member : QString();
        QString line;
        switch (message.ZGROUPEVENTTYPE) {
        case 1:
            // A key of 0 means that no member is named, and the line then speaks of "You".
            line = (key != 0 ? memberName : QStringLiteral("You")) +
                   QStringLiteral(" changed the subject to ") + kQuote + text + kQuote;
            break;
        case 2:
        case 3: {
            const QString verb =
                message.ZGROUPEVENTTYPE == 2 ? QStringLiteral(" joined") : QStringLiteral(" left");
            // Key 0 gives "You joined" or "You left". A key that is not among the members uses the
            // message text as the name, so event 3 with the text "Ann" gives "Ann left".
            if (key == 0)
                line = QStringLiteral("You") + verb;
            else
                line = (member != memberNames.cend() ? memberName : text) + verb;
            break;
        }
        case 7:
            // Events 7 and 12 name the sender that Write worked out, with its push name fallback,
            // not the member found above.
            line = sender + QStringLiteral(" removed");
            break;
        case 8:
            line = QStringLiteral("You Created a broadcast list  with ") + text +
                   QStringLiteral(" recipients");
            break;
        case 12:
            line = (sender.isEmpty() ? QStringLiteral("You") : sender) +
                   QStringLiteral(" Created Group ") + kQuote + groupName + kQuote;
            break;
        default:
            // Other event types add nothing after the date.
            return;
        }
        writer.Break(2);
        // Takes the colour from the chat's deleted state directly, not from the chatText member
        // that WriteReceived may have changed.
        writer.Text(line, deleted ? formats.deletedText : formats.chatText);
        writer.Break(2);
    }

    // A reference into the result list, so the chat must stay in place for as long as steps are
    // run.
    const StructWhatsAppChat& chat;
    QHash<int32_t, QString> memberNames;
    const QString groupName;
    const bool deleted;
    const WhatsAppFormats formats;
    // Member state, not a local, so a change of colour carries over to later messages and later
    // steps.
    QTextCharFormat chatText;
    // Index of the next message to write; it is the only thing that tells one step where the last
    // one ended.
    size_t position = 0;
};

} // namespace

std::unique_ptr<PreviewSteps> StartWhatsAppTranscript(const QStringList& row, PreviewWriter& writer)
{
    // An empty or missing marker also counts as deleted.
    const bool deleted = row.value(0) != QLatin1String("N");
    const StructWhatsAppChat* chat = FindChat(row, deleted);
    // Checked before anything is written, so a row without a chat leaves the writer untouched.
    if (!chat)
        return nullptr;
    const QString groupName = row.value(1);
    QString title = groupName;
    if (!row.value(6).isEmpty())
        title += QStringLiteral(" \n") + row.value(6);
    else if (!row.value(3).isEmpty())
        title += QStringLiteral(" (") + row.value(3) + QLatin1Char(')');
    const WhatsAppFormats formats = MakeWhatsAppFormats(deleted);
    writer.Centre();
    writer.Break();
    // The list of members decides the picture: a chat with at least one member gets the group
    // icon.
    writer.Image(chat->members.isEmpty() ? QStringLiteral(":/images/ContactFace.png")
                                         : QStringLiteral(":/images/IconGroup.png"),
                 64, 64);
    writer.Break(2);
    writer.Text(title, formats.chatTitle);
    writer.Break(2);
    writer.Text(QStringLiteral("-------------------"));
    writer.Break(2);
    // The heading is already written by now, so the first call of Next starts with the first
    // message.
    return std::make_unique<WhatsAppSteps>(*chat, groupName, deleted);
}
