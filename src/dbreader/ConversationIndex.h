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
    QList<StructConversation*> Deleted(int32_t handleRowId) const
    {
        return m_deletedByHandle.value(handleRowId);
    }
    // Every live conversation, in list order.
    const QList<StructConversation*>& AllLive() const { return m_liveInOrder; }

    // The live messages of each handle row id that the message table's walk
    // is about to decode, so that the conversations they join are sized for
    // them once instead of growing message by message.
    void ExpectLiveMessages(QHash<int32_t, qsizetype> countByHandle)
    {
        m_expectedByHandle = std::move(countByHandle);
    }
    // The count expected for a handle row id the first time it is asked for,
    // then 0.
    qsizetype TakeExpectedMessages(int32_t handleRowId)
    {
        return m_expectedByHandle.isEmpty() ? 0 : m_expectedByHandle.take(handleRowId);
    }

private:
    ListFollower<StructConversation> m_follower;
    QHash<int32_t, QList<StructConversation*>> m_liveByHandle;
    QHash<int32_t, QList<StructConversation*>> m_deletedByHandle;
    QList<StructConversation*> m_liveInOrder;
    QHash<int32_t, qsizetype> m_expectedByHandle;
};
