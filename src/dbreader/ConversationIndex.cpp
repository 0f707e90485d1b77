// Conversations by handle row id (see ConversationIndex.h).
#include "dbreader/ConversationIndex.h"

#include "dbreader/ResultLists.h"
#include "dbreader/ResultListsGeneration.h"

void ConversationIndex::Reset()
{
    m_liveByHandle.clear();
    m_deletedByHandle.clear();
    m_liveInOrder.clear();
    m_head = nullptr;
    m_lastIndexed = nullptr;
    m_valid = false;
}

void ConversationIndex::CatchUp()
{
    const uint64_t generation = gResultListsGeneration.load();
    if (!m_valid || generation != m_generation || gChatList != m_head) {
        Reset();
        m_valid = true;
        m_generation = generation;
        m_head = gChatList;
    }
    StructConversation* chat = m_lastIndexed != nullptr ? m_lastIndexed->next : gChatList;
    for (; chat != nullptr; chat = chat->next) {
        if (chat->DeletedFlag) {
            m_deletedByHandle[chat->handleRowId].append(chat);
        } else {
            m_liveByHandle[chat->handleRowId].append(chat);
            m_liveInOrder.append(chat);
        }
        m_lastIndexed = chat;
    }
}
