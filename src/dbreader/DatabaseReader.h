// The database reader: the scan context of one scan and every operation that
// reads a device database through gDatabaseFile.
//
// The scan thread QThreadIPhoneRecovery derives from this class, so each
// operation is also QThreadIPhoneRecovery::<Name>; tests use the reader on
// its own, without a thread. The members are defined in several files, one
// per responsibility, and the logic lives in plain functions those members
// call wherever it does not depend on the scan context.
#pragma once

#include "dbreader/CalendarItemIndex.h"
#include "dbreader/CarvedHeader.h"
#include "dbreader/CarvedOverflow.h"
#include "dbreader/ConversationIndex.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/DateText.h"
#include "dbreader/MessageChatJoins.h"
#include "dbreader/MultiValueIndex.h"
#include "dbreader/NumberedNames.h"
#include "dbreader/RecordFormat.h"
#include "dbreader/RecordTypes.h"
#include "dbreader/SharedTexts.h"
#include "dbreader/TableCatalog.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <cstdint>

struct OlderMessageFields;

class DatabaseReader
{
public:
    DatabaseReader() = default;
    virtual ~DatabaseReader() = default;

    // ---- Scan context: zeroed at the start of every scan ----------------
    // Page size of the open database, 512 to 65536 (the header's 1 means 65536).
    uint32_t pageSize = 0;
    // Bytes a varint had beyond its first one (0 to 4), set by ReadVarint.
    uint8_t varintExtraBytes = 0;

    // ---- Result lists: appenders (RecordAppenders.cpp) -------------------
    // Each creates a record with its defaults, makes it the new tail of its
    // list and returns it; the caller fills it through the list's tail.
    StructConversation* AppendConversation();
    StructAttachment* AppendAttachment();
    ABPerson* AppendABPerson();
    ABMultiValueData* AppendABMultiValueData();
    ABPersonSearchKey* AppendABPersonSearchKey();
    StructCall* AppendCall();
    ZNOTE* AppendZNOTE();
    ZNOTEBODY* AppendZNOTEBODY();
    ZNOTEIOS9* AppendZNOTEIOS9();
    ZNOTEATTACHMENT* AppendZNOTEATTACHMENT();
    ZICCLOUDSYNCINGOBJECT* AppendZICCLOUDSYNCINGOBJECT();
    Calendaritem* AppendCalendaritem();
    Alarm* AppendAlarm();
    Participant* AppendParticipant();
    Identity* AppendIdentity();
    StructBookmark* AppendBookmark();
    StructHistoryItem* AppendHistoryItem();
    StructHistoryVisit* AppendHistoryVisit();
    ZRECORDING* AppendZRECORDING();
    ABFullSizeImage* AppendABFullSizeImage();
    ZWACHATSESSION* AppendZWACHATSESSION();
    ZWAGROUPMEMBER* AppendZWAGROUPMEMBER();
    ZWAMESSAGE* AppendZWAMESSAGE();
    ZWAMEDIAITEM* AppendZWAMEDIAITEM();
    ZWAGROUPINFO* AppendZWAGROUPINFO();
    ZGENERICASSET* AppendZGENERICASSET();
    ZGENERICALBUM* AppendZGENERICALBUM();
    StructAlbumAsset* AppendAlbumAsset();
    ZADDITIONALASSETATTRIBUTES* AppendZADDITIONALASSETATTRIBUTES();
    ABPersonFullTextSearch_content* AppendABPersonFullTextSearchContent();
    ABMultiValueLabel* AppendABMultiValueLabel();
    ABMultiValueEntryKey* AppendABMultiValueEntryKey();
    ABPersonLink* AppendABPersonLink();
    // The conversations of gChatList by handle, for the message decoders.
    ConversationIndex conversationIndex;
    // A messages database of iOS 5 has no handle table: each address its
    // messages name stands for a handle of its own, numbered from 1 in the
    // order met (emptied with each walk).
    QHash<QString, int32_t> addressHandles;
    // Whether the open messages database has that layout (an address column
    // and no handle_id column).
    bool MessagesByAddress() const;
    // The handle number of an address.
    int32_t HandleOfAddress(const QString& address);
    // Sets the direction of a message of that layout and gives the handle
    // and the identifier of its conversation (see OlderMessageFields).
    int32_t PlaceOlderMessage(StructMessage& message, const OlderMessageFields& fields,
                              QString* identifier);
    // The messages of neither handle nor room, held until the chat tables
    // have been read.
    MessageChatJoins messageChatJoins;
    // The live multi-values of gABMultiValueList by UID, for the entry rows.
    MultiValueIndex multiValueIndex;
    // The calendar's items and alarms, for the Calendar and Location rows.
    CalendarItemIndex calendarItemIndex;
    // The numbers and names that a chat store's messages repeat, kept once.
    SharedTexts whatsAppTexts;

