// Creating the folders and files of a save, and the block copy of one file.
// Everything a save creates is new and private to the user (folders 0700,
// files 0600 from the moment they exist), and nothing follows a symbolic link:
// a link planted where a save writes, or a link or device file among the
// sources, is refused, never followed.
#pragma once

#include <QString>

#include <functional>

// Size of one block of the copy: 1 MiB.
inline constexpr qint64 kCopyBlockBytes = 1024 * 1024;

// What creating a folder or a file came to.
struct CreateOutcome
{
    bool ok = false;
    // The name was taken already (by anything: file, folder, link).
    bool exists = false;
    // For the user: what went wrong, naming the path. Empty when ok.
    QString reason;
};

// Creates the folder `path` (its parent must exist) with mode 0700. With
// `mustBeNew` false an existing real folder of this user is accepted as it
// is; a link or anything else in its place is refused either way.
CreateOutcome MakeOwnerOnlyFolder(const QString& path, bool mustBeNew);

// Creates the new file `path` with mode 0600 and opens it for writing
// (O_EXCL|O_NOFOLLOW: an existing name, a link included, is refused).
// Returns the descriptor, or -1 with `outcome` saying why.
int CreateOwnerOnlyFile(const QString& path, CreateOutcome* outcome);

// Writes all of `size` bytes to `fd`, going on after short writes and
// interrupted calls. False on an error (errno is kept).
bool WriteFully(int fd, const char* data, qint64 size);

enum class CopyStatus
{
    Copied,
    Stopped,
    Failed
};

struct CopyResult
{
    CopyStatus status = CopyStatus::Failed;
    // Why the copy failed, for the user; empty otherwise.
    QString reason;
    // The destination name was taken already; nothing was written.
    bool destinationExisted = false;
    qint64 bytesCopied = 0;
};

// What the copy reports while it runs. Every hook may be empty.
struct CopyHooks
{
    // Called before every full 1 MiB block (not before the last, shorter
    // one): where the caller lets pending events run.
    std::function<void()> beforeFullBlock;
    // Called after each block with the whole per cent copied so far.
    std::function<void(int percent)> progress;
    // Tested before the first block and after every full block.
    std::function<bool()> stopRequested;
};

// Copies the regular file `source` into the new file `destination` (created
// 0600, never replacing anything) in blocks of 1 MiB. The source is opened
// first, so a missing, linked or non-regular source leaves no file behind.
// A failed or stopped copy removes what it wrote: only complete copies stay.
CopyResult BlockCopyFile(const QString& source, const QString& destination,
                         const CopyHooks& hooks = {});

// The folder that holds `path`, without a final "/" ("/" for a top-level name).
QString ParentFolderOf(const QString& path);

// The file behind `path` on disk. The scan names backup files by their
// upper-case digest; a backup may store them in lower case or in a
// two-character sub-folder, which FindBackupFile resolves. `path` itself when
// it exists (or is empty) or no such backup file is found.
QString ResolveBackupSource(const QString& path);
