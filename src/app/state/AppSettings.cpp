// Reading the folder and program settings, each with its default.
#include "app/state/AppSettings.h"

#include "app/state/AppState.h"

#include <QDir>
#include <QStandardPaths>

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
QString setting(const char* key, const QString& fallback)
{
    const QString value = OpenAppSettings()->value(QLatin1String(key)).toString();
    return value.isEmpty() ? fallback : value;
}
} // namespace

QString ConfiguredAppDataFolder()
{
    QString root = setting("WorkFolders/Root", DefaultAppDataFolder());
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}

QString ConfiguredAgreementFile()
{
    return setting("WorkFolders/AgreementFile",
                   QStringLiteral("/var/tmp/.BrontalTemp/.Kestrune/.AgreementFile"));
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
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::homePath();
    return runtime + QStringLiteral("/kestrune.lock");
}

QString ConfiguredHomeFolder()
{
    return setting("Backups/HomeFolder", QString());
}
