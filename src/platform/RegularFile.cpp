// Non-blocking, regular-file-only opening of outside files.
#include "platform/RegularFile.h"

#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns the errno of a failed open into a refusal. ELOOP depends on the policy: with O_NOFOLLOW it
// reports the link itself, while with links followed it means a chain that could not be resolved,
// hence Unreadable.
FileRefusal RefusalOfOpenError(int error, LinkPolicy links)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileRefusal::Missing;
    case ELOOP:
        return links == LinkPolicy::Refuse ? FileRefusal::Link : FileRefusal::Unreadable;
    case ENXIO: // a socket, or a device with nothing behind it
    case EISDIR:
        return FileRefusal::NotRegular;
    default:
        return FileRefusal::Unreadable;
    }
}

// Returns false in every case, so a caller can close, report and leave in one statement. A
// descriptor passed here is closed and must not be used again; the default -1 means none is open
// yet.
bool Refuse(FileRefusal why, FileRefusal* refusal, int descriptor = -1)
{
    if (descriptor >= 0)
        ::close(descriptor);
    if (refusal)
        *refusal = why;
    return false;
}

// O_NONBLOCK: opening a named pipe returns at once instead of waiting for a
// writer; a regular file ignores the flag.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// Keeps the open `descriptor` in `file` when it is a regular file of at most
// maxSize bytes, checked on the descriptor itself; closes it otherwise.
bool KeepRegularFile(QFile& file, int descriptor, qint64 maxSize, FileRefusal* refusal)
{
    struct stat status;
    if (::fstat(descriptor, &status) != 0)
        return Refuse(FileRefusal::Unreadable, refusal, descriptor);
    // A folder gets this far, since opening one read-only succeeds; this test is what turns it
    // away.
    if (!S_ISREG(status.st_mode))
        return Refuse(FileRefusal::NotRegular, refusal, descriptor);
    // A negative limit skips the test. The limit itself is allowed: with 67108864, a file of that
    // many bytes passes and one byte more is TooLarge.
    if (maxSize >= 0 && status.st_size > maxSize)
        return Refuse(FileRefusal::TooLarge, refusal, descriptor);
    // Reads of a regular file never block; the flag is dropped all the same.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    // From a successful open on, `file` owns the descriptor and closes it; until then each failure
    // path has to.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return Refuse(FileRefusal::Unreadable, refusal, descriptor);
    if (refusal)
        *refusal = FileRefusal::None;
    return true;
}

} // namespace

bool OpenRegularFile(QFile& file, const QString& path, qint64 maxSize, LinkPolicy links,
                     FileRefusal* refusal)
{
    // QFile will not open while already open, and closing first also leaves `file` closed on every
    // refusal below.
    if (file.isOpen())
        file.close();
    if (path.isEmpty())
        return Refuse(FileRefusal::Missing, refusal);
    int flags = kReadFlags;
    // O_NOFOLLOW covers only the last part of the path; links among its parent folders are still
    // followed. OpenRegularFileBelow handles those.
    if (links == LinkPolicy::Refuse)
        flags |= O_NOFOLLOW;
    const int descriptor = ::open(QFile::encodeName(path).constData(), flags);
    if (descriptor < 0)
        return Refuse(RefusalOfOpenError(errno, links), refusal);
    return KeepRegularFile(file, descriptor, maxSize, refusal);
}

bool OpenRegularFileBelow(QFile& file, const QString& folder, const QString& relativePath,
                          qint64 maxSize, FileRefusal* refusal)
{
    if (file.isOpen())
        file.close();
    // Dropping empty parts turns "/a//b" into "a" and "b", so a leading slash cannot make the path
    // absolute and bypass `folder`.
    const QStringList parts = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // All parts are checked before anything is opened. A ".." is a real folder entry, not a link,
    // so O_NOFOLLOW would not stop it from climbing out.
    for (const QString& part : parts) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return Refuse(FileRefusal::Missing, refusal);
    }
    if (folder.isEmpty() || parts.isEmpty())
        return Refuse(FileRefusal::Missing, refusal);
    int current = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (current < 0)
        return Refuse(RefusalOfOpenError(errno, LinkPolicy::Follow), refusal);
    // Opens every part but the last: for "a/b/c" it steps through "a" and "b" and leaves "c" to
    // the open below. A single part skips the loop.
    for (qsizetype index = 0; index + 1 < parts.size(); ++index) {
        const int next = ::openat(current, QFile::encodeName(parts.at(index)).constData(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Saved first because close may overwrite errno. Closing the parent before testing `next`
        // means no path out of the loop leaks it.
        const int openError = errno;
        ::close(current);
        if (next < 0)
            return Refuse(RefusalOfOpenError(openError, LinkPolicy::Refuse), refusal);
        current = next;
    }
    // Opened without O_DIRECTORY but with O_NONBLOCK, so a pipe here returns at once and
    // KeepRegularFile can refuse it by type.
    const int descriptor =
        ::openat(current, QFile::encodeName(parts.last()).constData(), kReadFlags | O_NOFOLLOW);
    const int openError = errno;
    ::close(current);
    if (descriptor < 0)
        return Refuse(RefusalOfOpenError(openError, LinkPolicy::Refuse), refusal);
    return KeepRegularFile(file, descriptor, maxSize, refusal);
}

QString FileRefusalText(FileRefusal refusal)
{
    // Unreadable leaves the switch for the final sentence, which also serves a value outside the
    // enumeration.
    switch (refusal) {
    case FileRefusal::None:
        return QString();
    case FileRefusal::Missing:
        return QStringLiteral("it is missing");
    case FileRefusal::NotRegular:
        return QStringLiteral("it is not a regular file");
    case FileRefusal::Link:
        return QStringLiteral("it is a symbolic link");
    case FileRefusal::TooLarge:
        return QStringLiteral("it is larger than any device writes");
    case FileRefusal::Unreadable:
        break;
    }
    return QStringLiteral("it cannot be read");
}

QString FileTooLargeText(qint64 maxSize)
{
    // Whole-number division rounds down: 67108864 reads as 64 MiB, but 1572864 as 1 MiB, so the
    // text is exact only for limits in whole MiB.
    return QStringLiteral("it is larger than %1 MiB").arg(maxSize / (1024 * 1024));
}
