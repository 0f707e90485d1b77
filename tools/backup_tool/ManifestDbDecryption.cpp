// Decrypting a backup whose files are listed in Manifest.db.
#include "backup_tool/ManifestDbDecryption.h"

#include "backup_tool/BackupCrypto.h"
#include "backup_tool/FileDecryption.h"
#include "backup_tool/HelperFiles.h"
#include "manifest/ManifestDbTable.h"
#include "manifest/ManifestFileArchive.h"
#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QtEndian>

namespace {

// Class (4 bytes) and the wrapped 32-byte database key (40 bytes).
constexpr int kManifestKeyBytes = 44;
// Manifest.db of a device with 400,000 files is some hundreds of MiB.
constexpr qint64 kMaxManifestDbBytes = qint64(1024) * 1024 * 1024;
// A database file is a whole number of pages, so its encryption ends in one
// whole block of padding.
constexpr qint64 kPaddingBlockBytes = 16;

DecryptionReport Failure(const QString& why)
{
    DecryptionReport report;
    report.result = DecryptionReport::Result::Failed;
    report.errorText = why;
    return report;
}

// Writes the plain Manifest.db into outputFolder; an empty text on success,
// else why not (nothing is left behind then).
QString WritePlainManifestDb(const QString& backupFolder, const QString& outputFolder,
                             const QByteArray& manifestKey,
                             const QHash<quint32, QByteArray>& classKeys)
{
    QFile input;
    QString why;
    if (!OpenBackupFile(input, QDir(backupFolder).filePath(QStringLiteral("Manifest.db")),
                        kMaxManifestDbBytes, &why))
        return QStringLiteral("Manifest.db cannot be read: %1.").arg(why);
    const QString target = QDir(outputFolder).filePath(QStringLiteral("Manifest.db"));
    if (manifestKey.isEmpty()) {
        // Before iOS 10.2 the database was stored as it is.
        if (CopyOwnerOnly(input, target, kMaxManifestDbBytes) < 0)
            return QStringLiteral("Manifest.db cannot be copied.");
        return QString();
    }
    if (manifestKey.size() != kManifestKeyBytes)
        return QStringLiteral("The key of Manifest.db in Manifest.plist has a wrong length.");
    const quint32 protectionClass = qFromLittleEndian<quint32>(manifestKey.constData());
    if (!classKeys.contains(protectionClass))
        return QStringLiteral("The key of Manifest.db is of protection class %1, which the "
                              "backup's keybag does not hold.")
            .arg(protectionClass);
    QByteArray databaseKey = AesUnwrapKey(classKeys.value(protectionClass), manifestKey.mid(4));
    if (databaseKey.isEmpty())
        return QStringLiteral("The key of Manifest.db does not unwrap: the backup is damaged.");

    const qint64 storedSize = input.size();
    if (storedSize < kPaddingBlockBytes || storedSize % kPaddingBlockBytes != 0) {
        databaseKey.fill('\0');
        return QStringLiteral("Manifest.db is damaged: its length is no encrypted length.");
    }
    QSaveFile output(target);
    bool written = OpenOwnerOnly(output);
    const FileDecryptResult result =
        written ? DecryptBackupFile(input, output, databaseKey, storedSize - kPaddingBlockBytes)
                : FileDecryptResult();
    databaseKey.fill('\0');
    if (!written || !result.ok)
        return QStringLiteral("Manifest.db cannot be written.");
    if (!output.commit())
        return QStringLiteral("Manifest.db cannot be written.");
    return QString();
}

// The stored file of a row, in its two-digit sub-folder or, in a backup
// copied flat, in the backup folder itself.
QString StoredFilePath(const QString& backupFolder, const QString& fileId)
{
    const QDir backup(backupFolder);
    const QString nested = backup.filePath(fileId.left(2) + QLatin1Char('/') + fileId);
    const QFileInfo info(nested);
    if (info.exists() || info.isSymLink())
        return nested;
    return backup.filePath(fileId);
}

} // namespace

DecryptionReport DecryptManifestDbBackup(const QString& backupFolder, const QString& outputFolder,
                                         const QByteArray& manifestKey,
                                         const QHash<quint32, QByteArray>& classKeys)
{
    const QString why = WritePlainManifestDb(backupFolder, outputFolder, manifestKey, classKeys);
    if (!why.isEmpty())
        return Failure(why);
    const QString plainPath = QDir(outputFolder).filePath(QStringLiteral("Manifest.db"));
    QFile plain(plainPath);
    uchar* mapped =
        plain.open(QIODevice::ReadOnly) && plain.size() > 0 ? plain.map(0, plain.size()) : nullptr;
    if (!mapped) {
        plain.remove();
        return Failure(QStringLiteral("The decrypted Manifest.db cannot be read."));
    }

    // The counts decide the result when the caller finishes the run.
    DecryptionReport report;
    report.result = DecryptionReport::Result::Decrypted;
    QSet<QString> done;
    QString failure;
    const ManifestDbSummary summary = ReadManifestDbFiles(
        QByteArrayView(reinterpret_cast<const char*>(mapped), plain.size()),
        [&](const ManifestDbRow& row) {
            if (row.flags != kManifestFlagFile)
                return true;
            const QString name = QString::fromLatin1(row.fileId).toLower();
            if (!ManifestRowProblem(row).isEmpty()) {
                CountFileResult(FileResult::Damaged, name.left(40), &report);
                return true;
            }
            if (done.contains(name))
                return true;
            done.insert(name);
            const ManifestFileRecord record = DecodeManifestFileArchive(row.file);
            if (!record.valid) {
                CountFileResult(FileResult::Damaged, name, &report);
                return true;
            }
            const QString source = StoredFilePath(backupFolder, name);
            if (!QFileInfo::exists(source) && !QFileInfo(source).isSymLink()) {
                // An empty file may be left out of the backup altogether.
                if (record.size > 0)
                    ++report.filesMissing;
                return true;
            }
            const QString folder = QDir(outputFolder).filePath(name.left(2));
            if (!EnsurePrivateFolder(folder).isEmpty()) {
                failure = QStringLiteral("The folder %1 cannot be made.").arg(name.left(2));
                return false;
            }
            const FileResult result = DecryptOneFile(record.encryptionKey, record.size, source,
                                                     QDir(folder).filePath(name), classKeys);
            if (!CountFileResult(result, name, &report)) {
                failure = QStringLiteral("The decrypted file %1 cannot be written.").arg(name);
                return false;
            }
            return true;
        });
    plain.unmap(mapped);
    if (!failure.isEmpty())
        return Failure(failure);
    if (!summary.readable) {
        plain.remove();
        return Failure(QStringLiteral("Manifest.db cannot be read: %1. Is the backup damaged?")
                           .arg(summary.problem));
    }
    // Rows that could not be read name files that are not decrypted.
    report.filesDamaged += int(qMin<qint64>(summary.damagedRows + summary.damagedPages, 1 << 20));
    return report;
}
