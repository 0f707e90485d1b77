// The two deleted-record carvers: one searches a byte range of a page (the
// unallocated gap of a leaf page, an interior page behind its pointer array,
// a whole free page), the other a leaf page's chain of freeblocks. Both look
// for the table's anchor byte, test the record-header signature around it and
// hand every match to the carved-record decoder.
//
// Freeblock (page-relative offsets, big-endian):
//
//   + 0   2   offset of the next freeblock (0: last; the chain ascends)
//   + 2   2   size of this freeblock, these 4 bytes included
//
// A freeblock is a deleted cell whose first 4 bytes (payload length, row id
// and usually the record's header length) the two fields replaced.
//
// Each scan runs while more bytes than the table's minimum are left in its
// region (a freeblock's count includes its 4 header bytes, as its size field
// does), so the last minimum-many bytes are never read as anchors. The count
// is taken from the scan position itself: subtracting the decoded length
// from it, as a running counter, counts the bytes between a record's start
// and its anchor twice and ends the search of a long freeblock before its
// last records. Whatever a decoder returns, the scan never reads outside its
// region and always moves forward past the anchor it matched.
#include "dbreader/CarveAnchor.h"
#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/state/ScanInputs.h"

#include <algorithm>
#include <cstring>

namespace {

bool StopRequested()
{
    return gStopRequested.load(std::memory_order_relaxed);
}

// Where a decode starts: most tables at the record start the signature test
// found; messages and full-text rows at the byte after the anchor.
qint64 DecodePosition(uint8_t code, qint64 afterAnchor, qint64 recordStart)
{
    return code == 1 || code == 30 ? afterAnchor : recordStart;
}

// One search of one region: [position, end), and the bytes before position
// that the count of bytes left includes (a freeblock's header).
struct CarveScan
{
    qint64 position = 0;
    qint64 end = 0;
    int64_t counted = 0;

    int64_t BytesLeft() const { return end - position + counted; }
};

} // namespace

void DatabaseReader::CarveFreeSpace(FreeSpaceRegion region, qint64 pageOffset, uint32_t start,
                                    uint32_t length, uint8_t code)
{
    switch (region) {
    case FreeSpaceRegion::FreeblockChain:
        CarveFreeblockChain(pageOffset, start, code);
        break;
    case FreeSpaceRegion::UnallocatedGap:
    case FreeSpaceRegion::InteriorPage:
    case FreeSpaceRegion::FreePage:
        CarveFreeRange(pageOffset, code, start, length);
        break;
    case FreeSpaceRegion::OrphanPage:
        CarveUrls(pageOffset + start, pageOffset + start + length);
        break;
    }
}

// The anchor of a code in the open file. The note-data anchor is the header
// length of a record of its five columns; a release whose table holds more
// columns after them (mostly NULL, one serial-type byte each) writes a header
// longer by one byte per column, which is then the second anchor. A message
// table without a guid has another anchor (below).
static CarveAnchor AnchorForLayout(const DatabaseReader& reader, uint8_t code)
{
    constexpr int kNoteDataColumns = 5;
    CarveAnchor anchor = CarveAnchorOf(code);
    const int columnCount = reader.columnCounts[code <= kLastTableCode ? code : 0];
    if (code == 42 && columnCount > kNoteDataColumns && columnCount < 0x70)
        anchor.second = uint8_t(anchor.first + columnCount - kNoteDataColumns);
    // The messages of iOS 5 carry no guid: their anchor is the date's type, a
    // 4-byte number of seconds since 1970.
    if (code == 1 && reader.MessagesByAddress())
        anchor.first = anchor.second = 0x04;
    return anchor;
}

// The offset of the first byte equal to byte in [position, limit), or limit.
static qint64 FirstByteAt(const uint8_t* data, qint64 position, qint64 limit, uint8_t byte)
{
    if (position >= limit)
        return limit;
    const void* found = std::memchr(data + position, byte, size_t(limit - position));
    return found == nullptr ? limit : qint64(static_cast<const uint8_t*>(found) - data);
}

