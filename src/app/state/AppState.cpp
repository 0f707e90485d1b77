// Definitions of the application shell's process-wide values.
#include "app/state/AppState.h"

#include "app/state/AppSettings.h"

#include <QDir>

QString gAppToolFolder;
int gArgc = 0;
char** gArgv = nullptr;
QString gResourcesFolder;
QString gLinkPlistPath;
QString gConsoleUser;
QString gHomeFolder;
QString gHomePrefix;
QStringList gLocalBackupFolders;
QList<iTunesBackupStruct> gLocalBackupList;

namespace {
// An empty path stays empty: it means "no folder", never the root folder.
QString withTrailingSlash(QString path)
{
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
} // namespace

QString DefaultAppDataFolder()
{
    return withTrailingSlash(UserFolderInSharedParent(QStringLiteral("AppData")));
}

// The root is set first because the other five paths are built from it: "/tmp/k" gives "/tmp/k/"
// and then "/tmp/k/decrypt/". An empty root leaves relative names such as "decrypt/", so test
// gAppDataFolder before using any of them.
void InitWorkFolderPaths(const QString& appDataFolder)
{
    gAppDataFolder = withTrailingSlash(appDataFolder);
    gDeviceWorkFolder = gAppDataFolder + QStringLiteral("Brontal_iPhone/");
    gDecryptFolder = gAppDataFolder + QStringLiteral("decrypt/");
    gDeviceBackupRoot = gAppDataFolder + QStringLiteral("Brontal_iPhoneBackUp_Path/");
    gErrorFolder = gAppDataFolder + QStringLiteral("Error/");
    gAppToolFolder = gAppDataFolder + QStringLiteral("AppTool/");
}

// Touches variables only, never the folders on disk. The Blowfish and update groups have their own
// resets, so a new global needs a line in the matching one.
void ResetAppState()
{
    gAppDataFolder.clear();
    gDeviceWorkFolder.clear();
    gDecryptFolder.clear();
    gDeviceBackupRoot.clear();
    gErrorFolder.clear();
    gAppToolFolder.clear();
    gBackupToolPath.clear();
    gHelperToolPath.clear();
    gCloudDownloadFolder.clear();
    gCloudMode = false;
    gArgc = 0;
    // Only the pointer is dropped; the argument vector belongs to main.
    gArgv = nullptr;
    gResourcesFolder.clear();
    gLinkPlistPath.clear();
    gConsoleUser.clear();
    gHomeFolder.clear();
    gHomePrefix.clear();
    gLocalBackupFolders.clear();
    gLocalBackupList.clear();
}

// ---- Blowfish file decryption ----

const QString gBlowfishKey = QStringLiteral("KestruneResource");
int gBlowfishMode = 0;

void ResetBlowfishState()
{
    // The key is constant, which leaves the mode as the one value to restore.
    gBlowfishMode = 0;
}

// ---- Update check and install ----

bool gUpdateCheckRunning = false;
bool gUpdateOffered = false;
UpdateRecord gUpdateRecord = {};
QString gUpdaterFolder;
QString gVersionFilePath;

QString DefaultUpdaterFolder()
{
    // A sibling of the work folders: start-up empties those, never this one.
    return withTrailingSlash(UserFolderInSharedParent(QStringLiteral("Brontal")));
}

// Both paths change together here, so the version file stays inside the updater folder: "/tmp/u"
// gives "/tmp/u/Kestrune.txt". An empty folder leaves the bare relative name "Kestrune.txt".
void InitUpdaterFolderPath(const QString& updaterFolder)
{
    gUpdaterFolder = withTrailingSlash(updaterFolder);
    gVersionFilePath = gUpdaterFolder + QStringLiteral("Kestrune.txt");
}

void ResetUpdateState()
{
    gUpdateCheckRunning = false;
    gUpdateOffered = false;
    // Value-initialisation zeroes all three character arrays, so no tail of a longer earlier text
    // remains.
    gUpdateRecord = UpdateRecord{};
    gUpdaterFolder.clear();
    gVersionFilePath.clear();
}
