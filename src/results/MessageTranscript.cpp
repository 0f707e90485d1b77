// The transcript of a conversation of the messages database.
#include "results/PreviewSections.h"

#include "contacts/ContactLookups.h"
#include "dbreader/MediaExtensions.h"
#include "dbreader/PartlyRecovered.h"
#include "dbreader/ResultLists.h"
#include "results/NoteAttachments.h"
#include "results/NoteBodyFormatting.h"
#include "results/RecordPreviewIndex.h"

#include <QDir>
#include <QTreeWidgetItem>

namespace {

// Writes a conversation to the preview in steps. StartMessageTranscript finds the conversation of
// a list row, writes the title and heading, and returns a MessageSteps object whose Write adds one
// message per call. Lookups go through the current preview index, with the chat list as fallback.
// The deleted state is part of the search, so a deleted and an existing conversation with the same
// key are not mixed up.
const QString kDeletedIcon = QStringLiteral(":/images/thumbnail_deleted.png");

// A column the row does not have reads as an empty string, so callers need no length check.
QString Column(const QStringList& row, int column)
{
    return row.value(column);
}

// The row's conversation: by its serial number (column 4), else as the list
// was keyed: a handle's row id (column 3) or, for a group, its chat name.
const StructConversation* FindConversation(const QStringList& row, bool deleted)
{
    const RecordPreviewIndex& index = CurrentRecordPreviewIndex();
    bool serialOk = false;
    const int serial = Column(row, 4).toInt(&serialOk);
    // A serial that is not a number, is unknown or belongs to a conversation in the other deleted
    // state leads to the search below.
    if (serialOk) {
        const StructConversation* bySerial = index.conversationBySerial.value(serial);
        if (bySerial && bySerial->DeletedFlag == deleted)
            return bySerial;
    }
    const QString key = Column(row, 3);
    // A chat name converts to 0, which selects the comparison by name. Key "12" looks for handle
    // 12, while "chat77" gives 0 and is compared with the chat names, ignoring case.
    const int number = key.toInt();
    for (const StructConversation* chat = gChatList; chat; chat = chat->next) {
        if (chat->DeletedFlag != deleted)
            continue;
        if (number != 0 ? chat->handleRowId == number
                        : chat->chatName.compare(key, Qt::CaseInsensitive) == 0)
            return chat;
    }
    return nullptr;
}

QString ConversationTitle(const QStringList& row, const StructConversation& chat)
{
    // A conversation with a handle takes its title from the row: the name with column 2 in
    // brackets, or column 2 alone if the name is empty or "--".
    if (chat.handleRowId != 0) {
        const QString name = Column(row, 1);
        if (name.isEmpty() || name == QLatin1String("--"))
            return Column(row, 2);
        return name + QStringLiteral(" ( ") + Column(row, 2) + QStringLiteral(" ) ");
    }
    // A group known only from the chat index: named from its handles.
    const RecordPreviewIndex& index = CurrentRecordPreviewIndex();
    QString title;
    for (int64_t handle : chat.handleIds) {
        const StructConversation* member = index.conversationByHandle.value(handle);
        // Handles without a known conversation are left out of the title.
        if (!member)
            continue;
        const QString name = FindContactNameByNumber(member->identifier);
        if (!name.isEmpty())
            title += name + QStringLiteral(" ( ") + member->identifier + QStringLiteral(" ) ");
        else
            title += member->identifier;
        title += QStringLiteral(", ");
    }
    // Takes away the last comma and leaves the blank after it: "A, B, " becomes "A, B ".
    if (title.endsWith(QLatin1String(", ")))
        title.remove(title.size() - 2, 1);
    return title;
}

class MessageSteps : public MessageListSteps<StructMessage>
{
public:
    // Takes what the later steps need from the conversation and keeps its own copy of the formats,
    // so the caller's formats need not outlive the transcript.
    MessageSteps(const StructConversation& chat, const PreviewFormats& formats)
        : deleted(chat.DeletedFlag), formats(formats)
    {
        messages = chat.messages;
    }

private:
    void Write(PreviewWriter& writer, const RecordPreviewIndex& index,
               const StructMessage& message) override
    {
        // The label and the wrapping are applied before the subject is added, so the subject
        // stands in front of the label and is not wrapped itself. Subject "Hi" and text "Yes" give
        // "Hi", a blank, a line break and "Yes".
        QString body =
            WrapText(WithPartlyRecoveredLabel(message.text.toString(), message.partlyRecovered));
        if (!message.subject.isEmpty())
            body = message.subject + QStringLiteral(" \n") + body;
        writer.Centre();
        writer.Break(2);
        writer.Text(message.date, formats.greyHeading);
        writer.Break(2);
        // Direction decides the colour: green for messages sent from the device, black for
        // received ones.
        const bool fromMe = message.is_from_me == 1;
        const QTextCharFormat& format = fromMe ? formats.greenText : formats.blackText;
        if (deleted) {
            if (fromMe)
                writer.Left();
            writer.Image(kDeletedIcon, 16, 16);
        }
        if (!message.hasAttachment) {
            writer.Left();
            writer.Text(body, format);
        } else {
            WriteAttachment(writer, index, message);
        }
        // Only a message of this device can have failed to go out; a received
        // one carries 0 here too.
        if (fromMe && message.is_sent == 0) {
            writer.Image(QStringLiteral(":/images/142.png"), 16, 16);
            writer.Break();
        }
    }

