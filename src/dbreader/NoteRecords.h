// Records of the two note stores: notes and bodies of the old store, note
// data with its parts, attachments and note objects of the newer store.
#pragma once

#include "dbreader/Utf8Text.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cstdint>

// One note of the old store (list gNoteList).
struct ZNOTE
{
    int32_t Z_PK = 0;
    int32_t ZBODY = 0;
    QString ZCREATIONDATE;
    QString ZTITLE;
    bool DeletedFlag = false;
    // A carved record of which only the part in its page survived (its
    // overflow pages were used again): shown as "(partly recovered)".
    bool partlyRecovered = false;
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
    // A carved record of which only the part in its page survived (its
    // overflow pages were used again): shown as "(partly recovered)".
    bool partlyRecovered = false;
    // Continues after the ZNOTE numbers.
    int32_t recordNumber = 0;
    ZNOTEBODY* next = nullptr;
};

// One part of a newer-store note body: its text or an attachment. Held by
// value in ZNOTEIOS9::parts.
struct StructNotePart
{
    Utf8Text partText;
    // "Text" or the attachment type; null for a placeholder no attachment
    // run named. These short names are kept in place, without an allocation.
    Utf8Text partType;
};
// A part's number is its place in its note's parts, 1 for the first.
// Texts only: a note's parts grow by reallocation.
Q_DECLARE_TYPEINFO(StructNotePart, Q_RELOCATABLE_TYPE);

// Whether the part's type reads as `type` (ASCII letters) in any letter
// case, as QString compares without case ("Text" for a text part).
inline bool PartTypeIs(const StructNotePart& part, QLatin1StringView type)
{
    const QByteArrayView bytes = part.partType.utf8();
    if (part.partType.isUtf8() &&
        std::all_of(bytes.begin(), bytes.end(), [](char byte) { return uint8_t(byte) < 0x80; }))
        return bytes.compare(QByteArrayView(type), Qt::CaseInsensitive) == 0;
    // Other letters are compared as text: some fold to ASCII ones (U+017F,
    // the long s, to "s").
    return part.partType.toString().compare(type, Qt::CaseInsensitive) == 0;
}

// One note of the newer store (list gNoteDataIOS9List).
struct ZNOTEIOS9
{
    // Row of the note data table.
    int32_t Z_PK = 0;
    int32_t ZNOTE = 0;
    // From the note object whose Z_PK equals ZNOTE.
    QString modificationDate;
    // Text of the first part of type "Text".
    Utf8Text noteText;
    bool DeletedFlag = false;
    // A carved record of which only the part in its page survived (its
    // overflow pages were used again): shown as "(partly recovered)".
    bool partlyRecovered = false;
    // A carved body whose compressed stream was damaged or cut: its last
    // text may end in bytes the damage made.
    bool bodyDamaged = false;
    // Set by the result assembly for a note locked with a password: its
    // body is sealed and not read; noteText holds its stored title.
    bool locked = false;
    // Continues after the ZNOTEBODY numbers.
    int32_t recordNumber = 0;
    // In order; a copy of the note shares them until either is changed.
    QList<StructNotePart> parts;
    ZNOTEIOS9* next = nullptr;
};

// One attachment row of the newer store (list gNoteAttachmentList).
struct ZNOTEATTACHMENT
{
    int32_t Z_PK = 0;
    int32_t ZNOTE = 0;
    QString ZCONTENTID;
    ZNOTEATTACHMENT* next = nullptr;
};

// One object of the newer store (list gNoteObjectIOS9List): a note, an
// attachment, a folder and the like share the table.
struct ZICCLOUDSYNCINGOBJECT
{
    int32_t ZNOTEDATA = 0;
    int32_t ZMARKEDFORDELETION = 0;
    int32_t Z_PK = 0;
    QString ZMODIFICATIONDATE1;
    // The object's identifier; an attachment's is the one its note's runs name.
    QString ZIDENTIFIER;
    // An attachment's type identifier ("public.png").
    QString ZTYPEUTI;
    // A note's title, kept in the clear also for a locked note.
    QString ZTITLE1;
    // Not 0 for a note locked with a password: its body is sealed.
    int32_t ZISPASSWORDPROTECTED = 0;
    ZICCLOUDSYNCINGOBJECT* next = nullptr;
};
