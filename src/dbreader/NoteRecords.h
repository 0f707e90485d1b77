// Records of the two note stores: notes and bodies of the old store, note
// data with its parts, attachments and note objects of the newer store.
#pragma once

#include "dbreader/RecordList.h"
#include "dbreader/Utf8Text.h"

#include <QString>

#include <cstdint>

// One note of the old store (list gNoteList).
struct ZNOTE
{
    int32_t Z_PK = 0;
    int32_t ZBODY = 0;
    QString ZCREATIONDATE;
    QString ZTITLE;
    bool DeletedFlag = false;
    int32_t recordNumber = 0;
    ZNOTE* next = nullptr;
};

// One note body of the old store (list gNoteBodyList).
struct ZNOTEBODY
{
    int32_t Z_PK = 0;
    int32_t ZOWNER = 0;
    QString ZCONTENT;
    bool DeletedFlag = false;
    // Continues after the ZNOTE numbers.
    int32_t recordNumber = 0;
    ZNOTEBODY* next = nullptr;
};

// One part of a newer-store note body: its text or an attachment.
struct StructNotePart
{
    Utf8Text partText;
    // 1 for the first part.
    int32_t partNumber = 0;
    // "Text" or the attachment type.
    QString partType;
    StructNotePart* next = nullptr;
};

// One note of the newer store (list gNoteDataIOS9List).
struct ZNOTEIOS9
{
    // Row of the note data table.
    int32_t Z_PK = 0;
    // From the note object whose Z_PK equals ZNOTE.
    QString modificationDate;
    // Text of the first part of type "Text".
    Utf8Text noteText;
    bool DeletedFlag = false;
    // Continues after the ZNOTEBODY numbers.
    int32_t recordNumber = 0;
    int32_t ZNOTE = 0;
    // A carved body whose compressed stream was damaged or cut: its last
    // text may end in bytes the damage made.
    bool bodyDamaged = false;
    // Owned by the node in gNoteDataIOS9List; copies share it.
    RecordChain<StructNotePart> parts;
    ZNOTEIOS9* next = nullptr;
};

void FreeRecord(ZNOTEIOS9* node);

// One attachment row of the newer store (list gNoteAttachmentList).
struct ZNOTEATTACHMENT
{
    int32_t Z_PK = 0;
    int32_t ZNOTE = 0;
    QString ZCONTENTID;
    ZNOTEATTACHMENT* next = nullptr;
};

// One note object of the newer store (list gNoteObjectIOS9List).
struct ZICCLOUDSYNCINGOBJECT
{
    int32_t ZNOTEDATA = 0;
    int32_t ZMARKEDFORDELETION = 0;
    int32_t Z_PK = 0;
    QString ZMODIFICATIONDATE1;
    ZICCLOUDSYNCINGOBJECT* next = nullptr;
};
