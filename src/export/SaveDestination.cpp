// The save's destination folders.
#include "export/SaveDestination.h"

#include "export/ExportFiles.h"
#include "export/ExportNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace {
constexpr int kMaxDatedFolderNumber = 1000;
}

// The first line that sets XDG_DESKTOP_DIR decides: its folder is returned if it passes the test
// below, otherwise the fallback is, and later lines are not read.
QString DesktopFolderOf(const QString& homeFolder)
{
    const QString fallback = homeFolder + QStringLiteral("/Desktop");
    QFile userDirs(homeFolder + QStringLiteral("/.config/user-dirs.dirs"));
    if (!userDirs.open(QIODevice::ReadOnly | QIODevice::Text))
        return fallback;
    // The pattern is anchored at the line start, so a line commented out with "#" does not match.
    // The value must stand in double quotes.
    static const QRegularExpression line(QStringLiteral("^\\s*XDG_DESKTOP_DIR=\"([^\"]*)\""));
    while (!userDirs.atEnd()) {
        const QString text = QString::fromUtf8(userDirs.readLine());
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch())
            continue;
        QString folder = match.captured(1);
        // "$HOME" is expanded before the path is cleaned, so that ".." parts and a final "/" are
        // resolved on the full path. With the home "/home/u", "$HOME/" becomes "/home/u", which
        // lacks the "/" the prefix test wants and so gives the fallback.
        folder.replace(QLatin1String("$HOME"), homeFolder);
        folder = QDir::cleanPath(folder);
        // The file belongs to the user; a desktop outside the home, or the
        // home itself (the way to switch the desktop off), is not used.
        if (folder.startsWith(homeFolder + QLatin1Char('/')) &&
            !folder.contains(QLatin1String("/../")))
            return folder;
        return fallback;
    }
    return fallback;
}

QString DatedFolderName(const QDateTime& when)
{
    // "hh" without an AM/PM part counts 24 hours, so two in the afternoon is written 14. Two saves
    // within one second get the same name; CreateSaveFolders tells them apart by number.
    return QLocale::c().toString(when, QStringLiteral("ddd, MMMM d yyyy, hh.mm.ss"));
}

// Exactly one of `datedFolder` and `problem` is filled on return. Folders made before a failure
// are left in place.
SaveFolders CreateSaveFolders(const QString& baseFolder, const QString& deviceFolderName,
                              const QDateTime& when)
{
    SaveFolders folders;
    QString base = QDir::cleanPath(baseFolder);
    // A relative path is refused because its meaning would depend on the process's working
    // directory.
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        folders.problem = QStringLiteral("\"%1\" is not a folder path.").arg(baseFolder);
        return folders;
    }
    if (!QFileInfo(base).isDir()) {
        // A missing base (no ~/Desktop yet) and any missing folder above it
        // are made owner-only, as every folder of the save is.
        QStringList missing;
        // Walks upwards to the first existing folder and prepends each missing one, so parents are
        // created before children. For "/home/u/a/b" with only "/home/u" present, the list is
        // "/home/u/a", "/home/u/a/b".
        for (QString folder = base; !QFileInfo::exists(folder) && folder != QLatin1String("/");
             folder = QFileInfo(folder).path())
            missing.prepend(folder);
        for (const QString& folder : std::as_const(missing)) {
            const CreateOutcome made = MakeOwnerOnlyFolder(folder, false);
            if (!made.ok) {
                folders.problem = made.reason;
                return folders;
            }
        }
    }
    // Tested again because a base that exists as a plain file leaves the list above empty and gets
    // this far.
    if (!QFileInfo(base).isDir()) {
        folders.problem = QStringLiteral("\"%1\" is not a folder.").arg(base);
        return folders;
    }
    // The root already ends in "/", and a second one would give "//".
    if (base != QLatin1String("/"))
        base += QLatin1Char('/');
    const QString device = base + SafeFileName(deviceFolderName, QStringLiteral("ios Data"));
    const CreateOutcome deviceMade = MakeOwnerOnlyFolder(device, false);
    if (!deviceMade.ok) {
        folders.problem = deviceMade.reason;
        return folders;
    }
    const QString datedName = DatedFolderName(when);
    for (int number = 1; number <= kMaxDatedFolderNumber; ++number) {
        const QString dated = device + QLatin1Char('/') + NumberedFolderName(datedName, number);
        const CreateOutcome made = MakeOwnerOnlyFolder(dated, true);
        if (made.ok) {
            folders.datedFolder = dated + QLatin1Char('/');
            return folders;
        }
        // Only a name already taken is worth another number; any other failure ends the search
        // with its reason.
        if (!made.exists) {
            folders.problem = made.reason;
            return folders;
        }
    }
    // Reached only when all kMaxDatedFolderNumber names are taken.
    folders.problem = QStringLiteral("No new folder could be made in \"%1\".").arg(device);
    return folders;
}
