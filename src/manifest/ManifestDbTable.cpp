// Reading the Files table of Manifest.db from the file's bytes.
//
// Database header (first 100 bytes of page 1; numbers big-endian):
//   offset  width  field
//   0       16     "SQLite format 3\0"
//   16      2      page size (1 means 65536)
//   20      1      bytes reserved at the end of every page
//   56      4      text encoding (1: UTF-8)
//
// B-tree page (page 1 after the database header):
//   offset  width  field
//   0       1      page type: 0x05 interior table page, 0x0D leaf table page
//   3       2      number of cells
//   8       4      right-most child (interior pages only)
//   8 / 12  2 * n  cell pointer array (page-relative offsets), after the
//                  8-byte leaf header or the 12-byte interior header
//
// Interior table cell:  u32 left child | varint row id
// Leaf table cell:      varint payload length P | varint row id | payload
//   The payload lies in the cell when P <= U - 35 (U: page size less the
//   reserved bytes). Otherwise M = (U - 12) * 32 / 255 - 23,
//   K = M + (P - M) % (U - 4): the first K bytes (M when K > U - 35) lie in the
//   cell, followed by the u32 number of the first overflow page; each overflow
//   page is a u32 next-page number and U - 4 bytes of payload.
//
// Record (the payload): varint header length H | serial types (varints) up to
// byte H | values. Serial type: 0 NULL, 1-6 integers of 1, 2, 3, 4, 6, 8 bytes,
// 7 real, 8 and 9 the constants 0 and 1, even N >= 12 a blob of (N - 12) / 2
// bytes, odd N >= 13 a text of (N - 13) / 2 bytes.
//
// The schema (sqlite_master) is the table whose root is page 1; its rows are
// type, name, tbl_name, rootpage, sql.
#include "manifest/ManifestDbTable.h"

#include <QByteArray>
#include <QList>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Real trees are a few levels deep; a deeper one is a damaged or crafted file.
constexpr int kMaxTreeDepth = 40;

uint32_t BigEndian(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// A varint of 1 to 9 bytes from [at, end); its length in *length, 0 when it
// runs past end.
uint64_t ReadVarint(const uint8_t* at, const uint8_t* end, int* length)
{
    uint64_t value = 0;
    for (int i = 0; i < 9; ++i) {
        if (at + i >= end) {
            *length = 0;
            return 0;
        }
        if (i == 8) {
            value = (value << 8) | at[i];
            *length = 9;
            return value;
        }
        value = (value << 7) | (at[i] & 0x7F);
        if ((at[i] & 0x80) == 0) {
            *length = i + 1;
            return value;
        }
    }
    *length = 0;
    return 0;
}

// One column of a record: its serial type, its bytes and, for the integer
// types, its value.
struct Column
{
    uint64_t serialType = 0;
    QByteArrayView bytes;
    qint64 integer = 0;
};

qint64 SerialTypeLength(uint64_t serialType)
{
    static const qint64 kFixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, -1, -1};
    if (serialType < 12)
        return kFixed[serialType];
    if (serialType > uint64_t(2) * kMaxManifestRowBytes + 13)
        return -1;
    return qint64(serialType - 12) / 2;
}

// The columns of a record; false for a header or a value that runs past the
// payload or a reserved serial type.
bool DecodeRecord(QByteArrayView payload, QVarLengthArray<Column, 8>& columns)
{
    const auto* start = reinterpret_cast<const uint8_t*>(payload.data());
    const uint8_t* end = start + payload.size();
    int length = 0;
    const uint64_t headerLength = ReadVarint(start, end, &length);
    if (length == 0 || headerLength < uint64_t(length) || headerLength > uint64_t(payload.size()))
        return false;
    const uint8_t* type = start + length;
    const uint8_t* headerEnd = start + headerLength;
    qint64 valueOffset = qint64(headerLength);
    columns.clear();
    while (type < headerEnd) {
        Column column;
        column.serialType = ReadVarint(type, headerEnd, &length);
        if (length == 0)
            return false;
        type += length;
        const qint64 valueLength = SerialTypeLength(column.serialType);
        if (valueLength < 0 || valueOffset + valueLength > payload.size())
            return false;
        column.bytes = payload.sliced(valueOffset, valueLength);
        if (column.serialType >= 1 && column.serialType <= 6) {
            const auto* value = reinterpret_cast<const uint8_t*>(column.bytes.data());
            uint64_t bits = 0;
            for (qint64 i = 0; i < valueLength; ++i)
                bits = (bits << 8) | value[i];
            // Sign-extend from the value's width.
            const int unusedBits = int(64 - 8 * valueLength);
            column.integer = qint64(bits << unusedBits) >> unusedBits;
        } else if (column.serialType == 9) {
            column.integer = 1;
        }
        valueOffset += valueLength;
        columns.append(column);
    }
    return true;
}

