// The conversations of gChatList by handle row id, for the decoders that
// join each live or carved message to its conversations: a lookup per
// message instead of a walk over every conversation.
//
// The index follows the list as it grows (ListFollower.h): CatchUp adds the
// nodes appended since the last call; the walk of each database file starts
// the index afresh.
#pragma once

#include "dbreader/ListFollower.h"
#include "dbreader/MessageRecords.h"

#include <QHash>
#include <QList>

#include <cstdint>

class ConversationIndex
{
public:
    // Forgets every node; the next CatchUp indexes the whole list.
    void Reset();
    // Indexes the nodes appended to gChatList since the last call.
    void CatchUp();
    // Live (deleted) conversations of a handle row id, in list order.
    QList<StructConversation*> Live(int32_t handleRowId) const
    {
        return m_liveByHandle.value(handleRowId);
    }
    // The same list without a copy, null when there is none; valid until
    // the next CatchUp or Reset.
    const QList<StructConversation*>* FindLive(int32_t handleRowId) const
    {
        const auto found = m_liveByHandle.constFind(handleRowId);
        return found == m_liveByHandle.constEnd() ? nullptr : &found.value();
    }
    QList<StructConversation*> Deleted(int32_t handleRowId) const
    {
        return m_deletedByHandle.value(handleRowId);
    }
    // Every live conversation, in list order.
    const QList<StructConversation*>& AllLive() const { return m_liveInOrder; }

private:
    ListFollower<StructConversation> m_follower;
    QHash<int32_t, QList<StructConversation*>> m_liveByHandle;
    QHash<int32_t, QList<StructConversation*>> m_deletedByHandle;
    QList<StructConversation*> m_liveInOrder;
};
