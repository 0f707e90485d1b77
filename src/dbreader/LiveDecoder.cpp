// The live-record walk shared by every table: reads the cells of a table's
// leaf pages, each cell's record header, and hands the cell to its table's
// decoder; then hands the table's free space to the carvers.
//
// Table leaf page (big-endian integers, offsets from the page start):
//
//   + 0   1       page type (13)
//   + 1   2       first freeblock offset (0: none)
//   + 3   2       number of cells
//   + 5   2       start of the cell content area
//   + 7   1       fragmented free bytes
//   + 8   2 each  cell pointers, offsets from the page start
//
// Table leaf cell:
//
//   varint        payload length P
//   varint        row id
//   payload       record: header length (varint, itself included), one
//                 serial type (varint) per column, then the columns' contents
//   4 bytes       first overflow page, only when P > page size - 35; the
//                 page then keeps the first L bytes of the payload, where
//                 M = (U - 12) x 32 / 255 - 23, K = M + (P - M) mod (U - 4)
//                 and L = K when K <= U - 35, else M (U: the page size)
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

// A varint is at most nine bytes; the varint reader takes five. Moves past
// the rest of a longer one so that what follows is read from its place.
void SkipRestOfLongVarint(const DatabaseReader& reader)
{
    if (reader.varintExtraBytes < 4)
        return;
    const QByteArray fifth = gDatabaseFile.PeekAt(gDatabaseFile.Pos() - 1, 1);
    if (fifth.isEmpty() || (uint8_t(fifth[0]) & 0x80) == 0)
        return;
    for (int extra = 0; extra < 3; ++extra) {
        if ((gDatabaseFile.ReadByte() & 0x80) == 0)
            return;
    }
    gDatabaseFile.Skip(1); // the ninth byte holds eight bits
}

} // namespace

uint32_t DatabaseReader::SpilledCellEnd(uint32_t payloadStart, uint64_t payloadLength) const
{
    const uint64_t local = LocalPayloadSize(pageSize, payloadLength);
    if (pageSize < 512 || local == payloadLength)
        return 0;
    return uint32_t(std::min<uint64_t>(payloadStart + local + 4, pageSize));
}

QList<uint32_t> DatabaseReader::ReadRecordHeader(qint64 limit)
{
    QList<uint32_t> serialTypes;
    ReadRecordHeader(limit, serialTypes);
    return serialTypes;
}

void DatabaseReader::ReadRecordHeader(qint64 limit, QList<uint32_t>& serialTypes)
{
    serialTypes.clear(); // keeps its capacity for the next cell
    const qint64 headerStart = gDatabaseFile.Pos();
    const uint32_t headerLength = ReadVarint();
    const qint64 headerEnd = std::min(headerStart + qint64(headerLength), limit);
    // When every varint that can start before the header's end lies with
    // all five bytes the varint reader takes in the mapped file, the serial
    // types are decoded straight from it; else through the bounded reads.
    const qint64 typesStart = gDatabaseFile.Pos();
    const uint8_t* here =
        typesStart < headerEnd ? gDatabaseFile.BytesHere(headerEnd - typesStart + 4) : nullptr;
    if (here != nullptr) {
        // At most one type per byte: the list is sized for that once and
        // cut to the types read.
        const qsizetype mostTypes = qsizetype(headerEnd - typesStart);
        serialTypes.resize(mostTypes);
        uint32_t* const types = serialTypes.data();
        const uint8_t* const end = here + mostTypes;
        const uint8_t* next = here;
        qsizetype count = 0;
        uint8_t extraBytes = 0;
        while (next < end) {
            // Most serial types (numbers, short texts) take one byte: eight
            // of them at a time when none has its high bit set.
            if (end - next >= 8) {
                uint64_t word;
                std::memcpy(&word, next, sizeof word);
                if ((word & 0x8080808080808080ull) == 0) {
                    for (int k = 0; k < 8; ++k)
                        types[count + k] = next[k];
                    count += 8;
                    next += 8;
                    extraBytes = 0;
                    continue;
                }
            }
            if (*next < 0x80) {
                types[count++] = *next++;
                extraBytes = 0;
                continue;
            }
            types[count++] = DecodeVarint(next, extraBytes);
            next += extraBytes + 1;
        }
        varintExtraBytes = extraBytes;
        serialTypes.resize(count);
        gDatabaseFile.Seek(typesStart + (next - here));
        return;
    }
    while (gDatabaseFile.Pos() < headerEnd)
        serialTypes.append(ReadVarint());
}

