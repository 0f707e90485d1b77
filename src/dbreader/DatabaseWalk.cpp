// The top level of the database reader: checks the open file, lists its free
// pages, walks the schema's b-tree and then each known table's b-tree, and
// hands each table's pages to the live-record decoder.
//
// The parts of the SQLite file this walk reads (big-endian integers; page n,
// counted from 1, starts at file offset (n - 1) x page size):
//
//   where                      width  field
//   file offset 0              16     "SQLite format 3" and a zero byte
//   file offset 16             2      page size (1 means 65536)
//   file offset 32             4      first freelist trunk page (0: none)
//   page start + 0             1      b-tree page type: 13 table leaf,
//                                     5 table interior, 10 index leaf,
//                                     2 index interior (page 1: at 100)
//   page start + 3             2      number of cells
//   page start + 8             4      right-most child (interior pages)
//   page start + 12            2 each cell pointers of an interior page,
//                                     relative to the page start
//   interior cell + 0          4      left child page number
//   freelist trunk + 0         4      next trunk page (0: last trunk)
//   freelist trunk + 4         4      number of leaf page numbers
//   freelist trunk + 8         4 each leaf page numbers
//
// Every child is checked against the file and against the pages already
// listed for the tree being walked, so a damaged tree that points outside the
// file or back into itself lists each page at most once.
#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/state/ScanInputs.h"

namespace {

constexpr uint8_t kTableLeafPage = 13;
constexpr uint8_t kTableInteriorPage = 5;
constexpr uint8_t kIndexLeafPage = 10;
constexpr uint8_t kIndexInteriorPage = 2;

bool StopRequested()
{
    return gStopRequested.load(std::memory_order_relaxed);
}

} // namespace

uint8_t DatabaseReader::PageTypeAt(qint64 offset)
{
    gDatabaseFile.Seek(offset);
    return gDatabaseFile.ReadByte();
}

qint64 DatabaseReader::PageOffset(uint64_t pageNumber) const
{
    if (pageNumber == 0 || pageNumber > (uint64_t(1) << 32))
        return -1;
    return qint64(pageNumber - 1) * qint64(pageSize);
}

bool DatabaseReader::IsPageInFile(uint64_t pageNumber) const
{
    const qint64 offset = PageOffset(pageNumber);
    return pageSize != 0 && offset >= 0 && offset < gDatabaseFile.DatabaseBytes();
}

uint64_t DatabaseReader::ReadFieldAt(qint64 offset, uint8_t count)
{
    gDatabaseFile.Seek(offset);
    return ReadBigEndian(gDatabaseFile, count);
}

bool DatabaseReader::ReadDatabaseHeader()
{
    pageSize = 0;
    gDatabaseFile.Seek(0);
    const QString headerText = ReadTextLineBreaksToBlank(0, 16);
    if (headerText.compare(QLatin1String("SQLite format 3"), Qt::CaseInsensitive) != 0)
        return false;
    // Any page size but a power of two from 512 to 65536 would make every
    // page offset meaningless: such a file is not walked.
    const uint32_t size = PageSizeFromHeaderField(uint16_t(ReadFieldAt(16, 2)));
    if (!IsReadablePageSize(size))
        return false;
    pageSize = size;
    return true;
}

void DatabaseReader::ClearTablePageLists()
{
    tableLostPages = false;
    leafPageOffsets.clear();
    pendingInteriorPageOffsets.clear();
    visitedInteriorPageOffsets.clear();
    listedTablePages.clear();
    pendingInteriorWalked = 0;
}

void DatabaseReader::ClearIndexPageLists()
{
    indexLeafPageOffsets.clear();
    pendingIndexPageOffsets.clear();
    visitedIndexPageOffsets.clear();
    listedIndexPages.clear();
    pendingIndexWalked = 0;
}

// The lists of one kind of b-tree: table trees or index trees.
struct TreeLists
{
    uint8_t leafType;
    uint8_t interiorType;
    QList<qint64>& leaves;
    QList<qint64>& pending;
    QSet<qint64>& listed;
};

