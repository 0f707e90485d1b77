// Local backups: the console user's home, the backup folders in it, and the
// description of each backup read from its two property lists.
#include "app/LocalBackups.h"

#include "app/ModelNames.h"
#include "app/state/AppSettings.h"
#include "app/state/AppState.h"
#include "platform/ConsoleUser.h"
#include "platform/HomeFolder.h"
#include "platform/PrivateFolder.h"
#include "platform/PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kUnknown = QStringLiteral("Unknown");

// The first text when it is not empty; else the fallback's text, or "Unknown"
// when the fallback key is missing (a fallback present but empty stays empty).
QString textWithFallback(const QVariant& first, const QVariant& fallback,
                         QString (*convert)(const QString&) = nullptr)
{
    auto apply = [convert](const QString& text) { return convert ? convert(text) : text; };
    const std::optional<QString> firstText = PropertyListText(first);
    if (firstText) {
        const QString value = apply(*firstText);
        if (!value.isEmpty())
            return value;
    }
    const std::optional<QString> fallbackText = PropertyListText(fallback);
    return fallbackText ? apply(*fallbackText) : kUnknown;
}

QString backupDateText(const QVariant& infoDate, const QVariant& manifestDate)
{
    QDateTime date;
    if (infoDate.typeId() == QMetaType::QDateTime)
        date = infoDate.toDateTime();
    if (!date.isValid() && manifestDate.typeId() == QMetaType::QDateTime)
        date = manifestDate.toDateTime();
    if (!date.isValid())
        return {};
    // QDateTime::toString uses English month names and "am"/"pm" whatever the locale.
    return date.toLocalTime().toString(QStringLiteral("MMMM dd yyyy,hh:mm:ss ap"));
}

bool encryptedFlag(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::LongLong)
        return value.toLongLong() != 0;
    return false;
}

// The sub-folders of `folder` (hidden ones left out, links to folders
// counted), in the order the file system lists them, as folder + "/" + name.
QStringList subFolders(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    QStringList folders;
    const QFileInfoList entries =
        QDir(base).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries)
        folders.append(base + entry.fileName());
    return folders;
}

bool holdsBackupDescription(const QString& folder)
{
    return QFileInfo::exists(folder + QStringLiteral("/Info.plist")) ||
           QFileInfo::exists(folder + QStringLiteral("/Manifest.plist"));
}

} // namespace

void FindConsoleUserHome()
{
    gConsoleUser = ConsoleUserName();
    gHomeFolder = ConfiguredHomeFolder();
    if (gHomeFolder.isEmpty())
        gHomeFolder = HomeFolderOfUser(gConsoleUser);
    gHomeFolder = gHomeFolder.isEmpty() ? QString() : QDir::cleanPath(gHomeFolder);
    gHomePrefix.clear();
    if (!gHomeFolder.isEmpty()) {
        gHomePrefix = QFileInfo(gHomeFolder).path();
        if (!gHomePrefix.endsWith(QLatin1Char('/')))
            gHomePrefix += QLatin1Char('/');
    }
}

QStringList ListLocalBackupFolders()
{
    QStringList folders = ListLocalBackupFoldersIn(gHomeFolder);
    const QString configured = ConfiguredBackupFolder();
    if (!configured.isEmpty()) {
        // The folder may be one backup itself or hold several.
        const QString folder = QDir::cleanPath(configured);
        if (holdsBackupDescription(folder))
            folders.append(folder);
        else
            folders.append(subFolders(folder));
    }
    return folders;
}

QStringList ListDeviceBackupFolders()
{
    return subFolders(gDeviceBackupRoot);
}

QStringList BackupSearchPlaces()
{
    QStringList places;
    if (!gHomeFolder.isEmpty())
        places << gHomeFolder + QStringLiteral("/Library/Application Support/MobileSync/Backup");
    const QString configured = ConfiguredBackupFolder();
    if (!configured.isEmpty())
        places << QDir::cleanPath(configured);
    if (!gDeviceBackupRoot.isEmpty())
        places << QDir::cleanPath(gDeviceBackupRoot);
    return places;
}

