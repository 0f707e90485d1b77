// The record-header signatures the carvers test around an anchor byte.
//
// A table row's record starts with its header: the header length, then one
// serial type per column (a varint each), then the columns' contents. Most
// device tables begin with a row-id alias stored as NULL (serial type 0),
// followed by integer and text columns in a fixed order, so the serial types
// around a text column's type (the anchor) follow a pattern of "numeric"
// (below 10: NULL, integers, reals, 0 and 1) and "text" (0 or 10 and above:
// NULL, texts, blobs) entries. The probes test one serial type each:
//
//   N  forward: one byte below 10
//   T  forward: one varint (not five bytes long) whose last byte is 0 or >= 10
//   n  backward: the byte two before the position is below 10; one byte back
//   t  backward: that byte is 0 or >= 10; one byte back
//   v  backward: that byte a is 0 or >= 10, or the byte b before it is above
//      0x80 (a two-byte serial type); two bytes back when b >= 0x80
//   s  forward: one byte, not tested
//   U  forward: the byte 0x55
//
// A backward walk starts at the byte after the anchor, so its first probe
// examines the serial type just before the anchor; the record start is then
// the first byte of the serial type examined last. Every probe reads inside
// the region being searched only: a byte outside it fails the probe.
#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/state/ScanInputs.h"

