// File helpers of the updater: its owner-only work folder, removing and
// copying folder trees without following links.
#pragma once

#include <QString>

// Creates `path` (and missing parents) owner-only, or checks an existing one:
// it must be a real folder, not a link, owned by the running user; its mode
// is set to 0700. Empty on success, else the reason.
QString PreparePrivateFolder(const QString& path);

// Removes a file, link or folder tree; links are removed, never followed.
// True when nothing is left at `path`.
bool RemovePath(const QString& path);

// Copies the folder tree `source` to `destination` (which must not exist),
// keeping permission bits. Only folders and regular files are copied; any
// other entry (link, device, pipe) fails the copy. Empty on success.
QString CopyFolderTree(const QString& source, const QString& destination);
