// Emptying a work folder in-process, without following symbolic links.
#include "scan/FolderRemoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Empties a folder already known to be a real folder (not a link).
void removeEntriesOf(const QString& folder)
{
    // QDir::System lists sockets, pipes and broken links, which would otherwise
    // stay behind and keep their parent folder from being removed.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        const QString path = entry.absoluteFilePath();
        if (entry.isSymLink() || !entry.isDir()) {
            // unlink: removes a link itself, never what it points to.
            QFile::remove(path);
            continue;
        }
        removeEntriesOf(path);
        QDir().rmdir(path);
    }
}

} // namespace

void RemoveFolderRecursively(const QString& folder)
{
    // An empty path would name the current folder: never empty that by accident.
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return;
    // Without its trailing slash, so that a link named as the folder is seen as a
    // link and not resolved by the file system.
    const QFileInfo info(QDir::cleanPath(folder));
    if (info.isSymLink() || !info.isDir())
        return;
    removeEntriesOf(info.absoluteFilePath());
}