namespace {

bool StopRequested()
{
    return gStopRequested.load(std::memory_order_relaxed);
}

// Columns of ABMultiValue in the catalogue's order: the last is guid.
constexpr int kMultiValueGuidColumn = 4;

// The byte at a file offset inside the carver's region, -1 outside it.
int RegionByte(const DatabaseReader& reader, qint64 offset)
{
    if (offset < reader.carveRegionStart || offset >= reader.carveRegionEnd)
        return -1;
    return gDatabaseFile.Data()[offset];
}

bool IsNumericType(int byte)
{
    return byte >= 0 && byte < 10;
}

bool IsTextType(int byte)
{
    return byte == 0 || byte >= 10;
}

// Runs probes written as letters with optional repeat counts ("n3 v T2").
bool RunProbes(DatabaseReader& reader, const char* pattern)
{
    const char* cursor = pattern;
    while (*cursor != '\0') {
        if (*cursor == ' ') {
            ++cursor;
            continue;
        }
        const char probe = *cursor++;
        int repeat = 0;
        while (*cursor >= '0' && *cursor <= '9')
            repeat = repeat * 10 + (*cursor++ - '0');
        for (int round = 0; round < (repeat == 0 ? 1 : repeat); ++round) {
            bool passed = false;
            switch (probe) {
            case 'N':
                passed = reader.ProbeNumericType();
                break;
            case 'T':
                passed = reader.ProbeTextType();
                break;
            case 'n':
                passed = reader.ProbeNumericTypeBackward();
                break;
            case 't':
                passed = reader.ProbeTextTypeBackward();
                break;
            case 'v':
                passed = reader.ProbeTextVarintBackward();
                break;
            case 's': // a byte that is not tested
                gDatabaseFile.Skip(1);
                passed = true;
                break;
            case 'U': // the byte 0x55 (a 36-character text's type)
                passed = RegionByte(reader, gDatabaseFile.Pos()) == 0x55;
                gDatabaseFile.Skip(1);
                break;
            default:
                break;
            }
            if (!passed)
                return false;
        }
    }
    return true;
}

// Forward probes from position, then a backward walk from the byte after the
// anchor; the record start is the first byte of the last type examined.
bool MatchAround(DatabaseReader& reader, qint64 position, const char* forward, const char* backward)
{
    gDatabaseFile.Seek(position);
    if (!RunProbes(reader, forward))
        return false;
    gDatabaseFile.Seek(position);
    if (!RunProbes(reader, backward))
        return false;
    reader.carveRecordStart = gDatabaseFile.Pos() - 1;
    return true;
}

// A one- or two-byte serial type of a carved header at offset, inside the
// region: its value and width, or false.
bool RegionSerialType(const DatabaseReader& reader, qint64 offset, int64_t& value, int& width)
{
    const int first = RegionByte(reader, offset);
    if (first < 0)
        return false;
    if (first < 0x80) {
        value = first;
        width = 1;
        return true;
    }
    const int second = RegionByte(reader, offset + 1);
    if (second < 0)
        return false;
    value = int64_t(first - 128) * 128 + second;
    width = 2;
    return true;
}

// A 36-character guid text at offset: dashes at 8, 13 and 18.
bool HasGuidDashes(const DatabaseReader& reader, qint64 offset)
{
    return RegionByte(reader, offset + 8) == '-' && RegionByte(reader, offset + 13) == '-' &&
           RegionByte(reader, offset + 18) == '-';
}

// Message: the guid whose type is the anchor is the first content; the
// remaining serial types are skipped to reach it.
bool MatchMessage(DatabaseReader& reader, qint64 position)
{
    qint64 offset = position;
    for (int entry = 2; entry < reader.columnCounts[1]; ++entry) {
        int64_t type = 0;
        int width = 0;
        if (!RegionSerialType(reader, offset, type, width))
            return false;
        offset += width;
    }
    return HasGuidDashes(reader, offset);
}

// ABMultiValue: after the backward walk, the columns before guid are skipped
// by their types and the guid must carry its dashes.
bool MatchMultiValue(DatabaseReader& reader)
{
    const int columnCount = reader.columnCounts[6];
    const int guidOrdinal = reader.ColumnOrdinal(6, kMultiValueGuidColumn);
    if (guidOrdinal < 0 || guidOrdinal >= columnCount)
        return false;
    QList<int64_t> types{0};
    qint64 offset = reader.carveRecordStart;
    for (int entry = 1; entry < columnCount; ++entry) {
        int64_t type = 0;
        int width = 0;
        if (!RegionSerialType(reader, offset, type, width))
            return false;
        types.append(type);
        offset += width;
    }
    for (int column = 0; column < guidOrdinal; ++column) {
        offset += reader.SerialTypeLength(types[column]);
        if (StopRequested())
            return false;
    }
    return HasGuidDashes(reader, offset);
}

// call: the header length three bytes before the anchor and the serial types
// from the byte before it: address, date (the anchor), duration, flags, id,
// then texts and numbers whose count depends on the table's version.
bool MatchCall(DatabaseReader& reader, qint64 position)
{
    const qint64 anchor = position - 1;
    const int headerLength = RegionByte(reader, anchor - 3);
    if (headerLength < 0)
        return false;
    qint64 offset = anchor - 1;
    // Each entry: whether it must be a text type and whether it may take two bytes.
    struct Entry
    {
        bool text;
        bool wide;
    };
    static constexpr Entry kCommon[] = {{true, true},   {false, false}, {false, false},
                                        {false, false}, {false, false}, {true, true},
                                        {true, true}};
    static constexpr Entry kNewer[] = {{true, true}, {false, false}, {false, false}};
    const auto check = [&](const Entry& entry) {
        const int first = RegionByte(reader, offset);
        if (first < 0)
            return false;
        offset += entry.wide && first >= 0x80 ? 2 : 1;
        return entry.text ? first >= 10 : first <= 9;
    };
    for (const Entry& entry : kCommon) {
        if (!check(entry))
            return false;
    }
    if (headerLength != 9 && headerLength != 10) {
        for (const Entry& entry : kNewer) {
            if (!check(entry))
                return false;
        }
    }
    reader.carveRecordStart = anchor - 1;
    return true;
}

// The contents of a full-text row whose header starts at headerStart: inside
// the region, and every text well-formed UTF-8 without control characters
// other than line breaks and tabs (the search texts hold names, numbers and
// addresses). A stale copy whose end another record overwrote fails here.
bool FullTextContentsFit(const DatabaseReader& reader, qint64 headerStart)
{
    const int headerLength = RegionByte(reader, headerStart);
    qint64 typePosition = headerStart + 1;
    qint64 content = headerStart + headerLength;
    const uint8_t* data = gDatabaseFile.Data();
    while (typePosition < headerStart + headerLength) {
        int64_t type = 0;
        int width = 0;
        if (!RegionSerialType(reader, typePosition, type, width))
            return false;
        typePosition += width;
        const int64_t length = SerialTypeContentLength(type);
        if (content + length > reader.carveRegionEnd)
            return false;
        if (type >= 13 && type % 2 == 1) {
            if (!IsValidUtf8(data + content, length))
                return false;
            for (int64_t index = 0; index < length; ++index) {
                const uint8_t byte = data[content + index];
                if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
                    return false;
            }
        }
        content += length;
    }
    return true;
}

// Full-text row: the byte after the scanned one is the header length, which
// must cover exactly the row id's NULL and 24 text types, and its contents
// must fit.
bool MatchFullTextRow(DatabaseReader& reader, qint64 position)
{
    const int headerLength = RegionByte(reader, position);
    if (headerLength < 0)
        return false;
    gDatabaseFile.Seek(position + 1);
    if (!RunProbes(reader, "N T24"))
        return false;
    reader.carveRecordStart = gDatabaseFile.Pos() - 1;
    const bool covered = reader.carveRecordStart - position == headerLength - 1;
    gDatabaseFile.Seek(reader.carveRecordStart);
    return covered && FullTextContentsFit(reader, position);
}

// ZCALLRECORD: the numeric columns between the row id and the anchor.
bool MatchCallRecord(DatabaseReader& reader, qint64 position)
{
    const qint64 anchor = position - 1;
    for (int before = 15; before >= 5; --before) {
        if (before == 8)
            continue;
        const int byte = RegionByte(reader, anchor - before);
        if (!IsNumericType(byte))
            return false;
    }
    reader.carveRecordStart = anchor - 15;
    return true;
}

// ZICNOTEDATA: the anchor is the header length; Z_PK (NULL), Z_ENT and Z_OPT
// (1) follow, then ZNOTE and the ZDATA blob.
bool MatchNoteData(DatabaseReader& reader, qint64 position)
{
    reader.carveRecordStart = position;
    if (RegionByte(reader, position) != 0 || RegionByte(reader, position + 1) != 1 ||
        RegionByte(reader, position + 2) != 1)
        return false;
    gDatabaseFile.Seek(position + 3);
    if (!RunProbes(reader, "N T"))
        return false;
    gDatabaseFile.Seek(gDatabaseFile.Pos() - 5);
    reader.carveRecordStart = gDatabaseFile.Pos();
    return true;
}

// ABPersonSearchKey (person_id, source_id, SearchKey): the scanned byte must
// be a header length that covers exactly two numeric types and one text or
// blob type.
bool MatchSearchKey(DatabaseReader& reader, qint64 position)
{
    const qint64 headerStart = position - 1;
    const int headerLength = RegionByte(reader, headerStart);
    if (headerLength != 4 && headerLength != 5)
        return false;
    gDatabaseFile.Seek(position);
    if (!RunProbes(reader, "N2 T") || gDatabaseFile.Pos() - headerStart != headerLength)
        return false;
    reader.carveRecordStart = headerStart;
    return true;
}

} // namespace

