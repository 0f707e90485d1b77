// Which body of the old note store belongs to a note.
#include "results/NoteBodyChoice.h"

#include "dbreader/ResultLists.h"

NoteBodyChoice::NoteBodyChoice()
{
    for (const ZNOTEBODY* body = gNoteBodyList; body; body = body->next) {
        // The test keeps the first live body, since insert replaces what is there. The hashes hold
        // plain pointers into gNoteBodyList, which must outlive this object.
        if (!body->DeletedFlag && !m_firstLive.contains(body->ZOWNER))
            m_firstLive.insert(body->ZOWNER, body);
        // Here replacing is wanted: the last body wins, live or deleted.
        m_last.insert(body->ZOWNER, body);
    }
}

const ZNOTEBODY* NoteBodyChoice::Of(const ZNOTE& note) const
{
    if (note.Z_PK == 0)
        return nullptr;
    if (!note.DeletedFlag)
        return m_firstLive.value(note.Z_PK, nullptr);
    if (const ZNOTEBODY* live = m_firstLive.value(note.Z_PK, nullptr))
        return live;
    return m_last.value(note.Z_PK, nullptr);
}
