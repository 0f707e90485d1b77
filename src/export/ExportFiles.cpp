// Owner-only creation of the save's folders and files, and the block copy.
#include "export/ExportFiles.h"

#include "dbreader/BackupFileName.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Creates private folders and files and copies one file in blocks, turning each errno into a
// sentence for the user. BlockCopyFile joins the parts: openSource checks the source,
// CreateOwnerOnlyFile makes the destination, then readFully and WriteFully take turns on one
// buffer. Descriptor owns both file descriptors, so an early return closes them. Once the
// destination exists, a copy that fails or is stopped must also unlink it. Since later calls may
// overwrite errno, it has to be read before any cleanup.
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString describe(const QString& what, const QString& path, int error)
{
    // The three texts go in with a single arg call, so a "%1" or "%2" inside a path is kept as it
    // is and not taken for a place to fill.
    return QStringLiteral("%1 \"%2\": %3.").arg(what, path, systemError(error));
}

CreateOutcome failure(const QString& reason, bool exists = false)
{
    CreateOutcome outcome;
    outcome.exists = exists;
    outcome.reason = reason;
    return outcome;
}

// Closes a descriptor when it goes out of scope.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        // closeChecked sets fd to -1, so the destructor does not close the same number twice; by
        // then it could belong to another open file.
        if (fd >= 0)
            ::close(fd);
    }
    // Closes now and tells whether the close reported an error (a write
    // error can first show here, on some file systems).
    bool closeChecked()
    {
        const int closing = fd;
        fd = -1;
        return ::close(closing) == 0;
    }
};

// Reads up to `size` bytes, going on after short reads; returns the count
// read (less only at the end of the file) or -1 on an error.
qint64 readFully(int fd, char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, data + done, static_cast<size_t>(size - done));
        // EINTR means that a signal came before any byte was read, so the same read is simply
        // tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

CopyResult copyFailure(const QString& reason)
{
    CopyResult result;
    result.status = CopyStatus::Failed;
    result.reason = reason;
    return result;
}

// Opens the copy's source: a regular file reached without a link.
int openSource(const QString& source, qint64* size, QString* reason)
{
    const QByteArray path = QFile::encodeName(source);
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // With O_NOFOLLOW, a link as the last component makes open fail with ELOOP, which gets its
        // own message in place of the system's text.
        const int error = errno;
        *reason = error == ELOOP
                      ? QStringLiteral("The source \"%1\" is a symbolic link.").arg(source)
                      : describe(QStringLiteral("The source could not be opened:"), source, error);
        return -1;
    }
    struct stat status
    {
    };
    // The check runs on the open descriptor and not on the path, so the file examined is the very
    // one that will be read, even if the name is replaced meanwhile.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        *reason = S_ISDIR(status.st_mode)
                      ? QStringLiteral("The source \"%1\" is a folder, not a file.").arg(source)
                      : QStringLiteral("The source \"%1\" is not a regular file.").arg(source);
        ::close(fd);
        return -1;
    }
    // Reads from here on should block as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    *size = status.st_size;
    return fd;
}
} // namespace

QString ParentFolderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // "/a/b" gives "/a". For "/a" the slash is at 0, and cutting there would leave an empty text,
    // hence the "/".
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

CreateOutcome MakeOwnerOnlyFolder(const QString& path, bool mustBeNew)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (::mkdir(encoded.constData(), 0700) == 0) {
        // The umask may have taken bits away; it cannot add any.
        if (::chmod(encoded.constData(), 0700) != 0)
            return failure(
                describe(QStringLiteral("Could not make private the folder"), path, errno));
        CreateOutcome outcome;
        outcome.ok = true;
        return outcome;
    }
    // Only EEXIST leads on to the checks of what is already there; any other error means that no
    // folder can be used.
    const int error = errno;
    if (error != EEXIST)
        return failure(describe(QStringLiteral("Could not create the folder"), path, error));
    if (mustBeNew)
        return failure(QStringLiteral("\"%1\" exists already.").arg(path), true);
    struct stat status
    {
    };
    // lstat describes a link itself, where stat would describe its target and let a link to a
    // folder pass as a folder.
    if (::lstat(encoded.constData(), &status) != 0)
        return failure(describe(QStringLiteral("Could not examine"), path, errno), true);
    if (S_ISLNK(status.st_mode))
        return failure(QStringLiteral("\"%1\" is a symbolic link, not a folder.").arg(path), true);
    if (!S_ISDIR(status.st_mode))
        return failure(QStringLiteral("\"%1\" exists and is not a folder.").arg(path), true);
    // The owner of a folder can rename or delete what is inside it, so only a folder of the
    // effective user is accepted. Its mode is left unchanged.
    if (status.st_uid != ::geteuid())
        return failure(QStringLiteral("\"%1\" belongs to another user.").arg(path), true);
    CreateOutcome outcome;
    outcome.ok = true;
    outcome.exists = true;
    return outcome;
}

