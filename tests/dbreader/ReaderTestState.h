// The reader's process-wide inputs and results as a test of one database
// walk starts and leaves them: empty result lists, no stop requested, a
// local backup that is not encrypted, and the database file closed after.
#pragma once

#include "dbreader/DatabaseStream.h"
#include "dbreader/ResultLists.h"
#include "dbreader/state/ScanInputs.h"

#include <QString>

// For init(): the state a scan of a local backup folder starts from.
inline void StartReaderTest()
{
    ClearResultLists();
    gStopRequested = false;
    gCloudMode = false;
    gBackupEncrypted = false;
    gScanBackupFolder = QStringLiteral("/backup");
}

// For cleanup(): nothing a case read is left for the next one.
inline void EndReaderTest()
{
    gDatabaseFile.Close();
    ClearResultLists();
    gStopRequested = false;
}
