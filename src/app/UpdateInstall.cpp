// Installing a verified update archive.
#include "app/UpdateInstall.h"

#include "app/UpdateArchive.h"
#include "app/UpdateFiles.h"
#include "platform/PrivateFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Unpacks an archive into a staging folder and puts the bundle found there in place of the
// installed one. InstallUpdateArchive() checks no signature itself, so its caller must have
// verified the archive. It passes the staged bundle to ReplaceInstalledBundle(), which does the
// long copy first and leaves only renames for the swap. Results are texts, with an empty one for
// success.
const QString kBundleName = QStringLiteral("Kestrune.app");

QString tr(const char* text)
{
    return QCoreApplication::translate("QDownloadApp", text);
}
} // namespace

QString LocateInstalledBundle(const QString& executableFolder)
{
    QString folder = QDir::cleanPath(QFileInfo(executableFolder).absoluteFilePath());
    // Climbs one folder per turn: from /Applications/Kestrune.app/Contents/MacOS the bundle is
    // reached after two steps. The path is made absolute first, so the climb ends at "/", whose
    // size is 1.
    while (folder.size() > 1) {
        if (QFileInfo(folder).fileName() == kBundleName)
            return folder;
        folder = QFileInfo(folder).path();
    }
    return QString();
}

QString InstallUpdateArchive(const QString& archivePath, const QString& updaterFolder,
                             const QString& installFolderPath)
{
    const QString staging = QDir(updaterFolder).filePath(QStringLiteral("unpacked"));
    // Leftovers of an earlier run go first, or old files could end up mixed into the new bundle.
    if (!RemovePath(staging) || !EnsurePrivateFolder(staging).isEmpty()) {
        QFile::remove(archivePath);
        return tr("The update cannot be unpacked.");
    }
    const QString unpackFailure = UnpackZipArchive(archivePath, staging);
    QFile::remove(archivePath);
    QString failure;
    if (!unpackFailure.isEmpty()) {
        failure = tr("The update cannot be unpacked: ") + unpackFailure;
    } else {
        const QString bundle = QDir(staging).filePath(kBundleName);
        const QFileInfo bundleInfo(bundle);
        // isDir() is also true for a link to a folder, so links are ruled out separately.
        if (bundleInfo.isSymLink() || !bundleInfo.isDir())
            failure = tr("The update holds no Kestrune.app.");
        else
            failure = ReplaceInstalledBundle(bundle, installFolderPath);
    }
    RemovePath(staging);
    return failure;
}

QString ReplaceInstalledBundle(const QString& stagedBundle, const QString& installFolderPath)
{
    const QDir installFolder(installFolderPath);
    if (installFolderPath.isEmpty() || !installFolder.exists())
        return tr("The installed Kestrune.app folder was not found.");
    const QString installed = installFolder.filePath(kBundleName);
    // Both names lie in the install folder itself, so the swap is a rename between neighbours and
    // moves no file contents.
    const QString incoming = installFolder.filePath(QStringLiteral(".Kestrune.app.new"));
    const QString previous = installFolder.filePath(QStringLiteral(".Kestrune.app.old"));
    if (!RemovePath(incoming) || !RemovePath(previous))
        return tr("The install folder cannot be prepared.");

    const QString copyFailure = CopyFolderTree(stagedBundle, incoming);
    if (!copyFailure.isEmpty()) {
        RemovePath(incoming);
        return tr("The update cannot be copied: ") + copyFailure;
    }
    // exists() is false for a link with a missing target, but such a link still occupies the name
    // and has to be moved aside too.
    const bool hadInstalled = QFileInfo::exists(installed) || QFileInfo(installed).isSymLink();
    if (hadInstalled && !QDir().rename(installed, previous)) {
        RemovePath(incoming);
        return tr("The installed Kestrune.app cannot be replaced.");
    }
    // Up to here the installed bundle has only been renamed, so renaming it back undoes the
    // change.
    if (!QDir().rename(incoming, installed)) {
        if (hadInstalled)
            QDir().rename(previous, installed);
        RemovePath(incoming);
        return tr("The installed Kestrune.app cannot be replaced.");
    }
    // The result is ignored because the new bundle is already in place; the next install tries
    // again to remove what is left.
    RemovePath(previous);
    return QString();
}