int DatabaseReader::LookedUpColumnAt(uint8_t code, int i) const
{
    const uint8_t storage = StorageCode(code);
    if (storage > kLastTableCode)
        return -1;
    const auto& ordinals = columnOrdinals[storage];
    const auto found = std::find(ordinals.begin(), ordinals.end(), i);
    return found == ordinals.end() ? -1 : int(found - ordinals.begin());
}

void DatabaseReader::MapLookedUpColumns(uint8_t code, LiveCell& cell) const
{
    cell.lookedUpColumns.clear();
    cell.columnsOf = code;
    const uint8_t storage = StorageCode(code);
    if (storage > kLastTableCode)
        return;
    const auto& ordinals = columnOrdinals[storage];
    // A column map of a table with a great many columns is looked up column
    // by column instead.
    constexpr int kMostMappedColumns = 4096;
    const int last = *std::max_element(ordinals.begin(), ordinals.end());
    if (last >= kMostMappedColumns)
        return;
    for (int i = 0; i <= last; ++i)
        cell.lookedUpColumns.append(int8_t(LookedUpColumnAt(code, i)));
}

int64_t DatabaseReader::ReadIntegerValue(uint32_t serialType)
{
    // Type 7 is an IEEE 754 real: its bit pattern is no integer value.
    return serialType == 7 ? ReadRealColumn(serialType) : ReadIntegerColumn(serialType);
}

QString DatabaseReader::ReadLongText(uint32_t serialType, const LiveCell& cell,
                                     LineBreaks lineBreaks)
{
    const qint64 inPage = gDatabaseFile.Pos() - cell.pageOffset;
    const qint64 length = qint64(SerialTypeLength(serialType));
    if (cell.inPageBound == 0 || inPage + length <= qint64(cell.inPageBound) - 4)
        return lineBreaks == LineBreaks::Keep ? ReadUtf8Text(1, serialType)
                                              : ReadTextLineBreaksToBlank(1, serialType);
    return ReadSpilledText(cell.inPageBound, serialType);
}

void DatabaseReader::DecodeLiveCell(uint8_t code, LiveCell& cell)
{
    switch (code) {
    case TableCode::Message:
    case TableCode::Handle:
    case TableCode::Attachment:
    case TableCode::MessageAttachmentJoin:
    case TableCode::Chat:
    case TableCode::ChatHandleJoin:
    case TableCode::ChatMessageJoin:
        DecodeMessagesCell(code, cell);
        break;
    default:
        // Each decodes the codes of its own tables and ignores the others.
        DecodeAddressBookCell(code, cell);
        DecodeNotesCalendarCell(code, cell);
        DecodeWhatsAppPhotosCell(code, cell);
        break;
    }
}

uint32_t DatabaseReader::ReadableCellCount(qint64 pageOffset)
{
    // Only as many pointers as the page can hold are read.
    return std::min(uint32_t(ReadFieldAt(pageOffset + 3, 2)), (pageSize - 8) / 2);
}

bool DatabaseReader::ReadLiveCell(qint64 pageOffset, uint32_t cellIndex, LiveCell& cell)
{
    cell.payloadLength = 0;
    cell.rowNumber = 0;
    cell.inPageBound = 0;
    cell.pageOffset = pageOffset;
    cell.cellPointer = uint32_t(ReadFieldAt(pageOffset + 8 + 2 * cellIndex, 2));
    if (cell.cellPointer < 8 || cell.cellPointer >= pageSize)
        return false; // a pointer outside its page names no cell of it
    gDatabaseFile.Seek(pageOffset + cell.cellPointer);
    cell.payloadLength = ReadVarint();
    SkipRestOfLongVarint(*this);
    cell.rowNumber = ReadVarint();
    SkipRestOfLongVarint(*this);
    const uint32_t payloadStart = uint32_t(gDatabaseFile.Pos() - pageOffset);
    cell.inPageBound = SpilledCellEnd(payloadStart, cell.payloadLength);
    const qint64 cellEnd =
        cell.inPageBound != 0
            ? pageOffset + cell.inPageBound - 4
            : std::min(pageOffset + payloadStart + cell.payloadLength, pageOffset + pageSize);
    ReadRecordHeader(cellEnd, cell.serialTypes);
    return true;
}

