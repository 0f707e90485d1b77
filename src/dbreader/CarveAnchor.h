// What the deleted-record carvers look for in each table's free space: the
// anchor byte (a serial type that the table's record header carries at a
// known place), the smallest region worth searching, and where the scan goes
// on after a record has been decoded.
#pragma once

#include <cstdint>

// How a table's anchor is recognised.
enum class AnchorKind : uint8_t
{
    None,      // nothing is carved for the table
    Bytes,     // one of up to two byte values
    EqualPair, // two equal bytes, either 0x04 0x04 or 0x07 0x07
    EveryByte, // every position is a candidate
};

// Where the scan resumes after a decoded record. The count of bytes left
// always follows the scan position: it is the bytes from there to the
// region's end (for a freeblock plus its 4 header bytes, which its size
// field counts).
enum class ResumeAt : uint8_t
{
    AfterRecord, // where the decoder stopped
    AfterAnchor, // the byte after the anchor
    RecordStart, // the record start the signature test found
};

struct CarveRule
{
    bool carved = false; // false: the region is not searched at all
    int minimum = 0;     // the scan runs while more bytes than this are left
    ResumeAt resume = ResumeAt::AfterRecord;
};

// CarveAnchor: the anchor of a TableCode and its rules in byte ranges (gaps,
// interior pages, free pages) and in freeblocks.
struct CarveAnchor
{
    AnchorKind kind = AnchorKind::None;
    uint8_t first = 0;
    uint8_t second = 0;
    CarveRule inRanges;
    CarveRule inFreeblocks;

    bool Matches(uint8_t byte) const
    {
        return kind == AnchorKind::EveryByte ||
               (kind == AnchorKind::Bytes && (byte == first || byte == second));
    }
};

// The anchor of a code; AnchorKind::None for a code that is not carved.
const CarveAnchor& CarveAnchorOf(uint8_t code);