    // ---- Record field primitives (RecordPrimitives.cpp) ------------------
    // Each reads gDatabaseFile at its position and leaves the position behind
    // what it read unless it says otherwise. Reads stop at the file's end
    // (missing bytes are zeros); what needs the page size reads nothing while
    // pageSize is not a readable one.
    // Content length of a serial type (no read).
    int64_t SerialTypeLength(int64_t serialType) const
    {
        return SerialTypeContentLength(serialType);
    }
    // Moves past a column's content; returns the new position.
    qint64 SkipColumn(int64_t serialType);
    // A varint of 1 to 5 bytes; sets varintExtraBytes.
    uint32_t ReadVarint();
    // An unsigned big-endian number of count bytes (count above 8: 0, no read).
    uint64_t ReadBigEndian(DatabaseStream& stream, uint8_t count);
    // An integer column, sign-extended for the integer types.
    int64_t ReadIntegerColumn(int64_t serialType);
    // A real column truncated toward zero (integer types give their value).
    int64_t ReadRealColumn(int64_t serialType);
    // Texts: with byType 1 the second argument is a serial type, else a byte
    // count. Each ends at the first zero byte and is decoded as UTF-8.
    QString ReadUtf8Text(uint8_t byType, int64_t lengthOrType);
    QString ReadTextLineBreaksToBlank(uint8_t byType, int64_t lengthOrType);
    // The end of the cell at page-relative position on the leaf page at
    // pageOffset: the nearest cell start or freeblock above it; 0 for none.
    uint16_t FindCellEnd(uint16_t position, qint64 pageOffset);
    // A text column that may run on into overflow pages; cellEnd (page-
    // relative, 0 for the page's end) bounds its local part.
    QString ReadSpilledText(uint32_t cellEnd, int64_t serialType);
    // Its bytes, as the file holds them.
    QByteArray ReadSpilledBytes(uint32_t cellEnd, int64_t serialType);
    // Appends to gathered up to remaining bytes from the overflow chain that
    // starts at the page at pageOffset.
    QByteArray ReadOverflowChain(qint64 remaining, qint64 pageOffset, QByteArray gathered);

    // ---- Dates and texts of columns (DateText.cpp, BackupFileName.cpp) ----
    // The column at the position of gDatabaseFile as a date text; "" for the
    // constants 0 and 1 and for what is no date. Moves past the column's
    // bytes when it has at most 8. count says whether a large value is
    // nanoseconds (the messages database's date columns).
    QString FormatColumnDateTime(int serialType, DateCount count = DateCount::Seconds);
    // The same date as its characters, for a record text: no QString is
    // made for it.
    DateChars ReadColumnDate(int serialType, DateCount count = DateCount::Seconds);
    // The column's first 20 bytes as decimal pairs ("%02d" each); moves past
    // all its bytes.
    QString BytesToDigitPairs(int serialType);
    // The backup file name of domain, "-" and relative path (any thread).
    static QString BackupFileName(const QString& text);

