// Definitions of the scan's process-wide inputs.
#include "dbreader/state/ScanInputs.h"

// Holds the one copy of every value a scan is set up with, and puts them all back to their start
// values in one call.
QString gAppDataFolder;
QString gDeviceWorkFolder;
QString gDecryptFolder;
QString gDeviceBackupRoot;
QString gErrorFolder;
QString gBackupToolPath;
QString gHelperToolPath;
QString gCloudDownloadFolder;
bool gCloudMode = false;

QString gBackupFolder;
bool gBackupEncrypted = false;
QString gCloudBackupFolder;
std::atomic<bool> gStopRequested{false};

// Each variable defined above needs its line here, or its old value would carry over into the next
// use.
void ResetScanInputs()
{
    gAppDataFolder.clear();
    gDeviceWorkFolder.clear();
    gDecryptFolder.clear();
    gDeviceBackupRoot.clear();
    gErrorFolder.clear();
    gBackupToolPath.clear();
    gHelperToolPath.clear();
    gCloudDownloadFolder.clear();
    gCloudMode = false;
    gBackupFolder.clear();
    gBackupEncrypted = false;
    gCloudBackupFolder.clear();
    gStopRequested = false;
}