class TableReader
{
public:
    explicit TableReader(QByteArrayView database) : database(database) {}

    // Reads the header; false (with problem set) when it is no database read here.
    bool ReadHeader(QString* problem);
    // Visits the rows of the table tree rooted at rootPage in row order;
    // visit(rowId, payload) returns false to stop. Returns false when stopped.
    bool WalkTable(uint32_t rootPage, const std::function<bool(qint64, QByteArrayView)>& visit);

    qint64 damagedPages = 0;
    qint64 damagedRows = 0;

private:
    // The page's bytes, or an empty view for a page outside the file.
    QByteArrayView Page(uint32_t pageNumber) const;
    // The payload of the leaf cell at cellOffset (gathered into rowBuffer
    // when it spills); false for a damaged cell.
    bool LeafCell(QByteArrayView page, uint32_t cellOffset, qint64* rowId, QByteArrayView* payload);
    // Marks a page read; false when it was read before in this walk.
    bool MarkVisited(uint32_t pageNumber);

    QByteArrayView database;
    uint32_t pageSize = 0;
    uint32_t usableSize = 0;
    uint32_t pageCount = 0;
    std::vector<bool> visited;
    QByteArray rowBuffer;
};

bool TableReader::ReadHeader(QString* problem)
{
    if (database.size() < 100 || std::memcmp(database.data(), "SQLite format 3", 16) != 0) {
        *problem = QStringLiteral("it is not a database file");
        return false;
    }
    const auto* header = reinterpret_cast<const uint8_t*>(database.data());
    pageSize = BigEndian(header + 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) {
        *problem = QStringLiteral("its page size is damaged");
        return false;
    }
    usableSize = pageSize - header[20];
    if (usableSize < 480) {
        *problem = QStringLiteral("its page size is damaged");
        return false;
    }
    const uint32_t encoding = BigEndian(header + 56, 4);
    if (encoding != 0 && encoding != 1) {
        *problem = QStringLiteral("its texts are not in UTF-8");
        return false;
    }
    pageCount = uint32_t(qMin<qint64>(database.size() / pageSize, 0xFFFFFFFF));
    return true;
}

QByteArrayView TableReader::Page(uint32_t pageNumber) const
{
    if (pageNumber == 0 || pageNumber > pageCount)
        return {};
    return database.sliced(qint64(pageNumber - 1) * pageSize, pageSize);
}

bool TableReader::MarkVisited(uint32_t pageNumber)
{
    if (visited.size() != size_t(pageCount) + 1)
        visited.assign(size_t(pageCount) + 1, false);
    if (pageNumber > pageCount || visited[pageNumber])
        return false;
    visited[pageNumber] = true;
    return true;
}

bool TableReader::LeafCell(QByteArrayView page, uint32_t cellOffset, qint64* rowId,
                           QByteArrayView* payload)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(page.data());
    const uint8_t* end = bytes + usableSize;
    const uint8_t* at = bytes + cellOffset;
    int length = 0;
    const uint64_t payloadLength = ReadVarint(at, end, &length);
    if (length == 0 || payloadLength > uint64_t(kMaxManifestRowBytes))
        return false;
    at += length;
    *rowId = qint64(ReadVarint(at, end, &length));
    if (length == 0)
        return false;
    at += length;

    const qint64 total = qint64(payloadLength);
    const qint64 maxLocal = qint64(usableSize) - 35;
    if (total <= maxLocal) {
        if (at + total > end)
            return false;
        *payload = QByteArrayView(at, total);
        return true;
    }
    const qint64 minLocal = (qint64(usableSize) - 12) * 32 / 255 - 23;
    const qint64 overflowPayload = qint64(usableSize) - 4;
    qint64 local = minLocal + (total - minLocal) % overflowPayload;
    if (local > maxLocal)
        local = minLocal;
    if (at + local + 4 > end)
        return false;
    rowBuffer.resize(total);
    std::memcpy(rowBuffer.data(), at, size_t(local));
    qint64 gathered = local;
    uint32_t next = BigEndian(at + local, 4);
    // Each overflow page is taken once: a chain that loops ends as damaged.
    while (gathered < total) {
        const QByteArrayView overflow = Page(next);
        if (overflow.isEmpty() || !MarkVisited(next))
            return false;
        const auto* overflowBytes = reinterpret_cast<const uint8_t*>(overflow.data());
        const qint64 count = qMin(total - gathered, overflowPayload);
        std::memcpy(rowBuffer.data() + gathered, overflowBytes + 4, size_t(count));
        gathered += count;
        next = BigEndian(overflowBytes, 4);
    }
    *payload = QByteArrayView(rowBuffer.constData(), total);
    return true;
}

