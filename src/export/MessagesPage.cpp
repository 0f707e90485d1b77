// The Messages page of a save.
#include "export/MessagesPage.h"

#include "dbreader/MediaExtensions.h"
#include "dbreader/PartlyRecovered.h"
#include "dbreader/ResultLists.h"
#include "export/ChatPage.h"
#include "export/ExportFiles.h"
#include "export/HtmlPage.h"
#include "export/SaveRunContext.h"

namespace {

// Writes the chosen conversations as one HTML page, handed piece by piece to an output callback.
// WriteMessagesPage indexes the global conversation and attachment lists once, then goes through
// the row numbers for existing conversations and again for recovered ones. The attachments of a
// message are saved before its HTML is built, because the bubbles refer to the names the files
// were saved under. The index holds pointers into the global lists, so these must not change or be
// freed while the page is written. A stop request ends the page early, but its closing part is
// still written.
constexpr int kPhoneProperty = 3;

const char* const kHeadingLine = "<p><h3 style=word-break:break-all;word-wrap:break-word>";
const char* const kDashes = "---------------------------------------";

// The object replacement character iOS puts in a message's text where an
// attachment sits; a text of nothing else is no text to show.
constexpr char16_t kAttachmentPlaceholder = 0xFFFC;

QString ShownText(const StructMessage& message)
{
    // A subject is put before the text with a hyphen: "Lunch" and "at noon?" show as "Lunch-at
    // noon?".
    return WithPartlyRecoveredLabel(message.subject.isEmpty()
                                        ? message.text.toString()
                                        : message.subject.toString() + QLatin1Char('-') +
                                              message.text.toString(),
                                    message.partlyRecovered);
}

bool IsSent(const StructMessage& message)
{
    // Only the value 1 counts as sent; a message with any other value is shown as received.
    return message.is_from_me == 1;
}

// The opening of a bubble and, for a recovered message, the deleted mark.
QString BubbleOpening(const StructMessage& message, bool recovered, bool textBubble)
{
    // The callers add "</font>" after the shown text, so an opening has to leave its font element
    // open. The textBubble flag matters only for a received message that is not recovered; the
    // other cases use one opening for both kinds.
    if (IsSent(message))
        return QLatin1String(kGreenBubble) +
               (recovered ? QLatin1String(kDeletedIcon) : QLatin1String());
    if (!recovered)
        return textBubble
                   ? QStringLiteral("<p><p class='triangle-isosceles'><font color=\"#000000\">")
                   : QString::fromLatin1(kGreyBubble);
    return QStringLiteral("<p><p class='triangle-isosceles'><font color=\"#FF6100\">") +
           QLatin1String(kDeletedIcon);
}

// The end of a bubble: a sent message not yet delivered carries the draft mark.
QString BubbleEnd(const StructMessage& message, const char* paragraphEnd)
{
    // The mark goes in before the closing tags, so it stays inside the bubble. A received message
    // does not get it, whatever its delivery flag says.
    if (IsSent(message) && message.is_delivered == 0)
        return QLatin1String(kDraftMark) + QLatin1String(paragraphEnd);
    return QLatin1String(paragraphEnd);
}

QString TextBubble(const StructMessage& message, bool recovered, const QString& text)
{
    // The text comes from a record and is escaped here; the pieces around it are markup and must
    // not be escaped.
    return BubbleOpening(message, recovered, true) + HtmlEscape(text) + QStringLiteral("</font>") +
           BubbleEnd(message, "</p>");
}

QString AttachmentBubble(const StructMessage& message, bool recovered, const QString& fileName)
{
    // A picture is shown; any other file is its icon (a document's for a
    // kind without one) linked to the file.
    QString icon = AttachmentPicture(fileName);
    // AttachmentPicture gives back the file name itself when it knows no icon, so equality means
    // "none": "notes.pdf" ends up with pdf.png, while "trip.MOV" keeps video.png.
    if (icon == fileName)
        icon = QStringLiteral("pdf.png");
    const QString media = IsPictureFileName(fileName) ? ChatBubbleImage(fileName)
                                                      : ChatBubbleLinkedIcon(fileName, icon);
    return BubbleOpening(message, recovered, false) + HtmlEscape(fileName) +
           QStringLiteral("</font>") + media + BubbleEnd(message, "</p></p>");
}

QString LastPart(const QString& path)
{
    return path.section(QLatin1Char('/'), -1);
}

// Copies the attachments of a message into the page's pictures; the names
// they were saved under, in order.
QStringList SaveAttachments(SaveRunContext& run, const QString& imagesFolder,
                            const QList<const StructAttachment*>& attachments)
{
    QStringList names;
    for (const StructAttachment* attachment : attachments) {
        // A cloud backup's records carry no file name: the file's own name serves.
        const QString wanted =
            attachment->fileName.isEmpty() ? LastPart(attachment->filePath) : attachment->fileName;
        // Without a source path or a target folder nothing can be copied, but the name is still
        // listed so that the page shows that the message had an attachment.
        if (attachment->filePath.isEmpty() || imagesFolder.isEmpty()) {
            names << wanted;
            continue;
        }
        // Preset to the wanted name, so the bubble has a name to show even if SaveFile leaves this
        // variable untouched.
        QString savedAs = wanted;
        run.SaveFile(imagesFolder, ResolveBackupSource(attachment->filePath), wanted,
                     QStringLiteral("Saving Messages..."),
                     QStringLiteral("Messages/Images/") + wanted, &savedAs);
        names << savedAs;
    }
    return names;
}

} // namespace

