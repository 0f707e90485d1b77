// The rules of the local backup page.
#include "recovery/LocalBackupRules.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

QList<iTunesBackupStruct> BackupsToShow(const QList<iTunesBackupStruct>& backups)
{
    QList<iTunesBackupStruct> shown;
    QSet<QString> folders;
    for (const iTunesBackupStruct& backup : backups) {
        if (folders.contains(backup.backupFolder))
            continue;
        folders.insert(backup.backupFolder);
        shown.append(backup);
    }
    return shown;
}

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
