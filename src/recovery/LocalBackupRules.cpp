// The rules of the local backup page.
#include "recovery/LocalBackupRules.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

// These plain functions decide what the backup list shows, which backup a row stands for and
// whether a picked folder may join the list. The backup folder is the key throughout: it drops
// duplicates, finds a row's backup again and spots a folder already known. The list is filtered
// first, and the filtered list then goes to the second-line step, whose result has one entry per
// row at the same index. The folder check and the folder time look at the disk; the others work on
// what they are passed.
QList<iTunesBackupStruct> BackupsToShow(const QList<iTunesBackupStruct>& backups)
{
    QList<iTunesBackupStruct> shown;
    QSet<QString> folders;
    for (const iTunesBackupStruct& backup : backups) {
        // The first backup of a folder wins and later ones are dropped, which keeps the list
        // order. Folder texts are compared exactly as they stand.
        if (folders.contains(backup.backupFolder))
            continue;
        folders.insert(backup.backupFolder);
        shown.append(backup);
    }
    return shown;
}

// The result points into the caller's list, so use it only while that list lives and is unchanged.
const iTunesBackupStruct* FindBackupByFolder(const QList<iTunesBackupStruct>& backups,
                                             const QString& folder)
{
    for (const iTunesBackupStruct& backup : backups) {
        if (backup.backupFolder == folder)
            return &backup;
    }
    return nullptr;
}

AddBackupRefusal CheckBackupFolderToAdd(const QString& folder, const QStringList& knownFolders)
{
    // The same files the backup description is read from: a folder without
    // either would be listed as known but never get a row.
    const QDir backup(folder);
    if (!QFileInfo::exists(backup.filePath(QStringLiteral("Info.plist"))) &&
        !QFileInfo::exists(backup.filePath(QStringLiteral("Manifest.plist"))))
        return AddBackupRefusal::NotABackup;
    // Both sides are cleaned as text, so "/b/x/" and "/b//x" both compare as "/b/x".
    const QString cleanFolder = QDir::cleanPath(folder);
    for (const QString& known : knownFolders) {
        if (QDir::cleanPath(known) == cleanFolder)
            return AddBackupRefusal::AlreadyListed;
    }
    return AddBackupRefusal::None;
}

QString AddBackupRefusalText(AddBackupRefusal refusal)
{
    switch (refusal) {
    case AddBackupRefusal::NotABackup:
        return QStringLiteral("Selected directory does not contain valid backup.");
    case AddBackupRefusal::AlreadyListed:
        return QStringLiteral("Selected backup is already in the list.");
    case AddBackupRefusal::None:
        break;
    }
    return {};
}

QStringList BackupRowSecondLines(const QList<iTunesBackupStruct>& shown,
                                 const std::function<QString(const QString&)>& folderTime)
{
    // All rows are counted before any line is chosen, so two rows that read the same both count 2
    // and both get a second line.
    QHash<QString, int> rowsReading;
    const auto reading = [](const iTunesBackupStruct& backup) {
        return backup.name + QLatin1Char('\n') + backup.lastBackupDate + QLatin1Char('\n') +
               backup.osVersion;
    };
    for (const iTunesBackupStruct& backup : shown)
        ++rowsReading[reading(backup)];
    QStringList lines;
    for (const iTunesBackupStruct& backup : shown) {
        if (rowsReading.value(reading(backup)) < 2) {
            // The blank entry keeps line and row indexes equal.
            lines << QString();
            continue;
        }
        // Without cleanPath, a folder ending in a slash would give an empty fileName().
        const QString folderName = QFileInfo(QDir::cleanPath(backup.backupFolder)).fileName();
        const QString time = folderTime(backup.backupFolder);
        lines << (time.isEmpty() ? folderName : time + QStringLiteral(", ") + folderName);
    }
    return lines;
}

QString BackupFolderTimeText(const QString& folder)
{
    // The description files change with every backup run; the folder itself
    // may not.
    QDateTime newest;
    for (const char* name : {"Manifest.plist", "Info.plist", "Status.plist"}) {
        const QFileInfo file(QDir(folder).filePath(QLatin1String(name)));
        if (file.exists() && (!newest.isValid() || file.lastModified() > newest))
            newest = file.lastModified();
    }
    if (!newest.isValid())
        newest = QFileInfo(folder).lastModified();
    return newest.isValid() ? newest.toString(QStringLiteral("MMMM dd yyyy,hh:mm:ss ap"))
                            : QString();
}

QString BackupDetailsText(const iTunesBackupStruct& backup)
{
    const QString date =
        backup.lastBackupDate.isEmpty() ? QStringLiteral("not recorded") : backup.lastBackupDate;
    QString device = backup.name;
    if (!backup.modelName.isEmpty() && backup.modelName != QLatin1String("Unknown"))
        device += QStringLiteral(" (") + backup.modelName + QLatin1Char(')');
    // One arg() call fills all four places at once, so a "%2" inside a device name stays plain
    // text.
    return QStringLiteral("Device: %1\nDate: %2\niOS: %3\nEncrypted: %4")
        .arg(device, date, backup.osVersion,
             backup.IsEncrypted ? QStringLiteral("Yes, a password is needed")
                                : QStringLiteral("No"));
}
