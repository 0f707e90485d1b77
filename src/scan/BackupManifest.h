// Which manifest a backup has, decided in one place: "Manifest.db" (iOS 10
// and later) or "Manifest.mbdb" (earlier). The scan, the device road's check
// and the backup descriptions ask here; nothing else looks at the names.
#pragma once

#include <QString>

enum class ManifestKind
{
    None,
    Mbdb,
    Db
};

struct BackupManifest
{
    ManifestKind kind = ManifestKind::None;
    // The file the scan reads.
    QString path;
};

// The manifest of the backup in backupFolder. A backup holding Manifest.db
// is of the newer kind even when an older Manifest.mbdb was left beside it.
// In an encrypted backup Manifest.db itself is encrypted (from iOS 10.2): its
// decrypted copy in decryptFolder is read. Manifest.mbdb is always read from
// the backup folder. A name taken by anything (a link or a pipe included)
// counts as present: the scan's open refuses and reports what it does not read.
BackupManifest FindBackupManifest(const QString& backupFolder, bool encrypted = false,
                                  const QString& decryptFolder = QString());
