// Emptying a work folder: removes everything inside a folder and keeps the folder.
#pragma once

#include <QString>

// Removes every entry of `folder` (hidden entries too), depth first, and leaves
// the folder itself in place. Symbolic links are removed as links and never
// followed, so nothing outside the folder is touched. An empty or relative
// path, a path that is not a folder and a folder that is itself a symbolic link
// are left alone. What cannot be removed stays; nothing is reported.
void RemoveFolderRecursively(const QString& folder);