bool TableReader::WalkTable(uint32_t rootPage,
                            const std::function<bool(qint64, QByteArrayView)>& visit)
{
    // Depth-first, children in key order: the rows come in row order.
    struct Step
    {
        uint32_t pageNumber;
        uint32_t nextCell;
    };
    QVarLengthArray<Step, kMaxTreeDepth> path;
    if (!MarkVisited(rootPage)) {
        ++damagedPages;
        return true;
    }
    path.append({rootPage, 0});
    while (!path.isEmpty()) {
        Step& step = path.last();
        const QByteArrayView page = Page(step.pageNumber);
        const uint32_t headerStart = step.pageNumber == 1 ? 100 : 0;
        const auto* bytes = reinterpret_cast<const uint8_t*>(page.data());
        const uint8_t type = page.isEmpty() ? 0 : bytes[headerStart];
        if (type != 0x05 && type != 0x0D) {
            ++damagedPages;
            path.removeLast();
            continue;
        }
        const bool leaf = type == 0x0D;
        const uint32_t pointerStart = headerStart + (leaf ? 8 : 12);
        const uint32_t cellCount =
            qMin<uint32_t>(BigEndian(bytes + headerStart + 3, 2), (usableSize - pointerStart) / 2);
        if (leaf) {
            for (uint32_t cell = 0; cell < cellCount; ++cell) {
                const uint32_t offset = BigEndian(bytes + pointerStart + 2 * cell, 2);
                qint64 rowId = 0;
                QByteArrayView payload;
                if (offset < pointerStart || offset >= usableSize ||
                    !LeafCell(page, offset, &rowId, &payload)) {
                    ++damagedRows;
                    continue;
                }
                if (!visit(rowId, payload))
                    return false;
            }
            path.removeLast();
            continue;
        }
        // Interior page: the left child of each cell, then the right-most child.
        if (step.nextCell > cellCount) {
            path.removeLast();
            continue;
        }
        uint32_t child = 0;
        if (step.nextCell < cellCount) {
            const uint32_t offset = BigEndian(bytes + pointerStart + 2 * step.nextCell, 2);
            child = offset >= pointerStart && offset + 4 <= usableSize
                        ? BigEndian(bytes + offset, 4)
                        : 0;
        } else {
            child = BigEndian(bytes + headerStart + 8, 4);
        }
        ++step.nextCell;
        if (path.size() >= kMaxTreeDepth || !MarkVisited(child)) {
            ++damagedPages;
            continue;
        }
        path.append({child, 0});
    }
    return true;
}

bool SameName(QByteArrayView text, const char* name)
{
    return QLatin1StringView(text.data(), text.size())
               .compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0;
}

