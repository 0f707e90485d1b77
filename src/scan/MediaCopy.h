// Copying a media file out of a backup into a work folder, in blocks of 1 MiB
// with a stop test after each block.
#pragma once

#include <QString>

#include <functional>

enum class MediaCopyResult
{
    Copied,           // the whole file was copied
    TargetExisted,    // a file was already at the target; nothing was written
    SourceUnreadable, // the source is missing, unreadable or not a regular file
    TargetUnwritable, // the target could not be created or written
    Stopped,          // a stop request ended the copy; no part of it is left
};

// True for the results after which the target holds the whole file.
inline bool CopyIsComplete(MediaCopyResult result)
{
    return result == MediaCopyResult::Copied || result == MediaCopyResult::TargetExisted;
}

// Copies the whole of source to target (which must not exist yet: it is
// created new, so a link planted at the target is never followed). A source
// that is a symbolic link is refused. A copy that fails or is stopped
// (gStopRequested) is removed, so no partial file is left behind.
// blockCopied, when given, hears the byte count of each block as it is copied.
MediaCopyResult CopyMediaFile(const QString& source, const QString& target,
                              const std::function<void(qint64)>& blockCopied = {});
