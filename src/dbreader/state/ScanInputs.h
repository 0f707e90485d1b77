// Process-wide inputs of a scan: the folders and tools it works with, the
// backup it reads and the stop flag. The shell writes the folders, tool paths
// and cloud flag at start-up (or when a recovery page opens); the recovery
// window writes the backup values before it starts a job and sets the stop
// flag. The reader, the scan engine and the tool threads only read them while
// a job runs. They are declared here, in the lowest layer that reads them, so
// that the reader and the scan depend on nothing above them.
#pragma once

#include <QString>

#include <atomic>

// ---- Written by the shell (InitWorkFolderPaths and start-up) ----

// Root of every work folder, ends with "/". Written by InitWorkFolderPaths.
extern QString gAppDataFolder;
// Contact pictures and WhatsApp contact cards of a scan, ends with "/".
extern QString gDeviceWorkFolder;
// Output folder of the backup decryption, ends with "/".
extern QString gDecryptFolder;
// Root under which the device backup tool writes <device identifier>/.
extern QString gDeviceBackupRoot;
// Folder of the helper tool's answer files ("Error1.txt", "Enc.txt", ...).
extern QString gErrorFolder;
// Program that writes a backup of a connected device (idevicebackup2 by default).
extern QString gBackupToolPath;
// Our helper executable for decryption and the cloud (tools/backup_tool).
extern QString gHelperToolPath;
// Folder under the user's home that receives downloaded cloud backups; set by
// ListLocalBackupFolders at start-up (empty without a console user's home).
extern QString gCloudDownloadFolder;
// True while the open recovery page serves a cloud backup; written by the
// home window's start slots, read by the scan.
extern bool gCloudMode;

// ---- Written by the recovery window ----

// Folder of the backup to scan (local backup, or device root + identifier).
extern QString gBackupFolder;
// True when the selected local backup is encrypted (read from the decryption folder).
extern bool gBackupEncrypted;
// Folder of the downloaded cloud backup to scan.
extern QString gCloudBackupFolder;
// Set by the window when the user confirms Stop; polled by every long loop.
extern std::atomic<bool> gStopRequested;

// Restores every value above to its program-start state.
void ResetScanInputs();
