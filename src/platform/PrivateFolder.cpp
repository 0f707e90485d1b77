// Checking a folder's kind and owner with lstat, creating missing levels owner-only.
#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace {
void createMissingLevels(const QString& folder)
{
    QStringList missing;
    for (QString level = folder; level.size() > 1; level = QFileInfo(level).path()) {
        struct stat status
        {
        };
        if (lstat(QFile::encodeName(level).constData(), &status) == 0)
            break;
        missing.prepend(level);
    }
    for (const QString& level : missing)
        mkdir(QFile::encodeName(level).constData(), 0700);
}

// The check of CheckOwnedFolder on the cleaned absolute `path`; `status` holds
// what lstat said about it when the check passes.
QString checkFolder(const QString& path, struct stat& status)
{
    if (lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("\"%1\" does not exist or cannot be examined.").arg(path);
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("\"%1\" is a symbolic link, not a folder.").arg(path);
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("\"%1\" is not a folder.").arg(path);
    if (status.st_uid != geteuid())
        return QStringLiteral("\"%1\" belongs to another user.").arg(path);
    return {};
}

// The folder without a trailing "/" (so that a symbolic link is seen as a
// link), or an empty text for a path that is not absolute.
QString cleanAbsolutePath(const QString& folder)
{
    const QString path = QDir::cleanPath(folder);
    return path.isEmpty() || QDir::isRelativePath(path) ? QString() : path;
}

QString notAbsolute(const QString& folder)
{
    return QStringLiteral("\"%1\" is not an absolute folder path.").arg(folder);
}

QString ensureFolder(const QString& folder, bool makePrivate)
{
    const QString path = cleanAbsolutePath(folder);
    if (path.isEmpty())
        return notAbsolute(folder);
    createMissingLevels(path);
    struct stat status
    {
    };
    const QString problem = checkFolder(path, status);
    if (!problem.isEmpty())
        return problem;
    if (makePrivate && (status.st_mode & 07777) != 0700 &&
        chmod(QFile::encodeName(path).constData(), 0700) != 0)
        return QStringLiteral("\"%1\" could not be made private to its owner.").arg(path);
    return {};
}
} // namespace

QString CheckOwnedFolder(const QString& folder)
{
    const QString path = cleanAbsolutePath(folder);
    if (path.isEmpty())
        return notAbsolute(folder);
    struct stat status
    {
    };
    return checkFolder(path, status);
}

QString EnsureOwnedFolder(const QString& folder)
{
    return ensureFolder(folder, false);
}

QString EnsurePrivateFolder(const QString& folder)
{
    return ensureFolder(folder, true);
}
