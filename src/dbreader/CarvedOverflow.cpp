// Following the overflow chain of a deleted record and cutting the record
// where the chain cannot be trusted (see CarvedOverflow.h for the layout).
#include "dbreader/CarvedOverflow.h"

#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/RecordFormat.h"

#include <QVarLengthArray>

#include <algorithm>

namespace {

// The first byte of a b-tree page: index interior, table interior, index
// leaf, table leaf. An overflow page starts with the high byte of its next
// page number, which is 0 in any file of fewer than 2^24 pages.
bool IsTreePageType(uint8_t type)
{
    return type == 2 || type == 5 || type == 10 || type == 13;
}

// Whether a page may still hold a deleted record's overflow bytes.
bool MayHoldOverflow(const DatabaseReader& reader, uint64_t page, qint64 pageCount)
{
    if (page < 2 || page > uint64_t(pageCount))
        return false;
    const qint64 offset = qint64(page - 1) * reader.pageSize;
    return !reader.freelistTrunkOffsets.contains(offset) &&
           !IsTreePageType(gDatabaseFile.Data()[offset]);
}

} // namespace

bool GatherDeletedOverflow(const DatabaseReader& reader, uint64_t firstPage, qint64 needed,
                           QByteArray& gathered)
{
    const uint8_t* data = gDatabaseFile.Data();
    if (data == nullptr || !IsReadablePageSize(reader.pageSize) || needed <= 0)
        return false;
    const qint64 pageSize = reader.pageSize;
    const qint64 pageCount = gDatabaseFile.Size() / pageSize;
    const qint64 perPage = pageSize - 4;
    const qint64 pagesNeeded = (needed + perPage - 1) / perPage;
    // A chain longer than the file has pages is a loop or junk.
    if (pagesNeeded > pageCount)
        return false;
    const qsizetype gatheredBefore = gathered.size();
    QVarLengthArray<uint64_t, 16> visited;
    uint64_t page = firstPage;
    for (qint64 index = 0; index < pagesNeeded; ++index) {
        if (!MayHoldOverflow(reader, page, pageCount) ||
            std::find(visited.cbegin(), visited.cend(), page) != visited.cend())
            return false;
        if (index == 0)
            gathered.reserve(gathered.size() + needed);
        visited.append(page);
        const qint64 offset = qint64(page - 1) * pageSize;
        const qint64 take = std::min(perPage, needed - qint64(gathered.size() - gatheredBefore));
        gathered.append(reinterpret_cast<const char*>(data + offset + 4), take);
        page = DecodeBigEndian(data + offset, 4);
    }
    // The page with the payload's last byte ends the chain.
    return page == 0;
}

qint64 WholeUtf8Prefix(const uint8_t* bytes, qint64 length)
{
    // Step back over continuation bytes to the last lead byte; keep its
    // character only when all of its bytes are there.
    qint64 lead = length;
    while (lead > 0 && length - lead < 4 && (bytes[lead - 1] & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return length; // no lead byte in reach: nothing to cut
    const uint8_t first = bytes[lead - 1];
    const qint64 characterLength = first < 0x80             ? 1
                                   : (first & 0xE0) == 0xC0 ? 2
                                   : (first & 0xF0) == 0xE0 ? 3
                                                            : 4;
    return length - (lead - 1) >= characterLength ? length : lead - 1;
}

void CutSpilledRecord(CarvedRecord& record, QByteArrayView inPageContents, int wholeColumns)
{
    QByteArray contents;
    qint64 offset = 0;
    for (int column = 0; column < wholeColumns; ++column)
        offset += SerialTypeContentLength(record.types[column]);
    contents.append(inPageContents.first(std::min<qint64>(offset, inPageContents.size())));
    if (wholeColumns < record.types.size()) {
        const int64_t type = record.types[wholeColumns];
        const qint64 kept = std::max<qint64>(inPageContents.size() - offset, 0);
        const auto* start = reinterpret_cast<const uint8_t*>(inPageContents.data()) + offset;
        if (type >= 13 && type % 2 == 1) {
            const qint64 whole = WholeUtf8Prefix(start, kept);
            QByteArray text(reinterpret_cast<const char*>(start), whole);
            text.append(whole == 0 ? QByteArrayView(kCutTextMark).sliced(1)
                                   : QByteArrayView(kCutTextMark));
            contents.append(text);
            record.types[wholeColumns] = 13 + 2 * int64_t(text.size());
        } else if (type >= 12) {
            contents.append(reinterpret_cast<const char*>(start), kept);
            record.types[wholeColumns] = 12 + 2 * int64_t(kept);
        } else {
            record.types[wholeColumns] = 0;
        }
        for (qsizetype column = wholeColumns + 1; column < record.types.size(); ++column)
            record.types[column] = 0;
    }
    record.spilledContents = contents;
    record.spilled = true;
    record.cut = true;
}