void DatabaseReader::DecodeLeafPages(uint8_t code)
{
    // One cell record for the whole walk: its list of serial types keeps its
    // room from cell to cell instead of being allocated for each.
    LiveCell cell;
    MapLookedUpColumns(code, cell);
    for (qint64 pageOffset : std::as_const(leafPageOffsets)) {
        gDatabaseFile.CountMappedRead(pageSize);
        const uint32_t firstFreeblock = uint32_t(ReadFieldAt(pageOffset + 1, 2));
        const uint32_t cellCount = uint32_t(ReadFieldAt(pageOffset + 3, 2));
        const uint32_t readableCells = ReadableCellCount(pageOffset);
        uint32_t lowestCell = pageSize;
        for (uint32_t cellIndex = 0; cellIndex < readableCells; ++cellIndex) {
            if (!ReadLiveCell(pageOffset, cellIndex, cell))
                continue;
            DecodeLiveCell(code, cell);
            lowestCell = std::min(lowestCell, cell.cellPointer);
        }

        if (firstFreeblock != 0)
            CarveFreeSpace(FreeSpaceRegion::FreeblockChain, pageOffset, firstFreeblock, 0, code);
        if (StopRequested())
            return;
        const uint32_t gapStart = 8 + 2 * cellCount;
        if (gapStart < lowestCell)
            CarveFreeSpace(FreeSpaceRegion::UnallocatedGap, pageOffset, gapStart,
                           lowestCell - gapStart, code);
        if (StopRequested())
            return;
    }

    // A tree that lost pages: the rows on its interior pages (a root leaf's
    // rows stay there when it becomes an interior page) may be those of the
    // lost pages, still live; they are not listed as deleted.
    // An interior page's own cells (a child page number and a key each) lie
    // from its lowest cell to its end: the free space is the gap in front of
    // them and its freeblocks. A row of the leaf the page was before it split
    // may run on under those cells; the bytes there are not the row's, so
    // the gap ends at the lowest cell and such a row is not read past it.
    const QList<qint64> noPages;
    for (qint64 pageOffset : tableLostPages ? noPages : visitedInteriorPageOffsets) {
        gDatabaseFile.CountMappedRead(pageSize);
        const uint32_t firstFreeblock = uint32_t(ReadFieldAt(pageOffset + 1, 2));
        const uint32_t cellCount = uint32_t(ReadFieldAt(pageOffset + 3, 2));
        const uint32_t start = 12 + 2 * cellCount;
        if (start >= pageSize)
            continue;
        uint32_t lowestCell = pageSize;
        for (uint32_t cellIndex = 0; cellIndex < cellCount; ++cellIndex) {
            const uint32_t cellPointer = uint32_t(ReadFieldAt(pageOffset + 12 + 2 * cellIndex, 2));
            // A pointer into the header or past the page names no cell of it.
            if (cellPointer >= start && cellPointer < pageSize)
                lowestCell = std::min(lowestCell, cellPointer);
        }
        if (firstFreeblock != 0)
            CarveFreeSpace(FreeSpaceRegion::FreeblockChain, pageOffset, firstFreeblock, 0, code);
        if (start < lowestCell)
            CarveFreeSpace(FreeSpaceRegion::InteriorPage, pageOffset, start, lowestCell - start,
                           code);
        if (StopRequested())
            return;
    }
    for (qint64 pageOffset : std::as_const(freelistPageOffsets)) {
        gDatabaseFile.CountMappedRead(pageSize);
        CarveFreeSpace(FreeSpaceRegion::FreePage, pageOffset, 0, pageSize, code);
        if (StopRequested())
            return;
    }
}
