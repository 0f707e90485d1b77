// Process-wide values of the application shell: the work folders, the tool
// paths, the console user and the local backups, and the cloud-mode flag. The shell writes them at
// start-up (or when a recovery page opens); the scan engine, the tool threads and the recovery
// window only read them. Nothing here changes while a scan or tool job runs.
#pragma once

#include "app/state/iTunesBackupStruct.h"

#include <QList>
#include <QString>
#include <QStringList>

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
// Work folder that start-up creates and leaves empty ("AppTool/").
extern QString gAppToolFolder;
// Program that writes a backup of a connected device (idevicebackup2 by default).
extern QString gBackupToolPath;
// Our helper executable for decryption and the cloud (tools/backup_tool).
extern QString gHelperToolPath;
// Folder under the user's home that receives downloaded cloud backups; set by
// ListLocalBackupFolders at start-up (empty without a console user's home).
extern QString gCloudDownloadFolder;

// main's argument count and vector, stored by main for the file preview.
extern int gArgc;
extern char** gArgv;
// The program's resource folder (agreement text, help pages), no trailing
// slash; written by main, read by the agreement dialog, help and About.
extern QString gResourcesFolder;
// The links file in the resource folder ("KestruneLink.plist"); written by main.
extern QString gLinkPlistPath;

// The user the program works for and that user's home (no trailing slash);
// written once by FindConsoleUserHome at start-up, read by the backup list,
// the cloud pages and the save dialog.
extern QString gConsoleUser;
extern QString gHomeFolder;
// The folder that holds the home folder, with a trailing slash ("/home/");
// gHomePrefix + gConsoleUser is the home when it is named after the user, as
// usual. New code reads gHomeFolder.
extern QString gHomePrefix;
// Backup folders found at start-up (full paths, no trailing slash); the
// recovery window appends folders the user picks. GUI thread only.
extern QStringList gLocalBackupFolders;
// One description per backup folder with an Info.plist or a Manifest.plist;
// rebuilt by ReadLocalBackupInfo, read by the local backup page. GUI thread only.
extern QList<iTunesBackupStruct> gLocalBackupList;
// True while the open recovery page serves a cloud backup; written by the
// home window's start slots, read by the scan.
extern bool gCloudMode;

// The folder that holds the work folders when the settings name none:
// "/var/tmp/AppData/". Start-up creates it owner-only and refuses it when it
// is a symbolic link or belongs to another user.
QString DefaultAppDataFolder();

// Sets gAppDataFolder and the work folders below it from one root folder.
// Creates nothing; start-up empties and re-creates the folders.
void InitWorkFolderPaths(const QString& appDataFolder);

// Restores every value above to its program-start state (tests use it).
void ResetAppState();
