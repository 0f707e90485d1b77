// The file record of one Manifest.db row: the `file` column, a binary property
// list in keyed-archive form, decoded with libplist.
//
//   { "$archiver": "NSKeyedArchiver", "$top": { "root": UID r },
//     "$objects": [ "$null", ..., object r: { "Size", "LastModified", "Birth",
//                   "Mode", "ProtectionClass", "EncryptionKey": UID k,
//                   "Target": UID t, "RelativePath": UID p, ... }, ... ] }
//
// Object k (present in encrypted backups) is the file's wrapped key, either
// the data itself or a dictionary holding it under "NS.data": 4 bytes of
// protection class, little-endian, then the key wrapped with that class's key.
// Object t is the target text of a symbolic link.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct ManifestFileRecord
{
    bool valid = false;
    // Why the record could not be read (valid false).
    QString problem;
    // Size of the device's file in bytes; absent in a record without one.
    bool hasSize = false;
    quint64 size = 0;
    // Seconds since 1970-01-01 00:00 UTC.
    qint64 lastModified = 0;
    qint64 birth = 0;
    quint32 mode = 0;
    quint32 protectionClass = 0;
    // Class and wrapped key (44 bytes in a device's backup); empty when the
    // file is stored as it is.
    QByteArray encryptionKey;
    QString target;
};

// A file record is some hundred bytes, a few KiB with extended attributes.
inline constexpr qint64 kMaxFileArchiveBytes = 256 * 1024;

// Decodes one row's file record. A record that is too large, too deeply
// nested, not a keyed archive or whose root is not a dictionary is not valid;
// a field of the wrong type is left at its default.
ManifestFileRecord DecodeManifestFileArchive(QByteArrayView archive);
