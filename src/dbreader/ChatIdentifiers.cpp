// Chat identifiers from the messages database's chat index.
//
// The chat table's unique column guid ("SMS;-;" and the other party's phone
// number or address) has an index of its own, sqlite_autoindex_chat_1. Its
// entries often outlive the chat and handle rows they belonged to, so the
// index leaves are searched byte by byte, from each page's end down, for the
// text "SMS;-;"; every identifier found that no conversation holds yet
// becomes a conversation.
//
// An index leaf cell of this index:
//
//   varint       payload length
//   byte         record header length (3, or 4 with a two-byte guid type)
//   varint       serial type of guid (odd, 13 + 2 x length)
//   byte         serial type of the chat's row id (1-6: integer, 8/9: 0/1)
//   guid text    "SMS;-;" and the identifier
//   integer      the chat's row id, big-endian, of its serial type's width
//
// A deleted cell has its first four bytes overwritten by the freeblock
// header, so for it only the guid text and the row id after it are left;
// the freeblock's size then bounds it. Where neither header is readable the
// search takes the identifier up to the byte before the next cell above
// (that byte being the row id of a one-byte row number).
#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/ResultLists.h"

namespace {

constexpr int kMarkerLength = 6; // "SMS;-;"

bool IsMarkerAt(const QByteArray& page, qint64 at)
{
    static const char marker[] = "SMS;-;";
    for (int i = 0; i < kMarkerLength; ++i) {
        char byte = page[at + i];
        if (byte >= 'a' && byte <= 'z')
            byte = char(byte - 'a' + 'A');
        if (byte != marker[i])
            return false;
    }
    return true;
}

int RowIdWidth(uint8_t serialType)
{
    static const int widths[] = {0, 1, 2, 3, 4, 6, 8, -1, 0, 0};
    return serialType <= 9 ? widths[serialType] : -1;
}

// One index entry read from the page around a marker.
struct ChatIndexEntry
{
    QByteArray identifier;
    int64_t rowNumber = 0;
    qint64 cellStart = 0; // where the next segment of the search starts
};

// Reads the whole cell of the marker at page position marker when its
// header bytes are intact and agree with each other; cellEnd is the highest
// position the cell may reach.
bool ReadIntactEntry(const QByteArray& page, qint64 marker, qint64 cellEnd, ChatIndexEntry& entry)
{
    auto byteAt = [&](qint64 at) { return at >= 0 ? uint8_t(page[at]) : uint8_t(0x80); };
    const uint8_t rowType = byteAt(marker - 1);
    const int rowWidth = RowIdWidth(rowType);
    if (marker < 4 || rowWidth < 0 || rowType == 0)
        return false;
    uint32_t guidType = byteAt(marker - 2);
    qint64 headerStart = marker - 3;
    if (guidType & 0x80)
        return false;
    if (byteAt(marker - 3) & 0x80) {
        guidType |= uint32_t(byteAt(marker - 3) & 0x7F) << 7;
        headerStart = marker - 4;
    }
    const qint64 headerLength = marker - headerStart;
    if (byteAt(headerStart) != headerLength || guidType < 13 + 2 * kMarkerLength ||
        (guidType & 1) == 0)
        return false;
    const qint64 guidLength = (guidType - 13) / 2;
    const qint64 payload = headerLength + guidLength + rowWidth;
    if (marker + guidLength + rowWidth > cellEnd)
        return false;
    qint64 cellStart;
    if (payload < 0x80) {
        cellStart = headerStart - 1;
        if (byteAt(cellStart) != payload)
            return false;
    } else {
        cellStart = headerStart - 2;
        if (byteAt(cellStart) != (0x80 | (payload >> 7)) ||
            byteAt(cellStart + 1) != (payload & 0x7F))
            return false;
    }
    entry.identifier = page.mid(marker + kMarkerLength, guidLength - kMarkerLength);
    uint64_t row = 0;
    for (int i = 0; i < rowWidth; ++i)
        row = (row << 8) | uint8_t(page[marker + guidLength + i]);
    if (rowWidth > 0 && rowWidth < 8 && (row >> (8 * rowWidth - 1)) != 0)
        row |= ~uint64_t(0) << (8 * rowWidth); // two's complement of its width
    entry.rowNumber = rowType == 9 ? 1 : int64_t(row);
    entry.cellStart = cellStart;
    return true;
}

// A deleted entry whose freeblock header (next freeblock, size) stands in
// place of its first four bytes: its size bounds the entry, whose last byte
// is taken as a one-byte row id.
bool ReadFreedEntry(const QByteArray& page, qint64 marker, qint64 cellEnd, ChatIndexEntry& entry)
{
    const qint64 freeblock = marker - 4;
    if (freeblock < 0)
        return false;
    auto field = [&](qint64 at) {
        return (uint32_t(uint8_t(page[at])) << 8) | uint8_t(page[at + 1]);
    };
    const uint32_t next = field(freeblock);
    const qint64 end = freeblock + field(freeblock + 2);
    if ((next != 0 && (next <= freeblock || next >= page.size())) ||
        end < marker + kMarkerLength + 1 || end > cellEnd)
        return false;
    entry.identifier = page.mid(marker + kMarkerLength, end - 1 - marker - kMarkerLength);
    entry.rowNumber = uint8_t(page[end - 1]);
    entry.cellStart = freeblock;
    return true;
}

QString IdentifierText(QByteArray bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes);
}

} // namespace

