// Hash indexes over the result lists for the preview pane.
#include "results/RecordPreviewIndex.h"

#include "dbreader/ResultListsGeneration.h"

#include <algorithm>
#include <memory>

namespace {

// The index together with what it was built from: the generation and the first record of six
// lists. It counts as current while all of these are unchanged.
struct IndexState
{
    std::unique_ptr<RecordPreviewIndex> index;
    uint64_t generation = 0;
    const void* heads[6] = {};
};

// One state for the whole program, made on first use. Nothing here locks it for the work that
// follows.
IndexState& State()
{
    static IndexState state;
    return state;
}

// QHash::insert would replace an earlier value, so the key is tested first: of two chats with
// record number 7, the one nearer the list's head stays.
template <typename Key, typename Value>
void InsertFirst(QHash<Key, Value>& hash, Key key, Value value)
{
    if (!hash.contains(key))
        hash.insert(key, value);
}

// Expects an empty index. The hashes keep pointers to the list records, not copies, so they must
// not be used once those records are freed.
void Build(RecordPreviewIndex& index)
{
    for (const StructConversation* chat = gChatList; chat; chat = chat->next) {
        InsertFirst(index.conversationBySerial, chat->recordNumber, chat);
        // The cast makes the key the hash's own type; the template deduces Key from both arguments
        // and would not compile with two different ones.
        InsertFirst(index.conversationByHandle, int64_t(chat->handleRowId), chat);
    }
    for (const StructWhatsAppChat* chat = gWhatsAppChatList; chat; chat = chat->next)
        InsertFirst(index.whatsAppChatBySerial, chat->recordNumber, chat);
    for (const ZNOTE* note = gNoteList; note; note = note->next)
        InsertFirst(index.noteBySerial, note->recordNumber, note);
    for (const ZNOTEBODY* body = gNoteBodyList; body; body = body->next) {
        InsertFirst(index.noteBodyBySerial, body->recordNumber, body);
    }
    for (const ZNOTEIOS9* note = gNoteDataIOS9List; note; note = note->next)
        InsertFirst(index.notesIOS9BySerial, note->recordNumber, note);
    for (const StructAttachment* attachment = gAttachmentList; attachment;
         attachment = attachment->next)
        InsertFirst(index.attachmentByMessage, attachment->message_id, attachment);
    for (const ZWAGROUPMEMBER* member = gWAGroupMemberList; member; member = member->next)
        InsertFirst(index.groupMemberByKey, member->Z_PK, member);
    index.notesIOS9AttachmentsByName.reserve(gNoteAttachmentsIOS9.size());
    // The position is stored because sorting by name loses the list order that
    // NoteAttachmentIOS9Path has to go by.
    for (qsizetype position = 0; position < gNoteAttachmentsIOS9.size(); ++position) {
        const StructNotesAttachmentIOS9& attachment = gNoteAttachmentsIOS9.at(position);
        index.notesIOS9AttachmentsByName.append(
            {attachment.fileName.toCaseFolded(), position, attachment.filePath});
    }
    std::sort(index.notesIOS9AttachmentsByName.begin(), index.notesIOS9AttachmentsByName.end(),
              [](const auto& a, const auto& b) { return a.foldedName < b.foldedName; });
}

void CurrentHeads(const void* (&heads)[6])
{
    heads[0] = gChatList;
    heads[1] = gWhatsAppChatList;
    heads[2] = gNoteList;
    heads[3] = gNoteBodyList;
    heads[4] = gNoteDataIOS9List;
    heads[5] = gAttachmentList;
}

} // namespace

// Rebuilds when there is no index, the generation moved or a head differs. The returned reference
// holds only until the next rebuild or drop, so fetch it anew for each use.
const RecordPreviewIndex& CurrentRecordPreviewIndex()
{
    IndexState& state = State();
    const void* heads[6];
    CurrentHeads(heads);
    const uint64_t generation = gResultListsGeneration.load();
    if (!state.index || state.generation != generation ||
        !std::equal(std::begin(heads), std::end(heads), std::begin(state.heads))) {
        state.index = std::make_unique<RecordPreviewIndex>();
        Build(*state.index);
        state.generation = generation;
        std::copy(std::begin(heads), std::end(heads), std::begin(state.heads));
    }
    return *state.index;
}

// The stored generation and heads may stay, since a missing index alone forces a rebuild.
void DropRecordPreviewIndex()
{
    State().index.reset();
}

QString NoteAttachmentIOS9Path(const RecordPreviewIndex& index, const QString& identifier)
{
    // Every name begins with an empty prefix, so without this test the first attachment would be
    // returned.
    if (identifier.isEmpty())
        return QString();
    const QString prefix = identifier.toCaseFolded();
    const auto& names = index.notesIOS9AttachmentsByName;
    // The names beginning with the prefix form one run from where the prefix
    // would sort; the first of them in list order is the answer.
    auto candidate = std::lower_bound(names.cbegin(), names.cend(), prefix,
                                      [](const RecordPreviewIndex::NamedFile& entry,
                                         const QString& key) { return entry.foldedName < key; });
    // With the prefix "ab" and the sorted names "ab1" (position 5), "ab2" (position 2) and "b",
    // the loop stops at "b" and position 2 wins.
    const RecordPreviewIndex::NamedFile* first = nullptr;
    for (; candidate != names.cend() && candidate->foldedName.startsWith(prefix); ++candidate) {
        if (!first || candidate->listPosition < first->listPosition)
            first = &*candidate;
    }
    return first ? first->filePath : QString();
}
