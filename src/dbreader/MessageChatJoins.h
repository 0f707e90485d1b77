// The messages that name neither a handle nor a room, held back while the
// messages database is walked, with what the chat tables say of them: the
// chats chat_message_join puts each of them in, each chat's room name and
// handles. Once the walk has read those tables, each held message joins the
// conversations of its chats (a group chat's by room name, a one-to-one
// chat's by handle); one that no join row names goes, once, into a
// conversation of its own whose sender is unknown, never into every
// conversation.
#pragma once

#include "dbreader/MessageRecords.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>

class DatabaseReader;

class MessageChatJoins
{
public:
    // Forgets everything; the walk of each database file starts afresh.
    void Reset();
    // Holds a message that has no handle and no room name.
    void Hold(StructMessage&& message);
    // What the chat, chat_handle_join and chat_message_join rows say.
    void NoteChat(int32_t chatRowId, const QString& roomName);
    void NoteChatHandle(int32_t chatRowId, int32_t handleRowId);
    void NoteChatMessage(int32_t chatRowId, int32_t messageRowId);
    // Puts every held message into its conversations (appending those that
    // do not exist yet), then forgets them.
    void PlaceHeldMessages(DatabaseReader& reader);

private:
    QList<StructMessage> m_held;
    // Row id of each held message: its place in m_held.
    QHash<int32_t, qsizetype> m_heldByRowId;
    // The chats each held message is in, in join-row order.
    QHash<int32_t, QList<int32_t>> m_chatsOfMessage;
    QHash<int32_t, QString> m_roomNames;
    QHash<int32_t, QList<int32_t>> m_chatHandles;
};
