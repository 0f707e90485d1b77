// Process-wide values of the recovery window: the arguments of the running
// job, the stop flag, the progress sum and the media-view maps. The recovery
// window writes them before it starts a job and after the job's end signal;
// the scan engine and the tool threads read them while the job runs (the
// media maps are filled once by the scan's result assembly).
#pragma once

#include <QHash>
#include <QMultiHash>
#include <QString>

#include <atomic>

// 1 for a device or a local backup, 2 for a cloud backup; set by the window.
extern int gRecoveryPageMode;
// Folder of the backup to scan (local backup, or device root + identifier).
extern QString gBackupFolder;
// True when the selected local backup is encrypted (read from the decryption folder).
extern bool gBackupEncrypted;
// Folder of the downloaded cloud backup to scan.
extern QString gCloudBackupFolder;
// Set by the window when the user confirms Stop; polled by every long loop.
extern std::atomic<bool> gStopRequested;
// The percentage shown; the window adds the scan's increments to it.
extern int gProgressValue;
// True while a scan or a save runs; written by the recovery window, the
// results display and the save; read by the device wrapper (no connection is
// opened or closed meanwhile) and the home window.
extern bool gJobRunning;
// True while a finished scan's results are put into the lists; written by the
// results display, read by the home window's update entry.
extern bool gCompletingScan;
// True for a recovery from a connected device; written by the home window's
// start slots, read by the recovery window.
extern bool gRecoverFromDevice;
// Set by the recovery window once it has handled a device removal; cleared by
// the home window's device start.
extern bool gDisconnectHandled;

// Media-view maps filled by the scan's album assembly, emptied by the window.
// Date key -> path of each photo of that date (several per key, latest first).
extern QMultiHash<QString, QString> gPhotoDateGroups;
extern QHash<QString, QString> gPhotoDateIndex;
// Album title -> path of each photo of that album (several per key, latest first).
extern QMultiHash<QString, QString> gAlbumPhotoGroups;
extern QHash<QString, QString> gMediaNameIndex;
// App name -> backup file path of each of its documents (several per app).
extern QMultiHash<QString, QString> gAppDocumentGroups;
// Backup file path -> display name of an app document.
extern QHash<QString, QString> gAppDocumentIndex;

// Restores every value above to its program-start state.
void ResetRecoveryState();
