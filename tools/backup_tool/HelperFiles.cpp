// The helper's file handling.
#include "backup_tool/HelperFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qsizetype kMaxSecretBytes = 64 * 1024;
}

bool WriteFileWhole(const QString& folder, const QString& name, const QByteArray& contents)
{
    // The temporary file sits in the target's own folder because a rename cannot cross file
    // systems. Until auto-removal is switched off below, each failing return deletes it.
    QTemporaryFile temporary(QDir(folder).filePath(QStringLiteral(".kestrune-answer-XXXXXX")));
    if (!temporary.open())
        return false;
    // flush hands Qt's buffer to the system and fsync sends it to the disk. Both come before the
    // rename, or a crash could leave the final name on a file whose data was never stored.
    if (temporary.write(contents) != contents.size() || !temporary.flush() ||
        ::fsync(temporary.handle()) != 0)
        return false;
    const QByteArray target = QFile::encodeName(QDir(folder).filePath(name));
    // std::rename replaces an existing target, whereas QFile::rename refuses to.
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), target.constData()) != 0)
        return false;
    temporary.setAutoRemove(false);
    return true;
}

bool OpenOwnerOnly(QSaveFile& output)
{
    // QSaveFile creates a new file with 0666 less the umask and gives a
    // replacement the mode of the file it replaces: set the mode on the open
    // temporary file, before a byte is written.
    if (!output.open(QIODevice::WriteOnly))
        return false;
    if (::fchmod(output.handle(), 0600) != 0) {
        // After this a commit cannot succeed, so the file being replaced stays as it was.
        output.cancelWriting();
        return false;
    }
    return true;
}

// Copying starts at the input's current position. A return before commit destroys the QSaveFile,
// which discards its temporary file.
qint64 CopyOwnerOnly(QFile& input, const QString& target, qint64 maxBytes)
{
    QSaveFile output(target);
    if (!OpenOwnerOnly(output))
        return -1;
    qint64 copied = 0;
    while (copied < maxBytes) {
        // With maxBytes 2,500,000 the reads ask for 1,048,576, 1,048,576 and 402,848 bytes.
        const QByteArray block = input.read(std::min<qint64>(1 << 20, maxBytes - copied));
        // The end of the input and a read error both stop here, and what was copied is still
        // committed. Callers detect a short copy by comparing the returned count with the size
        // they expected.
        if (block.isEmpty())
            break;
        if (output.write(block) != block.size())
            return -1;
        copied += block.size();
    }
    return output.commit() ? copied : -1;
}

bool WriteAnswerFile(const QString& folder, const QString& name, const QStringList& lines)
{
    QByteArray contents;
    for (const QString& line : lines)
        contents += line.toUtf8() + '\n';
    return WriteFileWhole(folder, name, contents);
}

bool RemoveAnswerFile(const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    struct stat status;
    // lstat looks at a link itself, so a dangling link counts as existing and is removed. Only
    // ENOENT means there is nothing to remove; another error, such as a denied search, returns
    // false.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT;
    return QFile::remove(path);
}

// `why` must not be null and is written only on refusal; `refusal`, when given, is set either way.
bool OpenBackupFile(QFile& file, const QString& path, qint64 maxSize, QString* why,
                    FileRefusal* refusal)
{
    FileRefusal reason = FileRefusal::None;
    const bool opened = OpenRegularFile(file, path, maxSize, LinkPolicy::Refuse, &reason);
    if (!opened)
        *why =
            reason == FileRefusal::TooLarge ? FileTooLargeText(maxSize) : FileRefusalText(reason);
    if (refusal)
        *refusal = reason;
    return opened;
}

bool ReadBackupFile(const QString& path, qint64 maxSize, QByteArray* contents, QString* why)
{
    QFile file;
    if (!OpenBackupFile(file, path, maxSize, why))
        return false;
    // The size was checked on the open file; a file that grows meanwhile is
    // still read no further than the limit.
    contents->clear();
    contents->reserve(file.size());
    // One byte beyond the limit is asked for, to tell a full file from one too large: with maxSize
    // 10, a file of 10 bytes ends on an empty read, while an 11th byte ends the loop and is
    // refused below.
    while (contents->size() <= maxSize) {
        const QByteArray block = file.read(qMin<qint64>(1 << 20, maxSize + 1 - contents->size()));
        if (block.isEmpty())
            break;
        contents->append(block);
    }
    // An empty block can mean the end or a failed read; only the file's error state tells them
    // apart.
    if (file.error() != QFileDevice::NoError) {
        *why = FileRefusalText(FileRefusal::Unreadable);
        return false;
    }
    if (contents->size() > maxSize) {
        *why = FileTooLargeText(maxSize);
        return false;
    }
    return true;
}

QByteArray ReadSecretFromInput(std::FILE* input)
{
    QByteArray secret;
    char buffer[4096];
    size_t count = 0;
    while (secret.size() < kMaxSecretBytes &&
           (count = std::fread(buffer, 1, sizeof buffer, input)) > 0)
        secret.append(buffer, static_cast<qsizetype>(count));
    std::memset(buffer, 0, sizeof buffer);
    secret.truncate(kMaxSecretBytes);
    // Just one line feed goes, so a secret that itself ends in one survives: "abc\n\n" gives
    // "abc\n".
    if (secret.endsWith('\n'))
        secret.chop(1);
    return secret;
}
