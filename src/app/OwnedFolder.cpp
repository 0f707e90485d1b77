// Checking a folder's kind and owner with lstat, so a planted link or a folder
// of another user in a shared place such as /var/tmp is never used.
#include "app/OwnedFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Builds the missing levels of an absolute path, then judges the last level by a fresh lstat. The
// results of mkdir are not looked at: a level that could not be made shows up in that lstat.
void createMissingLevels(const QString& folder)
{
    QStringList missing;
    // Climbs until a level exists; "/" has length 1 and ends the loop.
    for (QString level = folder; level.size() > 1; level = QFileInfo(level).path()) {
        struct stat status
        {
        };
        if (lstat(QFile::encodeName(level).constData(), &status) == 0)
            break;
        // Parents must come first in the list, since mkdir makes one level at a time.
        missing.prepend(level);
    }
    for (const QString& level : missing)
        mkdir(QFile::encodeName(level).constData(), 0700);
}
} // namespace

QString EnsureOwnedFolder(const QString& folder)
{
    // This also drops a trailing slash, with which lstat would follow a link instead of reporting
    // it.
    const QString path = QDir::cleanPath(folder);
    if (path.isEmpty() || QDir::isRelativePath(path))
        return QStringLiteral("\"%1\" is not an absolute folder path.").arg(folder);
    createMissingLevels(path);

    const QByteArray encoded = QFile::encodeName(path);
    struct stat status
    {
    };
    if (lstat(encoded.constData(), &status) != 0)
        return QStringLiteral("\"%1\" could not be created.").arg(path);
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("\"%1\" is a symbolic link, not a folder.").arg(path);
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("\"%1\" is not a folder.").arg(path);
    if (status.st_uid != geteuid())
        return QStringLiteral("\"%1\" belongs to another user.").arg(path);
    // Mode 0755 leaves 0055 under the mask, so chmod runs; 0700 leaves 0.
    if ((status.st_mode & 0077) != 0 && chmod(encoded.constData(), 0700) != 0)
        return QStringLiteral("\"%1\" could not be made private to its owner.").arg(path);
    return {};
}