// The offset of the first of the anchor's bytes in [position, limit), or
// limit: the second byte is only looked for before the first one found.
static qint64 NextAnchorByte(const uint8_t* data, qint64 position, qint64 limit,
                             const CarveAnchor& anchor)
{
    const qint64 first = FirstByteAt(data, position, limit, anchor.first);
    return anchor.second == anchor.first ? first
                                         : FirstByteAt(data, position, first, anchor.second);
}

// How many bytes must be left in a region for its next byte to be read as
// an anchor: the code's minimum, the size of the smallest record of the
// table. A record that ran on into overflow pages keeps only its first bytes
// in the page (as few as the page size's smallest local part) and its
// overflow page number: where that is less than the minimum (the calendar
// and the bookmarks on 1024-byte pages, more tables on 512-byte ones), the
// tables whose records are checked by their header are searched up to the
// region's last overflow page number.
static int64_t ScanMinimum(const DatabaseReader& reader, uint8_t code, const CarveRule& rule)
{
    constexpr int64_t kOverflowPageNumber = 4;
    if (!IsHeaderChecked(code) || !IsReadablePageSize(reader.pageSize) ||
        int64_t(MinimumLocalPayload(reader.pageSize)) + kOverflowPageNumber >= rule.minimum)
        return rule.minimum;
    return kOverflowPageNumber;
}

// The rounds shared by both carvers over one region: read a byte, test it as
// an anchor, decode a match and resume. inRanges selects the range rules
// (URL segments of bookmarks, the ABPerson row id, the Location test).
static void ScanRegion(DatabaseReader& reader, uint8_t code, CarveScan scan, bool inRanges)
{
    const CarveAnchor anchor = AnchorForLayout(reader, code);
    const CarveRule& rule = inRanges ? anchor.inRanges : anchor.inFreeblocks;
    const uint8_t* data = gDatabaseFile.Data();
    const bool carvesUrls = inRanges && code == 12;
    qint64 segmentStart = -1;
    const int64_t minimum = ScanMinimum(reader, code, rule);
    // The first position the scan no longer reads: where no more than the
    // minimum is left, or the region's end.
    const qint64 limit = std::min(scan.end, scan.end + scan.counted - minimum);
    while (scan.BytesLeft() > minimum && scan.position < scan.end) {
        if (carvesUrls && segmentStart < 0)
            segmentStart = scan.position;
        if (anchor.kind == AnchorKind::Bytes) {
            // Straight to the next anchor byte: the bytes between are only
            // read and counted.
            scan.position = NextAnchorByte(data, scan.position, limit, anchor);
            if (scan.position >= limit)
                break;
        }
        const uint8_t byte = data[scan.position++];
        if (anchor.kind == AnchorKind::EqualPair) {
            if (byte != anchor.first && byte != anchor.second)
                continue;
            // The pair's second byte is read and counted whatever it holds.
            if (scan.position >= scan.end)
                break;
            const uint8_t following = data[scan.position++];
            if (following != byte)
                continue;
        } else if (!anchor.Matches(byte)) {
            continue;
        }

        const qint64 afterAnchor = scan.position;
        if (carvesUrls)
            reader.CarveUrls(segmentStart, afterAnchor);

        const bool matched = code == 15 ? reader.MatchLocationRecord(code, afterAnchor, byte)
                                        : reader.MatchDeletedRecord(code, afterAnchor);
        if (StopRequested())
            return;
        const bool headerChecked = IsHeaderChecked(code);
        if (headerChecked) {
            // The signature only says where a record may start; its own header
            // decides, and where the signature fails (another column order)
            // the starts around the anchor are tried.
            const qint64 guess = !matched    ? 0
                                 : code == 1 ? afterAnchor - 1
                                             : reader.carveRecordStart;
            if (!reader.FindCarvedRecord(code, guess, afterAnchor - 1)) {
                scan.position = afterAnchor;
                continue;
            }
            reader.carveRecordStart = reader.carvedRecord.typesStart;
        } else if (!matched) {
            scan.position = afterAnchor;
            continue;
        }
        if (inRanges && code == 5)
            reader.FindRecordStart();

        const qint64 recordStart = reader.carveRecordStart;
        const qint64 decodeStart = DecodePosition(code, afterAnchor, recordStart);
        const bool spilled = headerChecked && reader.carvedRecord.spilled;
        if (spilled)
            reader.overflowClaims.Claim(reader.carvedRecord);
        // A record read whole from its chain waits until every record that
        // may share a page of it was found.
        if (spilled && !reader.carvedRecord.cut) {
            reader.HoldSpilledRecord(code, decodeStart);
        } else {
            gDatabaseFile.Seek(decodeStart);
            reader.DecodeCarvedRecord(code);
            if (spilled)
                gDatabaseFile.StopServing();
        }
        if (code == 5)
            reader.carvedRowId = 0;
        if (StopRequested())
            return;
        if (headerChecked) {
            // No other record starts inside a header that passed; its
            // contents are searched again, since a record deleted later may
            // have overwritten the tail of this one (whose last columns then
            // hold that record's first bytes).
            scan.position = reader.carvedRecord.contentStart;
        } else {
            switch (rule.resume) {
            case ResumeAt::AfterRecord:
                scan.position = gDatabaseFile.Pos();
                break;
            case ResumeAt::AfterAnchor:
                scan.position = afterAnchor;
                break;
            case ResumeAt::RecordStart:
                scan.position = recordStart;
                break;
            }
        }
        // A decoder that stopped short of the anchor must not send the scan
        // back over the anchor it matched: the same record would be found
        // again and again.
        scan.position = std::max(scan.position, afterAnchor);
        if (carvesUrls)
            segmentStart = -1;
    }
}

