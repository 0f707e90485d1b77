// Preparing the work folders at start-up.
#pragma once

#include <QString>

// Empties gAppDataFolder and creates it again with its five sub-folders
// (gDeviceWorkFolder, gDecryptFolder, gDeviceBackupRoot, gErrorFolder,
// gAppToolFolder), all owner-only. Nothing is emptied unless gAppDataFolder is
// a real folder owned by the running user. Returns an empty text when the
// folders are ready, otherwise the message to show.
QString PrepareWorkFolders();
