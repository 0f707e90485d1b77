// Live cells of the messages database (sms.db): handles become
// conversations, messages join their conversations, attachments get the
// place of their file, and the join and chat tables complete those records.
// The walk reads the tables in the order handle, message, attachment,
// message_attachment_join, chat, chat_handle_join, chat_message_join, so
// each join finds the records it completes already in their lists; the
// messages of neither handle nor room wait for the last of them
// (MessageChatJoins.h).
#include "dbreader/BackupFileName.h"
#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/LiveColumns.h"
#include "dbreader/LookedUpColumns.h"
#include "dbreader/MessagesPlacement.h"
#include "dbreader/ResultLists.h"
#include "dbreader/state/ScanInputs.h"

#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace LookedUpColumn;

// Looked-up columns of the tables only this walk reads, in the catalogue's
// order (the shared ones are in LookedUpColumns.h).
enum AttachmentColumn
{
    CreatedDate,
    FileName
};

// Appends a message to a conversation. A large list's fresh pages are made
// ready a megabyte at a time as its end reaches them, in one call, instead
// of one page fault per page as each message first touches its page: the
// memory is the same (at most the megabyte ahead), the faults' cost is not.
template <typename Message> void AppendMessage(QList<StructMessage>& messages, Message&& message)
{
    messages.append(std::forward<Message>(message));
    constexpr uintptr_t kPreparedBytes = 1024 * 1024;
    const auto start = reinterpret_cast<uintptr_t>(messages.constData());
    const uintptr_t room = uintptr_t(messages.capacity()) * sizeof(StructMessage);
    const uintptr_t end = start + uintptr_t(messages.size()) * sizeof(StructMessage);
    const uintptr_t lastBefore = end - sizeof(StructMessage) - 1;
    if (room < kPreparedBytes || (end - 1) / kPreparedBytes == lastBefore / kPreparedBytes)
        return;
#ifdef MADV_POPULATE_WRITE
    // The message just written entered a new megabyte: the pages from it to
    // the megabyte's end (within the list's room) come in together. A
    // kernel without the call refuses it; the pages then come one by one.
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (end + page - 1) & ~(page - 1);
    const uintptr_t last = std::min((end - 1) / kPreparedBytes * kPreparedBytes + kPreparedBytes,
                                    (start + room) & ~(page - 1));
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
}

} // namespace

void AddMessageToConversations(DatabaseReader& reader, StructMessage&& message,
                               const MessagePlace& place)
{
    ConversationIndex& index = reader.conversationIndex;
    index.CatchUp();
    // The handle's conversations as the index holds them (no copy per
    // message), or the group chats found by name. It is moved into the last
    // conversation it joins and copied into the others.
    QList<StructConversation*> found;
    const QList<StructConversation*>* members = &found;
    if (place.handleRowId != 0) {
        if (const QList<StructConversation*>* live = index.FindLive(place.handleRowId))
            members = live;
    } else {
        for (StructConversation* chat : index.AllLive()) {
            if (chat->handleRowId == 0 &&
                chat->chatName.compare(place.roomName, Qt::CaseInsensitive) == 0)
                found.append(chat);
        }
    }
    if (members->isEmpty()) {
        StructConversation* chat = reader.AppendConversation();
        chat->handleRowId = place.handleRowId;
        if (place.handleRowId == 0)
            chat->chatName = place.roomName;
        found = {chat};
        members = &found;
    }
    for (qsizetype i = 0; i + 1 < members->size(); ++i)
        AppendMessage(members->at(i)->messages, message);
    AppendMessage(members->last()->messages, std::move(message));
}

