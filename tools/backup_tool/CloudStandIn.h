// The local stand-in of the cloud backup service: a folder that holds the
// accounts, the backup list of each account and the files of each backup.
// The real service cannot be reached; the helper's cloud verbs use this one.
//
//   <service>/accounts.json
//     { "accounts": [ {
//         "appleId": "...",
//         "passwordSalt": base64, "passwordIterations": n,
//         "passwordHash": base64 of PBKDF2-HMAC-SHA256(password, salt, n, 32),
//         "backups": [ { "backupId", "listField2", "deviceName", "iOSVersion",
//                        "backupKey", "backupSubKey": texts,
//                        "time": Unix seconds, "sizeKiB": size in KiB } ] } ] }
//   <service>/backups/<backupId>/<the backup's files under their relative paths>
//
// Only a salted hash of each password is kept.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct CloudBackupEntry
{
    QString backupId;
    QString listField2;
    QString deviceName;
    QString iOSVersion;
    QString backupKey;
    QString backupSubKey;
    qint64 time = 0;
    qint64 sizeKiB = -1; // -1: not given, counted from the files
};

struct CloudAccount
{
    QString appleId;
    QByteArray passwordSalt;
    quint32 passwordIterations = 0;
    QByteArray passwordHash;
    QList<CloudBackupEntry> backups;
};

struct CloudService
{
    bool available = false; // the accounts file could be read
    QString folder;
    QList<CloudAccount> accounts;
};

// Iterations of the password hash for accounts made by MakeCloudAccount.
inline constexpr quint32 kStandInPasswordIterations = 100000;

// Reads the stand-in service in `folder`.
CloudService OpenCloudService(const QString& folder);

// The account whose Apple ID matches (letter case aside) and whose password
// hash matches `password`; null when there is none.
const CloudAccount* SignInToCloud(const CloudService& service, const QString& appleId,
                                  const QByteArray& password);

// A backup identifier may name a folder only when it is made of letters,
// digits, '.', '_' and '-' and does not start with '.'.
bool IsValidBackupId(const QString& backupId);

// The folder of a backup's files in the service.
QString CloudBackupFolder(const CloudService& service, const QString& backupId);

// A new account with a fresh random salt and the hash of `password`.
CloudAccount MakeCloudAccount(const QString& appleId, const QByteArray& password,
                              quint32 iterations = kStandInPasswordIterations);

// Writes the accounts of `service` into its accounts file.
bool SaveCloudService(const CloudService& service);
