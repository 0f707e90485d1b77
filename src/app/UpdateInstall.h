// Installing a verified update archive: unpacking it inside the updater's
// folder and swapping the installed application folder "Kestrune.app" for
// the unpacked one, so that a failure leaves the installed one in place.
#pragma once

#include <QString>

// The application folder "Kestrune.app" that holds the running program: the
// nearest folder of that name above `executableFolder`. Empty when none.
QString LocateInstalledBundle(const QString& executableFolder);

// Unpacks the archive into `updaterFolder`/unpacked, deletes the archive and,
// when the archive held a folder "Kestrune.app" at its top level, replaces
// `installFolderPath`/Kestrune.app with it. Empty on success, else the reason
// (the installed folder is then unchanged).
QString InstallUpdateArchive(const QString& archivePath, const QString& updaterFolder,
                             const QString& installFolderPath);

// Copies `stagedBundle` beside the installed folder, then swaps the two by
// renaming; the old folder is removed only once the new one is in place and
// is put back when the swap fails. Empty on success.
QString ReplaceInstalledBundle(const QString& stagedBundle, const QString& installFolderPath);