MessagesPageIndex BuildMessagesPageIndex()
{
    MessagesPageIndex index;
    for (const StructConversation* conversation = gChatList; conversation;
         conversation = conversation->next) {
        // Several conversations can share a record number, so each number maps to a list in the
        // order of gChatList.
        index.conversationsByNumber[conversation->recordNumber].append(conversation);
        // When several conversations have the same handle, the first one in the list supplies the
        // identifier.
        if (!index.identifierByHandle.contains(conversation->handleRowId))
            index.identifierByHandle.insert(conversation->handleRowId, conversation->identifier);
    }
    for (const StructAttachment* attachment = gAttachmentList; attachment;
         attachment = attachment->next)
        index.attachmentsByMessage[attachment->message_id].append(attachment);
    return index;
}

ChatParticipants ConversationParticipants(const StructConversation& conversation,
                                          const MessagesPageIndex& index,
                                          const ChatContactLookups& lookups)
{
    ChatParticipants participants;
    // A handle other than 0 means a single partner, whose identifier the conversation carries
    // itself. With 0 the participants come from handleIds, and each handle has to be looked up.
    if (conversation.handleRowId != 0) {
        participants.names = lookups.nameByNumber(conversation.identifier);
        const int property = lookups.propertyByValue(conversation.identifier);
        // The identifier is shown as a phone only for the property 0 or kPhoneProperty; for other
        // values the field stays empty.
        if (property == 0 || property == kPhoneProperty)
            participants.phones = conversation.identifier;
        return participants;
    }
    QStringList names;
    QStringList phones;
    for (int64_t handle : conversation.handleIds) {
        const auto found = index.identifierByHandle.constFind(handle);
        // The index knows only handles that some conversation uses as its own, so a participant
        // without such a conversation is left out of both lists.
        if (found == index.identifierByHandle.constEnd())
            continue;
        phones << *found;
        const QString name = lookups.nameByNumber(*found);
        // Names without an entry are skipped, so the two lists need not match by position: three
        // handles with one unnamed give three phones and two names.
        if (!name.isEmpty())
            names << name;
    }
    participants.names = names.join(QStringLiteral(", "));
    participants.phones = phones.join(QStringLiteral(", "));
    return participants;
}

QString ConversationHeading(const ChatParticipants& participants, bool recovered)
{
    const QString dashes = QLatin1String(kDashes);
    QString heading = QLatin1String(kHeadingLine) + QStringLiteral("Name : ") +
                      HtmlEscape(participants.names) + QStringLiteral("</h3>") +
                      QLatin1String(kHeadingLine) + QStringLiteral("Phone : ") +
                      HtmlEscape(participants.phones) + QStringLiteral("</h3>");
    if (recovered)
        return heading + QStringLiteral("<p>") + dashes + QStringLiteral(" Messages ") + dashes +
               QStringLiteral("</p>");
    return heading + QStringLiteral("<p><p class='date'>") + dashes + QStringLiteral(" Messages ") +
           dashes + QStringLiteral("<p>");
}

