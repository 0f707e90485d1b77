// Definitions of the application shell's process-wide values.
#include "app/state/AppState.h"

#include <QDir>
#include <QStandardPaths>

QString gAppDataFolder;
QString gDeviceWorkFolder;
QString gDecryptFolder;
QString gDeviceBackupRoot;
QString gErrorFolder;
QString gBackupToolPath;
QString gHelperToolPath;
QString gResourcesFolder;
QString gLinkPlistPath;
QString gCloudDownloadFolder;
bool gCloudMode = false;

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
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return withTrailingSlash(cache + QStringLiteral("/kestrune/AppData"));
}

void InitWorkFolderPaths(const QString& appDataFolder)
{
    gAppDataFolder = withTrailingSlash(appDataFolder);
    gDeviceWorkFolder = gAppDataFolder + QStringLiteral("Brontal_iPhone/");
    gDecryptFolder = gAppDataFolder + QStringLiteral("decrypt/");
    gDeviceBackupRoot = gAppDataFolder + QStringLiteral("Brontal_iPhoneBackUp_Path/");
    gErrorFolder = gAppDataFolder + QStringLiteral("Error/");
}

void ResetAppState()
{
    gAppDataFolder.clear();
    gDeviceWorkFolder.clear();
    gDecryptFolder.clear();
    gDeviceBackupRoot.clear();
    gErrorFolder.clear();
    gBackupToolPath.clear();
    gHelperToolPath.clear();
    gResourcesFolder.clear();
    gLinkPlistPath.clear();
    gCloudDownloadFolder.clear();
    gCloudMode = false;
}
