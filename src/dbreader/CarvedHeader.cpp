// The header check of carved records. A signature test around an anchor
// byte only says that a record of the table may lie near; before anything is
// decoded, the record's own header must be one the table can have:
//
//   cell   varint   payload length        (overwritten when the cell starts
//          varint   row id                 a freeblock: the freeblock's next
//   record varint   header length H        offset and size take its first
//          0x00     the row id's NULL      4 bytes)
//          varints  serial types of columns 1..count-1
//          ...      the columns' contents
//
// A header passes when H equals the bytes of the header, the count of serial
// types is the table's column count (or a few fewer: rows written before
// columns were added), every looked-up column's type fits the column, no
// type is a reserved one, the contents lie inside the searched region, and
// every text is well-formed UTF-8 (the texts of looked-up text columns also
// without control characters). Where the header length was overwritten
// by a freeblock header, the 4 bytes in front of the serial types must be a
// freeblock header whose block holds the whole record, and the count must be
// the table's.
//
// A header that passes must also hold values the table can: dates within the
// years a device can hold, flags 0 or 1, small codes below 100, and no
// negative owner or foreign key; a real there is no infinity and not next to
// zero, and a flag is 0 or 1 exactly. NULL passes every rule. A message, a
// multi-value or a note body must also hold something to show (a text, a
// subject or a date; a value; a content).
//
// The signature tests place the start only roughly (their probes cannot tell
// a serial type from the byte before it), so the few starts around the guess
// are tried; when none passes, every start whose header holds the anchor is
// (another column order puts the anchor elsewhere in the header).
#include "dbreader/CarvedHeader.h"

#include "dbreader/CarvedOverflow.h"
#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/DateText.h"
#include "dbreader/LookedUpColumns.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <span>

