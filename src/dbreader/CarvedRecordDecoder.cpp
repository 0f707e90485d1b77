// Decoding of deleted records found by the carvers: reads the table's wanted
// columns through its column map and appends a record marked deleted, or
// completes records already in the lists (calendar titles, location titles).
// Returns how far it read from where the carver placed the file position.
//
// The records of the row-id tables passed the header check first
// (CarvedHeader.cpp): they are read by the serial types it found, so every
// column is placed exactly. The other tables read their serial types from
// the carver's position, each one byte, or two when the first is 0x80 or
// above ((first - 128) x 128 + second). No carved text takes bytes past its
// page, except the columns of a checked record that ran on into overflow
// pages: the header check gathered them from the chain (CarvedOverflow.h),
// and they are read from that copy.
#include "dbreader/CarvedRecordDecoding.h"

#include "dbreader/DatabaseStream.h"
#include "dbreader/DateText.h"
#include "dbreader/ResultLists.h"
#include "dbreader/state/ScanInputs.h"

#include <QVarLengthArray>

namespace CarvedRecordDecoding {

bool StopRequested()
{
    return gStopRequested.load(std::memory_order_relaxed);
}

int64_t ReadShortSerialType()
{
    const uint8_t first = gDatabaseFile.ReadByte();
    if (first < 0x80)
        return first;
    const uint8_t second = gDatabaseFile.ReadByte();
    return int64_t(first - 128) * 128 + second;
}

bool ReadSerialTypes(QList<int64_t>& types, int count, bool testStop)
{
    for (int entry = 0; entry < count; ++entry) {
        types.append(ReadShortSerialType());
        if (testStop && StopRequested())
            return false;
    }
    return true;
}

namespace {

// The content of a text or blob column bounded by the carved page, as a view
// of the mapped file (or of storage); moves past the whole column.
QByteArrayView ReadColumnView(const DatabaseReader& reader, int64_t serialType, QByteArray& storage)
{
    const int64_t length = SerialTypeContentLength(serialType);
    if (length <= 0)
        return {};
    const qint64 position = gDatabaseFile.Pos();
    const qint64 inPage = std::clamp<qint64>(reader.carvePageEnd - position, 0, length);
    const QByteArrayView bytes = gDatabaseFile.PeekView(position, inPage, storage);
    gDatabaseFile.Seek(position + length);
    return bytes;
}

} // namespace

QByteArray ReadColumnBytes(const DatabaseReader& reader, int64_t serialType)
{
    QByteArray storage;
    return ReadColumnView(reader, serialType, storage).toByteArray();
}

QString ReadText(const DatabaseReader& reader, int64_t serialType, LineBreaks lineBreaks)
{
    QByteArray storage;
    return ColumnBytesToText(ReadColumnView(reader, serialType, storage), lineBreaks);
}

QString ReadText(const DatabaseReader& reader, int64_t serialType)
{
    return ReadText(reader, serialType, LineBreaks::CrAndLfToBlank);
}

Utf8Text ReadTextAsUtf8(const DatabaseReader& reader, int64_t serialType, LineBreaks lineBreaks)
{
    QByteArray storage;
    return ColumnBytesToUtf8Text(ReadColumnView(reader, serialType, storage), lineBreaks);
}

QVarLengthArray<int8_t, 64> LookedUpColumnsAt(const DatabaseReader& reader, uint8_t code,
                                              qsizetype count)
{
    QVarLengthArray<int8_t, 64> columnAt(count, -1);
    const uint8_t storage = StorageCode(code);
    if (storage <= kLastTableCode) {
        const auto& ordinals = reader.columnOrdinals[storage];
        for (int column = 0; column < kMostLookedUpColumns; ++column) {
            const int ordinal = ordinals[column];
            if (ordinal >= 0 && ordinal < count && columnAt[ordinal] < 0)
                columnAt[ordinal] = int8_t(column);
        }
    }
    return columnAt;
}

const QList<int64_t>& CheckedRecordTypes(const DatabaseReader& reader)
{
    const CarvedRecord& record = reader.carvedRecord;
    gDatabaseFile.Seek(record.spilled ? gDatabaseFile.Serve(record.spilledContents)
                                      : record.contentStart);
    return record.types;
}

int32_t LengthFrom(qint64 start)
{
    return int32_t(gDatabaseFile.Pos() - start);
}

int64_t ReadWholeNumber(DatabaseReader& reader, int64_t type)
{
    // A real reads as its whole part, as the live decoder reads it (its bit
    // pattern would show a 12.5-second call as 0 seconds).
    return type == 7 ? reader.ReadRealColumn(type) : reader.ReadIntegerColumn(type);
}

int32_t ReadInt32(DatabaseReader& reader, int64_t type)
{
    return int32_t(ReadWholeNumber(reader, type));
}

} // namespace CarvedRecordDecoding

using namespace CarvedRecordDecoding;

int32_t DatabaseReader::DecodeCarvedRecord(uint8_t code)
{
    switch (code) {
    case 1:
        return DecodeCarvedMessage(*this);
    case 5:
        return DecodeCarvedPerson(*this);
    case 6:
        return DecodeCarvedMultiValue(*this);
    case 8:
        return DecodeCarvedCall(*this);
    case 18:
        return DecodeCarvedSearchKey(*this);
    case 30:
        return DecodeCarvedFullTextRow(*this);
    case 31:
        return DecodeCarvedCallRecord(*this);
    case 9:
    case 10:
    case 42:
        return DecodeCarvedNote(*this, code);
    case 11:
        return DecodeCarvedCalendarItem(*this);
    case 12:
        return DecodeCarvedBookmark(*this);
    case 13:
    case 15:
        return DecodeCarvedCalendarTitle(*this, code);
    case 23:
    case 36:
    case 37:
    case 38:
        return DecodeCarvedWhatsApp(*this, code);
    default:
        return 0;
    }
}
