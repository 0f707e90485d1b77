// Fuzz target of the backup's description readers: the byte scan of
// "Manifest.mbdb" (in both record layouts, the plain and the encrypted
// backup's) and the property-list reader with its expansion guard.
//
// Input: one byte that chooses the reader (its value modulo 3: the plain
// manifest, the encrypted backup's manifest, a property list), then the file.
// The manifest's files are looked up in the generated backup, so hits on
// names it holds go as far as a real scan's.
#include "FuzzSupport.h"

#include "dbreader/BackupFileName.h"
#include "dbreader/ResultLists.h"
#include "platform/PropertyList.h"
#include "recovery/state/RecoveryState.h"
#include "scan/QThreadIPhoneRecovery.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    SetUpFuzzProcess(argc, argv);
    gScanBackupFolder = QStringLiteral(KESTRUNE_FUZZ_BACKUP_DIR);
    gBackupFolder = gScanBackupFolder;
    gDecryptFolder = gScanBackupFolder + QLatin1Char('/');
    // One listing of the backup folder for the whole run, as in one scan.
    static BackupFolderIndexScope folderIndex;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FuzzInput input(data, size);
    switch (input.choice % 3) {
    case 0:
    case 1: {
        gBackupEncrypted = input.choice % 3 == 1;
        QThreadIPhoneRecovery scan;
        gDatabaseFile.OpenBytes(input.file);
        scan.ReadManifestMbdb();
        gDatabaseFile.Close();
        ClearResultLists();
        break;
    }
    default:
        ParsePropertyList(input.file);
        break;
    }
    return 0;
}