    // ---- Database file walk (DatabaseWalk.cpp) ----------------------------
    // File offsets of whole pages. Table b-tree being walked: its leaves,
    // interior pages found and not yet walked, interior pages walked.
    QList<qint64> leafPageOffsets;
    QList<qint64> pendingInteriorPageOffsets;
    QList<qint64> visitedInteriorPageOffsets;
    // Every freelist trunk and leaf page of the open file, and the trunks
    // alone (whose bytes were rewritten as page lists).
    QList<qint64> freelistPageOffsets;
    QSet<qint64> freelistTrunkOffsets;
    // Bookmarks database: table and index pages outside the schema's tree.
    QList<qint64> orphanPageOffsets;
    // The same three roles for an index b-tree (the chat index).
    QList<qint64> indexLeafPageOffsets;
    QList<qint64> pendingIndexPageOffsets;
    QList<qint64> visitedIndexPageOffsets;

    // Reads one open database of the kind: free pages, schema, known tables;
    // then says in fileDamage what is wrong with the file.
    void WalkDatabaseFile(uint8_t kind);
    void WalkTables(uint8_t kind);
    // Known tables of the last walked file whose rows were not read, by
    // name: a table declared WITHOUT ROWID is stored as an index b-tree,
    // which no device database uses and the table decoders do not read. The
    // scan names them in its notice, so that a list is never silently short.
    QStringList unreadTables;
    // Records one table (index) interior page and lists its children.
    void WalkTableInteriorPage(qint64 pageOffset);
    void WalkIndexInteriorPage(qint64 pageOffset);

    // Where a walk of free space hands a region to the deleted-record
    // carvers; the carvers fill CarveFreeSpace in, the walk only calls it.
    enum class FreeSpaceRegion
    {
        FreeblockChain, // start: the page's first freeblock offset
        UnallocatedGap, // between the cell-pointer array and the lowest cell
        InteriorPage,   // an interior page from the end of its pointer array
        FreePage,       // a whole freelist page
        OrphanPage,     // a bookmarks-database page outside the schema tree
    };
    virtual void CarveFreeSpace(FreeSpaceRegion region, qint64 pageOffset, uint32_t start,
                                uint32_t length, uint8_t code);

    // Checks the header text and sets pageSize; false (pageSize 0) when the
    // file is not a database this reader can walk.
    bool ReadDatabaseHeader();
    // File offset of a page, counted from 1.
    qint64 PageOffset(uint64_t pageNumber) const;
    // True when a page number names a page inside the open file.
    bool IsPageInFile(uint64_t pageNumber) const;
    // Unsigned big-endian value of count bytes at an absolute file offset.
    uint64_t ReadFieldAt(qint64 offset, uint8_t count);
    // Lists the schema's leaf pages: 0 when page 1 is the schema leaf,
    // 1 when leafPageOffsets lists ordinary leaves, -1 when nothing is listed.
    int ListSchemaLeafPages();
    // The type byte of the page at a file offset.
    uint8_t PageTypeAt(qint64 offset);
    // Lists a tree from its root page (a child of page 1 for the schema): a
    // leaf is listed, an interior page is walked with everything below it
    // that is still pending.
    void ListTableTree(uint64_t pageNumber);
    void ListIndexTree(uint64_t pageNumber);
    // Walks every interior page still pending, in list order.
    void WorkOffPendingInteriorPages();
    void WorkOffPendingIndexPages();
    // Empties the table-tree (index-tree) page lists.
    void ClearTablePageLists();
    void ClearIndexPageLists();
    // What is wrong with the file the last walk read, as a sentence for the
    // user that also says what could still be read; "" when nothing is: a
    // file shorter than its header's page count or cut inside a page, or
    // one whose trees name pages past its end.
    QString fileDamage;
    // Pages past the end of the file that the trees of the walk named, and
    // whether the table being walked lost one: the copies of its rows on
    // its interior pages may then be the rows of the lost pages, and are
    // not carved as deleted ones.
    qint64 pagesPastEnd = 0;
    bool tableLostPages = false;
    // Works out fileDamage once the walk is done.
    void DescribeFileDamage();
    // Pages listed in the current table (index) tree: a damaged tree that
    // points back to one of them cannot make the walk loop or grow.
    QSet<qint64> listedTablePages;
    QSet<qint64> listedIndexPages;
    // How many pending pages have been walked.
    qsizetype pendingInteriorWalked = 0;
    qsizetype pendingIndexWalked = 0;

