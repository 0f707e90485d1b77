// The database reader: the scan context of one scan and every operation that
// reads a device database through gDatabaseFile.
//
// The scan thread QThreadIPhoneRecovery derives from this class, so each
// operation is also QThreadIPhoneRecovery::<Name>; tests use the reader on
// its own, without a thread. The members are defined in several files, one
// per responsibility, and the logic lives in plain functions those members
// call wherever it does not depend on the scan context.
#pragma once

#include "dbreader/DatabaseStream.h"
#include "dbreader/RecordFormat.h"
#include "dbreader/RecordTypes.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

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
    StructWhatsAppChat* AppendWhatsAppChat();
    ZGENERICASSET* AppendZGENERICASSET();
    ZGENERICALBUM* AppendZGENERICALBUM();
    StructAlbumAsset* AppendAlbumAsset();
    ZADDITIONALASSETATTRIBUTES* AppendZADDITIONALASSETATTRIBUTES();
    ABPersonFullTextSearch_content* AppendABPersonFullTextSearchContent();
    ABMultiValueLabel* AppendABMultiValueLabel();
    ABMultiValueEntryKey* AppendABMultiValueEntryKey();
    ABPersonLink* AppendABPersonLink();

    // ---- Record field primitives (RecordPrimitives.cpp) ------------------
    // Each reads gDatabaseFile at its position and leaves the position behind
    // what it read unless it says otherwise. Reads stop at the file's end
    // (missing bytes are zeros); what needs the page size reads nothing while
    // pageSize is not a readable one.
    // Content length of a serial type (no read).
    int64_t SerialTypeLength(int64_t serialType) const;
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
    QString ReadTextCrToBlank(uint8_t byType, int64_t lengthOrType);
    // count raw bytes (fewer at the file's end).
    QByteArray ReadPlainText(qint64 count);
    // The end of the cell at page-relative position on the leaf page at
    // pageOffset: the nearest cell start or freeblock above it; 0 for none.
    uint16_t FindCellEnd(uint16_t position, qint64 pageOffset);
    // As FindCellEnd; on a one-cell page also the two bytes behind the
    // pointer array count as a cell start.
    uint16_t FindCellEndOrFreeblock(uint16_t position, qint64 pageOffset);
    // A text column that may run on into overflow pages; cellEnd bounds its
    // local part.
    QString ReadSpilledText(uint16_t cellEnd, int64_t serialType);
    // Appends to gathered up to remaining bytes from the overflow chain that
    // starts at the page at pageOffset.
    QByteArray ReadOverflowChain(qint64 remaining, qint64 pageOffset, QByteArray gathered);
    // Writes the blob at the position (a contact picture) to
    // gDeviceWorkFolder/<recordNumber>.jpg, following its overflow pages.
    // Returns the path ("" for serial type 0 or less).
    QString ExtractBlobToJpg(qint64 pageOffset, uint16_t start, int32_t recordNumber,
                             int64_t serialType, uint16_t cellEnd);

    // ---- Dates and texts of columns (DateText.cpp, BackupFileName.cpp) ----
    // The column at the position of gDatabaseFile as a date text; "" for the
    // constants 0 and 1 and for what is no date. Moves past the column's
    // bytes when it has at most 8.
    QString FormatColumnDateTime(int serialType);
    // The column's first 20 bytes as decimal pairs ("%02d" each); moves past
    // all its bytes.
    QString BytesToDigitPairs(int serialType);
    // The backup file name of domain, "-" and relative path (any thread).
    static QString BackupFileName(const QString& text);

    // ---- Database file walk ---------------------------------------------

    // ---- Schema and column map ------------------------------------------

    // ---- Live record decoding -------------------------------------------

    // ---- Free-space carving and carved records ----------------------------

    // ---- Chat identifiers and note bodies -------------------------------
};
