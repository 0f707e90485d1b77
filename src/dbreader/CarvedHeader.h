// The record-header check every carved record of a row-id table passes
// before it is decoded, and what it yields: the record's serial types and
// where its contents lie.
#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cstdint>

// A deleted record whose header was checked against its table.
struct CarvedRecord
{
    // The serial type of column 1 (column 0, the row id's NULL, is before it).
    qint64 typesStart = 0;
    qint64 contentStart = 0;
    // The byte after the record's last column.
    qint64 end = 0;
    // Every column the record stores, the row id's NULL first.
    QList<int64_t> types;
    // The payload ran on into overflow pages: the decoders read the contents
    // from spilledContents (the in-page part and the chain's bytes, or the
    // record cut where its in-page part ends) instead of the file, and end
    // is the end of the cell's in-page part, its overflow page number
    // included.
    bool spilled = false;
    QByteArray spilledContents;
    // Only the columns before the cut are the record's: the cut text ends in
    // " …", the columns after it are NULL (types says so).
    bool cut = false;
    // A spilled record: how many of its columns lie whole in its in-page
    // part, and the overflow pages its chain was read from (up to the first
    // page that could not be trusted).
    int inPageColumns = 0;
    QList<uint32_t> overflowPages;
};

// The serial types a looked-up column of a table may hold.
enum class CarvedColumnKind : uint8_t
{
    Any,    // every type
    Text,   // NULL or text
    Number, // NULL, an integer, a real, 0 or 1
    Bytes,  // NULL, text or blob
};
CarvedColumnKind CarvedColumnKindOf(uint8_t code, int column);

// True for the tables whose carved records are checked by their header: the
// tables whose first column is the row id, stored as NULL.
bool IsHeaderChecked(uint8_t code);

// Whether bytes are well-formed UTF-8 (no overlong forms, surrogates or code
// points past U+10FFFF); zero bytes are allowed.
bool IsValidUtf8(const uint8_t* bytes, qint64 length);
