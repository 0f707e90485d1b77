// File helpers of the updater: removing and copying folder trees without
// following links.
#pragma once

#include <QString>

// Removes a file, link or folder tree; links are removed, never followed.
// True when nothing is left at `path`.
bool RemovePath(const QString& path);

// Copies the folder tree `source` to `destination` (which must not exist),
// keeping permission bits. Only folders and regular files are copied; any
// other entry (link, device, pipe) fails the copy. Empty on success.
QString CopyFolderTree(const QString& source, const QString& destination);