bool DatabaseReader::IsTextNotInList(const QString& text) const
{
    for (const StructConversation* chat = gChatList; chat != nullptr; chat = chat->next) {
        if (chat->identifier.compare(text, Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

void DatabaseReader::FindChatAutoindexRoot(uint8_t mode, uint8_t kind)
{
    for (qint64 pageOffset : std::as_const(leafPageOffsets)) {
        QList<qint64> cellOffsets;
        if (!SchemaCellOffsets(mode, pageOffset, cellOffsets))
            return;
        for (qint64 cellOffset : std::as_const(cellOffsets)) {
            SchemaRow row;
            if (ReadSchemaRow(pageOffset, cellOffset, row) && row.type == "index" &&
                kind == DatabaseKind::Messages && row.name == "sqlite_autoindex_chat_1" &&
                row.tableName == "chat")
                chatIndexRootPage = row.rootPage;
        }
    }
}

void DatabaseReader::ScanChatIndexPages()
{
    // Until the first match the search does not know the row id layout and
    // looks at the row id's serial type instead.
    bool firstMatch = true;
    for (qint64 pageOffset : std::as_const(indexLeafPageOffsets)) {
        QByteArray page = gDatabaseFile.PeekAt(pageOffset, pageSize);
        page.append(QByteArray(pageSize - page.size(), '\0')); // a truncated file
        const qint64 pageEnd = pageSize;
        qint64 segmentStart = pageEnd;
        while (segmentStart > 0) {
            // The byte below a segment's start is the row id of the entry
            // the segment holds (one-byte row ids); the first segment of the
            // search reads the page's last byte only when that fits.
            const qint64 segmentTop = firstMatch ? segmentStart : segmentStart - 1;
            const int64_t rowByte = firstMatch ? 0 : uint8_t(page[segmentStart - 1]);
            qint64 marker = segmentTop - kMarkerLength;
            while (marker >= 0 && !IsMarkerAt(page, marker))
                --marker;
            if (marker < 0)
                break;

            ChatIndexEntry entry;
            if (!ReadIntactEntry(page, marker, segmentStart, entry) &&
                !ReadFreedEntry(page, marker, segmentStart, entry)) {
                const qint64 identifierStart = marker + kMarkerLength;
                qint64 identifierLength = segmentTop - identifierStart;
                entry.rowNumber = rowByte;
                if (firstMatch) {
                    if (marker >= 1 && page[marker - 1] == 1) {
                        identifierLength -= 1;
                        entry.rowNumber = uint8_t(page[pageEnd - 1]);
                    } else {
                        entry.rowNumber = 1;
                    }
                }
                entry.identifier = page.mid(identifierStart, qMax<qint64>(identifierLength, 0));
                entry.cellStart = marker - 4;
            }
            firstMatch = false;

            const QString identifier = IdentifierText(entry.identifier);
            if (IsTextNotInList(identifier)) {
                StructConversation* chat = AppendConversation();
                chat->handleRowId = int32_t(entry.rowNumber);
                chat->identifier = identifier;
            }
            segmentStart = entry.cellStart;
        }
    }
}

void DatabaseReader::RecoverChatIdentifiers(uint8_t kind)
{
    // A root found in another file would point into unrelated pages.
    chatIndexRootPage = 0;
    chatIndexRootOffset = 0;
    if (!ReadDatabaseHeader())
        return;
    ClearTablePageLists();
    ClearIndexPageLists();
    const int schemaMode = ListSchemaLeafPages();
    if (schemaMode >= 0)
        FindChatAutoindexRoot(uint8_t(schemaMode), kind);
    if (chatIndexRootPage != 0 && IsPageInFile(chatIndexRootPage)) {
        chatIndexRootOffset = PageOffset(chatIndexRootPage);
        ListIndexTree(chatIndexRootPage);
        ScanChatIndexPages();
    }
    ClearTablePageLists();
    ClearIndexPageLists();
}