static TreeLists TableTree(DatabaseReader& reader)
{
    return {kTableLeafPage, kTableInteriorPage, reader.leafPageOffsets,
            reader.pendingInteriorPageOffsets, reader.listedTablePages};
}

static TreeLists IndexTree(DatabaseReader& reader)
{
    return {kIndexLeafPage, kIndexInteriorPage, reader.indexLeafPageOffsets,
            reader.pendingIndexPageOffsets, reader.listedIndexPages};
}

// Lists a page of a tree by its type (a leaf, or an interior page to walk),
// unless it lies outside the file or is already listed.
static void ListTreePage(DatabaseReader& reader, const TreeLists& tree, uint64_t pageNumber)
{
    if (!reader.IsPageInFile(pageNumber)) {
        // A page past the end that the database could have: the file lost it.
        if (reader.pageSize != 0 &&
            reader.PageOffset(pageNumber) >= gDatabaseFile.DatabaseBytes()) {
            ++reader.pagesPastEnd;
            reader.tableLostPages = true;
        }
        return;
    }
    const qint64 offset = reader.PageOffset(pageNumber);
    if (tree.listed.contains(offset))
        return;
    const uint8_t type = reader.PageTypeAt(offset);
    // Reading its type brought the page in.
    gDatabaseFile.CountMappedRead(reader.pageSize);
    if (type != tree.leafType && type != tree.interiorType)
        return;
    tree.listed.insert(offset);
    (type == tree.leafType ? tree.leaves : tree.pending).append(offset);
}

// Child page numbers of an interior page whose header starts at
// headerOffset: the right-most child first, then each cell's left child.
// Cell pointers that point outside the page are skipped.
static QList<uint64_t> InteriorChildren(DatabaseReader& reader, qint64 pageOffset,
                                        qint64 headerOffset)
{
    QList<uint64_t> children;
    const qint64 pointerArray = headerOffset + 12;
    const uint64_t maxCells = uint64_t(pageOffset + reader.pageSize - pointerArray) / 2;
    const uint64_t cellCount =
        std::min<uint64_t>(reader.ReadFieldAt(headerOffset + 3, 2), maxCells);
    const uint64_t rightChild = reader.ReadFieldAt(headerOffset + 8, 4);
    if (rightChild != 0)
        children.append(rightChild);
    for (uint64_t cell = 0; cell < cellCount; ++cell) {
        const uint64_t pointer = reader.ReadFieldAt(pointerArray + qint64(2 * cell), 2);
        if (pointer + 4 > reader.pageSize)
            continue;
        children.append(reader.ReadFieldAt(pageOffset + qint64(pointer), 4));
    }
    return children;
}

void DatabaseReader::WalkTableInteriorPage(qint64 pageOffset)
{
    visitedInteriorPageOffsets.append(pageOffset);
    listedTablePages.insert(pageOffset);
    const TreeLists tree = TableTree(*this);
    for (uint64_t child : InteriorChildren(*this, pageOffset, pageOffset))
        ListTreePage(*this, tree, child);
}

void DatabaseReader::WalkIndexInteriorPage(qint64 pageOffset)
{
    visitedIndexPageOffsets.append(pageOffset);
    listedIndexPages.insert(pageOffset);
    const TreeLists tree = IndexTree(*this);
    for (uint64_t child : InteriorChildren(*this, pageOffset, pageOffset))
        ListTreePage(*this, tree, child);
}

void DatabaseReader::WorkOffPendingInteriorPages()
{
    while (pendingInteriorWalked < pendingInteriorPageOffsets.size())
        WalkTableInteriorPage(pendingInteriorPageOffsets[pendingInteriorWalked++]);
}

void DatabaseReader::WorkOffPendingIndexPages()
{
    while (pendingIndexWalked < pendingIndexPageOffsets.size())
        WalkIndexInteriorPage(pendingIndexPageOffsets[pendingIndexWalked++]);
}

void DatabaseReader::ListTableTree(uint64_t pageNumber)
{
    ListTreePage(*this, TableTree(*this), pageNumber);
    WorkOffPendingInteriorPages();
}

void DatabaseReader::ListIndexTree(uint64_t pageNumber)
{
    ListTreePage(*this, IndexTree(*this), pageNumber);
    WorkOffPendingIndexPages();
}

