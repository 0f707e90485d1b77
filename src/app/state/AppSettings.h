// The program's settings that name folders and programs, with their defaults.
#pragma once

#include <QSettings>

#include <memory>

// The settings file: "$KESTRUNE_SETTINGS_DIR/Kestrune.conf" when that variable
// is set (tests use it to keep away from the user's own settings), otherwise
// the user's Kestrune settings.
std::unique_ptr<QSettings> OpenAppSettings();

// Root of the work folders ("WorkFolders/Root"), ends with "/"; default
// DefaultAppDataFolder().
QString ConfiguredAppDataFolder();
// The agreement marker file ("WorkFolders/AgreementFile"); default
// "/var/tmp/.BrontalTemp/.Kestrune/.AgreementFile".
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
