// The local stand-in of the cloud backup service.
#include "backup_tool/CloudStandIn.h"

#include "backup_tool/BackupCrypto.h"
#include "backup_tool/HelperFiles.h"
#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <openssl/rand.h>

#include <limits>

namespace {
const QString kAccountsFile = QStringLiteral("accounts.json");
constexpr int kPasswordHashBytes = 32;
constexpr int kPasswordSaltBytes = 16;
// Checked on the opened file before readAll, so it bounds what is taken into memory: 67,108,864
// bytes, and a file of exactly that size is still read.
constexpr qint64 kMaxAccountsFileBytes = 64 * 1024 * 1024;

// A key that is absent or of another type gives its default instead of dropping the entry: an
// empty text, or 0 for the time.
CloudBackupEntry ReadBackupEntry(const QJsonObject& object)
{
    CloudBackupEntry entry;
    entry.backupId = object.value(QLatin1String("backupId")).toString();
    entry.listField2 = object.value(QLatin1String("listField2")).toString();
    entry.deviceName = object.value(QLatin1String("deviceName")).toString();
    entry.iOSVersion = object.value(QLatin1String("iOSVersion")).toString();
    entry.backupKey = object.value(QLatin1String("backupKey")).toString();
    entry.backupSubKey = object.value(QLatin1String("backupSubKey")).toString();
    entry.time = object.value(QLatin1String("time")).toInteger();
    // The default of -1 keeps an absent size apart from a real 0: with -1 BackupSizeKiB adds up
    // the stored files, with 0 it reports 0.
    entry.sizeKiB = object.value(QLatin1String("sizeKiB")).toInteger(-1);
    return entry;
}

QJsonObject WriteBackupEntry(const CloudBackupEntry& entry)
{
    QJsonObject object{{QLatin1String("backupId"), entry.backupId},
                       {QLatin1String("listField2"), entry.listField2},
                       {QLatin1String("deviceName"), entry.deviceName},
                       {QLatin1String("iOSVersion"), entry.iOSVersion},
                       {QLatin1String("backupKey"), entry.backupKey},
                       {QLatin1String("backupSubKey"), entry.backupSubKey},
                       {QLatin1String("time"), entry.time}};
    // Leaving the key out carries "not given" through a save and a reload: -1 is written as no key
    // and read back as -1, while 0 is written and stays 0.
    if (entry.sizeKiB >= 0)
        object.insert(QLatin1String("sizeKiB"), entry.sizeKiB);
    return object;
}
} // namespace

// `available` is set last, so each early return hands back a service that has its folder but no
// accounts. A JSON object without an "accounts" array still counts as available: sign-in is then
// refused for want of a match, not reported as an unreachable service.
CloudService OpenCloudService(const QString& folder)
{
    CloudService service;
    service.folder = folder;
    QFile file(QDir(folder).filePath(kAccountsFile));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxAccountsFileBytes)
        return service;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return service;
    const QJsonArray accounts = document.object().value(QLatin1String("accounts")).toArray();
    for (const QJsonValue& accountValue : accounts) {
        const QJsonObject object = accountValue.toObject();
        CloudAccount account;
        account.appleId = object.value(QLatin1String("appleId")).toString();
        account.passwordSalt = QByteArray::fromBase64(
            object.value(QLatin1String("passwordSalt")).toString().toLatin1());
        // Clamped while still 64 bits wide, so the cast cannot wrap: -5 becomes 0, and 4294967297
        // becomes 2147483647 instead of 1.
        account.passwordIterations = static_cast<quint32>(
            qBound<qint64>(qint64(0), object.value(QLatin1String("passwordIterations")).toInteger(),
                           qint64(std::numeric_limits<int>::max())));
        account.passwordHash = QByteArray::fromBase64(
            object.value(QLatin1String("passwordHash")).toString().toLatin1());
        for (const QJsonValue& backupValue : object.value(QLatin1String("backups")).toArray())
            account.backups.append(ReadBackupEntry(backupValue.toObject()));
        service.accounts.append(account);
    }
    service.available = true;
    return service;
}

