// Reading the folder and program settings, each with its default.
#include "app/state/AppSettings.h"

#include "app/state/AppState.h"
#include "platform/PrivateFolder.h"

#include <QDir>
#include <QStandardPaths>

#include <unistd.h>

// Each call builds a new QSettings object that the caller owns, so no settings state is shared
// between the functions here.
std::unique_ptr<QSettings> OpenAppSettings()
{
    const QString folder = qEnvironmentVariable("KESTRUNE_SETTINGS_DIR");
    if (!folder.isEmpty())
        return std::make_unique<QSettings>(folder + QStringLiteral("/Kestrune.conf"),
                                           QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("Kestrune"), QStringLiteral("Kestrune"));
}

namespace {
// A key that is present but blank counts as absent and yields the fallback. The fallback argument
// is evaluated before the lookup, so a default that is costly to find is worked out even when the
// key is set.
QString setting(const char* key, const QString& fallback)
{
    const QString value = OpenAppSettings()->value(QLatin1String(key)).toString();
    return value.isEmpty() ? fallback : value;
}
} // namespace

QString ConfiguredAppDataFolder()
{
    QString root = setting("WorkFolders/Root", DefaultAppDataFolder());
    // An empty root must stay empty: PrepareWorkFolders refuses an empty path but empties any
    // other, and "/" would name the file system root.
    if (!root.isEmpty() && !root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}

QString ConfiguredSharedParent()
{
    return setting("WorkFolders/SharedParent", QStringLiteral("/var/tmp"));
}

QString UserFolderInSharedParent(const QString& name)
{
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        cache = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString fallback =
        cache.isEmpty() ? QString() : cache + QStringLiteral("/kestrune/") + name;
    // The effective user id is passed because new files and folders belong to that user. With
    // neither a cache nor a runtime folder, the fallback is empty.
    return SharedPlaceFolder(ConfiguredSharedParent(), name, uint(geteuid()), fallback);
}

QString ConfiguredAgreementFile()
{
    // The empty fallback marks "not configured", so the shared parent is consulted only when it is
    // needed.
    const QString configured = setting("WorkFolders/AgreementFile", QString());
    if (!configured.isEmpty())
        return configured;
    const QString folder = UserFolderInSharedParent(QStringLiteral(".BrontalTemp"));
    // Without the check, an empty folder would turn into the absolute path
    // "/.Kestrune/.AgreementFile".
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/.Kestrune/.AgreementFile");
}

QString ConfiguredBackupTool()
{
    return setting("Tools/BackupTool", QStringLiteral("idevicebackup2"));
}

QString ConfiguredInstanceLockFile()
{
    const QString configured = setting("Startup/InstanceLock", QString());
    if (!configured.isEmpty())
        return configured;
    // The lock excludes only instances that resolve to the same path. Without a runtime folder it
    // lies directly in the home folder.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::homePath();
    return runtime + QStringLiteral("/kestrune.lock");
}

QString ConfiguredHomeFolder()
{
    return setting("Backups/HomeFolder", QString());
}

QString ConfiguredBackupFolder()
{
    return setting("Backups/Folder", QString());
}

QString ConfiguredCloudServiceFolder()
{
    // Read from the environment alone; the settings file has no key for this folder.
    const QString configured = qEnvironmentVariable("KESTRUNE_CLOUD_SERVICE");
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/kestrune/cloud-stand-in");
}
