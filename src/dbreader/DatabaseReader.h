// The database reader: the scan context of one scan and every operation that
// reads a device database through gDatabaseFile.
//
// The scan thread QThreadIPhoneRecovery derives from this class, so each
// operation is also QThreadIPhoneRecovery::<Name>; tests use the reader on
// its own, without a thread. The members are defined in several files, one
// per responsibility, and the logic lives in plain functions those members
// call wherever it does not depend on the scan context.
#pragma once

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

    // ---- Record field primitives (RecordPrimitives.cpp) ------------------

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
