// The payload of one live cell as one run of bytes, wherever it lies: its
// local part in the leaf page and, for a payload that spills, the rest on
// the overflow chain. Columns that the file position cannot reach in one
// piece (a note body or a picture larger than the page, a column behind
// one) are read through it.
//
//   cell:   varint payload length | varint row id | local part ... | 4-byte
//           first overflow page (only when the payload spills)
//   local part: payload bytes 0 .. L-1, L ending 4 bytes before the cell's
//           end (LiveCell::inPageBound) when it spills, else the whole payload
//   overflow page: 4-byte next page | pageSize - 4 payload bytes
#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"

#include <algorithm>

namespace {

// Bytes of the varint at offset: 1 to 9.
qint64 VarintLengthAt(qint64 offset)
{
    const QByteArray bytes = gDatabaseFile.PeekAt(offset, 9);
    for (qsizetype i = 0; i < bytes.size() && i < 8; ++i) {
        if ((static_cast<uint8_t>(bytes[i]) & 0x80) == 0)
            return i + 1;
    }
    return 9;
}

// File offset of the payload's first byte (the record header's).
qint64 PayloadStart(const DatabaseReader::LiveCell& cell)
{
    const qint64 cellStart = cell.pageOffset + cell.cellPointer;
    const qint64 rowIdStart = cellStart + VarintLengthAt(cellStart);
    return rowIdStart + VarintLengthAt(rowIdStart);
}

} // namespace

qint64 DatabaseReader::PayloadOffsetOfPosition(const LiveCell& cell)
{
    return gDatabaseFile.Pos() - PayloadStart(cell);
}

QByteArray DatabaseReader::ReadCellPayload(const LiveCell& cell, qint64 payloadOffset, qint64 count)
{
    count = std::min<qint64>(count, qint64(cell.payloadLength) - payloadOffset);
    if (payloadOffset < 0 || count <= 0)
        return QByteArray();
    const qint64 payloadStart = PayloadStart(cell);
    const qint64 localEnd = cell.inPageBound != 0 ? cell.pageOffset + cell.inPageBound - 4
                                                  : payloadStart + qint64(cell.payloadLength);
    const qint64 localSize = std::max<qint64>(localEnd - payloadStart, 0);
    QByteArray bytes;
    if (payloadOffset < localSize) {
        gDatabaseFile.Seek(payloadStart + payloadOffset);
        bytes = gDatabaseFile.Read(std::min(count, localSize - payloadOffset));
    }
    const qint64 missing = count - bytes.size();
    if (missing <= 0 || cell.inPageBound == 0)
        return bytes;
    // The rest lies on the overflow chain, which starts with the payload's
    // byte localSize; bytes before payloadOffset are read and dropped.
    gDatabaseFile.Seek(localEnd);
    const qint64 firstOverflowPage = qint64(ReadBigEndian(gDatabaseFile, 4));
    const qint64 skipped = std::max<qint64>(payloadOffset - localSize, 0);
    const QByteArray chain =
        ReadOverflowChain(skipped + missing, (firstOverflowPage - 1) * qint64(pageSize), {});
    return bytes + chain.mid(skipped);
}
