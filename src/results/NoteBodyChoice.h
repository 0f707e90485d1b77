// Which body of the old note store belongs to a note. The store keeps a
// note's text in its own table, one row per body with the note's number as
// owner; after edits and deletions the file also holds carved, deleted bodies
// whose owner is a note that is still live. A live note shows its live body
// only: a deleted body of the same owner is a recovered note of its own.
#pragma once

#include "dbreader/NoteRecords.h"

#include <QHash>

class NoteBodyChoice
{
public:
    // Indexes the bodies of gNoteBodyList in one pass.
    NoteBodyChoice();

    // The body of a note: for a live note the first live body with its
    // number, for a deleted note the last body with its number (a live body
    // when it has one); null when there is none, or when the note was carved
    // without its number (0).
    const ZNOTEBODY* Of(const ZNOTE& note) const;

private:
    QHash<int32_t, const ZNOTEBODY*> m_firstLive;
    QHash<int32_t, const ZNOTEBODY*> m_last;
};
