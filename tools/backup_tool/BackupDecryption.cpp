// The decryption run of the helper.
#include "backup_tool/BackupDecryption.h"

#include "backup_tool/BackupCrypto.h"
#include "backup_tool/FileDecryption.h"
#include "backup_tool/HelperFiles.h"
#include "backup_tool/KeyBag.h"
#include "backup_tool/ManifestDbDecryption.h"
#include "backup_tool/MbdbManifest.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {
// The manifest files copied beside the decrypted files, as the window expects.
const char* const kManifestFiles[] = {"Info.plist", "Manifest.plist", "Manifest.mbdb",
                                      "Status.plist"};
// Manifest.mbdb lists every file of a device in a few hundred bytes each;
// real ones stay below some tens of MiB.
constexpr qint64 kMaxManifestMbdbBytes = 256 * 1024 * 1024;

// The most bytes of a manifest file that is copied beside the decrypted files.
qint64 ManifestFileLimit(const QString& name)
{
    return name == QLatin1String("Manifest.mbdb") ? kMaxManifestMbdbBytes : kMaxPropertyListSize;
}
bool IsBackupFileName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-fA-F]{40}$"));
    return pattern.match(name).hasMatch();
}

DecryptionReport Failure(const QString& why)
{
    DecryptionReport report;
    report.result = DecryptionReport::Result::Failed;
    report.errorText = why;
    return report;
}

// The keybag bytes of Manifest.plist, or an empty array with `why` set;
// manifestKey: its ManifestKey (iOS 10.2 and later), empty when it has none.
QByteArray ReadBackupKeyBag(const QString& backupFolder, QString* why, QByteArray* manifestKey)
{
    QByteArray content;
    QString reason;
    if (!ReadBackupFile(QDir(backupFolder).filePath(QStringLiteral("Manifest.plist")),
                        kMaxPropertyListSize, &content, &reason)) {
        *why = QStringLiteral("Manifest.plist cannot be read: %1.").arg(reason);
        return {};
    }
    const QVariant root = ParsePropertyList(content, &reason);
    if (root.typeId() != QMetaType::QVariantMap) {
        *why = reason.isEmpty() ? QStringLiteral("Manifest.plist is damaged.")
                                : QStringLiteral("Manifest.plist is refused: %1.").arg(reason);
        return {};
    }
    const QVariant encrypted = PropertyListValue(root, QStringLiteral("IsEncrypted"));
    const QVariant keyBag = PropertyListValue(root, QStringLiteral("BackupKeyBag"));
    if (encrypted.typeId() != QMetaType::Bool || !encrypted.toBool() ||
        keyBag.typeId() != QMetaType::QByteArray) {
        *why = QStringLiteral("The backup is not encrypted.");
        return {};
    }
    const QVariant key = PropertyListValue(root, QStringLiteral("ManifestKey"));
    if (key.typeId() == QMetaType::QByteArray)
        *manifestKey = key.toByteArray();
    return keyBag.toByteArray();
}

// Lower-case backup file name -> the name as it is spelled in the folder.
QHash<QString, QString> BackupFileIndex(const QString& backupFolder)
{
    QHash<QString, QString> index;
    // Pipes and devices are listed too, so that they are refused and counted.
    const QStringList names =
        QDir(backupFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (IsBackupFileName(name))
            index.insert(name.toLower(), name);
    }
    return index;
}

// Removes what an earlier decryption left in the output folder: backup files
// (flat or in their two-digit sub-folders), the decrypted Manifest.db and the
// manifest copies, nothing else.
bool RemoveEarlierDecryption(const QString& outputFolder)
{
    QDir output(outputFolder);
    bool removedAll = true;
    for (const QString& name : output.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        bool ours = IsBackupFileName(name) || name == QLatin1String("Manifest.db");
        for (const char* manifestFile : kManifestFiles)
            ours = ours || name == QLatin1String(manifestFile);
        if (ours && !output.remove(name))
            removedAll = false;
    }
    static const QRegularExpression twoDigits(QStringLiteral("^[0-9a-f]{2}$"));
    // A link named like a sub-folder is not listed as a folder: never followed.
    for (const QString& folderName : output.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!twoDigits.match(folderName).hasMatch() ||
            QFileInfo(output.filePath(folderName)).isSymLink())
            continue;
        QDir folder(output.filePath(folderName));
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (IsBackupFileName(name) && !folder.remove(name))
                removedAll = false;
        }
        output.rmdir(folderName);
    }
    return removedAll;
}

