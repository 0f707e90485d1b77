// Small file helpers of the save tests.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

// The permission bits of `path` itself (a link is not followed); -1 when absent.
inline int ModeOf(const QString& path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : -1;
}

inline bool ExistsAtAll(const QString& path)
{
    return ModeOf(path) != -1;
}

inline bool WriteTestFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray ReadTestFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every name in `folder`, hidden ones too, sorted.
inline QStringList EntriesOf(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

// Hex SHA-1 of the file at `path`; empty when it cannot be read.
inline QByteArray Sha1Of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    return hash.result().toHex();
}

// Every folder and file below `folder` with a mode other than 0700 / 0600.
inline QStringList WrongModesBelow(const QString& folder)
{
    QStringList wrong;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const int mode = ModeOf(path);
        const bool folderEntry = QFileInfo(path).isDir() && !QFileInfo(path).isSymLink();
        if (mode != (folderEntry ? 0700 : 0600))
            wrong.append(QStringLiteral("%1 %2").arg(path).arg(mode, 0, 8));
    }
    return wrong;
}
