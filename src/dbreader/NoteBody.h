// Note bodies of the newer note store and the place texts of photos: plain
// functions over the bytes of a column, which the reader's members call.
//
// A note body (ZICNOTEDATA.ZDATA) is a gzip-compressed protocol-buffer
// document; a field is a varint key (number << 3 | wire type) and its value
// (type 0 a varint, 1 eight bytes, 2 a varint length and that many bytes, 5
// four bytes). The reader follows the fields to the note text (drawn below;
// a length past the end, a body cut short, is read up to the end); in a
// document whose fields cannot be followed it takes the bytes after the
// second 0x12 byte up to the first style run (1A 10 0A 04). It splits the
// text into lines: each line is a text part, except a line that begins with
// U+FFFC, which stands for an attachment.
// The note's attribute runs say which attachment stands there:
//
//   document  field 2: { field 3 (note): { field 2: text,
//                                          field 5: run, run, ... } }
//   run       field 1: characters covered (UTF-16 units), from where the
//                      run before it ended; fields 2-10: paragraph style,
//                      font and the like;
//             field 12: { field 1: attachment identifier,
//                         field 2: its type identifier ("public.png") }
//
// A placeholder takes the run that covers its character. The attachment's
// own record (ZTYPEUTI of the note-store object with that identifier) has
// the last word on its type, given by the result assembly. An older layout
// marks an image as 3F 62 33 0A mm <mm identifier bytes>; placeholders no
// run names take those in order.
#pragma once

#include "dbreader/NoteRecords.h"

#include <QByteArray>
#include <QString>

// Most bytes a note body is unpacked to; a body that unpacks to more (a
// damaged or hostile one) keeps its first bytes.
constexpr qsizetype kNoteBodyUnpackLimit = 64 * 1024 * 1024;
// Most parts one note gets; the lines past the last one stay together in it.
constexpr int kNotePartLimit = 100000;
// The text of a placeholder part until its attachment run is found.
inline constexpr char kAttachmentPlaceholder[] = "VOKRFIImage";

// What a gzip stream unpacked to.
struct UnpackedBody
{
    QByteArray data;
    // True when the stream ended properly within the limit; false for a
    // damaged, truncated or oversized one (data then holds what came out
    // before the damage or the limit).
    bool complete = false;
};

// Unpacks gzip data (one member or several in a row) in memory, to at most
// limit bytes.
UnpackedBody GunzipBounded(const QByteArray& compressed, qsizetype limit = kNoteBodyUnpackLimit);

// Appends one part per line of text to parts, numbered on from its last
// part: text parts ("Text") and attachment placeholders.
void AppendNoteLineParts(QList<StructNotePart>& parts, QByteArrayView text);

// Takes the note text of an unpacked document into parts, then gives the
// placeholders their attachments from the runs after the text.
void DecodeNoteDocument(const QByteArray& document, QList<StructNotePart>& parts);

// Unpacks a compressed body and decodes its document into parts; a body that
// is not gzip data adds nothing. False when the compressed stream was
// damaged or cut (the parts then come from what it gave before the damage,
// whose last bytes may already be wrong).
bool DecodeNoteBodyBytes(const QByteArray& body, QList<StructNotePart>& parts);

// The word an attachment of that type identifier is shown under: "Image",
// "Sketch", "Mov", "Audio" or "Location" (any letter case of the
// identifier); "" for another type.
const char* NoteAttachmentTypeOfUti(QStringView uti);
// The same as a part type: null for another type.
Utf8Text NoteAttachmentTypeWord(QStringView uti);

// The text of the first part whose type is "Text" (any letter case), or "".
Utf8Text FirstNoteText(const QList<StructNotePart>& parts);

// The place text of a reverse-location blob: up to four strings marked by a
// "Z" byte after the first '"' and its length-prefixed value, joined by ",".
QString PlaceTextOfBlob(const QByteArray& blob);
