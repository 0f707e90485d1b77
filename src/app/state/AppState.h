// Process-wide values of the application shell: the console user and the
// local backups, the resource folder, the update check. The shell writes them
// at start-up (or when a recovery page opens); the recovery window only reads
// them. The work folders, tool paths and cloud-mode flag the scan reads are
// declared with the scan's inputs (dbreader/state/ScanInputs.h), the preview
// values with the file preview (platform/PreviewState.h); the shell still
// writes them.
#pragma once

#include "app/state/iTunesBackupStruct.h"
#include "dbreader/state/ScanInputs.h"
#include "platform/PreviewState.h"

#include <QList>
#include <QString>
#include <QStringList>

// Work folder that start-up creates and leaves empty ("AppTool/").
extern QString gAppToolFolder;

// main's argument count and vector, stored by main for the file preview.
extern int gArgc;
extern char** gArgv;
// The program's resource folder (agreement text, help pages), no trailing
// slash; written by main, read by the agreement dialog, help and About.
extern QString gResourcesFolder;
// The links file in the resource folder ("KestruneLink.plist"); written by main.
extern QString gLinkPlistPath;

// The user the program works for and that user's home (no trailing slash);
// written once by FindConsoleUserHome at start-up, read by the backup list,
// the cloud pages and the save dialog.
extern QString gConsoleUser;
extern QString gHomeFolder;
// The folder that holds the home folder, with a trailing slash ("/home/");
// gHomePrefix + gConsoleUser is the home when it is named after the user, as
// usual. New code reads gHomeFolder.
extern QString gHomePrefix;
// Backup folders found at start-up (full paths, no trailing slash); the
// recovery window appends folders the user picks. GUI thread only.
extern QStringList gLocalBackupFolders;
// One description per backup folder with an Info.plist or a Manifest.plist;
// rebuilt by ReadLocalBackupInfo, read by the local backup page. GUI thread only.
extern QList<iTunesBackupStruct> gLocalBackupList;

// The folder that holds the work folders when the settings name none, ends
// with "/": the user's own "AppData" of the shared parent, for a new user
// "/var/tmp/AppData-<user id>/" (see UserFolderInSharedParent). Start-up
// creates it owner-only and refuses it when it is a symbolic link or belongs
// to another user.
QString DefaultAppDataFolder();

// Sets gAppDataFolder and the work folders below it from one root folder.
// Creates nothing; start-up empties and re-creates the folders.
void InitWorkFolderPaths(const QString& appDataFolder);

// Restores every value above to its program-start state (tests use it).
void ResetAppState();

// ---- Blowfish file decryption (QThreadBlowFish) ----

// Default of the "BlowfishKey" setting: the 16-character key the decryption
// thread uses when the setting is absent. Static; read by BlowfishKeySetting.
extern const QString gBlowfishKey;
// Chaining mode the decryption thread deciphers in (0 ECB, 1 CBC, 2 CFB);
// 0 at start, read by QThreadBlowFish.
extern int gBlowfishMode;

// Restores gBlowfishMode to its program-start value.
void ResetBlowfishState();

// ---- Update check and install (QCheckUpdate, QDownloadApp) ----

// The offer that the install records in the update settings once the user
// confirms it: three zero-filled 32-byte fields of Latin-1 text.
struct UpdateRecord
{
    char VInfoType[32]; // "Major" or "Minor"
    char VNo[32];       // the offered version text
    char VUpdate[32];   // "Major Update" or "Minor Update"
};

// A check is under way or its offer is open. Set by the home window before it
// starts a check; cleared by the check when it ends without an offer and by a
// cancelled offer; read by the home window.
extern bool gUpdateCheckRunning;
// The current check has opened an offer. Written by QCheckUpdate, read by the
// home window before it says there are no updates.
extern bool gUpdateOffered;
// Filled by QCheckUpdate when an offer opens; stored by QDownloadApp::OnOk.
extern UpdateRecord gUpdateRecord;
// Owner-only work folder of the updater, ends with "/". Written by
// InitUpdaterFolderPath; read by the check and the download.
extern QString gUpdaterFolder;
// gUpdaterFolder + "Kestrune.txt": the fetched version file.
extern QString gVersionFilePath;

// Where the updater works when nothing else is configured: the user's own
// "Brontal" of the shared parent, beside the work folders.
QString DefaultUpdaterFolder();
// Sets gUpdaterFolder and gVersionFilePath from one folder. Creates nothing.
void InitUpdaterFolderPath(const QString& updaterFolder);
// Restores the values of this group to their program-start state.
void ResetUpdateState();