// Bytes the decrypted copy of a stored file takes at most: its size, or for
// a sparse one what it holds on disk; 0 for anything but a regular file.
qint64 StoredFileBytes(const QString& path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    return std::min<qint64>(status.st_size, qint64(status.st_blocks) * 512);
}

// Bytes the decrypted copies of the backup's stored files and of its
// Manifest.db take at most: those in the backup folder and, for the newer
// layout, in its two-digit sub-folders (never through a link).
qint64 DecryptedSizeEstimate(const QString& backupFolder)
{
    const QDir backup(backupFolder);
    qint64 total = StoredFileBytes(backup.filePath(QStringLiteral("Manifest.db")));
    for (const QString& name : BackupFileIndex(backupFolder))
        total += StoredFileBytes(backup.filePath(name));
    static const QRegularExpression twoDigits(QStringLiteral("^[0-9a-fA-F]{2}$"));
    for (const QString& folderName : backup.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = backup.filePath(folderName);
        if (!twoDigits.match(folderName).hasMatch() || QFileInfo(folder).isSymLink())
            continue;
        for (const QString& name : BackupFileIndex(folder))
            total += StoredFileBytes(QDir(folder).filePath(name));
    }
    return total;
}

// Free bytes for the running user in the folder's file system; -1 when unknown.
qint64 FreeBytes(const QString& folder)
{
    struct statvfs status;
    if (::statvfs(QFile::encodeName(folder).constData(), &status) != 0)
        return -1;
    return qint64(status.f_bavail) * qint64(status.f_frsize);
}

QString MegabytesText(qint64 bytes)
{
    return QString::number((bytes + 999999) / 1000000);
}

// A decryption that cannot fit is not begun: an empty text when the output
// folder's file system has room for the decrypted backup (or cannot tell),
// else the sentence that says how much is needed. One that fills the disk
// all the same (something else wrote meanwhile) stops at the file it could
// not write, which is left out whole.
QString FreeSpaceProblem(const QString& backupFolder, const QString& outputFolder)
{
    const qint64 needed = DecryptedSizeEstimate(backupFolder);
    const qint64 available = FreeBytes(outputFolder);
    if (available < 0 || needed <= available)
        return QString();
    return QStringLiteral("There is not enough free space for the decrypted backup: it needs "
                          "about %1 MB, and %2 MB are free.")
        .arg(MegabytesText(needed), MegabytesText(available));
}

// Copies the backup's description files beside the decrypted files and gives
// the run's result from its counts.
DecryptionReport FinishDecryption(const QString& backupFolder, const QString& outputFolder,
                                  DecryptionReport report)
{
    QString why;
    for (const char* manifestName : kManifestFiles) {
        const QString name = QLatin1String(manifestName);
        const QString source = QDir(backupFolder).filePath(name);
        if (!QFileInfo::exists(source) && !QFileInfo(source).isSymLink())
            continue;
        QFile input;
        if (!OpenBackupFile(input, source, ManifestFileLimit(name), &why))
            return Failure(QStringLiteral("%1 cannot be copied: %2.").arg(name, why));
        if (CopyOwnerOnly(input, QDir(outputFolder).filePath(name), ManifestFileLimit(name)) < 0)
            return Failure(QStringLiteral("%1 cannot be copied.").arg(name));
    }
    report.result = report.filesDamaged == 0 && report.filesMissing == 0 && report.filesSkipped == 0
                        ? DecryptionReport::Result::Decrypted
                        : DecryptionReport::Result::DecryptedInPart;
    return report;
}
} // namespace

