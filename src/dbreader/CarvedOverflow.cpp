// Following the overflow chain of a deleted record and cutting the record
// where the chain cannot be trusted (see CarvedOverflow.h for the layout).
#include "dbreader/CarvedOverflow.h"

#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/RecordFormat.h"

#include <algorithm>
#include <utility>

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
                           QByteArray& gathered, QList<uint32_t>& pages)
{
    pages.clear();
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
    uint64_t page = firstPage;
    for (qint64 index = 0; index < pagesNeeded; ++index) {
        // MayHoldOverflow keeps page within the file's page count.
        if (!MayHoldOverflow(reader, page, pageCount) ||
            std::find(pages.cbegin(), pages.cend(), uint32_t(page)) != pages.cend())
            return false;
        if (index == 0)
            gathered.reserve(gathered.size() + needed);
        pages.append(uint32_t(page));
        const qint64 offset = qint64(page - 1) * pageSize;
        const qint64 take = std::min(perPage, needed - qint64(gathered.size() - gatheredBefore));
        gathered.append(reinterpret_cast<const char*>(data + offset + 4), take);
        page = DecodeBigEndian(data + offset, 4);
    }
    // The page with the payload's last byte ends the chain.
    return page == 0;
}

void OverflowClaims::Reset()
{
    readerOfPage.clear();
    sharedPages.clear();
}

void OverflowClaims::Claim(const CarvedRecord& record)
{
    if (record.overflowPages.isEmpty())
        return;
    const size_t key = qHash(QByteArrayView(gDatabaseFile.Data() + record.contentStart,
                                            record.end - record.contentStart));
    for (const uint32_t page : record.overflowPages) {
        const auto found = readerOfPage.constFind(page);
        if (found == readerOfPage.cend())
            readerOfPage.insert(page, key);
        else if (found.value() != key)
            sharedPages.insert(page);
    }
}

bool OverflowClaims::Shared(const CarvedRecord& record) const
{
    return std::any_of(record.overflowPages.cbegin(), record.overflowPages.cend(),
                       [&](uint32_t page) { return sharedPages.contains(page); });
}

void DatabaseReader::HoldSpilledRecord(uint8_t code, qint64 decodeStart)
{
    heldSpilledRecords.append({code, decodeStart, carveRegionStart, carveRegionEnd, carvePageEnd,
                               carveRecordBytesStart, carveRecordStart, carvedRowId, carvedRecord});
}

void DatabaseReader::DecodeHeldSpilledRecords()
{
    const QList<HeldCarvedRecord> held = std::exchange(heldSpilledRecords, {});
    for (const HeldCarvedRecord& entry : held) {
        carvedRecord = entry.record;
        if (overflowClaims.Shared(carvedRecord)) {
            // The in-page part ends where the overflow page number starts.
            const qint64 inPageLength = carvedRecord.end - 4 - carvedRecord.contentStart;
            CutSpilledRecord(
                carvedRecord,
                QByteArrayView(gDatabaseFile.Data() + carvedRecord.contentStart, inPageLength),
                carvedRecord.inPageColumns);
        }
        carveRegionStart = entry.regionStart;
        carveRegionEnd = entry.regionEnd;
        carvePageEnd = entry.pageEnd;
        carveRecordBytesStart = entry.recordBytesStart;
        carveRecordStart = entry.recordStart;
        carvedRowId = entry.rowId;
        gDatabaseFile.Seek(entry.decodeStart);
        DecodeCarvedRecord(entry.code);
        gDatabaseFile.StopServing();
        carvedRowId = 0;
    }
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
