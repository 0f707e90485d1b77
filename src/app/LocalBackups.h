// Finding the console user's home and local device backups, and describing each backup.
#pragma once

#include "app/state/iTunesBackupStruct.h"

#include <QString>
#include <QStringList>

#include <optional>

// Sets gConsoleUser, gHomeFolder and gHomePrefix: the user the program works
// for and that user's home ("Backups/HomeFolder" from the settings when set).
void FindConsoleUserHome();

// The folders of the local backups: the sub-folders (hidden ones left out, a
// link to a folder counted) of "Library/Application Support/MobileSync/Backup"
// in gHomeFolder, in the order the file system lists them. Also creates the
// cloud download folder "Brontal_iCloudBackUp" (owner-only) beside "Backup" (one level) and
// sets gCloudDownloadFolder. Without a home folder: no folders, no cloud folder.
// Then the backups of the folder named by the setting "Backups/Folder": the
// folder itself when it is one backup, else its sub-folders.
QStringList ListLocalBackupFolders();
// The backups this program made of devices (the sub-folders of gDeviceBackupRoot).
QStringList ListDeviceBackupFolders();
// Where backups are looked for, for the user to read: the home's backup
// folder, the folder of "Backups/Folder" when set and gDeviceBackupRoot.
QStringList BackupSearchPlaces();
// The one line shown in an empty backup list: where backups were looked for
// and that "Add Backup" adds one.
QString EmptyBackupListHint(const QStringList& places);
// Looks for backups again when the backup page opens: the folders found now
// (with the program's own device backups), then every folder known before
// (those the user added stay), and rebuilds gLocalBackupList from them.
void RefreshLocalBackupList();
// The same below an explicit home folder (no trailing slash).
QStringList ListLocalBackupFoldersIn(const QString& homeFolder);

// The description of one backup folder from its Info.plist and Manifest.plist
// (binary or XML); nothing when the folder has neither file.
std::optional<iTunesBackupStruct> ReadBackupDescription(const QString& folder);

// Rebuilds gLocalBackupList from the folders, in their order, leaving out
// folders with neither file.
void ReadLocalBackupInfo(const QStringList& folders);