void DatabaseReader::CarveFreeRange(qint64 pageOffset, uint8_t code, uint32_t start,
                                    uint32_t length)
{
    const CarveAnchor& anchor = CarveAnchorOf(code);
    if (anchor.kind == AnchorKind::None || !anchor.inRanges.carved || pageSize == 0 ||
        pageOffset < 0)
        return;
    if (int64_t(length) <= ScanMinimum(*this, code, anchor.inRanges))
        return;
    // The region ends with its page and with the file.
    carvePageEnd = std::min(pageOffset + qint64(pageSize), gDatabaseFile.Size());
    carveRegionStart = pageOffset + std::min(start, pageSize);
    carveRegionEnd = std::min(carveRegionStart + qint64(length), carvePageEnd);
    if (carveRegionStart >= carveRegionEnd)
        return;
    carveRecordBytesStart = carveRegionStart;
    ScanRegion(*this, code, CarveScan{carveRegionStart, carveRegionEnd, 0}, true);
}

void DatabaseReader::CarveFreeblockChain(qint64 pageOffset, uint32_t freeblockOffset, uint8_t code)
{
    const CarveAnchor& anchor = CarveAnchorOf(code);
    if (anchor.kind == AnchorKind::None || !anchor.inFreeblocks.carved || pageSize == 0 ||
        pageOffset < 0)
        return;
    carvePageEnd = std::min(pageOffset + qint64(pageSize), gDatabaseFile.Size());
    uint32_t offset = freeblockOffset;
    // The chain ascends through the page: a next offset that does not lie
    // above the current one, or whose header does not fit the page, ends it.
    while (offset != 0 && offset + 4 <= pageSize) {
        const uint32_t next = uint32_t(ReadFieldAt(pageOffset + offset, 2));
        const uint32_t size = uint32_t(ReadFieldAt(pageOffset + offset + 2, 2));
        carveRegionStart = pageOffset + offset;
        carveRegionEnd = std::min(carveRegionStart + qint64(size), carvePageEnd);
        carveRecordBytesStart = carveRegionStart + 4;
        if (carveRegionStart + 4 < carveRegionEnd)
            ScanRegion(*this, code, CarveScan{carveRegionStart + 4, carveRegionEnd, 4}, false);
        if (StopRequested() || next <= offset)
            return;
        offset = next;
    }
}