namespace {

// The two integer columns of a join row, in the catalogue's order
// (message_attachment_join: attachment, message; chat_handle_join: chat,
// handle; chat_message_join: chat, message).
std::pair<int32_t, int32_t> ReadJoinRow(DatabaseReader& reader, uint8_t code,
                                        const DatabaseReader::LiveCell& cell)
{
    std::pair<int32_t, int32_t> row{0, 0};
    reader.ForEachColumn(code, cell, [&](int column, uint32_t type) {
        (column == 0 ? row.first : row.second) = int32_t(reader.ReadIntegerValue(type));
    });
    return row;
}

// The attachment's file: the device path (~/Library/SMS/Attachments/...)
// names a file of the downloaded cloud backup, or a backup file of the
// media domain.
void LocateAttachmentFile(DatabaseReader& reader, StructAttachment& attachment, QString devicePath)
{
    if (gCloudMode) {
        devicePath.remove(QLatin1Char('~'));
        attachment.filePath = reader.DeviceFilePath(devicePath);
        return;
    }
    const qsizetype library = devicePath.indexOf(QLatin1String("Library"));
    if (library > 0)
        devicePath = devicePath.mid(library);
    attachment.domainPath = QStringLiteral("MediaDomain-") + devicePath;
    const qsizetype slash = attachment.domainPath.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        attachment.fileName = attachment.domainPath.mid(slash + 1);
    const QString folder = gBackupEncrypted ? gDecryptFolder : gScanBackupFolder;
    // Backups name their files in lower case, often in a two-digit sub-folder;
    // a file that is not there keeps the name it would have.
    const QString backupName = BackupFileName(attachment.domainPath);
    const QString found = FindBackupFile(folder, backupName);
    attachment.filePath = found.isEmpty() ? folder + QStringLiteral("/") + backupName : found;
}

} // namespace

bool DatabaseReader::MessagesByAddress() const
{
    return ColumnOrdinal(TableCode::Message, HandleId) < 0 &&
           ColumnOrdinal(TableCode::Message, MessageAddress) >= 0;
}

int32_t DatabaseReader::HandleOfAddress(const QString& address)
{
    const auto known = addressHandles.constFind(address);
    if (known != addressHandles.constEnd())
        return known.value();
    const int32_t handle = int32_t(addressHandles.size()) + 1;
    addressHandles.insert(address, handle);
    return handle;
}

int32_t DatabaseReader::PlaceOlderMessage(StructMessage& message, const OlderMessageFields& fields,
                                          QString* identifier)
{
    message.is_from_me = fields.FromMe() ? 1 : 0;
    message.is_sent = message.is_from_me;
    *identifier = fields.Identifier();
    return HandleOfAddress(*identifier);
}

QString DatabaseReader::DeviceFilePath(const QString& relativePath) const
{
    return LocateDownloadedFile(gCloudBackupFolder, relativePath);
}

