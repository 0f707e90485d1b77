// Decrypting one stored file of an encrypted backup.
#include "backup_tool/FileDecryption.h"

#include "backup_tool/BackupCrypto.h"
#include "backup_tool/BackupDecryption.h"
#include "backup_tool/HelperFiles.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <unistd.h>

namespace {
// Class (4 bytes) and a wrapped 32-byte key (40 bytes).
constexpr int kEncryptionKeyBytes = 44;

// How many bytes of an open stored file hold data: all of them, or those
// before its first hole. A hole is a range the file system never stored (it
// reads as zeros); a backup writes every byte of the files it keeps, and an
// encrypted file never holds a block of zeros, so a ciphertext ends where a
// hole begins: a sparse file of gigabytes holds no more than its first bytes.
qint64 StoredDataLength(QFile& file)
{
    const qint64 size = file.size();
    const off_t hole = ::lseek(file.handle(), 0, SEEK_HOLE);
    // Nothing has been read yet, so the file's reading position goes back to 0.
    ::lseek(file.handle(), 0, SEEK_SET);
    return hole >= 0 && hole < size ? qint64(hole) : size;
}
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
    // arithmetic: no more than the stored bytes is ever read or written, and
    // a file that claims more than it stores is damaged. A file stored as it
    // is may be sparse where it holds zeros (a copy of the backup can make it
    // so), so its holes end nothing unless it is damaged anyway.
    const qint64 storedSize = !encryptionKey.isEmpty() || size > static_cast<quint64>(input.size())
                                  ? StoredDataLength(input)
                                  : input.size();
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