namespace {

using enum CarvedColumnKind;

// A header may hold this many fewer serial types than the table has columns.
constexpr int kColumnsAddedLater = 4;
// The widest serial type a page can hold needs 3 varint bytes.
constexpr int kWidestSerialType = 3;

std::array<QList<CarvedColumnKind>, kLastTableCode + 1> BuildKinds()
{
    std::array<QList<CarvedColumnKind>, kLastTableCode + 1> kinds;
    kinds[1] = {Text, Number, Text,   Number, Number, Number, Number, Text,
                Text, Text,   Number, Bytes,  Text,   Text,   Number, Number};
    kinds[5] = {Text,   Text, Text, Text, Text, Text,   Text,   Text, Text, Text, Text, Bytes,
                Number, Text, Text, Text, Text, Number, Number, Text, Text, Text, Text};
    kinds[6] = {Number, Number, Number, Text, Text};
    kinds[8] = {Text, Number, Number, Number};
    kinds[9] = {Number, Number, Text};
    kinds[10] = {Number, Text};
    kinds[11] = {Text,   Number, Text,   Number, Number, Number, Number, Number,
                 Number, Text,   Number, Number, Number, Number, Number};
    kinds[12] = {Number, Text, Text};
    kinds[23] = {Number, Number, Number, Number, Number, Number,
                 Number, Number, Text,   Text,   Text,   Text};
    kinds[31] = {Number, Number, Number, Bytes, Text};
    kinds[42] = {Any, Bytes, Number};
    return kinds;
}

// What a looked-up column's value must be.
enum class ValueRule : uint8_t
{
    None,
    Flag,        // 0 or 1
    NonNegative, // an owner, a foreign key, a count
    SmallCode,   // a type or kind: 0 to 99
    Date,        // seconds since 2001 or 1970, within 2001 to 2100
    DateOrNanos, // the same, or nanoseconds since 2001
};

std::array<QList<std::pair<int, ValueRule>>, kLastTableCode + 1> BuildRules()
{
    using namespace LookedUpColumn;
    using enum ValueRule;
    std::array<QList<std::pair<int, ValueRule>>, kLastTableCode + 1> rules;
    rules[1] = {{HandleId, NonNegative},    {LookedUpColumn::Date, DateOrNanos},
                {IsDelivered, Flag},        {IsSent, Flag},
                {IsFromMe, Flag},           {MessageFlags, SmallCode},
                {MadridFlags, NonNegative}, {IsMadrid, Flag}};
    rules[5] = {{CreationDate, ValueRule::Date}};
    rules[6] = {{RecordId, NonNegative}, {Property, SmallCode}, {Label, NonNegative}};
    rules[8] = {{CallDate, ValueRule::Date}, {CallDuration, NonNegative}, {CallFlags, NonNegative}};
    rules[9] = {{NoteBody, NonNegative}, {NoteCreationDate, ValueRule::Date}};
    rules[10] = {{BodyOwner, NonNegative}};
    rules[11] = {{LocationId, NonNegative},         {StartDate, ValueRule::Date},
                 {EndDate, ValueRule::Date},        {EntityType, SmallCode},
                 {CalendarId, NonNegative},         {Priority, SmallCode},
                 {CompletionDate, ValueRule::Date}, {TravelTime, NonNegative},
                 {OrganizerId, NonNegative},        {SelfAttendeeId, NonNegative}};
    rules[12] = {{BookmarkType, SmallCode}};
    rules[23] = {{WaChatSession, NonNegative}, {WaGroupEventType, SmallCode},
                 {WaGroupMember, NonNegative}, {WaIsFromMe, Flag},
                 {WaMediaItem, NonNegative},   {WaMessageDate, ValueRule::Date},
                 {WaMessageType, SmallCode}};
    rules[31] = {
        {RecordOriginated, Flag}, {RecordDate, ValueRule::Date}, {RecordDuration, NonNegative}};
    return rules;
}

// The number a numeric column holds (a real truncated toward zero).
int64_t ColumnNumber(int64_t type, const uint8_t* bytes)
{
    if (type == 8 || type == 0)
        return 0;
    if (type == 9)
        return 1;
    const int width = int(SerialTypeContentLength(type));
    const uint64_t raw = DecodeBigEndian(bytes, width);
    if (type == 7) {
        long double value = 0;
        Ieee754Double(raw).ToLongDouble(&value);
        return TruncateRealToInt64(value);
    }
    return SignExtend(raw, width);
}

bool IsDeviceDate(int64_t value)
{
    constexpr int64_t kFirst = 978307200; // 2001-01-01 UTC
    constexpr int64_t kLast = 4102444800; // 2100-01-01 UTC
    if (value < 0 || value > kLast)
        return false;
    const int64_t unixSeconds = DeviceDateToUnixSeconds(value);
    return unixSeconds >= kFirst && unixSeconds < kLast;
}

bool Follows(ValueRule rule, int64_t type, int64_t value)
{
    if (type == 0)
        return true;
    switch (rule) {
    case ValueRule::None:
        return true;
    case ValueRule::Flag:
        return value == 0 || value == 1;
    case ValueRule::NonNegative:
        return value >= 0;
    case ValueRule::SmallCode:
        return value >= 0 && value < 100;
    case ValueRule::Date:
        return type == 8 || type == 9 || IsDeviceDate(value);
    case ValueRule::DateOrNanos:
        return type == 8 || type == 9 || IsDeviceDate(value) ||
               (value > 0 && IsDeviceDate(value / 1000000000));
    }
    return false;
}

// A real in a column with a value rule: a device writes flags, codes, keys
// and dates as whole numbers or ordinary fractions, never as an infinity or
// a number next to zero that is not zero (what the bytes of a text or of
// another record's header give when read as a real); a flag is 0 or 1 exactly.
bool IsPlausibleReal(ValueRule rule, const uint8_t* bytes)
{
    long double value = 0;
    Ieee754Double(DecodeBigEndian(bytes, 8)).ToLongDouble(&value);
    constexpr long double kNearZero = 1.0L / 1024;
    if (!std::isfinite(value) || (value != 0 && std::fabs(value) < kNearZero))
        return false;
    return rule != ValueRule::Flag || value == 0 || value == 1;
}

int RecordByte(const DatabaseReader& reader, qint64 offset)
{
    if (offset < reader.carveRecordBytesStart || offset >= reader.carveRegionEnd)
        return -1;
    return gDatabaseFile.Data()[offset];
}

int RegionByte(const DatabaseReader& reader, qint64 offset)
{
    if (offset < reader.carveRegionStart || offset >= reader.carveRegionEnd)
        return -1;
    return gDatabaseFile.Data()[offset];
}

// One serial type at offset inside the record bytes: its value and width.
bool ReadSerialType(const DatabaseReader& reader, qint64 offset, int64_t& type, int& width)
{
    type = 0;
    for (width = 1; width <= kWidestSerialType; ++width) {
        const int byte = RecordByte(reader, offset + width - 1);
        if (byte < 0)
            return false;
        type = (type << 7) | (byte & 0x7F);
        if (byte < 0x80)
            return type != 10 && type != 11;
    }
    return false;
}

// Empties a record's serial types down to the row id's NULL, keeping the
// list's room for the next header.
void StartTypes(QList<int64_t>& types, int columnCount)
{
    types.resize(1);
    types[0] = 0;
    types.reserve(columnCount);
}

bool FitsKind(CarvedColumnKind kind, int64_t type)
{
    switch (kind) {
    case Any:
        return true;
    case Text:
        return type == 0 || (type >= 13 && type % 2 == 1);
    case Number:
        return type <= 9;
    case Bytes:
        return type == 0 || type >= 12;
    }
    return false;
}

// The checks every header passes once its serial types are read: the kinds
// of the looked-up columns, the contents inside the region and their texts.
// Bytes below 0x20 other than tab, line feed and carriage return: a text a
// person wrote has none, the header of a record that overwrote the end of
// another has several.
bool HasControlBytes(const uint8_t* bytes, qint64 length)
{
    for (qint64 index = 0; index < length; ++index) {
        const uint8_t byte = bytes[index];
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
            return true;
    }
    return false;
}

// Core Data tables begin with Z_PK, Z_ENT and Z_OPT: the two after the row
// id are numbers.
bool IsCoreDataTable(uint8_t code)
{
    static constexpr uint8_t kCoreDataCodes[] = {9, 10, 23, 31, 38, 42};
    return std::find(std::begin(kCoreDataCodes), std::end(kCoreDataCodes), code) !=
           std::end(kCoreDataCodes);
}

// A multi-value without its value, a note body without its content, or a
// message without text, subject and date holds nothing to show: what passes
// for one is another record's bytes, or the husk of a row that never held
// more.
bool HoldsSomethingToShow(const DatabaseReader& reader, uint8_t code, const CarvedRecord& record)
{
    using namespace LookedUpColumn;
    static constexpr int kMessage[] = {MessageText, Subject, LookedUpColumn::Date, AttributedBody};
    static constexpr int kMultiValue[] = {Value};
    static constexpr int kNoteBody[] = {BodyContent};
    std::span<const int> wanted;
    switch (StorageCode(code)) {
    case 1:
        wanted = kMessage;
        break;
    case 6:
        wanted = kMultiValue;
        break;
    case 10:
        wanted = kNoteBody;
        break;
    default:
        return true;
    }
    for (const int column : wanted) {
        const int ordinal = reader.ColumnOrdinal(code, column);
        if (ordinal <= 0 || ordinal >= record.types.size())
            continue;
        const int64_t type = record.types[ordinal];
        // A text of at least one byte, or any value of a number column.
        if (type >= 15 || (type != 0 && type <= 9))
            return true;
    }
    return false;
}

// What the column checks of one record know: which columns hold texts a
// person wrote, and the value rule of each stored column.
struct ColumnChecks
{
    const QVarLengthArray<bool, 64>& written;
    const QVarLengthArray<ValueRule, 64>& ruleAt;
};

// Checks a record's columns against its contents, the available bytes at
// bytes: every text well-formed UTF-8 (without control characters where a
// person wrote it, or where it lies from strictFrom on), every number by its
// value rule. Returns how many columns lie whole in the bytes and pass, or
// -1 when one fails. The column the end cuts is checked as far as it goes.
int CheckColumns(const CarvedRecord& record, const ColumnChecks& checks, const uint8_t* bytes,
                 qint64 available, qint64 strictFrom)
{
    qint64 position = 0;
    for (int column = 0; column < int(record.types.size()); ++column) {
        const int64_t type = record.types[column];
        const int64_t length = SerialTypeContentLength(type);
        const bool text = type >= 13 && type % 2 == 1;
        const bool whole = position + length <= available;
        const qint64 checked =
            whole ? length : WholeUtf8Prefix(bytes + position, available - position);
        if (text && (!IsValidUtf8(bytes + position, checked) ||
                     ((checks.written[column] || position + length > strictFrom) &&
                      HasControlBytes(bytes + position, checked))))
            return -1;
        if (!whole)
            return column;
        if (type <= 9 && checks.ruleAt[column] != ValueRule::None &&
            (!Follows(checks.ruleAt[column], type, ColumnNumber(type, bytes + position)) ||
             (type == 7 && !IsPlausibleReal(checks.ruleAt[column], bytes + position))))
            return -1;
        position += length;
    }
    return int(record.types.size());
}

// A record whose payload ran on into overflow pages: its in-page part must
// lie in the region, with its columns (the cut one as far as it goes); the
// rest comes from the chain named behind it when every page of the chain
// can be trusted and the whole record then passes, else the record is cut.
bool CheckSpilledRecord(const DatabaseReader& reader, CarvedRecord& record,
                        const ColumnChecks& checks, qint64 inPageEnd, int64_t overflowLength)
{
    // A payload larger than the file cannot be one the file held, and
    // neither can a header that runs past the in-page part.
    if (overflowLength > gDatabaseFile.Size() || inPageEnd <= record.contentStart ||
        inPageEnd + 4 > reader.carveRegionEnd)
        return false;
    const uint8_t* data = gDatabaseFile.Data();
    const qint64 inPageLength = inPageEnd - record.contentStart;
    const int wholeColumns =
        CheckColumns(record, checks, data + record.contentStart, inPageLength, inPageLength);
    if (wholeColumns < 0)
        return false;
    record.end = inPageEnd + 4;
    const QByteArrayView inPage(data + record.contentStart, inPageLength);
    QByteArray contents(inPage.data(), inPageLength);
    record.inPageColumns = wholeColumns;
    if (GatherDeletedOverflow(reader, DecodeBigEndian(data + inPageEnd, 4), overflowLength,
                              contents, record.overflowPages) &&
        CheckColumns(record, checks, reinterpret_cast<const uint8_t*>(contents.constData()),
                     contents.size(), inPageLength) == record.types.size()) {
        record.spilled = true;
        record.spilledContents = std::move(contents);
        return true;
    }
    CutSpilledRecord(record, inPage, wholeColumns);
    return true;
}

bool CheckRecord(const DatabaseReader& reader, uint8_t code, CarvedRecord& record)
{
    if (IsCoreDataTable(code) &&
        (record.types.size() < 3 || record.types[1] > 9 || record.types[2] > 9))
        return false;
    const QList<CarvedColumnKind>& kinds = [&]() -> const QList<CarvedColumnKind>& {
        static const auto all = BuildKinds();
        return all[StorageCode(code)];
    }();
    // Which columns hold texts a person wrote: no control characters there.
    QVarLengthArray<bool, 64> written(record.types.size(), false);
    for (int column = 0; column < int(kinds.size()); ++column) {
        const int ordinal = reader.ColumnOrdinal(code, column);
        if (ordinal <= 0 || ordinal >= record.types.size())
            continue;
        if (!FitsKind(kinds[column], record.types[ordinal]))
            return false;
        written[ordinal] = kinds[column] == Text;
    }
    if (!HoldsSomethingToShow(reader, code, record))
        return false;
    // The value rule of each stored column, placed once by the column map.
    static const auto allRules = BuildRules();
    QVarLengthArray<ValueRule, 64> ruleAt(record.types.size(), ValueRule::None);
    for (const auto& [looked, rule] : allRules[StorageCode(code)]) {
        const int ordinal = reader.ColumnOrdinal(code, looked);
        if (ordinal >= 0 && ordinal < record.types.size() && ruleAt[ordinal] == ValueRule::None)
            ruleAt[ordinal] = rule;
    }
    const ColumnChecks checks{written, ruleAt};
    const uint8_t* data = gDatabaseFile.Data();
    record.spilled = false;
    record.cut = false;
    record.spilledContents.clear();
    record.overflowPages.clear();
    int64_t contentsLength = 0;
    for (const int64_t type : std::as_const(record.types))
        contentsLength += SerialTypeContentLength(type);
    // The header length counts its own varint: one byte up to 127.
    const qint64 headerTail = 1 + record.contentStart - record.typesStart;
    const qint64 payloadStart = record.typesStart - 1 - (headerTail + 1 <= 127 ? 1 : 2);
    const int64_t payload = record.contentStart - payloadStart + contentsLength;
    const int64_t local = int64_t(LocalPayloadSize(reader.pageSize, uint64_t(payload)));
    if (local == payload) {
        const qint64 available = reader.carveRegionEnd - record.contentStart;
        if (CheckColumns(record, checks, data + record.contentStart, available, available) !=
            record.types.size())
            return false;
        record.end = record.contentStart + contentsLength;
        return true;
    }
    return CheckSpilledRecord(reader, record, checks, payloadStart + local, payload - local);
}

// The few bytes in front of a start that every header the check can pass
// has there, tested before the whole check: most starts fail here.
bool MayStartTypes(const DatabaseReader& reader, qint64 typesStart, bool behindFreeblock,
                   int columnCount)
{
    if (!behindFreeblock) {
        // The row id's NULL, and a header length (one byte, or the low byte of
        // two) that the table's serial types can fill.
        const int low = RecordByte(reader, typesStart - 2);
        return RecordByte(reader, typesStart - 1) == 0 && low >= 0 && low < 0x80 &&
               (low + 1 >= columnCount - kColumnsAddedLater ||
                RecordByte(reader, typesStart - 3) >= 0x80);
    }
    // A freeblock's size in front of the types, or in front of the kept NULL:
    // room for one byte per serial type at least, and no farther than the
    // page's end.
    const qint64 pageSize = reader.pageSize;
    if (pageSize == 0)
        return false;
    const auto sizeFits = [&](qint64 sizeOffset, qint64 least) {
        const int high = RegionByte(reader, sizeOffset);
        const int low = RegionByte(reader, sizeOffset + 1);
        const qint64 size = (high << 8) | low;
        return high >= 0 && low >= 0 && size >= least && size <= pageSize &&
               (sizeOffset - 2) % pageSize + size <= pageSize;
    };
    const int least = 4 + columnCount - 1;
    return sizeFits(typesStart - 2, least) ||
           (RegionByte(reader, typesStart - 1) == 0 && sizeFits(typesStart - 3, least + 1));
}

} // namespace

