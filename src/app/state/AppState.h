// Process-wide values of the application shell: the work folders, the tool
// paths and the cloud-mode flag. The shell writes them at start-up (or when a
// recovery page opens); the scan engine, the tool threads and the recovery
// window only read them. Nothing here changes while a scan or tool job runs.
#pragma once

#include <QString>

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
// The program's Resources folder (help pages, links file), no trailing slash.
extern QString gResourcesFolder;
// The links file "KestruneLink.plist" in the Resources folder.
extern QString gLinkPlistPath;
// Folder under the user's home that receives downloaded cloud backups.
extern QString gCloudDownloadFolder;
// True while the open recovery page serves a cloud backup; written by the
// home window's start slots, read by the scan.
extern bool gCloudMode;

// The folder that holds the work folders when nothing else is configured: an
// owner-only folder in the user's cache location (never a shared /tmp path).
QString DefaultAppDataFolder();

// Sets gAppDataFolder and the work folders below it from one root folder.
// Creates nothing; start-up empties and re-creates the folders.
void InitWorkFolderPaths(const QString& appDataFolder);

// Restores every value above to its program-start state (tests use it).
void ResetAppState();