    // Shows an attachment as a small picture or an icon for its kind, followed by its file name.
    // The attachment record may be missing, so each use of it is guarded and the path in the
    // message can serve alone.
    void WriteAttachment(PreviewWriter& writer, const RecordPreviewIndex& index,
                         const StructMessage& message)
    {
        const StructAttachment* attachment = index.attachmentByMessage.value(message.ROWID);
        // Sources are tried in order: the message's path, the attachment's domain path, its file
        // name, and last its file path. Each is used only if those before it were empty.
        QString path = message.attachmentDomainPath;
        if (path.isEmpty() && attachment)
            path = attachment->domainPath.isEmpty() ? attachment->fileName : attachment->domainPath;
        // A cloud scan names the downloaded file alone.
        if (path.isEmpty() && attachment)
            path = attachment->filePath;
        // The name is what follows the last slash, and the extension what follows the last dot, in
        // lower case to match the names compared below. "Media/IMG_1.JPG" gives "IMG_1.JPG" and
        // "jpg". Without a slash both stay empty, and the icon for unknown kinds is used.
        const qsizetype slash = path.lastIndexOf(u'/');
        const QString fileName = slash >= 0 ? path.mid(slash + 1) : QString();
        const qsizetype dot = fileName.lastIndexOf(u'.');
        const QString extension = dot >= 0 ? fileName.mid(dot + 1).toLower() : QString();
        const QString label = QStringLiteral(" ") + fileName;
        writer.Left();
        writer.Break();
        if (extension == QLatin1String("jpeg") || extension == QLatin1String("jpg") ||
            extension == QLatin1String("png") || IsNewerPictureExtension(extension)) {
            // The scan found the file (in a cloud backup it has no backup name).
            const QString file = attachment && !attachment->filePath.isEmpty()
                                     ? attachment->filePath
                                     : PreviewPictureFile(message.attachmentDomainPath);
            writer.Image(file, 48, 48);
            writer.Break();
        } else {
            // Stays in place for every extension not matched below, an empty one included.
            QString icon = QStringLiteral(":/images/photoUnKnown.png");
            if (extension == QLatin1String("vcf"))
                icon = QStringLiteral(":/images/img_vcf.png");
            else if (extension == QLatin1String("mp4") || extension == QLatin1String("mov") ||
                     IsNewerVideoExtension(extension))
                icon = QStringLiteral(":/images/img_video.png");
            else if (extension == QLatin1String("m4a"))
                icon = QStringLiteral(":/images/img_audio.png");
            writer.Image(icon, 48, 48);
        }
        writer.Text(label, formats.greyText);
    }

    const bool deleted;
    const PreviewFormats formats;
};

} // namespace

// A null row gives an empty list, in which later column lookups find empty strings.
QStringList PreviewRowTexts(const QTreeWidgetItem* row)
{
    QStringList texts;
    if (!row)
        return texts;
    for (int column = 0; column < row->columnCount(); ++column)
        texts.append(row->text(column));
    return texts;
}

QString PreviewPictureFile(const QString& path)
{
    if (path.isEmpty())
        return QString();
    // An absolute path already names a file on this computer; any other is taken as a path within
    // the backup and passed to BackupFileOf.
    if (QDir::isAbsolutePath(path))
        return path;
    return BackupFileOf(path);
}

std::unique_ptr<PreviewSteps> StartMessageTranscript(const QStringList& row, PreviewWriter& writer,
                                                     const PreviewFormats& formats)
{
    const bool deleted = Column(row, 0) != QLatin1String("N");
    const StructConversation* chat = FindConversation(row, deleted);
    // Returns before anything is written, so the preview is unchanged when no conversation
    // matches. The caller has to check for null.
    if (!chat)
        return nullptr;
    writer.Centre();
    writer.Break(2);
    writer.Text(ConversationTitle(row, *chat), formats.title);
    writer.Break(2);
    writer.Text(QStringLiteral("------- Messages -------"), formats.greyHeading);
    writer.Break(2);
    // The caller owns the returned steps; so far only the title and the heading have been written.
    return std::make_unique<MessageSteps>(*chat, formats);
}