int CreateOwnerOnlyFile(const QString& path, CreateOutcome* outcome)
{
    const QByteArray encoded = QFile::encodeName(path);
    const int fd =
        ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Kept in a variable because it serves twice: for the text of the reason and to tell a
        // taken name (EEXIST) from other failures.
        const int error = errno;
        if (outcome)
            *outcome = failure(describe(QStringLiteral("Could not create the file"), path, error),
                               error == EEXIST);
        return -1;
    }
    ::fchmod(fd, 0600);
    if (outcome) {
        *outcome = CreateOutcome();
        outcome->ok = true;
    }
    return fd;
}

bool WriteFully(int fd, const char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t written = ::write(fd, data + done, static_cast<size_t>(size - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that returns 0 sets no errno. EIO gives the caller an error to report, and
            // returning here keeps the loop from spinning without progress.
            if (written == 0)
                errno = EIO;
            return false;
        }
        done += written;
    }
    return true;
}

CopyResult BlockCopyFile(const QString& source, const QString& destination, const CopyHooks& hooks)
{
    QString reason;
    qint64 size = 0;
    Descriptor input;
    input.fd = openSource(source, &size, &reason);
    if (input.fd < 0)
        return copyFailure(reason);

    CreateOutcome created;
    Descriptor output;
    output.fd = CreateOwnerOnlyFile(destination, &created);
    if (output.fd < 0) {
        CopyResult result = copyFailure(created.reason);
        result.destinationExisted = created.exists;
        return result;
    }
    const QByteArray encodedDestination = QFile::encodeName(destination);
    // The result is passed in ready-made, so a reason built from errno is complete before close
    // and unlink can change errno. Closing through closeChecked also leaves nothing for the
    // destructor to close.
    auto discard = [&](CopyResult result) {
        output.closeChecked();
        ::unlink(encodedDestination.constData());
        return result;
    };

    const auto stopRequested = [&] { return hooks.stopRequested && hooks.stopRequested(); };
    CopyResult result;
    result.status = CopyStatus::Copied;
    if (stopRequested()) {
        result.status = CopyStatus::Stopped;
        return discard(result);
    }
    // An empty source skips the loop: the new file stays empty, progress is not called and the
    // status remains Copied.
    if (size > 0) {
        std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyBlockBytes]);
        if (!buffer)
            return discard(
                copyFailure(QStringLiteral("No memory for copying \"%1\".").arg(source)));
        // The size measured at opening decides how much is copied. Bytes appended later are left
        // out, and a source that shrinks ends in the "ended after" failure.
        qint64 remaining = size;
        while (remaining > 0) {
            // The comparison is strict, so the final block does not count as full even when it is
            // exactly 1 MiB. A file of 2 MiB has one full block and a last one; a file of 2.5 MiB
            // has two full blocks and a last one of 0.5 MiB.
            const bool fullBlock = remaining > kCopyBlockBytes;
            if (fullBlock && hooks.beforeFullBlock)
                hooks.beforeFullBlock();
            const qint64 blockBytes = fullBlock ? kCopyBlockBytes : remaining;
            const qint64 got = readFully(input.fd, buffer.get(), blockBytes);
            if (got < 0)
                return discard(
                    copyFailure(describe(QStringLiteral("Could not read"), source, errno)));
            if (got < blockBytes)
                return discard(copyFailure(QStringLiteral("\"%1\" ended after %2 of its %3 bytes.")
                                               .arg(source)
                                               .arg(result.bytesCopied + got)
                                               .arg(size)));
            if (!WriteFully(output.fd, buffer.get(), got))
                return discard(
                    copyFailure(describe(QStringLiteral("Could not write"), destination, errno)));
            remaining -= got;
            result.bytesCopied += got;
            // For 2.5 MiB the calls report 40, 80 and 100. The size cannot be 0 here, so the
            // division is defined.
            if (hooks.progress)
                hooks.progress(static_cast<int>(result.bytesCopied * 100 / size));
            // No stop is tested after the last block: all bytes are written by then, and the
            // finished copy is kept.
            if (fullBlock && stopRequested()) {
                result.status = CopyStatus::Stopped;
                return discard(result);
            }
        }
    }
    if (!output.closeChecked()) {
        // unlink may change errno, so the error of the close is saved first.
        const int error = errno;
        ::unlink(encodedDestination.constData());
        return copyFailure(
            describe(QStringLiteral("Could not finish writing"), destination, error));
    }
    return result;
}

QString ResolveBackupSource(const QString& path)
{
    struct stat status
    {
    };
    // A link counts as existing too and is returned unchanged, which leaves it to openSource to
    // refuse it.
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) == 0)
        return path;
    const QString found = FindBackupFile(ParentFolderOf(path), path.section(QLatin1Char('/'), -1));
    return found.isEmpty() ? path : found;
}
