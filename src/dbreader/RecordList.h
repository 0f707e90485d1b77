// The one linked-list mechanism behind every result list and every chain a
// record holds: appending at the tail in constant time and freeing a whole
// list in a loop (never by recursion, so a list of a million records cannot
// exhaust the stack).
//
// A list is a pair of pointers, head and tail, linked through each node's
// `next`. The process-wide lists keep the pair as two named values
// (gChatList / gChatListTail); a chain inside a record keeps it as one
// RecordChain member. Copying a record copies the pair, not the chain: the
// chain belongs to the node in its list and is freed with that node.
#pragma once

template <typename Node> struct RecordChain
{
    Node* head = nullptr;
    Node* tail = nullptr;
};

// Creates a node with its defaults, links it behind the tail (or makes it
// head and tail of an empty list) and returns it; it is the new tail.
template <typename Node> Node* AppendNode(Node*& head, Node*& tail)
{
    Node* node = new Node();
    node->next = nullptr;
    if (head == nullptr)
        head = node;
    else
        tail->next = node;
    tail = node;
    return node;
}

template <typename Node> Node* AppendNode(RecordChain<Node>& chain)
{
    return AppendNode(chain.head, chain.tail);
}

// Frees one node with what it owns. Records that hold a chain overload this
// (RecordTypes.h) so that the chain goes with them.
template <typename Node> void FreeRecord(Node* node)
{
    delete node;
}

// Unlinks node (whose predecessor is previous, null for the head), keeps head
// and tail valid, frees it and returns its successor.
template <typename Node> Node* UnlinkAndFree(Node*& head, Node*& tail, Node* previous, Node* node)
{
    Node* following = node->next;
    if (previous == nullptr)
        head = following;
    else
        previous->next = following;
    if (tail == node)
        tail = previous;
    FreeRecord(node);
    return following;
}

// Frees every node of a list, one after the other, and leaves it empty.
template <typename Node> void FreeNodes(Node*& head, Node*& tail)
{
    Node* node = head;
    while (node != nullptr) {
        Node* following = node->next;
        FreeRecord(node);
        node = following;
    }
    head = nullptr;
    tail = nullptr;
}

template <typename Node> void FreeNodes(RecordChain<Node>& chain)
{
    FreeNodes(chain.head, chain.tail);
}
