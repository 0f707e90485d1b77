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

// The check of CheckOwnedFolder on the cleaned absolute `path` for the user
// `ownerId`; `status` holds what lstat said about it when the check passes.
QString checkFolder(const QString& path, struct stat& status, uid_t ownerId)
{
    if (lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("\"%1\" does not exist or cannot be examined.").arg(path);
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("\"%1\" is a symbolic link, not a folder.").arg(path);
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("\"%1\" is not a folder.").arg(path);
    if (status.st_uid != ownerId)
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
    const QString problem = checkFolder(path, status, geteuid());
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
    return CheckFolderOwnedBy(folder, geteuid());
}

QString CheckFolderOwnedBy(const QString& folder, uint ownerId)
{
    const QString path = cleanAbsolutePath(folder);
    if (path.isEmpty())
        return notAbsolute(folder);
    struct stat status
    {
    };
    return checkFolder(path, status, uid_t(ownerId));
}

QString SharedPlaceFolder(const QString& sharedParent, const QString& name, uint userId,
                          const QString& fallback)
{
    const QString parent = cleanAbsolutePath(sharedParent);
    if (parent.isEmpty())
        return fallback;
    const QString plain = parent + QLatin1Char('/') + name;
    if (CheckFolderOwnedBy(plain, userId).isEmpty())
        return plain;
    const QString perUser = plain + QLatin1Char('-') + QString::number(userId);
    struct stat status
    {
    };
    if (lstat(QFile::encodeName(perUser).constData(), &status) != 0) {
        // Missing: usable when it can be created in the shared folder.
        const bool parentUsable = QFileInfo(parent).isDir() &&
                                  access(QFile::encodeName(parent).constData(), W_OK | X_OK) == 0;
        return parentUsable ? perUser : fallback;
    }
    return CheckFolderOwnedBy(perUser, userId).isEmpty() ? perUser : fallback;
}

QString EnsureOwnedFolder(const QString& folder)
{
    return ensureFolder(folder, false);
}

QString EnsurePrivateFolder(const QString& folder)
{
    return ensureFolder(folder, true);
}
