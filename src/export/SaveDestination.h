// Where a save goes: the default destination, the name of the dated folder
// and the creation of the device folder and the dated folder.
#pragma once

#include <QDateTime>
#include <QString>

// The desktop folder of the user whose home is `homeFolder` (no final "/"):
// the folder XDG_DESKTOP_DIR names in that home's ".config/user-dirs.dirs"
// when it names one below the home, otherwise home + "/Desktop".
QString DesktopFolderOf(const QString& homeFolder);

// The dated folder's name for a save started at `when` (local time):
// "ddd, MMMM d yyyy, hh.mm.ss", with English day and month names.
QString DatedFolderName(const QDateTime& when);

struct SaveFolders
{
    // base/device/dated/, ending in "/"; empty when the folders could not be made.
    QString datedFolder;
    // Why not, for the user.
    QString problem;
};

// Creates what a save needs under `baseFolder`: the base itself when it is
// missing, the device folder `deviceFolderName` in it (an existing one is
// reused when it is a real folder of this user, never a link; the name is
// made one safe component first, "ios Data" when empty), and a new
// dated folder for `when` (owner-only), numbered " (2)", " (3)" ... when that
// name exists already.
SaveFolders CreateSaveFolders(const QString& baseFolder, const QString& deviceFolderName,
                              const QDateTime& when);
