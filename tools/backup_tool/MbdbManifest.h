// Manifest.mbdb of a device backup, read record by record with every read
// checked against the end of the file. All numbers are big-endian.
//
//   header:  "mbdb" | u8 major | u8 minor                      (6 bytes)
//   record:  domain, path, link target, data hash,
//            encryption key                     strings: u16 length + bytes,
//                                               0xFFFF = none
//            | u16 mode | u64 inode | u32 uid | u32 gid
//            | u32 mtime | u32 atime | u32 ctime | u64 size
//            | u8 protection class | u8 property count
//            | per property: name string, value string
//
// The encryption key of a file in an encrypted backup is 4 bytes of protection
// class (little-endian) followed by the file key wrapped with that class's key.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct MbdbRecord
{
    QByteArray domain;
    QByteArray path;
    QByteArray linkTarget;
    QByteArray dataHash;
    QByteArray encryptionKey;
    quint16 mode = 0;
    quint64 inode = 0;
    quint32 userId = 0;
    quint32 groupId = 0;
    quint32 modifiedTime = 0;
    quint32 accessedTime = 0;
    quint32 changedTime = 0;
    quint64 size = 0;
    quint8 protectionClass = 0;

    bool IsRegularFile() const { return (mode & 0xF000) == 0x8000; }
    // The name of the record's file in the backup folder: 40 lower-case hex
    // digits of the SHA-1 digest of domain, "-" and path.
    QString BackupFileName() const;
};

struct MbdbManifest
{
    QList<MbdbRecord> records; // every record read whole, in file order
    bool complete = false;     // the file was read to its end without damage
    QString errorText;         // where and why reading stopped
};

// Reads the records of a Manifest.mbdb held in `bytes`. A damaged file gives
// the records before the damage, `complete` false and an error text.
MbdbManifest ReadMbdbManifest(const QByteArray& bytes);