DecryptionReport DecryptBackup(const QString& backupFolder, const QString& outputFolder,
                               const QByteArray& password)
{
    // Decrypting over the backup itself would destroy the user's only copy.
    if (QFileInfo(backupFolder).canonicalFilePath() == QFileInfo(outputFolder).canonicalFilePath())
        return Failure(QStringLiteral("The output folder is the backup folder."));

    QString why;
    QByteArray manifestKey;
    const QByteArray keyBagBytes = ReadBackupKeyBag(backupFolder, &why, &manifestKey);
    if (keyBagBytes.isEmpty())
        return Failure(why.isEmpty() ? QStringLiteral("The backup keybag is empty.") : why);
    const KeyBag keyBag = ParseKeyBag(keyBagBytes);
    if (!keyBag.valid)
        return Failure(keyBag.errorText);

    QByteArray passwordKey = DerivePasswordKey(keyBag, password);
    QHash<quint32, QByteArray> classKeys;
    const bool unlocked =
        !passwordKey.isEmpty() && UnlockClassKeys(keyBag, passwordKey, &classKeys);
    passwordKey.fill('\0');
    if (!unlocked) {
        DecryptionReport report;
        report.result = DecryptionReport::Result::WrongPassword;
        return report;
    }

    // Backups of iOS 10 and later list their files in Manifest.db.
    const QString manifestDb = QDir(backupFolder).filePath(QStringLiteral("Manifest.db"));
    if (QFileInfo::exists(manifestDb) || QFileInfo(manifestDb).isSymLink()) {
        if (!RemoveEarlierDecryption(outputFolder))
            return Failure(QStringLiteral("The files of an earlier decryption cannot be removed."));
        const QString noRoom = FreeSpaceProblem(backupFolder, outputFolder);
        if (!noRoom.isEmpty())
            return Failure(noRoom);
        DecryptionReport report =
            DecryptManifestDbBackup(backupFolder, outputFolder, manifestKey, classKeys);
        for (QByteArray& key : classKeys)
            key.fill('\0');
        return report.result == DecryptionReport::Result::Failed
                   ? report
                   : FinishDecryption(backupFolder, outputFolder, report);
    }

    QByteArray manifestBytes;
    if (!ReadBackupFile(QDir(backupFolder).filePath(QStringLiteral("Manifest.mbdb")),
                        kMaxManifestMbdbBytes, &manifestBytes, &why))
        return Failure(QStringLiteral("Manifest.mbdb cannot be read: %1.").arg(why));
    const MbdbManifest manifest = ReadMbdbManifest(manifestBytes);
    manifestBytes.clear();

    if (!RemoveEarlierDecryption(outputFolder))
        return Failure(QStringLiteral("The files of an earlier decryption cannot be removed."));

    const QString noRoom = FreeSpaceProblem(backupFolder, outputFolder);
    if (!noRoom.isEmpty())
        return Failure(noRoom);
    DecryptionReport report;
    const QHash<QString, QString> backupFiles = BackupFileIndex(backupFolder);
    QSet<QString> done;
    for (const MbdbRecord& record : manifest.records) {
        if (!record.IsRegularFile())
            continue;
        const QString name = backupFiles.value(record.BackupFileName());
        if (name.isEmpty()) {
            // An empty file may be left out of the backup altogether.
            if (record.size > 0)
                ++report.filesMissing;
            continue;
        }
        if (done.contains(name))
            continue;
        done.insert(name);
        const FileResult result =
            DecryptOneFile(record.encryptionKey, record.size, QDir(backupFolder).filePath(name),
                           QDir(outputFolder).filePath(name), classKeys);
        if (!CountFileResult(result, name, &report))
            return Failure(QStringLiteral("The decrypted file %1 cannot be written.").arg(name));
    }
    report = FinishDecryption(backupFolder, outputFolder, report);
    if (report.result != DecryptionReport::Result::Failed && !manifest.complete)
        return Failure(manifest.errorText);
    return report;
}
