// Hash indexes over the result lists for the preview pane: the record of a
// row by its serial number, and what a transcript or a sheet looks up per
// message or part. Built on the first preview after a scan, on the GUI
// thread, and dropped when the lists are emptied (ClearResultLists moves
// gResultListsGeneration on) or when a list's head has changed since (tests
// fill the lists by hand). Where several records share a key, the first in
// list order is kept, as a walk would find it.
#pragma once

#include "dbreader/ResultLists.h"
#include "results/NoteAttachments.h"
#include "results/NoteBodyChoice.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>

struct RecordPreviewIndex
{
    QHash<int32_t, const StructConversation*> conversationBySerial;
    QHash<int32_t, const StructWhatsAppChat*> whatsAppChatBySerial;
    QHash<int32_t, const ZNOTE*> noteBySerial;
    QHash<int32_t, const ZNOTEBODY*> noteBodyBySerial;
    NoteBodyChoice noteBodies;
    QHash<int32_t, const ZNOTEIOS9*> notesIOS9BySerial;
    // The first message attachment of each message row id.
    QHash<int32_t, const StructAttachment*> attachmentByMessage;
    // The first group member of gWAGroupMemberList with each key.
    QHash<int32_t, const ZWAGROUPMEMBER*> groupMemberByKey;
    // The first conversation with each handle row id.
    QHash<int64_t, const StructConversation*> conversationByHandle;
    // The files of the newer store's note attachments, by case-folded file
    // name, sorted, for the prefix search of a part's identifier.
    struct NamedFile
    {
        QString foldedName;
        qsizetype listPosition = 0;
        QString filePath;
    };
    QList<NamedFile> notesIOS9AttachmentsByName;
    NoteAttachmentIndex noteAttachments;
};

// The indexes of the current result lists, built when missing or stale.
const RecordPreviewIndex& CurrentRecordPreviewIndex();

// Frees the indexes; the next use builds them again.
void DropRecordPreviewIndex();

// The file path of the first newer-store note attachment (in list order) whose
// file name begins with `identifier`, compared without regard to case; empty
// for an empty identifier or when none does.
QString NoteAttachmentIOS9Path(const RecordPreviewIndex& index, const QString& identifier);
