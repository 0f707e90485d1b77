// Messages without handle and room placed by their chats (see
// MessageChatJoins.h).
#include "dbreader/MessageChatJoins.h"

#include "dbreader/DatabaseReader.h"
#include "dbreader/MessagesPlacement.h"

void MessageChatJoins::Reset()
{
    m_held.clear();
    m_heldByRowId.clear();
    m_chatsOfMessage.clear();
    m_roomNames.clear();
    m_chatHandles.clear();
}

void MessageChatJoins::Hold(StructMessage&& message)
{
    m_heldByRowId.insert(message.ROWID, m_held.size());
    m_held.append(std::move(message));
}

void MessageChatJoins::NoteChat(int32_t chatRowId, const QString& roomName)
{
    m_roomNames.insert(chatRowId, roomName);
}

void MessageChatJoins::NoteChatHandle(int32_t chatRowId, int32_t handleRowId)
{
    QList<int32_t>& handles = m_chatHandles[chatRowId];
    if (handleRowId != 0 && !handles.contains(handleRowId))
        handles.append(handleRowId);
}

void MessageChatJoins::NoteChatMessage(int32_t chatRowId, int32_t messageRowId)
{
    // Only the held messages need their chats: the others have found their
    // conversations by handle or room.
    if (!m_heldByRowId.contains(messageRowId))
        return;
    QList<int32_t>& chats = m_chatsOfMessage[messageRowId];
    if (!chats.contains(chatRowId))
        chats.append(chatRowId);
}

namespace {

// A group chat that only held messages name starts its conversation with
// the chat's row and members, as the chat tables give a conversation that
// a message started before them.
void StartRoomConversation(DatabaseReader& reader, int32_t chatRowId, const QString& room,
                           const QList<int32_t>& handles)
{
    reader.conversationIndex.CatchUp();
    for (const StructConversation* chat : reader.conversationIndex.AllLive()) {
        if (chat->handleRowId == 0 && chat->chatName.compare(room, Qt::CaseInsensitive) == 0)
            return;
    }
    StructConversation* chat = reader.AppendConversation();
    chat->chatName = room;
    chat->chatRowId = chatRowId;
    for (int32_t handle : handles)
        chat->handleIds.append(int64_t(handle));
}

} // namespace

void MessageChatJoins::PlaceHeldMessages(DatabaseReader& reader)
{
    StructConversation* unknownSender = nullptr;
    for (StructMessage& message : m_held) {
        // Where its chats put it: a room by name, a one-to-one chat by the
        // handles that join it, each once.
        QList<MessagePlace> places;
        for (int32_t chat : m_chatsOfMessage.value(message.ROWID)) {
            const QString room = m_roomNames.value(chat);
            QList<MessagePlace> ofChat;
            if (!room.isEmpty()) {
                StartRoomConversation(reader, chat, room, m_chatHandles.value(chat));
                ofChat.append({0, room});
            } else {
                for (int32_t handle : m_chatHandles.value(chat))
                    ofChat.append({handle, QString()});
            }
            for (const MessagePlace& place : ofChat) {
                if (!places.contains(place))
                    places.append(place);
            }
        }
        if (places.isEmpty()) {
            if (unknownSender == nullptr)
                unknownSender = reader.AppendConversation();
            unknownSender->messages.append(std::move(message));
            continue;
        }
        for (qsizetype i = 0; i + 1 < places.size(); ++i)
            AddMessageToConversations(reader, StructMessage(message), places.at(i));
        AddMessageToConversations(reader, std::move(message), places.last());
    }
    Reset();
}