CarvedColumnKind CarvedColumnKindOf(uint8_t code, int column)
{
    static const auto kinds = BuildKinds();
    const QList<CarvedColumnKind>& table =
        kinds[StorageCode(code) <= kLastTableCode ? StorageCode(code) : 0];
    return column >= 0 && column < table.size() ? table[column] : Any;
}

bool IsHeaderChecked(uint8_t code)
{
    static constexpr uint8_t kCheckedCodes[] = {1, 5, 6, 8, 9, 10, 11, 12, 23, 31, 38, 42};
    return std::find(std::begin(kCheckedCodes), std::end(kCheckedCodes), code) !=
           std::end(kCheckedCodes);
}

bool IsValidUtf8(const uint8_t* bytes, qint64 length)
{
    qint64 index = 0;
    while (index < length) {
        const uint8_t lead = bytes[index];
        if (lead < 0x80) {
            ++index;
            continue;
        }
        int following = 0;
        uint32_t point = 0;
        uint32_t smallest = 0;
        if ((lead & 0xE0) == 0xC0) {
            following = 1;
            point = lead & 0x1F;
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            following = 2;
            point = lead & 0x0F;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            following = 3;
            point = lead & 0x07;
            smallest = 0x10000;
        } else {
            return false;
        }
        if (index + following >= length)
            return false;
        for (int step = 1; step <= following; ++step) {
            const uint8_t next = bytes[index + step];
            if ((next & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (next & 0x3F);
        }
        if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        index += following + 1;
    }
    return true;
}

bool DatabaseReader::ValidateCarvedRecord(uint8_t code, qint64 typesStart, bool behindFreeblock)
{
    const int columnCount = columnCounts[StorageCode(code)];
    if (columnCount < 2 || typesStart <= carveRegionStart || typesStart >= carveRegionEnd)
        return false;
    CarvedRecord& record = carvedRecord;
    record.typesStart = typesStart;

    // The header length and the row id's NULL in front of the serial types.
    // The length is one byte, or two when the byte before it has its high
    // bit set (which a row id's last byte never has, but a freeblock
    // header's byte may: both readings are tried).
    const int low = RecordByte(*this, typesStart - 2);
    const int high = RecordByte(*this, typesStart - 3);
    for (int lengthBytes = 1; !behindFreeblock && lengthBytes <= (high >= 0x80 ? 2 : 1);
         ++lengthBytes) {
        if (RecordByte(*this, typesStart - 1) != 0 || low < 0 || low >= 0x80)
            break;
        const int64_t headerLength = lengthBytes == 2 ? ((high & 0x7F) << 7) | low : low;
        int64_t consumed = lengthBytes + 1;
        // Too short or too long for the serial types the table can store.
        if (headerLength < consumed + columnCount - 1 - kColumnsAddedLater ||
            headerLength > consumed + kWidestSerialType * (columnCount - 1))
            continue;
        StartTypes(record.types, columnCount);
        qint64 position = typesStart;
        while (consumed < headerLength && record.types.size() < columnCount) {
            int64_t type = 0;
            int width = 0;
            if (!ReadSerialType(*this, position, type, width))
                break;
            record.types.append(type);
            position += width;
            consumed += width;
        }
        if (consumed == headerLength && record.types.size() >= 2 &&
            record.types.size() >= columnCount - kColumnsAddedLater) {
            record.contentStart = position;
            if (CheckRecord(*this, code, record))
                return true;
        }
    }

    // A freeblock header in place of the cell's first 4 bytes: the row id's
    // NULL overwritten too (1-byte payload length and row id), or kept.
    if (!behindFreeblock || pageSize == 0)
        return false;
    for (const qint64 blockStart : {typesStart - 4, typesStart - 5}) {
        if (blockStart == typesStart - 5 && RegionByte(*this, typesStart - 1) != 0)
            continue;
        if (blockStart < carveRegionStart)
            continue;
        const int bytes[4] = {RegionByte(*this, blockStart), RegionByte(*this, blockStart + 1),
                              RegionByte(*this, blockStart + 2), RegionByte(*this, blockStart + 3)};
        if (bytes[0] < 0 || bytes[1] < 0 || bytes[2] < 0 || bytes[3] < 0)
            continue;
        const qint64 next = (bytes[0] << 8) | bytes[1];
        const qint64 size = (bytes[2] << 8) | bytes[3];
        if (size < 4)
            continue;
        const qint64 inPage = blockStart % pageSize;
        if (inPage + size > qint64(pageSize) ||
            (next != 0 && (next < inPage + size || next + 4 > qint64(pageSize))) ||
            blockStart + size < typesStart + columnCount - 1 || !IsReadablePageSize(pageSize))
            continue;
        // Without the header length the count is the statement's.
        StartTypes(record.types, columnCount);
        qint64 position = typesStart;
        bool read = true;
        while (read && record.types.size() < columnCount) {
            int64_t type = 0;
            int width = 0;
            read = ReadSerialType(*this, position, type, width);
            record.types.append(type);
            position += width;
        }
        if (!read)
            continue;
        record.contentStart = position;
        if (CheckRecord(*this, code, record) && record.end <= blockStart + size)
            return true;
    }
    return false;
}

bool DatabaseReader::FindCarvedRecord(uint8_t code, qint64 guess, qint64 anchor)
{
    // A header with its own length is the surer find: every start is tried
    // that way before any is tried behind a freeblock header.
    static constexpr int kNearby[] = {0, -1, 1, -2, 2};
    const int columnCount = columnCounts[StorageCode(code)];
    const qint64 farthest = anchor - 2 * qint64(columnCount) - 2;
    // Behind a freeblock header, a zero byte where the serial types would
    // start is either a NULL first column (the header covered the row id's
    // NULL) or the row id's NULL itself (the header covered a two-byte
    // payload length or row id): both readings can pass. Reading the zero as
    // a first column puts every type one column off, so the reading of the
    // kept NULL is taken when it passes.
    const auto validate = [&](qint64 start, bool behindFreeblock) {
        if (!ValidateCarvedRecord(code, start, behindFreeblock))
            return false;
        if (behindFreeblock && RegionByte(*this, start) == 0) {
            const CarvedRecord found = carvedRecord;
            if (!ValidateCarvedRecord(code, start + 1, true))
                carvedRecord = found;
        }
        return true;
    };
    for (const bool behindFreeblock : {false, true}) {
        if (guess > 0) {
            for (const int shift : kNearby) {
                if (validate(guess + shift, behindFreeblock))
                    return true;
            }
        }
        // Every start whose header holds the anchor byte.
        for (qint64 start = anchor + 2; start >= farthest && start > carveRegionStart; --start) {
            if (guess > 0 && start >= guess - 2 && start <= guess + 2)
                continue;
            if (MayStartTypes(*this, start, behindFreeblock, columnCount) &&
                validate(start, behindFreeblock) && anchor < carvedRecord.contentStart)
                return true;
        }
    }
    return false;
}