void DatabaseReader::DecodeMessagesCell(uint8_t code, const LiveCell& cell)
{
    const int32_t rowNumber = int32_t(cell.rowNumber);
    switch (code) {
    case TableCode::Handle: {
        StructConversation* chat = AppendConversation();
        chat->handleRowId = rowNumber;
        ForEachColumn(code, cell, [&](int, uint32_t type) {
            chat->identifier = ReadTextLineBreaksToBlank(1, type);
        });
        break;
    }
    case TableCode::Message: {
        StructMessage message;
        message.ROWID = rowNumber;
        int32_t handleId = 0;
        QString roomName;
        OlderMessageFields older;
        Utf8Text archivedText;
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            switch (column) {
            case AttributedBody:
                // Newer devices leave text empty for some messages (edited
                // ones, among others) and keep it only in the archive.
                if (message.text.isEmpty() && type >= 12 && type % 2 == 0)
                    archivedText = ReadAttributedBodyColumn(*this, cell, type);
                else
                    SkipColumn(type);
                break;
            case MessageText:
                message.text = ReadUtf8TextColumn(*this, cell, type);
                break;
            case HandleId:
                handleId = int32_t(ReadIntegerValue(type));
                break;
            case Subject:
                message.subject = ReadTextLineBreaksToBlank(1, type);
                break;
            case Date:
                message.date = ReadColumnDate(int(type), DateCount::SecondsOrNanoseconds);
                break;
            case IsDelivered:
                message.is_delivered = int32_t(ReadIntegerValue(type));
                break;
            case IsSent:
                message.is_sent = int32_t(ReadIntegerValue(type));
                break;
            case IsFromMe:
                message.is_from_me = int32_t(ReadIntegerValue(type));
                break;
            case RoomName:
                roomName = ReadTextLineBreaksToBlank(1, type);
                break;
            case MessageGuid:
                message.guid = ReadUtf8TextColumn(*this, cell, type);
                break;
            case MessageAddress:
                older.address = ReadTextLineBreaksToBlank(1, type);
                break;
            case MessageFlags:
                older.flags = int32_t(ReadIntegerValue(type));
                break;
            case MadridHandle:
                older.madridHandle = ReadTextLineBreaksToBlank(1, type);
                break;
            case MadridRoomName:
                older.madridRoomName = ReadTextLineBreaksToBlank(1, type);
                break;
            case MadridFlags:
                older.madridFlags = ReadIntegerValue(type);
                break;
            case IsMadrid:
                older.isMadrid = ReadIntegerValue(type) != 0;
                break;
            default:
                SkipColumn(type);
                break;
            }
        });
        if (message.text.isEmpty())
            message.text = std::move(archivedText);
        if (MessagesByAddress()) {
            QString identifier;
            handleId = PlaceOlderMessage(message, older, &identifier);
            conversationIndex.CatchUp();
            if (conversationIndex.FindLive(handleId) == nullptr) {
                StructConversation* chat = AppendConversation();
                chat->handleRowId = handleId;
                chat->identifier = identifier;
            }
        }
        // A message of neither handle nor room waits for the chat tables,
        // which say which conversations it belongs to.
        if (handleId == 0 && roomName.isEmpty())
            messageChatJoins.Hold(std::move(message));
        else
            AddMessageToConversations(*this, std::move(message), {handleId, roomName});
        break;
    }
    case TableCode::Attachment: {
        StructAttachment* attachment = AppendAttachment();
        attachment->ROWID = rowNumber;
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            if (column == CreatedDate)
                attachment->created_date =
                    FormatColumnDateTime(int(type), DateCount::SecondsOrNanoseconds);
            else
                LocateAttachmentFile(*this, *attachment, ReadTextLineBreaksToBlank(1, type));
        });
        break;
    }
    case TableCode::MessageAttachmentJoin: {
        const auto [attachmentId, messageId] = ReadJoinRow(*this, code, cell);
        for (StructAttachment* attachment = gAttachmentList; attachment != nullptr;
             attachment = attachment->next) {
            if (attachment->ROWID == attachmentId) {
                attachment->message_id = messageId;
                break;
            }
        }
        break;
    }
    case TableCode::Chat: {
        QString roomName;
        ForEachColumn(code, cell,
                      [&](int, uint32_t type) { roomName = ReadTextLineBreaksToBlank(1, type); });
        messageChatJoins.NoteChat(rowNumber, roomName);
        if (roomName.isEmpty())
            break;
        for (StructConversation* chat = gChatList; chat != nullptr; chat = chat->next) {
            if (chat->chatName.compare(roomName, Qt::CaseInsensitive) == 0) {
                chat->chatRowId = rowNumber;
                break;
            }
        }
        break;
    }
    case TableCode::ChatHandleJoin: {
        const auto [chatId, handleId] = ReadJoinRow(*this, code, cell);
        messageChatJoins.NoteChatHandle(chatId, handleId);
        for (StructConversation* chat = gChatList; chat != nullptr; chat = chat->next) {
            if (chat->chatRowId == chatId && chat->handleRowId == 0) {
                chat->handleIds.append(int64_t(handleId));
                break;
            }
        }
        break;
    }
    case TableCode::ChatMessageJoin: {
        const auto [chatId, messageId] = ReadJoinRow(*this, code, cell);
        messageChatJoins.NoteChatMessage(chatId, messageId);
        break;
    }
    default:
        break;
    }
}