bool DatabaseReader::ProbeNumericType()
{
    const qint64 position = gDatabaseFile.Pos();
    gDatabaseFile.Seek(position + 1);
    return IsNumericType(RegionByte(*this, position));
}

bool DatabaseReader::ProbeTextType()
{
    const qint64 position = gDatabaseFile.Pos();
    for (int width = 1; width <= 4; ++width) {
        const int byte = RegionByte(*this, position + width - 1);
        if (byte < 0) {
            gDatabaseFile.Seek(position + width);
            return false;
        }
        if (byte < 0x80) {
            gDatabaseFile.Seek(position + width);
            return IsTextType(byte);
        }
    }
    // A fifth byte always ends a varint; a serial type is never that long.
    gDatabaseFile.Seek(position + 5);
    return false;
}

bool DatabaseReader::ProbeNumericTypeBackward()
{
    const qint64 position = gDatabaseFile.Pos();
    gDatabaseFile.Seek(position - 1);
    return IsNumericType(RegionByte(*this, position - 2));
}

bool DatabaseReader::ProbeTextTypeBackward()
{
    const qint64 position = gDatabaseFile.Pos();
    gDatabaseFile.Seek(position - 1);
    const int byte = RegionByte(*this, position - 2);
    return byte >= 0 && IsTextType(byte);
}