    // ---- Schema and column map ------------------------------------------
    // Root page of each code's table (codes 36-40 use those of their store).
    std::array<uint64_t, kLastTableCode + 1> tableRootPages{};
    // Column map of each code: position of every looked-up column in the
    // table's records (-1: the table has no such column) and column count.
    ColumnOrdinalTable columnOrdinals = AbsentColumnOrdinals();
    std::array<int, kLastTableCode + 1> columnCounts{};

    // Reads the schema rows of the kind's known tables from the listed leaves
    // (mode 0: page 1 alone, its header at 100).
    void ReadSchema(uint8_t mode, uint8_t kind);
    // Sets the column map of a code from its CREATE TABLE statement.
    void ParseCreateTable(QString statement, uint8_t code);
    // Forgets the root pages and column maps of the kind's tables, so that a
    // file without one of them never reads it through another file's pages.
    void ClearTablesOfKind(uint8_t kind);
    // Position of a looked-up column of a code in its records, -1 when absent.
    int ColumnOrdinal(uint8_t code, int column) const;

    // One sqlite_master row as the schema readers need it.
    struct SchemaRow
    {
        QByteArray type, name, tableName;
        uint64_t rootPage = 0;
        qint64 sqlOffset = 0; // file offset of the statement's first byte
        uint32_t sqlSerialType = 0;
        uint32_t inPageBound = 0; // cell end when the row spills, else 0
    };
    // Reads the schema row of the cell at a file offset on the page at
    // pageOffset; false when the record holds no columns.
    bool ReadSchemaRow(qint64 pageOffset, qint64 cellOffset, SchemaRow& row);
    // Lists the cell offsets of one schema leaf (mode 0: page 1), bounded by
    // the page; false when its cell count ends the schema walk.
    bool SchemaCellOffsets(uint8_t mode, qint64 pageOffset, QList<qint64>& cellOffsets);

    // ---- Schema and column map ------------------------------------------

    // ---- Live record decoding (LiveDecoder.cpp, MessagesDecoder.cpp) ------
    // One live cell while it is decoded.
    struct LiveCell
    {
        qint64 pageOffset = 0;
        uint32_t cellPointer = 0; // page-relative start of the cell
        uint32_t payloadLength = 0;
        uint32_t rowNumber = 0;
        uint32_t inPageBound = 0; // page-relative cell end when it spills, else 0
        QList<uint32_t> serialTypes;
        // LookedUpColumnAt(columnsOf, i) for every record column i the
        // table's column map names, worked out once per table walk; empty
        // when the walk did not work it out.
        QList<int8_t> lookedUpColumns;
        uint8_t columnsOf = 0;
    };
    // Fills the cell's lookedUpColumns for a code from the column map.
    void MapLookedUpColumns(uint8_t code, LiveCell& cell) const;

