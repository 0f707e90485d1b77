// Emptying and re-creating the scan's work folders, checked first so that a
// link or another user's folder is never emptied or written into.
#include "scan/ScanWorkFolders.h"

#include "platform/PrivateFolder.h"
#include "scan/FolderRemoval.h"

#include <QDir>

bool PrepareScanWorkFolder(const QString& root, const QString& name)
{
    // The root is only checked: creating it is the start-up's work.
    if (!CheckOwnedFolder(root).isEmpty())
        return false;
    const QString folder = QDir::cleanPath(root) + QLatin1Char('/') + name;
    if (!EnsurePrivateFolder(folder).isEmpty())
        return false;
    RemoveFolderRecursively(folder);
    return true;
}
