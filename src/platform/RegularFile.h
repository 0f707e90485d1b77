// Opening a file that comes from outside (a backup, a download) so that
// nothing in it can block or run on without end.
//
// A backup is outside input: where a data file should be there may be a named
// pipe (an open for reading waits for a writer that never comes), a device
// (a read never ends) or a symbolic link to either. Every such file is opened
// here without blocking and kept only when the opened file is a regular file,
// checked on the open descriptor, so nothing can be swapped in between the
// check and the read.
#pragma once

#include <QFile>
#include <QString>

// Why a file was not opened.
enum class FileRefusal
{
    None,       // opened
    Missing,    // no such file
    NotRegular, // a folder, pipe, device or socket
    Link,       // a symbolic link where links are refused
    TooLarge,   // larger than the limit of its kind
    Unreadable, // any other failure (permissions, I/O)
};

enum class LinkPolicy
{
    Follow, // a link to a regular file is read as that file
    Refuse, // a symbolic link is never followed (O_NOFOLLOW)
};

// No limit on the file's size.
inline constexpr qint64 kAnyFileSize = -1;

// Opens `path` read-only into `file` when it is a regular file of at most
// `maxSize` bytes (kAnyFileSize: any size). False, with `file` closed and the
// reason in `refusal` (when given), for anything else.
bool OpenRegularFile(QFile& file, const QString& path, qint64 maxSize, LinkPolicy links,
                     FileRefusal* refusal = nullptr);

// Opens `relativePath` ("/"-separated) below `folder` as OpenRegularFile does
// with LinkPolicy::Refuse, and never through a link on the way either: each
// folder of the path is opened in turn from the one before it, never
// following a link, so nothing swapped in meanwhile leads elsewhere. `folder`
// itself is taken as given. A link on the way is refused as Link; a path with
// a "." or ".." part, or none, as Missing.
bool OpenRegularFileBelow(QFile& file, const QString& folder, const QString& relativePath,
                          qint64 maxSize, FileRefusal* refusal = nullptr);

// A short sentence for a refusal, such as "it is not a regular file".
QString FileRefusalText(FileRefusal refusal);

// The sentence for a file over a limit: "it is larger than 64 MiB".
QString FileTooLargeText(qint64 maxSize);