    // Decodes the live cells of leafPageOffsets for a code, then hands the
    // table's free space, interior pages and free pages to the carvers.
    void DecodeLeafPages(uint8_t code);
    // How many cell pointers of the leaf page at pageOffset are read: its
    // cell count, at most as many as the page holds.
    uint32_t ReadableCellCount(qint64 pageOffset);
    // Reads the start of the cell at cellIndex of the leaf page at
    // pageOffset into cell: pointer, payload length, row number, spill
    // bound and serial types, the file position on the first column. False
    // when the pointer names no cell of the page.
    bool ReadLiveCell(qint64 pageOffset, uint32_t cellIndex, LiveCell& cell);
    // Reads a record header at the file position: the serial types, bounded
    // by the header's declared length and by limit (the cell's end).
    QList<uint32_t> ReadRecordHeader(qint64 limit);
    // The same into a list the caller keeps (emptied first).
    void ReadRecordHeader(qint64 limit, QList<uint32_t>& serialTypes);
    // Page-relative end of a cell whose payload spills into overflow pages
    // (the 4-byte first overflow page number included), 0 when it fits.
    uint32_t SpilledCellEnd(uint32_t payloadStart, uint64_t payloadLength) const;
    // Index of the looked-up column of a code that stands at record column
    // i, or -1 when no looked-up column does.
    int LookedUpColumnAt(uint8_t code, int i) const;
    // Visits the columns of a cell: read(column, serialType) reads a
    // looked-up column; every other column is skipped by its length.
    // Each read starts at its column's first byte; afterwards the position
    // goes to the column's end, so a value of an unexpected type cannot
    // shift the columns after it. In a cell that spills, the columns from
    // the first one that runs past the local part on lie (partly) in
    // overflow pages: a text or blob that starts in the local part is read
    // by readers that follow the chain, every later column (and a number
    // cut by the local part's end) is gathered from the payload and read
    // from that copy.
    template <typename ReadColumn>
    void ForEachColumn(uint8_t code, const LiveCell& cell, ReadColumn read)
    {
        if (cell.inPageBound == 0 && !cell.lookedUpColumns.isEmpty() && cell.columnsOf == code) {
            // The cell fits its page (the usual case): the columns follow one
            // another, and only the looked-up ones are visited.
            const int8_t* const columns = cell.lookedUpColumns.constData();
            const qsizetype mappedCount = cell.lookedUpColumns.size();
            const uint32_t* const types = cell.serialTypes.constData();
            qint64 position = gDatabaseFile.Pos();
            for (qsizetype i = 0; i < cell.serialTypes.size(); ++i) {
                if (i < mappedCount && columns[i] >= 0) {
                    gDatabaseFile.Seek(position);
                    read(int(columns[i]), types[i]);
                }
                position += qint64(SerialTypeLength(types[i]));
            }
            gDatabaseFile.Seek(position);
            return;
        }
        const qint64 localEnd = cell.inPageBound != 0 ? cell.pageOffset + cell.inPageBound - 4 : -1;
        qint64 overflowOffset = -1; // payload offset of the column, once past the local part
        for (int i = 0; i < cell.serialTypes.size(); ++i) {
            const uint32_t serialType = cell.serialTypes[i];
            const int column =
                !cell.lookedUpColumns.isEmpty() && cell.columnsOf == code
                    ? (i < cell.lookedUpColumns.size() ? cell.lookedUpColumns[i] : -1)
                    : LookedUpColumnAt(code, i);
            const qint64 length = qint64(SerialTypeLength(serialType));
            if (overflowOffset >= 0) {
                if (column >= 0)
                    ReadGatheredColumn(cell, overflowOffset, length,
                                       [&] { read(column, serialType); });
                overflowOffset += length;
                continue;
            }
            const qint64 start = gDatabaseFile.Pos();
            const qint64 end = start + length;
            if (localEnd >= 0 && end > localEnd) {
                overflowOffset = PayloadOffsetOfPosition(cell);
                if (column >= 0 && serialType >= 12 && start < localEnd)
                    read(column, serialType);
                else if (column >= 0)
                    ReadGatheredColumn(cell, overflowOffset, length,
                                       [&] { read(column, serialType); });
                overflowOffset += length;
                continue;
            }
            if (column >= 0)
                read(column, serialType);
            gDatabaseFile.Seek(end);
        }
    }
    // Runs read with the file position on a copy of length bytes of the
    // cell's payload from payloadOffset on (DatabaseStream::Serve).
    template <typename Read>
    void ReadGatheredColumn(const LiveCell& cell, qint64 payloadOffset, qint64 length, Read read)
    {
        gDatabaseFile.Seek(gDatabaseFile.Serve(ReadCellPayload(cell, payloadOffset, length)));
        read();
        gDatabaseFile.StopServing();
    }
    // An integer column; a REAL stored there gives its value truncated
    // toward zero.
    int64_t ReadIntegerValue(uint32_t serialType);
    // A text column that may run into overflow pages. A text held in the
    // cell has its line breaks turned into blanks unless lineBreaks is Keep;
    // one that runs on keeps them.
    QString ReadLongText(uint32_t serialType, const LiveCell& cell,
                         LineBreaks lineBreaks = LineBreaks::CrAndLfToBlank);
    // Decoders of one cell per group of tables.
    void DecodeLiveCell(uint8_t code, LiveCell& cell);
    void DecodeMessagesCell(uint8_t code, const LiveCell& cell);
    // Decoders of the address book, call and contact-picture tables
    // (LiveAddressBook.cpp), of the note, calendar, Safari and voice-memo
    // tables (LiveNotesCalendar.cpp) and of the WhatsApp and photo-library
    // tables (LiveWhatsAppPhotos.cpp).
    void DecodeAddressBookCell(uint8_t code, const LiveCell& cell);
    void DecodeNotesCalendarCell(uint8_t code, const LiveCell& cell);
    void DecodeWhatsAppPhotosCell(uint8_t code, const LiveCell& cell);
    // count bytes of a cell's payload from payloadOffset on (0: the record
    // header's first byte), following the overflow chain where the payload
    // spills; fewer when the cell or the file ends first (CellPayload.cpp).
    QByteArray ReadCellPayload(const LiveCell& cell, qint64 payloadOffset, qint64 count);
    // Offset within the payload of the file position, which lies in the
    // cell's local part.
    qint64 PayloadOffsetOfPosition(const LiveCell& cell);
    // Writes a contact picture's bytes to gDeviceWorkFolder/<recordId>.jpg,
    // or to <recordId>_<n>.jpg when an earlier picture of the scan holds that
    // name; returns the path ("" when the file could not be written).
    QString WriteContactPicture(int32_t recordId, const QByteArray& picture);
    // The numbered names of this scan's contact pictures, per record id.
    NumberedNameTable contactPictureNames;
    // Where a file of a downloaded cloud backup lies, from its relative path,
    // as LocateDownloadedFile finds it (defined with the messages decoder
    // that needs it).
    QString DeviceFilePath(const QString& relativePath) const;