// The position of each named column in a CREATE TABLE statement's column
// list; -1 for one it lacks.
QList<int> ColumnPositions(QByteArrayView statement, const QList<const char*>& names)
{
    QList<int> positions(names.size(), -1);
    const qsizetype open = statement.indexOf('(');
    const qsizetype close = statement.lastIndexOf(')');
    if (open < 0 || close <= open)
        return positions;
    int position = 0;
    int depth = 0;
    qsizetype definitionStart = open + 1;
    for (qsizetype i = open + 1; i <= close; ++i) {
        const char c = statement[i];
        if (c == '(') {
            ++depth;
            continue;
        }
        if (c == ')' && i < close) {
            --depth;
            continue;
        }
        if ((c != ',' || depth > 0) && i < close)
            continue;
        QByteArray definition =
            statement.sliced(definitionStart, i - definitionStart).toByteArray().trimmed();
        definitionStart = i + 1;
        const qsizetype space = definition.indexOf(' ');
        QByteArray word = space < 0 ? definition : definition.left(space);
        for (const char quote : {'"', '`', '[', ']', '\''})
            word.replace(quote, QByteArray());
        // Table constraints name no column.
        bool constraint = false;
        for (const char* keyword : {"PRIMARY", "UNIQUE", "CHECK", "FOREIGN", "CONSTRAINT"})
            constraint = constraint || SameName(word, keyword);
        if (constraint)
            continue;
        for (qsizetype n = 0; n < names.size(); ++n) {
            if (positions[n] < 0 && SameName(word, names[n]))
                positions[n] = position;
        }
        ++position;
    }
    return positions;
}

QByteArrayView ColumnBytes(const QVarLengthArray<Column, 8>& columns, int position)
{
    return position >= 0 && position < columns.size() ? columns[position].bytes : QByteArrayView();
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

ManifestDbSummary ReadManifestDbFiles(QByteArrayView database,
                                      const std::function<bool(const ManifestDbRow&)>& visit)
{
    ManifestDbSummary summary;
    TableReader reader(database);
    if (!reader.ReadHeader(&summary.problem))
        return summary;

    uint32_t rootPage = 0;
    QByteArray statement;
    reader.WalkTable(1, [&](qint64, QByteArrayView payload) {
        QVarLengthArray<Column, 8> columns;
        if (!DecodeRecord(payload, columns) || columns.size() < 5)
            return true;
        if (!SameName(columns[0].bytes, "table") || !SameName(columns[1].bytes, "Files"))
            return true;
        rootPage = uint32_t(qBound<qint64>(0, columns[3].integer, 0xFFFFFFFF));
        statement = columns[4].bytes.toByteArray();
        return false;
    });
    const QList<int> positions =
        ColumnPositions(statement, {"fileID", "domain", "relativePath", "flags", "file"});
    if (rootPage == 0 || positions.contains(-1)) {
        summary.problem = QStringLiteral("it holds no table of files");
        return summary;
    }

    summary.readable = true;
    TableReader rows(database);
    rows.ReadHeader(&summary.problem);
    ManifestDbRow row;
    QVarLengthArray<Column, 8> columns;
    const bool finished = rows.WalkTable(rootPage, [&](qint64 rowId, QByteArrayView payload) {
        if (!DecodeRecord(payload, columns)) {
            ++summary.damagedRows;
            return true;
        }
        row.rowId = rowId;
        row.fileId = ColumnBytes(columns, positions[0]);
        row.domain = ColumnBytes(columns, positions[1]);
        row.relativePath = ColumnBytes(columns, positions[2]);
        row.flags = positions[3] < columns.size() ? columns[positions[3]].integer : 0;
        row.file = ColumnBytes(columns, positions[4]);
        ++summary.rowsRead;
        return visit(row);
    });
    summary.stopped = !finished;
    summary.damagedPages = rows.damagedPages;
    summary.damagedRows += rows.damagedRows;
    return summary;
}

QString ManifestRowProblem(const ManifestDbRow& row)
{
    if (row.fileId.size() != 40 || !std::all_of(row.fileId.begin(), row.fileId.end(), IsHexDigit))
        return QStringLiteral("its file name is not 40 hex digits");
    if (row.domain.isEmpty() || row.domain.contains('\0') || row.domain.contains('/'))
        return QStringLiteral("its domain is damaged");
    if (row.relativePath.contains('\0'))
        return QStringLiteral("its path holds a zero byte");
    if (row.relativePath.startsWith('/'))
        return QStringLiteral("its path is absolute");
    qsizetype componentStart = 0;
    while (componentStart <= row.relativePath.size()) {
        qsizetype slash = row.relativePath.indexOf('/', componentStart);
        if (slash < 0)
            slash = row.relativePath.size();
        if (row.relativePath.sliced(componentStart, slash - componentStart) == "..")
            return QStringLiteral("its path leads out of its folder");
        componentStart = slash + 1;
    }
    return QString();
}