// The result points into service.accounts, so the caller must keep `service` alive and its list
// unchanged while using it. The first account with a matching Apple ID decides: if its password
// fails, a later duplicate is not tried.
const CloudAccount* SignInToCloud(const CloudService& service, const QString& appleId,
                                  const QByteArray& password)
{
    for (const CloudAccount& account : service.accounts) {
        // An account stored without an Apple ID is passed over, or a blank entry would match it.
        // Spaces around the typed ID are ignored: " Ann " matches "ann".
        if (account.appleId.isEmpty() ||
            account.appleId.compare(appleId.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        // The derivation below gives 32 bytes, so a stored hash of another length, such as one
        // missing from the file, is refused before the costly hashing starts.
        if (account.passwordHash.size() != kPasswordHashBytes)
            return nullptr;
        const QByteArray hash = Pbkdf2Sha256(password, account.passwordSalt,
                                             account.passwordIterations, kPasswordHashBytes);
        return SameSecretBytes(hash, account.passwordHash) ? &account : nullptr;
    }
    return nullptr;
}

// The first character comes from the narrower set without '.', and up to 127 more follow, 128 in
// all. So "a.b" passes, while "..", ".x", "a/b" and an empty id do not, which keeps the id a
// single folder name below "backups".
bool IsValidBackupId(const QString& backupId)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]{0,127}$"));
    return pattern.match(backupId).hasMatch();
}

// Only joins the path: neither the id nor the folder's existence is checked here. RunCloudJob does
// both before it downloads.
QString CloudBackupFolder(const CloudService& service, const QString& backupId)
{
    return QDir(service.folder).filePath(QStringLiteral("backups/") + backupId);
}

// The account belongs to no service yet: append it to a service's accounts and call
// SaveCloudService to keep it. The iteration count is stored with the account because sign-in must
// repeat the same derivation; a later change of the default leaves existing accounts usable.
CloudAccount MakeCloudAccount(const QString& appleId, const QByteArray& password,
                              quint32 iterations)
{
    CloudAccount account;
    account.appleId = appleId;
    account.passwordSalt = QByteArray(kPasswordSaltBytes, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(account.passwordSalt.data()), kPasswordSaltBytes);
    account.passwordIterations = iterations;
    account.passwordHash =
        Pbkdf2Sha256(password, account.passwordSalt, iterations, kPasswordHashBytes);
    return account;
}

// The file is rebuilt from memory alone, so an account absent from `service`, or a JSON key this
// code does not know, is gone after the save. To change one account, load the service with
// OpenCloudService, edit it and save it whole.
bool SaveCloudService(const CloudService& service)
{
    QJsonArray accounts;
    for (const CloudAccount& account : service.accounts) {
        QJsonArray backups;
        for (const CloudBackupEntry& entry : account.backups)
            backups.append(WriteBackupEntry(entry));
        // Salt and hash are raw bytes, which a JSON string cannot carry unchanged, hence the
        // base64 that OpenCloudService decodes.
        accounts.append(QJsonObject{
            {QLatin1String("appleId"), account.appleId},
            {QLatin1String("passwordSalt"), QString::fromLatin1(account.passwordSalt.toBase64())},
            {QLatin1String("passwordIterations"), static_cast<qint64>(account.passwordIterations)},
            {QLatin1String("passwordHash"), QString::fromLatin1(account.passwordHash.toBase64())},
            {QLatin1String("backups"), backups}});
    }
    const QJsonDocument document(QJsonObject{{QLatin1String("accounts"), accounts}});
    // The folder holds the accounts' password hashes: owner-only when made here.
    return EnsureOwnedFolder(QDir(service.folder).absolutePath()).isEmpty() &&
           WriteFileWhole(service.folder, kAccountsFile, document.toJson());
}
