// Reading the schema table (sqlite_master): finds the root page of each
// known table of the open database and its column map.
//
// A schema row is a table-leaf cell whose record has five columns:
//
//   cell + 0     varint   payload length
//                varint   row id
//   record + 0   varint   header length (itself included)
//                varints  serial types: type, name, tbl_name, rootpage, sql
//   contents     type ("table", "index", ...), name, tbl_name (texts),
//                rootpage (integer), sql (the CREATE statement, text)
//
// The schema leaves' page header starts at the page start, or at file
// offset 100 for page 1; the 2-byte cell count is at header + 3 and the
// 2-byte cell pointers (relative to the page start) follow at header + 8.
#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"

namespace {

// A cell count above this ends the schema walk (no page holds that many).
constexpr uint64_t kMostSchemaCells = 4096;

QByteArray UpToFirstZero(QByteArray bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return bytes;
}

} // namespace

bool DatabaseReader::SchemaCellOffsets(uint8_t mode, qint64 pageOffset, QList<qint64>& cellOffsets)
{
    const qint64 header = mode == 0 ? pageOffset + 100 : pageOffset;
    const uint64_t cellCount = ReadFieldAt(header + 3, 2);
    if (cellCount > kMostSchemaCells)
        return false;
    const uint64_t maxCells = uint64_t(pageOffset + pageSize - (header + 8)) / 2;
    for (uint64_t cell = 0; cell < std::min(cellCount, maxCells); ++cell) {
        const uint64_t pointer = ReadFieldAt(header + 8 + qint64(2 * cell), 2);
        if (pointer < 8 || pointer >= pageSize)
            continue;
        cellOffsets.append(pageOffset + qint64(pointer));
    }
    return true;
}

bool DatabaseReader::ReadSchemaRow(qint64 pageOffset, qint64 cellOffset, SchemaRow& row)
{
    gDatabaseFile.Seek(cellOffset);
    const uint32_t payloadLength = ReadVarint();
    ReadVarint(); // row id
    const qint64 payloadStart = gDatabaseFile.Pos();
    row.inPageBound = SpilledCellEnd(uint32_t(payloadStart - pageOffset), payloadLength);
    const qint64 cellLimit =
        row.inPageBound != 0 ? pageOffset + row.inPageBound - 4 : pageOffset + pageSize;
    const QList<uint32_t> types = ReadRecordHeader(cellLimit);
    if (types.isEmpty())
        return false;

    auto length = [&](int column) -> qint64 {
        return column < types.size() ? qint64(SerialTypeLength(types[column])) : 0;
    };
    qint64 position = gDatabaseFile.Pos();
    row.type = gDatabaseFile.PeekAt(position, length(0));
    position += length(0);
    row.name = UpToFirstZero(gDatabaseFile.PeekAt(position, length(1)));
    position += length(1);
    row.tableName = UpToFirstZero(gDatabaseFile.PeekAt(position, length(2)));
    position += length(2);
    const qint64 rootLength = length(3);
    row.rootPage = rootLength <= 8 ? ReadFieldAt(position, uint8_t(rootLength)) : 0;
    position += rootLength;
    row.sqlOffset = position;
    row.sqlSerialType = types.size() > 4 ? types[4] : 0;
    return true;
}

void DatabaseReader::ClearTablesOfKind(uint8_t kind)
{
    for (uint8_t code : SchemaTableCodes(kind)) {
        tableRootPages[code] = 0;
        columnOrdinals[code].fill(-1);
        columnCounts[code] = 0;
    }
}

int DatabaseReader::ColumnOrdinal(uint8_t code, int column) const
{
    const uint8_t storage = StorageCode(code);
    if (storage > kLastTableCode || column < 0 || column >= kMostLookedUpColumns)
        return -1;
    return columnOrdinals[storage][column];
}

void DatabaseReader::ParseCreateTable(QString statement, uint8_t code)
{
    ColumnMap map;
    if (code > kLastTableCode || !ParseColumnList(statement, code, map))
        return;
    columnOrdinals[code].fill(-1);
    for (qsizetype column = 0; column < map.ordinals.size(); ++column)
        columnOrdinals[code][column] = map.ordinals[column];
    columnCounts[code] = map.columnCount;
}

void DatabaseReader::ReadSchema(uint8_t mode, uint8_t kind)
{
    const int wanted = KnownTableCount(kind);
    int found = 0;
    for (qint64 pageOffset : std::as_const(leafPageOffsets)) {
        if (found >= wanted)
            return;
        QList<qint64> cellOffsets;
        if (!SchemaCellOffsets(mode, pageOffset, cellOffsets))
            return;
        for (qint64 cellOffset : std::as_const(cellOffsets)) {
            SchemaRow row;
            if (!ReadSchemaRow(pageOffset, cellOffset, row) || row.type != "table")
                continue;
            const QString tableName = QString::fromLatin1(row.tableName);
            const uint8_t code = MatchTableName(tableName, kind);
            if (code == 0)
                continue;
            // Of the tables that may be the album-asset join, the first one
            // that has its two columns is.
            const bool joinByColumns =
                code == TableCode::AlbumAssetJoin && !IsListedTableName(tableName, code);
            if (joinByColumns && tableRootPages[code] != 0)
                continue;
            gDatabaseFile.Seek(row.sqlOffset);
            LiveCell cell;
            cell.pageOffset = pageOffset;
            cell.inPageBound = row.inPageBound;
            // Line breaks stay: they end "--" comments.
            ParseCreateTable(ReadLongText(row.sqlSerialType, cell, LineBreaks::Keep), code);
            if (joinByColumns && (ColumnOrdinal(code, 0) < 0 || ColumnOrdinal(code, 1) < 0)) {
                columnOrdinals[code].fill(-1);
                columnCounts[code] = 0;
                continue;
            }
            tableRootPages[code] = row.rootPage;
            if (++found >= wanted)
                return;
        }
    }
}