QString AttachmentPicture(const QString& fileName)
{
    // The last three characters are compared without regard to case and without looking for a dot.
    // A kind added here must therefore have three characters.
    const QString extension = fileName.right(3);
    auto is = [&extension](const char* kind) {
        return extension.compare(QLatin1String(kind), Qt::CaseInsensitive) == 0;
    };
    if (is("vcf"))
        return QStringLiteral("vcf.png");
    if (is("m4a"))
        return QStringLiteral("audio.png");
    if (is("mov") || is("mp4") || IsNewerVideoExtension(extension))
        return QStringLiteral("video.png");
    return fileName;
}

QString MessageHtml(const StructMessage& message, bool recovered,
                    const QStringList& attachmentNames)
{
    QString text = ShownText(message);
    // The placeholder is removed only when there are attachments to show in its place. A text of
    // just that character becomes empty here, and the message then gets no text bubble.
    if (!attachmentNames.isEmpty())
        text = text.remove(QChar(kAttachmentPlaceholder)).trimmed();
    // A message with neither text nor attachment (often a carved record that
    // kept only its flags) would be an empty bubble: it is not written.
    if (attachmentNames.isEmpty() && text.isEmpty())
        return QString();
    QString html = ChatDateLine(message.date);
    // An empty text can reach this point only together with attachments, because the case with
    // neither has returned above. A message with text and two attachments gives one date line and
    // three bubbles.
    if (attachmentNames.isEmpty() || !text.isEmpty())
        html += TextBubble(message, recovered, text);
    for (const QString& name : attachmentNames)
        html += AttachmentBubble(message, recovered, name);
    return html;
}

void WriteMessagesPage(SaveRunContext& run, const QString& imagesFolder, const QString& deviceName,
                       const QList<int32_t>& rowNumbers, bool showDeletedOnly,
                       const ChatContactLookups& lookups, const ChatPageOutput& out)
{
    const MessagesPageIndex index = BuildMessagesPageIndex();
    out(ChatPageStart(deviceName, QStringLiteral("Messages")));
    const QList<const StructConversation*> none;
    // Existing conversations first, then the recovered ones, each in row order.
    for (bool recovered : {false, true}) {
        // Leaving out the first pass is all that showDeletedOnly does; the recovered pass is the
        // same in both modes.
        if (!recovered && showDeletedOnly)
            continue;
        for (int32_t number : rowNumbers) {
            if (run.StopRequested())
                return out(ChatPageEnd());
            for (const StructConversation* conversation :
                 index.conversationsByNumber.value(number, none)) {
                // The row number can match conversations of both kinds, so each pass takes only
                // those whose flag fits it.
                if (conversation->DeletedFlag != recovered)
                    continue;
                // An existing conversation without messages still gets its heading, while a
                // recovered one without messages leaves no trace on the page.
                if (!recovered || !conversation->messages.isEmpty())
                    out(ConversationHeading(ConversationParticipants(*conversation, index, lookups),
                                            recovered));
                for (const StructMessage& message : conversation->messages) {
                    // Declared inside the loop so that each message starts with no names;
                    // otherwise one without attachments would show those of the message before it.
                    QStringList names;
                    if (message.hasAttachment)
                        names = SaveAttachments(run, imagesFolder,
                                                index.attachmentsByMessage.value(message.ROWID));
                    // The recovered mark follows the conversation, not the single message: all
                    // messages of a recovered conversation carry it. The HTML is empty for a
                    // message with nothing to show.
                    out(MessageHtml(message, recovered, names));
                    run.KeepResponsive();
                    // Tested after each message as well as before each row, so a long conversation
                    // can be left midway, with the last message written in full.
                    if (run.StopRequested())
                        return out(ChatPageEnd());
                }
            }
        }
    }
    out(ChatPageEnd());
}
