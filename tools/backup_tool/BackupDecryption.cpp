// The decryption run of the helper.
#include "backup_tool/BackupDecryption.h"

#include "backup_tool/BackupCrypto.h"
#include "backup_tool/HelperFiles.h"
#include "backup_tool/KeyBag.h"
#include "backup_tool/MbdbManifest.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QtEndian>

#include <algorithm>

namespace {
// The manifest files copied beside the decrypted files, as the window expects.
const char* const kManifestFiles[] = {"Info.plist", "Manifest.plist", "Manifest.mbdb",
                                      "Status.plist"};
// Class (4 bytes) and a wrapped 32-byte key (40 bytes).
constexpr int kEncryptionKeyBytes = 44;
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

// The keybag bytes of Manifest.plist, or an empty array with `why` set.
QByteArray ReadBackupKeyBag(const QString& backupFolder, QString* why)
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
// and manifest copies, nothing else.
bool RemoveEarlierDecryption(const QString& outputFolder)
{
    QDir output(outputFolder);
    bool removedAll = true;
    for (const QString& name : output.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        bool ours = IsBackupFileName(name);
        for (const char* manifestFile : kManifestFiles)
            ours = ours || name == QLatin1String(manifestFile);
        if (ours && !output.remove(name))
            removedAll = false;
    }
    return removedAll;
}

enum class FileResult
{
    Whole,
    Damaged,
    Missing,
    Skipped, // not a regular file: never read
    WriteFailed
};

FileResult DecryptOneFile(const MbdbRecord& record, const QString& source, const QString& target,
                          const QHash<quint32, QByteArray>& classKeys)
{
    QFile input;
    QString why;
    FileRefusal refusal = FileRefusal::None;
    if (!OpenBackupFile(input, source, kAnyFileSize, &why, &refusal))
        return refusal == FileRefusal::Missing || refusal == FileRefusal::Unreadable
                   ? FileResult::Missing
                   : FileResult::Skipped;
    // The manifest's size is checked against what is stored before any
    // arithmetic: no more than the stored bytes is ever read or written.
    const qint64 storedSize = input.size();
    const bool sizeFits = record.size <= static_cast<quint64>(storedSize);
    const qint64 plainSize = sizeFits ? static_cast<qint64>(record.size) : storedSize;

    // A file without a key of its own was stored as it is.
    if (record.encryptionKey.isEmpty()) {
        const qint64 copied = CopyOwnerOnly(input, target, plainSize);
        if (copied < 0)
            return FileResult::WriteFailed;
        return copied == storedSize && sizeFits ? FileResult::Whole : FileResult::Damaged;
    }
    if (record.encryptionKey.size() < kEncryptionKeyBytes)
        return FileResult::Damaged;
    const quint32 protectionClass = qFromLittleEndian<quint32>(record.encryptionKey.constData());
    const QByteArray classKey = classKeys.value(protectionClass);
    const QByteArray fileKey = AesUnwrapKey(classKey, record.encryptionKey.mid(4, 40));
    if (fileKey.isEmpty())
        return FileResult::Damaged;

    QSaveFile output(target);
    if (!OpenOwnerOnly(output))
        return FileResult::WriteFailed;
    const FileDecryptResult result = DecryptBackupFile(input, output, fileKey, plainSize);
    if (!result.ok || !output.commit())
        return FileResult::WriteFailed;
    return result.lengthMatches && sizeFits ? FileResult::Whole : FileResult::Damaged;
}
} // namespace

DecryptionReport DecryptBackup(const QString& backupFolder, const QString& outputFolder,
                               const QByteArray& password)
{
    // Decrypting over the backup itself would destroy the user's only copy.
    if (QFileInfo(backupFolder).canonicalFilePath() == QFileInfo(outputFolder).canonicalFilePath())
        return Failure(QStringLiteral("The output folder is the backup folder."));

    QString why;
    const QByteArray keyBagBytes = ReadBackupKeyBag(backupFolder, &why);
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

    QByteArray manifestBytes;
    if (!ReadBackupFile(QDir(backupFolder).filePath(QStringLiteral("Manifest.mbdb")),
                        kMaxManifestMbdbBytes, &manifestBytes, &why))
        return Failure(QStringLiteral("Manifest.mbdb cannot be read: %1.").arg(why));
    const MbdbManifest manifest = ReadMbdbManifest(manifestBytes);
    manifestBytes.clear();

    if (!RemoveEarlierDecryption(outputFolder))
        return Failure(QStringLiteral("The files of an earlier decryption cannot be removed."));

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
        switch (DecryptOneFile(record, QDir(backupFolder).filePath(name),
                               QDir(outputFolder).filePath(name), classKeys)) {
        case FileResult::Whole:
            ++report.filesDecrypted;
            break;
        case FileResult::Damaged:
            ++report.filesDamaged;
            break;
        case FileResult::Missing:
            ++report.filesMissing;
            break;
        case FileResult::Skipped:
            ++report.filesSkipped;
            break;
        case FileResult::WriteFailed:
            return Failure(QStringLiteral("The decrypted file %1 cannot be written.").arg(name));
        }
    }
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

    if (!manifest.complete)
        return Failure(manifest.errorText);
    report.result = report.filesDamaged == 0 && report.filesMissing == 0 && report.filesSkipped == 0
                        ? DecryptionReport::Result::Decrypted
                        : DecryptionReport::Result::DecryptedInPart;
    return report;
}
