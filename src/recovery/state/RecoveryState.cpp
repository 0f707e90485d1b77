// Definitions of the recovery window's process-wide values.
#include "recovery/state/RecoveryState.h"

// Holds the recovery flags and counters at their start values and restores them together.
int gRecoveryPageMode = 1;
int gProgressValue = 0;
bool gJobRunning = false;
bool gCompletingScan = false;
bool gRecoverFromDevice = false;
bool gDisconnectHandled = false;
int gFilesNotDecrypted = 0;

void ResetRecoveryState()
{
    // Mode 1 with gRecoverFromDevice false makes CurrentScanSource report a local backup after a
    // reset.
    gRecoveryPageMode = 1;
    gBackupFolder.clear();
    gBackupEncrypted = false;
    gCloudBackupFolder.clear();
    gStopRequested = false;
    gProgressValue = 0;
    gJobRunning = false;
    gCompletingScan = false;
    gRecoverFromDevice = false;
    gDisconnectHandled = false;
    gFilesNotDecrypted = 0;
    ResetMediaGroups();
}
