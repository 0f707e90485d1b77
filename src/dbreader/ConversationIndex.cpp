// Conversations by handle row id (see ConversationIndex.h).
#include "dbreader/ConversationIndex.h"

#include "dbreader/ResultLists.h"

// Sorts conversations into live and deleted maps by handle row id, holding pointers to the list's
// own nodes.
void ConversationIndex::Reset()
{
    // Must go with the clearing below, or the next CatchUp would leave out the nodes already
    // indexed.
    m_follower.Reset();
    m_liveByHandle.clear();
    m_deletedByHandle.clear();
    m_liveInOrder.clear();
}

void ConversationIndex::CatchUp()
{
    m_follower.CatchUp(
        gChatList,
        [this] {
            m_liveByHandle.clear();
            m_deletedByHandle.clear();
            m_liveInOrder.clear();
        },
        [this](StructConversation* chat) {
            // The flag is read once, as the node is indexed; setting it later does not move the
            // node.
            if (chat->DeletedFlag) {
                m_deletedByHandle[chat->handleRowId].append(chat);
            } else {
                m_liveByHandle[chat->handleRowId].append(chat);
                m_liveInOrder.append(chat);
            }
        });
}
