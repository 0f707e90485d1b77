// Definitions of the application shell's process-wide values.
#include "app/state/AppState.h"

QString gAppDataFolder;
QString gDeviceWorkFolder;
QString gDecryptFolder;
QString gDeviceBackupRoot;
QString gErrorFolder;
QString gAppToolFolder;
QString gBackupToolPath;
QString gHelperToolPath;
QString gCloudDownloadFolder;
bool gCloudMode = false;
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
QString withTrailingSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
} // namespace

QString DefaultAppDataFolder()
{
    return QStringLiteral("/var/tmp/AppData/");
}

void InitWorkFolderPaths(const QString& appDataFolder)
{
    gAppDataFolder = withTrailingSlash(appDataFolder);
    gDeviceWorkFolder = gAppDataFolder + QStringLiteral("Brontal_iPhone/");
    gDecryptFolder = gAppDataFolder + QStringLiteral("decrypt/");
    gDeviceBackupRoot = gAppDataFolder + QStringLiteral("Brontal_iPhoneBackUp_Path/");
    gErrorFolder = gAppDataFolder + QStringLiteral("Error/");
    gAppToolFolder = gAppDataFolder + QStringLiteral("AppTool/");
}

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
    gArgv = nullptr;
    gResourcesFolder.clear();
    gLinkPlistPath.clear();
    gConsoleUser.clear();
    gHomeFolder.clear();
    gHomePrefix.clear();
    gLocalBackupFolders.clear();
    gLocalBackupList.clear();
}
