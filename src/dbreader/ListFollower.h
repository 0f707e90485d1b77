// Follows one record list as the walk appends to it, for the indexes that
// decoders keep over a list (the entry rows' multi-values, the calendar's
// items and alarms): each lookup first hands the index the nodes appended
// since the last one, so a join costs a lookup instead of a walk over the
// whole list.
//
// The fields an index reads (keys, the deleted flag) are set right after a
// node is appended, before the next row is decoded. The follower starts again
// when the lists were emptied (gResultListsGeneration moved on) or the list's
// head is another one. Nodes are only unlinked after the walk (the stale-copy
// pass); the walk of each database file resets its indexes.
#pragma once

#include "dbreader/ResultListsGeneration.h"

#include <cstdint>

template <typename Node> class ListFollower
{
public:
    void Reset()
    {
        m_head = nullptr;
        m_lastSeen = nullptr;
        m_valid = false;
    }

    // Calls restart() when the list is not the one followed so far (the
    // index then forgets what it holds), then add(node) for every node
    // appended since the last call, in list order.
    template <typename Restart, typename Add> void CatchUp(Node* head, Restart restart, Add add)
    {
        const uint64_t generation = gResultListsGeneration.load();
        if (!m_valid || generation != m_generation || head != m_head) {
            restart();
            m_head = head;
            m_lastSeen = nullptr;
            m_generation = generation;
            m_valid = true;
        }
        for (Node* node = m_lastSeen != nullptr ? m_lastSeen->next : head; node != nullptr;
             node = node->next) {
            add(node);
            m_lastSeen = node;
        }
    }

private:
    const Node* m_head = nullptr;
    Node* m_lastSeen = nullptr;
    uint64_t m_generation = 0;
    bool m_valid = false;
};
