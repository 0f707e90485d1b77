// Emptying and re-creating the scan's work folders, checked with lstat so that
// a link or another user's folder is never emptied or written into.
#include "scan/ScanWorkFolders.h"

#include "scan/FolderRemoval.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// 1: a real folder of the running user; 0: nothing there; -1: anything else.
int FolderState(const QString& path)
{
    struct stat status
    {
    };
    if (lstat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT ? 0 : -1;
    return S_ISDIR(status.st_mode) && status.st_uid == geteuid() ? 1 : -1;
}
} // namespace

bool PrepareScanWorkFolder(const QString& root, const QString& name)
{
    const QString rootPath = QDir::cleanPath(root);
    if (rootPath.isEmpty() || QDir::isRelativePath(rootPath) || FolderState(rootPath) != 1)
        return false;
    const QString folder = rootPath + QLatin1Char('/') + name;
    switch (FolderState(folder)) {
    case 1:
        RemoveFolderRecursively(folder);
        return chmod(QFile::encodeName(folder).constData(), 0700) == 0;
    case 0:
        return mkdir(QFile::encodeName(folder).constData(), 0700) == 0;
    default:
        return false;
    }
}