bool DatabaseReader::ProbeTextVarintBackward()
{
    const qint64 position = gDatabaseFile.Pos();
    const int typeByte = RegionByte(*this, position - 2);
    const int before = std::max(RegionByte(*this, position - 3), 0);
    gDatabaseFile.Seek(before >= 0x80 ? position - 2 : position - 1);
    return typeByte >= 0 && (IsTextType(typeByte) || before > 0x80);
}

bool DatabaseReader::MatchDeletedRecord(uint8_t code, qint64 position)
{
    if (StopRequested())
        return false;
    switch (code) {
    case 1:
        return MatchMessage(*this, position);
    case 5:
        return IsTextType(RegionByte(*this, position)) &&
               MatchAround(*this, position, "", "n v n3 v4 n v4 n2 v7 n v8 t");
    case 6:
        return MatchAround(*this, position, "", "v n4") && MatchMultiValue(*this);
    case 8:
        return MatchCall(*this, position);
    case 9:
        // The walk starts behind the pair's first byte: the first type it
        // examines is the one before the pair.
        return MatchAround(*this, position - 1, "", "n12");
    case 10:
        gDatabaseFile.Seek(position - 1);
        if (!RunProbes(*this, "N3 T3"))
            return false;
        carveRecordStart = position - 1;
        return true;
    case 11:
        if (columnCounts[11] == 59)
            return MatchAround(*this, position, "T4 N3 U", "v2 n5 v n10 v n v n v n v");
        return MatchAround(*this, position, "N3 T N2", "n3 v7 n5 v n10 v n v n v n2 v");
    case 12:
        if (!MatchAround(*this, position, "", "n6 v2 n4"))
            return false;
        carveRecordStart += 1;
        return true;
    case 13:
        return MatchAround(*this, position, "T2", "n v4 n v n v2 n v n2");
    case 18:
        return MatchSearchKey(*this, position);
    case 23:
        return MatchAround(*this, position, "T5", "n5 v n10");
    case 30:
        return MatchFullTextRow(*this, position);
    case 31:
        return MatchCallRecord(*this, position);
    case 36:
        return MatchAround(*this, position, "s T3", "n18");
    case 37:
        return MatchAround(*this, position, "", "v2 n8");
    case 38:
        return MatchAround(*this, position, "s T6", "n24");
    case 42:
        return MatchNoteData(*this, position);
    default:
        return false;
    }
}

bool DatabaseReader::MatchLocationRecord(uint8_t code, qint64 position, uint8_t anchor)
{
    if (code != 15 || StopRequested())
        return false;
    gDatabaseFile.Seek(position);
    if (anchor == 0x0D && !RunProbes(*this, "N T T N"))
        return false;
    if (!RunProbes(*this, "N2 T2 N T N2"))
        return false;
    carveRecordStart = gDatabaseFile.Pos();
    return true;
}

void DatabaseReader::FindRecordStart()
{
    carvedRowId = 0;
    const qint64 start = carveRecordStart;
    gDatabaseFile.Seek(start);
    const int rowIdType = RegionByte(*this, start - 1);
    const int headerLength = RegionByte(*this, start - 2);
    if (rowIdType != 0 || headerLength < 37 || headerLength > 47)
        return;
    const int last = RegionByte(*this, start - 3);
    if (last < 0)
        return;
    const int before = RegionByte(*this, start - 4);
    carvedRowId = before >= 0x80 ? (before - 128) * 128 + last : last;
}