    // ---- Free-space carving and carved records ----------------------------
    // (FreeSpaceCarver.cpp, CarveSignatures.cpp, CarvedRecordDecoder.cpp,
    // UrlCarver.cpp)
    // File position at which a validated record is decoded; set by the
    // signature tests.
    qint64 carveRecordStart = 0;
    // Row id of a carved ABPerson record read back from its cell, 0 for none.
    int32_t carvedRowId = 0;
    // The bytes the running carver searches (file offsets, end excluded) and
    // the end of their page: no probe reads outside the region, and no carved
    // text takes bytes past the page.
    qint64 carveRegionStart = 0;
    qint64 carveRegionEnd = 0;
    qint64 carvePageEnd = 0;
    // Bytes of the region below this offset hold no record bytes: the header
    // of the freeblock being searched.
    qint64 carveRecordBytesStart = 0;
    // The record the last successful header check found (CarvedHeader.cpp).
    CarvedRecord carvedRecord;
    // The overflow pages carved records read in this file, and the records
    // read whole from their chains, held until their table's free space has
    // all been searched: only then is it known whether another record read
    // a page of theirs (CarvedOverflow.cpp).
    struct HeldCarvedRecord
    {
        uint8_t code = 0;
        qint64 decodeStart = 0;
        qint64 regionStart = 0;
        qint64 regionEnd = 0;
        qint64 pageEnd = 0;
        qint64 recordBytesStart = 0;
        qint64 recordStart = 0;
        int32_t rowId = 0;
        CarvedRecord record;
    };
    OverflowClaims overflowClaims;
    QList<HeldCarvedRecord> heldSpilledRecords;
    // Holds the record carvedRecord describes, with the carver's state, to
    // be decoded from decodeStart.
    void HoldSpilledRecord(uint8_t code, qint64 decodeStart);
    // Decodes the held records, each cut first where another record read one
    // of its overflow pages.
    void DecodeHeldSpilledRecords();
    // Checks the header of a record whose column 1 serial type would stand at
    // typesStart, by its header length or (behindFreeblock) behind a
    // freeblock header; on success carvedRecord describes it.
    bool ValidateCarvedRecord(uint8_t code, qint64 typesStart, bool behindFreeblock);
    // Tries the starts near guess (0: none), then every start whose header
    // holds the anchor byte; true when one passes the header check.
    bool FindCarvedRecord(uint8_t code, qint64 guess, qint64 anchor);

