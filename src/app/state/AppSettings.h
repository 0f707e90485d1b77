// The program's settings that name folders and programs, with their defaults.
#pragma once

#include <QSettings>

#include <memory>

// The settings file: "$KESTRUNE_SETTINGS_DIR/Kestrune.conf" when that variable
// is set (tests use it to keep away from the user's own settings), otherwise
// the user's Kestrune settings.
std::unique_ptr<QSettings> OpenAppSettings();

// Root of the work folders ("WorkFolders/Root"), ends with "/"; default
// DefaultAppDataFolder(), the user's own.
QString ConfiguredAppDataFolder();
// The folder every user shares for the per-user work folders
// ("WorkFolders/SharedParent"); default "/var/tmp".
QString ConfiguredSharedParent();
// The running user's folder `name` in the shared parent (see
// SharedPlaceFolder): "<parent>/<name>" when it is already the user's own,
// else "<parent>/<name>-<user id>", else "<cache folder>/kestrune/<name>".
// No trailing slash; empty when no folder at all can be found.
QString UserFolderInSharedParent(const QString& name);
// The agreement marker file ("WorkFolders/AgreementFile"); default
// ".Kestrune/.AgreementFile" in the user's folder ".BrontalTemp" of the shared
// parent ("/var/tmp/.BrontalTemp-<user id>/.Kestrune/.AgreementFile" for a new user).
QString ConfiguredAgreementFile();
// The device backup program ("Tools/BackupTool"); default "idevicebackup2",
// found on the search path when it runs.
QString ConfiguredBackupTool();
// The lock file that keeps a second instance from starting
// ("Startup/InstanceLock"); default "kestrune.lock" in the user's runtime folder.
QString ConfiguredInstanceLockFile();
// The home folder whose backups are listed ("Backups/HomeFolder"); empty (the
// default) means the console user's home.
QString ConfiguredHomeFolder();
// A further folder of device backups ("Backups/Folder"): one backup, or a
// folder of backups; empty (the default) for none.
QString ConfiguredBackupFolder();
// The stand-in cloud service folder the helper signs in to: the environment's
// KESTRUNE_CLOUD_SERVICE, else "kestrune/cloud-stand-in" in the user's data
// folder (~/.local/share). Its "accounts.json" holds the accounts.
QString ConfiguredCloudServiceFolder();
