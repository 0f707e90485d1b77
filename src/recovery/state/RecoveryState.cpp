// Definitions of the recovery window's process-wide values.
#include "recovery/state/RecoveryState.h"

int gRecoveryPageMode = 1;
QString gBackupFolder;
bool gBackupEncrypted = false;
QString gCloudBackupFolder;
std::atomic<bool> gStopRequested{false};
int gProgressValue = 0;
bool gJobRunning = false;
bool gCompletingScan = false;
bool gRecoverFromDevice = false;
bool gDisconnectHandled = false;

QMultiHash<QString, QString> gPhotoDateGroups;
QHash<QString, QString> gPhotoDateIndex;
QMultiHash<QString, QString> gAlbumPhotoGroups;
QHash<QString, QString> gMediaNameIndex;
QMultiHash<QString, QString> gAppDocumentGroups;
QHash<QString, QString> gAppDocumentIndex;

void ResetRecoveryState()
{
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
    gPhotoDateGroups.clear();
    gPhotoDateIndex.clear();
    gAlbumPhotoGroups.clear();
    gMediaNameIndex.clear();
    gAppDocumentGroups.clear();
    gAppDocumentIndex.clear();
}