    // Searches [pageOffset + start, + length) for deleted records of a code.
    void CarveFreeRange(qint64 pageOffset, uint8_t code, uint32_t start, uint32_t length);
    // Searches the freeblock at a page-relative offset, then the rest of its chain.
    void CarveFreeblockChain(qint64 pageOffset, uint32_t freeblockOffset, uint8_t code);
    // True when the bytes around position (the byte after the anchor) carry
    // the code's record-header signature; sets carveRecordStart.
    bool MatchDeletedRecord(uint8_t code, qint64 position);
    // The signature test of Location records (code 15); false for any other code.
    bool MatchLocationRecord(uint8_t code, qint64 position, uint8_t anchor);
    // Reads the row id of a carved ABPerson record into carvedRowId.
    void FindRecordStart();
    // Serial-type probes at the file position; false outside the region.
    bool ProbeNumericType();
    bool ProbeTextType();
    bool ProbeNumericTypeBackward();
    bool ProbeTextTypeBackward();
    bool ProbeTextVarintBackward();
    // Decodes the deleted record at the file position into its list (or, for
    // the calendar and location tables, into the records it completes);
    // returns how far it read.
    int32_t DecodeCarvedRecord(uint8_t code);
    // Adds a deleted bookmark for every web address in [start, end).
    void CarveUrls(qint64 start, qint64 end);

    // ---- Chat identifiers and note bodies -------------------------------
    // Note bodies of the newer note store (NoteBody.cpp). With flag 1, value
    // is the serial type of the ZDATA column at the file position; the body
    // is read from there, unpacked and its parts appended to node.
    void DecodeNoteStoreBody(uint8_t flag, int64_t value, ZNOTEIOS9* node);
    // The place text of a photo from the reverse-location blob at the file
    // position (flag 1: value is its serial type, else its length).
    QString ParseMarkedStringList(uint8_t flag, int64_t value);
    // Root page of the chat table's unique index on guid (0: not found) and
    // its file offset.
    uint64_t chatIndexRootPage = 0;
    qint64 chatIndexRootOffset = 0;
    // Adds a conversation for every chat identifier of the chat index that
    // no conversation holds yet (deleted chats leave them there).
    void RecoverChatIdentifiers(uint8_t kind);
    // Finds the chat index's root page in the listed schema leaves.
    void FindChatAutoindexRoot(uint8_t mode, uint8_t kind);
    // Searches the listed index leaves for "SMS;-;" entries.
    void ScanChatIndexPages();
    // True when no conversation's identifier equals text (any letter case).
    bool IsTextNotInList(const QString& text) const;
};
