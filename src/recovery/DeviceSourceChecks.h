// The checks of the device road that need no window: whether a device has
// trusted this computer, whether a finished device backup can be scanned and
// whether it is encrypted, and the folder name a device's name gives the save.
#pragma once

#include "scan/ToolJobControl.h"

#include <QString>

// Whether the device with this identifier has trusted this computer (the
// device back end holds its pairing record).
bool DeviceHasTrustedComputer(const QString& udid);

// Why the backup that the backup program left in `backupFolder` must not be
// scanned, for the user: it was stopped, the program failed, or the folder
// lacks the manifest files a backup has. Empty when the backup is usable.
QString DeviceBackupProblem(const ToolOutcome& outcome, const QString& backupFolder);

// Whether the usable backup in `backupFolder` is encrypted, as its
// Manifest.plist says (a device set to encrypt its backups writes them so).
bool DeviceBackupIsEncrypted(const QString& backupFolder);

// A device or backup name made into one harmless folder name: "/", control
// characters and NUL become "_", leading dots and blanks go, and the name is
// cut to 255 bytes of UTF-8 at a character boundary. Other characters (an
// apostrophe outside ASCII, say) stay. Empty when nothing is left.
QString SafeFolderName(const QString& name);
