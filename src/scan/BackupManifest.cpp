// Which manifest a backup has.
#include "scan/BackupManifest.h"

#include <QDir>
#include <QFileInfo>

namespace {
// QFileInfo::exists() follows a link and answers false when its target is gone, so isSymLink() is
// asked too.
bool NameTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}
} // namespace

BackupManifest FindBackupManifest(const QString& backupFolder, bool encrypted,
                                  const QString& decryptFolder)
{
    BackupManifest manifest;
    const QDir backup(backupFolder);
    const QString db = QStringLiteral("Manifest.db");
    // Looked for in the backup folder even when encrypted, so the returned path in decryptFolder
    // may name a copy that does not exist.
    if (NameTaken(backup.filePath(db))) {
        manifest.kind = ManifestKind::Db;
        manifest.path = encrypted ? QDir(decryptFolder).filePath(db) : backup.filePath(db);
        return manifest;
    }
    const QString mbdb = backup.filePath(QStringLiteral("Manifest.mbdb"));
    if (NameTaken(mbdb)) {
        manifest.kind = ManifestKind::Mbdb;
        manifest.path = mbdb;
    }
    return manifest;
}
