// The scan's own work folders ("ContactImg", "DeletedImg", "VideoFiles"
// under the work-folder root): emptied and made again at every scan start.
#pragma once

#include <QString>

// Empties root + name and creates it again, owner-only (0700), when root is
// a real folder (not a symbolic link) owned by the running user and root +
// name is missing or is such a folder as well. Anything else is refused and
// left untouched: false comes back and the scan writes nothing there.
bool PrepareScanWorkFolder(const QString& root, const QString& name);
