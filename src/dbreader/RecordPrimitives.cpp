// The reader's smallest reads: serial types, varints, integers, reals,
// texts, cell bounds on a leaf page and payloads that run on into overflow
// pages. The format logic lives in RecordFormat.cpp; here it meets the file.
//
// Table leaf page (page-relative offsets; page 1 has the 100-byte file header
// in front of it, which the callers add):
//
//   offset  size  field
//   0       1     page type (13 = table leaf)
//   1       2     first freeblock (0 = none)
//   3       2     number of cells
//   5       2     start of the cell content area
//   7       1     fragmented free bytes
//   8       2*n   cell pointers, one per cell
//
// A cell whose payload does not fit keeps its first part in the page; the
// 4 bytes that end its local part hold the number of the first overflow
// page. Overflow page:
//
//   offset  size          field
//   0       4             number of the next overflow page (0 = last)
//   4       pageSize - 4  the payload's next bytes
//
// The page with number n starts at (n - 1) * pageSize.
#include "dbreader/DatabaseReader.h"

#include "dbreader/state/ScanInputs.h"

#include <QSet>

#include <algorithm>

namespace {

// Bytes that one overflow page carries after its link.
qint64 OverflowContentSize(uint32_t pageSize)
{
    return static_cast<qint64>(pageSize) - 4;
}

// Follows an overflow chain from the page at pageOffset and returns up to
// remaining of its bytes: pageSize - 4 from each page, the rest from the
// last. The chain ends at a link of 0 or 1 (page 1 is never an overflow
// page), at a page outside the file and at a page it has already read, so a
// damaged chain can neither loop nor yield more bytes than the file holds.
QByteArray ReadOverflowBytes(DatabaseReader& reader, qint64 remaining, qint64 pageOffset)
{
    QByteArray bytes;
    QSet<qint64> visitedPages;
    const qint64 contentSize = OverflowContentSize(reader.pageSize);
    while (remaining > 0 && pageOffset > 0 && pageOffset < gDatabaseFile.DatabaseBytes() &&
           !visitedPages.contains(pageOffset)) {
        visitedPages.insert(pageOffset);
        gDatabaseFile.CountMappedRead(reader.pageSize);
        gDatabaseFile.Seek(pageOffset);
        const uint64_t nextPage = reader.ReadBigEndian(gDatabaseFile, 4);
        const qint64 take = std::min(remaining, contentSize);
        bytes += gDatabaseFile.Read(take);
        remaining -= take;
        pageOffset = (static_cast<qint64>(nextPage) - 1) * reader.pageSize;
    }
    return bytes;
}

// A cell's end within its page: 0 (no bound found) and anything past the page
// mean the page's end.
qint64 CellBound(uint32_t cellEnd, uint32_t pageSize)
{
    return cellEnd == 0 || cellEnd > pageSize ? pageSize : cellEnd;
}

QString ReadColumnText(DatabaseReader& reader, uint8_t byType, int64_t lengthOrType,
                       LineBreaks lineBreaks)
{
    const int64_t length = byType == 1 ? reader.SerialTypeLength(lengthOrType) : lengthOrType;
    // Only what the file holds is read, so a huge declared length costs nothing.
    QByteArray storage;
    const QByteArrayView bytes =
        length > 0 ? gDatabaseFile.ReadView(length, storage) : QByteArrayView();
    return ColumnBytesToText(bytes, lineBreaks);
}

// The smallest cell start or freeblock offset above position, within the
// page; 0 when there is none.
uint16_t NearestCellBound(DatabaseReader& reader, uint16_t position, qint64 pageOffset)
{
    if (!IsReadablePageSize(reader.pageSize))
        return 0;
    uint32_t nearest = 0;
    const auto consider = [&](uint64_t bound) {
        if (bound > position && bound <= reader.pageSize && (nearest == 0 || bound < nearest))
            nearest = static_cast<uint32_t>(bound);
    };
    const uint64_t firstFreeblock = reader.ReadFieldAt(pageOffset + 1, 2);
    const uint64_t cellCount = reader.ReadFieldAt(pageOffset + 3, 2);
    // A damaged count cannot send the pointer array past the page.
    const uint64_t pointerCount = std::min<uint64_t>(cellCount, (reader.pageSize - 8) / 2);
    gDatabaseFile.Seek(pageOffset + 8);
    for (uint64_t index = 0; index < pointerCount; ++index)
        consider(reader.ReadBigEndian(gDatabaseFile, 2));
    if (firstFreeblock != 0)
        consider(firstFreeblock);
    return static_cast<uint16_t>(nearest);
}

} // namespace