int DatabaseReader::ListSchemaLeafPages()
{
    // Page 1 holds the schema's root after the 100-byte file header; its
    // cell pointers are file offsets because the page starts at 0.
    switch (PageTypeAt(100)) {
    case kTableLeafPage:
        listedTablePages.insert(0);
        leafPageOffsets = {0};
        return 0;
    case kTableInteriorPage:
        listedTablePages.insert(0);
        for (uint64_t child : InteriorChildren(*this, 0, 100)) {
            ListTableTree(child);
            if (StopRequested())
                return -1;
        }
        return 1;
    default:
        return -1;
    }
}

// Every freelist trunk page of the chain and every leaf page it lists, each
// once, in chain order.
static void ListFreelistPages(DatabaseReader& reader)
{
    QSet<qint64> listed;
    const uint64_t leafCapacity = reader.pageSize / 4 - 2;
    uint64_t trunk = reader.ReadFieldAt(32, 4);
    while (trunk != 0 && reader.IsPageInFile(trunk)) {
        const qint64 trunkOffset = reader.PageOffset(trunk);
        if (listed.contains(trunkOffset))
            break;
        listed.insert(trunkOffset);
        reader.freelistPageOffsets.append(trunkOffset);
        reader.freelistTrunkOffsets.insert(trunkOffset);
        const uint64_t leafCount = reader.ReadFieldAt(trunkOffset + 4, 4);
        if (leafCount <= leafCapacity) {
            for (uint64_t leaf = 0; leaf < leafCount; ++leaf) {
                const uint64_t page = reader.ReadFieldAt(trunkOffset + 8 + qint64(4 * leaf), 4);
                const qint64 leafOffset = reader.PageOffset(page);
                if (!reader.IsPageInFile(page) || listed.contains(leafOffset))
                    continue;
                listed.insert(leafOffset);
                reader.freelistPageOffsets.append(leafOffset);
            }
        }
        trunk = reader.ReadFieldAt(trunkOffset, 4);
    }
}

// Bookmarks database: every table or index page of the file that is not a
// page of the schema's tree.
static void ListOrphanPages(DatabaseReader& reader)
{
    const QSet<qint64> schemaInterior(reader.visitedInteriorPageOffsets.cbegin(),
                                      reader.visitedInteriorPageOffsets.cend());
    const QSet<qint64> schemaLeaves(reader.leafPageOffsets.cbegin(), reader.leafPageOffsets.cend());
    const qint64 pageCount = gDatabaseFile.DatabaseBytes() / reader.pageSize;
    for (qint64 page = 0; page < pageCount; ++page) {
        const qint64 offset = page * reader.pageSize;
        switch (reader.PageTypeAt(offset)) {
        case kIndexLeafPage:
            reader.orphanPageOffsets.append(offset);
            break;
        case kTableInteriorPage:
            if (!schemaInterior.contains(offset))
                reader.orphanPageOffsets.append(offset);
            break;
        case kTableLeafPage:
            if (!schemaLeaves.contains(offset))
                reader.orphanPageOffsets.append(offset);
            break;
        default:
            break;
        }
    }
}

void DatabaseReader::DescribeFileDamage()
{
    fileDamage.clear();
    if (pageSize == 0)
        return;
    const qint64 bytes = gDatabaseFile.DatabaseBytes();
    const qint64 wholePages = bytes / pageSize;
    // The header's page count is kept up to date only while the version it
    // was written by (offset 92) equals the change counter (offset 24).
    const uint64_t headerPages = ReadFieldAt(28, 4);
    const bool headerCountValid = headerPages != 0 && ReadFieldAt(92, 4) == ReadFieldAt(24, 4);
    const auto pagesText = [](qint64 count) {
        return count == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(count);
    };
    if (headerCountValid && headerPages > uint64_t(wholePages)) {
        fileDamage = QStringLiteral("it is cut short: it holds %1 of the %2 its header counts; "
                                    "what those pages hold is read")
                         .arg(pagesText(wholePages), pagesText(qint64(headerPages)));
    } else if (bytes % pageSize != 0) {
        fileDamage = QStringLiteral("it is cut short inside page %1; what its first %2 hold is "
                                    "read")
                         .arg(wholePages + 1)
                         .arg(pagesText(wholePages));
    } else if (pagesPastEnd > 0) {
        fileDamage = QStringLiteral("its tables name %1 past its end, which it has lost; what its "
                                    "%2 hold is read")
                         .arg(pagesText(pagesPastEnd), pagesText(wholePages));
    }
}

