// The decryption of a backup of iOS 10 and later, whose files are listed in
// Manifest.db.
//
// From iOS 10.2 Manifest.db itself is encrypted: Manifest.plist holds
// ManifestKey, 4 bytes of protection class (little-endian) and the database's
// key wrapped (AES key wrap, RFC 3394) with that class's key; the database is
// AES-256-CBC with a zero IV. Earlier iOS 10 backups have no ManifestKey and
// a plain Manifest.db. Each row's file record holds the file's own wrapped key
// (EncryptionKey) and size.
#pragma once

#include "backup_tool/BackupDecryption.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// Writes the decrypted Manifest.db into outputFolder and every stored file of
// its rows to outputFolder/<two digits>/<fileID>. A ManifestKey of the wrong
// length, of a class the keybag lacks or that does not unwrap fails the run,
// leaving no Manifest.db behind; a file whose key does not unwrap is counted
// and named as damaged and the others go on. The result is DecryptedInPart or
// Decrypted only in the counts: the caller finishes the run.
DecryptionReport DecryptManifestDbBackup(const QString& backupFolder, const QString& outputFolder,
                                         const QByteArray& manifestKey,
                                         const QHash<quint32, QByteArray>& classKeys);