QString EmptyBackupListHint(const QStringList& places)
{
    QStringList quoted;
    for (const QString& place : places)
        quoted << QLatin1Char('"') + place + QLatin1Char('"');
    QString where;
    if (quoted.size() > 1)
        where = quoted.mid(0, quoted.size() - 1).join(QStringLiteral(", ")) +
                QStringLiteral(" or ") + quoted.last();
    else
        where = quoted.value(0);
    if (where.isEmpty())
        return QStringLiteral("No backups were found. Click \"Add Backup\" to add one.");
    return QStringLiteral("No backups were found in %1. Click \"Add Backup\" to add one.")
        .arg(where);
}

void RefreshLocalBackupList()
{
    // The folders found now, then every earlier one (folders the user added
    // stay); a folder whose backup has gone simply gets no row.
    QStringList folders = ListLocalBackupFolders();
    for (const QString& folder : ListDeviceBackupFolders()) {
        if (!folders.contains(folder))
            folders.append(folder);
    }
    for (const QString& folder : std::as_const(gLocalBackupFolders)) {
        if (!folders.contains(folder))
            folders.append(folder);
    }
    gLocalBackupFolders = folders;
    ReadLocalBackupInfo(gLocalBackupFolders);
}

QStringList ListLocalBackupFoldersIn(const QString& homeFolder)
{
    gCloudDownloadFolder.clear();
    if (homeFolder.isEmpty())
        return {};
    const QString syncPath =
        homeFolder + QStringLiteral("/Library/Application Support/MobileSync/");
    const QString backupPath = syncPath + QStringLiteral("Backup/");
    // One level only: nothing is created when MobileSync itself is missing.
    // Downloaded backups are private like every work folder: the folder is
    // owner-only, so nothing below it can be read by another user.
    if (QFileInfo(syncPath).isDir())
        EnsurePrivateFolder(syncPath + QStringLiteral("Brontal_iCloudBackUp"));
    gCloudDownloadFolder = syncPath + QStringLiteral("Brontal_iCloudBackUp/");

    return subFolders(backupPath);
}

std::optional<iTunesBackupStruct> ReadBackupDescription(const QString& folder)
{
    const QString infoPath = folder + QStringLiteral("/Info.plist");
    const QString manifestPath = folder + QStringLiteral("/Manifest.plist");
    if (!QFileInfo::exists(infoPath) && !QFileInfo::exists(manifestPath))
        return std::nullopt;
    // A link in a backup folder may lead anywhere on the computer: not followed.
    const QVariant info =
        ReadPropertyListFile(infoPath, kMaxPropertyListSize, nullptr, LinkPolicy::Refuse);
    const QVariant manifest =
        ReadPropertyListFile(manifestPath, kMaxPropertyListSize, nullptr, LinkPolicy::Refuse);
    auto fromInfo = [&info](const char* key) {
        return PropertyListValue(info, QLatin1String(key));
    };
    auto fromManifest = [&manifest](const char* key) {
        return PropertyListValue(manifest, QLatin1String(key));
    };

    iTunesBackupStruct backup;
    backup.name = textWithFallback(fromInfo("Device Name"), fromManifest("Lockdown/DeviceName"));
    backup.modelName = textWithFallback(
        fromInfo("Product Type"), fromManifest("Lockdown/ProductType"), ModelNameFromProductType);
    backup.osVersion =
        textWithFallback(fromInfo("Product Version"), fromManifest("Lockdown/ProductVersion"));
    backup.lastBackupDate = backupDateText(fromInfo("Last Backup Date"), fromManifest("Date"));
    backup.serial = textWithFallback(fromInfo("Serial Number"), fromManifest("SerialNumber"));
    backup.backupFolder = folder;
    backup.iTunesVersion = textWithFallback(fromInfo("iTunes Version"), fromManifest("Version"));
    backup.IsEncrypted = encryptedFlag(fromManifest("IsEncrypted"));
    return backup;
}

void ReadLocalBackupInfo(const QStringList& folders)
{
    gLocalBackupList.clear();
    for (const QString& folder : folders) {
        if (std::optional<iTunesBackupStruct> backup = ReadBackupDescription(folder))
            gLocalBackupList.append(*backup);
    }
}
