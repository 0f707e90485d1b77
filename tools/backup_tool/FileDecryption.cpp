// Decrypting one stored file of an encrypted backup.
#include "backup_tool/FileDecryption.h"

#include "backup_tool/BackupCrypto.h"
#include "backup_tool/BackupDecryption.h"
#include "backup_tool/HelperFiles.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace {
// Class (4 bytes) and a wrapped 32-byte key (40 bytes).
constexpr int kEncryptionKeyBytes = 44;
} // namespace

FileResult DecryptOneFile(const QByteArray& encryptionKey, quint64 size, const QString& source,
                          const QString& target, const QHash<quint32, QByteArray>& classKeys)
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
    const bool sizeFits = size <= static_cast<quint64>(storedSize);
    const qint64 plainSize = sizeFits ? static_cast<qint64>(size) : storedSize;

    // A file without a key of its own was stored as it is.
    if (encryptionKey.isEmpty()) {
        const qint64 copied = CopyOwnerOnly(input, target, plainSize);
        if (copied < 0)
            return FileResult::WriteFailed;
        return copied == storedSize && sizeFits ? FileResult::Whole : FileResult::Damaged;
    }
    if (encryptionKey.size() < kEncryptionKeyBytes)
        return FileResult::Damaged;
    const quint32 protectionClass = qFromLittleEndian<quint32>(encryptionKey.constData());
    const QByteArray classKey = classKeys.value(protectionClass);
    const QByteArray fileKey = AesUnwrapKey(classKey, encryptionKey.mid(4, 40));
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

bool CountFileResult(FileResult result, const QString& name, DecryptionReport* report)
{
    switch (result) {
    case FileResult::Whole:
        ++report->filesDecrypted;
        break;
    case FileResult::Damaged:
        ++report->filesDamaged;
        if (report->damagedFileNames.size() < kMaxNamedDamagedFiles)
            report->damagedFileNames.append(name);
        break;
    case FileResult::Missing:
        ++report->filesMissing;
        break;
    case FileResult::Skipped:
        ++report->filesSkipped;
        break;
    case FileResult::WriteFailed:
        return false;
    }
    return true;
}