qint64 DatabaseReader::SkipColumn(int64_t serialType)
{
    const int64_t length = SerialTypeLength(serialType);
    if (length > 0)
        gDatabaseFile.Skip(length);
    return gDatabaseFile.Pos();
}

uint32_t DatabaseReader::ReadVarint()
{
    const qint64 start = gDatabaseFile.Pos();
    const uint8_t* here = gDatabaseFile.BytesHere(5);
    uint8_t bytes[5];
    if (here == nullptr) {
        gDatabaseFile.ReadInto(bytes, sizeof bytes);
        here = bytes;
    }
    const uint32_t value = DecodeVarint(here, varintExtraBytes);
    gDatabaseFile.Seek(start + varintExtraBytes + 1);
    return value;
}

uint64_t DatabaseReader::ReadBigEndian(DatabaseStream& stream, uint8_t count)
{
    if (count > 8)
        return 0;
    if (const uint8_t* here = stream.BytesHere(count)) {
        stream.Skip(count);
        return DecodeBigEndian(here, count);
    }
    uint8_t bytes[8];
    stream.ReadInto(bytes, count);
    return DecodeBigEndian(bytes, count);
}

int64_t DatabaseReader::ReadIntegerColumn(int64_t serialType)
{
    if (serialType == 0 || serialType == 8)
        return 0;
    if (serialType == 9)
        return 1;
    const int64_t length = SerialTypeLength(serialType);
    if (length < 0)
        return 0;
    // A text or blob read as an integer takes the low 8 bits of its length.
    const int width = static_cast<int>(length & 0xFF);
    if (width > 8)
        return 0;
    const uint64_t raw = ReadBigEndian(gDatabaseFile, static_cast<uint8_t>(width));
    if (serialType >= 1 && serialType <= 6)
        return SignExtend(raw, width);
    return static_cast<int64_t>(raw);
}

int64_t DatabaseReader::ReadRealColumn(int64_t serialType)
{
    if (serialType == 8)
        return 0;
    if (serialType == 9)
        return 1;
    // The record format stores integral values of REAL columns as integers.
    if (serialType >= 1 && serialType <= 6)
        return ReadIntegerColumn(serialType);
    const int64_t length = SerialTypeLength(serialType);
    if (length < 0)
        return 0;
    const int width = static_cast<int>(length & 0xFF);
    const uint64_t bits = width > 8 ? 0 : ReadBigEndian(gDatabaseFile, static_cast<uint8_t>(width));
    long double value = 0;
    Ieee754Double(bits).ToLongDouble(&value);
    return TruncateRealToInt64(value);
}

QString DatabaseReader::ReadUtf8Text(uint8_t byType, int64_t lengthOrType)
{
    return ReadColumnText(*this, byType, lengthOrType, LineBreaks::Keep);
}

QString DatabaseReader::ReadTextLineBreaksToBlank(uint8_t byType, int64_t lengthOrType)
{
    return ReadColumnText(*this, byType, lengthOrType, LineBreaks::CrAndLfToBlank);
}

uint16_t DatabaseReader::FindCellEnd(uint16_t position, qint64 pageOffset)
{
    return NearestCellBound(*this, position, pageOffset);
}

QString DatabaseReader::ReadSpilledText(uint32_t cellEnd, int64_t serialType)
{
    return ColumnBytesToText(ReadSpilledBytes(cellEnd, serialType), LineBreaks::Keep);
}

QByteArray DatabaseReader::ReadSpilledBytes(uint32_t cellEnd, int64_t serialType)
{
    const qint64 position = gDatabaseFile.Pos();
    const int64_t length = SerialTypeLength(serialType);
    if (!IsReadablePageSize(pageSize) || position < 0 || length < 0)
        return {};
    const qint64 inPage = position % pageSize;
    // A text that ends at the page's end still lies wholly in its page.
    if (length <= pageSize - inPage)
        return gDatabaseFile.Read(length);
    // The local part ends 4 bytes before the cell's end, where the first
    // overflow page number stands; a bound past the page is the page's end.
    const qint64 localLength = CellBound(cellEnd, pageSize) - inPage - 4;
    if (localLength < 0)
        return {};
    QByteArray bytes = gDatabaseFile.Read(localLength);
    const uint64_t firstOverflowPage = ReadBigEndian(gDatabaseFile, 4);
    return ReadOverflowChain(length - localLength,
                             (static_cast<qint64>(firstOverflowPage) - 1) * pageSize, bytes);
}

QByteArray DatabaseReader::ReadOverflowChain(qint64 remaining, qint64 pageOffset,
                                             QByteArray gathered)
{
    if (IsReadablePageSize(pageSize))
        gathered += ReadOverflowBytes(*this, remaining, pageOffset);
    return gathered;
}
