// File helpers of the updater.
#include "app/UpdateFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

// Removes and copies folder trees for the installer, treating a link as an entry of its own and
// not as its target. RemovePath() deletes links, while CopyFolderTree() fails on them. A failed
// copy stops at once and leaves the partial tree for the caller to remove.
bool RemovePath(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for one whose target is gone; without the link test such
    // a link would count as already removed.
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return QFile::remove(path);
    if (!info.exists())
        return true;
    // QDir::removeRecursively deletes links without following them.
    return QDir(path).removeRecursively();
}

QString CopyFolderTree(const QString& source, const QString& destination)
{
    const QFileInfo sourceInfo(source);
    if (sourceInfo.isSymLink() || !sourceInfo.isDir())
        return QStringLiteral("%1 is not a folder").arg(source);
    if (QFileInfo::exists(destination) || !QDir().mkpath(destination))
        return QStringLiteral("cannot create %1").arg(destination);
    QFile::setPermissions(destination, sourceInfo.permissions());

    // Hidden and System make dot files, pipes and broken links show up, so they are copied or
    // refused below and not silently skipped.
    QDirIterator entries(source,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    const QDir sourceDir(source);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo entry = entries.fileInfo();
        const QString target =
            destination + QLatin1Char('/') + sourceDir.relativeFilePath(entry.filePath());
        // Tested before the other kinds, because isDir() and isFile() answer for the target of a
        // link.
        if (entry.isSymLink())
            return QStringLiteral("%1 is a link").arg(entry.filePath());
        if (entry.isDir()) {
            if (!QDir().mkpath(target))
                return QStringLiteral("cannot create %1").arg(target);
            QFile::setPermissions(target, entry.permissions());
        } else if (entry.isFile()) {
            if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(entry.filePath(), target))
                return QStringLiteral("cannot copy %1").arg(entry.filePath());
        } else {
            return QStringLiteral("%1 is not a regular file").arg(entry.filePath());
        }
    }
    return QString();
}