// Whether a table's root page is the root of an index b-tree: so SQLite
// stores a table declared WITHOUT ROWID, its cells keyed by the primary key
// instead of a row id.
static bool IsIndexTreeRoot(DatabaseReader& reader, uint64_t rootPage)
{
    if (!reader.IsPageInFile(rootPage))
        return false;
    const uint8_t type = reader.PageTypeAt(reader.PageOffset(rootPage));
    return type == kIndexLeafPage || type == kIndexInteriorPage;
}

static void NoteUnreadTable(DatabaseReader& reader, uint8_t code)
{
    const QString name = CatalogEntry(StorageCode(code)).tableNames.value(0);
    if (!name.isEmpty() && !reader.unreadTables.contains(name))
        reader.unreadTables.append(name);
}

void DatabaseReader::WalkDatabaseFile(uint8_t kind)
{
    fileDamage.clear();
    pagesPastEnd = 0;
    WalkTables(kind);
    DescribeFileDamage();
}

void DatabaseReader::WalkTables(uint8_t kind)
{
    ClearTablePageLists();
    freelistPageOffsets.clear();
    freelistTrunkOffsets.clear();
    overflowClaims.Reset();
    heldSpilledRecords.clear();
    orphanPageOffsets.clear();
    conversationIndex.Reset();
    addressHandles.clear();
    messageChatJoins.Reset();
    multiValueIndex.Reset();
    calendarItemIndex.Reset();
    whatsAppTexts.Reset();
    ClearTablesOfKind(kind);
    unreadTables.clear();
    if (!ReadDatabaseHeader())
        return;

    ListFreelistPages(*this);
    // Behind the database's pages lie the older versions of pages that its
    // write-ahead log holds: free space, like the free pages.
    for (qint64 offset = gDatabaseFile.DatabaseBytes(); offset + pageSize <= gDatabaseFile.Size();
         offset += pageSize)
        freelistPageOffsets.append(offset);

    const int schemaMode = ListSchemaLeafPages();
    if (StopRequested())
        return;
    if (schemaMode >= 0)
        ReadSchema(uint8_t(schemaMode), kind);
    if (StopRequested())
        return;

    if (kind == DatabaseKind::WebBookmarks)
        ListOrphanPages(*this);
    ClearTablePageLists();

    for (uint8_t code : WalkedTableCodes(kind)) {
        const uint64_t rootPage = tableRootPages[StorageCode(code)];
        if (code == TableCode::GenericAsset && rootPage == 0)
            return;
        tableLostPages = false;
        if (IsIndexTreeRoot(*this, rootPage)) {
            NoteUnreadTable(*this, code);
            continue;
        }
        ListTableTree(rootPage);
        if (StopRequested())
            break;
        // The leaves are read next in the order they were listed, so the
        // pages the listing left in memory are the next ones needed: they
        // are kept, and counted again as the walk reads them.
        gDatabaseFile.RestartMappedCount();
        DecodeLeafPages(code);
        DecodeHeldSpilledRecords();
        ClearTablePageLists();
        if (kind == DatabaseKind::Messages && code == TableCode::Handle)
            RecoverChatIdentifiers(kind);
        if (kind == DatabaseKind::WebBookmarks) {
            for (qint64 orphan : std::as_const(orphanPageOffsets))
                CarveFreeSpace(FreeSpaceRegion::OrphanPage, orphan, 0, pageSize, code);
            return;
        }
        if (StopRequested())
            break;
    }
    // Messages held for the chat tables join their conversations also when
    // the walk was stopped: nothing read is dropped.
    if (kind == DatabaseKind::Messages)
        messageChatJoins.PlaceHeldMessages(*this);
}
