// Small helpers of the result-assembly tests: appending hand-filled records
// to the process-wide lists and reading a list back in order.
#pragma once

#include "app/state/AppState.h"
#include "dbreader/ResultLists.h"
#include "recovery/state/RecoveryState.h"
#include "scan/state/ScanResultState.h"

#include <QList>

// Appends a record to a process-wide list and hands it to `fill`.
template <typename Node, typename Fill> Node* Add(Node*& head, Node*& tail, Fill fill)
{
    Node* node = AppendNode(head, tail);
    fill(*node);
    return node;
}

// The nodes of a list (or chain) from its head, in order.
template <typename Node> QList<Node*> Nodes(Node* head)
{
    QList<Node*> nodes;
    for (Node* node = head; node != nullptr; node = node->next)
        nodes.append(node);
    return nodes;
}

// Every process-wide value the assembly touches back at its start state.
inline void ResetAssemblyState()
{
    ClearResultLists();
    ResetScanResultState();
    ResetRecoveryState();
    ResetAppState();
}
