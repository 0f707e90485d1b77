// The rules of the local backup page as plain functions: which rows the
// backup list shows, which backup a row stands for, and whether a folder the
// user picks may be added to the list.
#pragma once

#include "app/state/iTunesBackupStruct.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The backups the list shows, in list order: one row per backup folder. Two
// backups are the same only when their folders are; equal or empty date
// texts never hide a backup.
QList<iTunesBackupStruct> BackupsToShow(const QList<iTunesBackupStruct>& backups);

// The backup whose folder is `folder`, or nullptr.
const iTunesBackupStruct* FindBackupByFolder(const QList<iTunesBackupStruct>& backups,
                                             const QString& folder);

// Why a folder picked with Add Backup cannot be added.
enum class AddBackupRefusal
{
    None,          // it can be added
    NotABackup,    // no "Info.plist" and no "Manifest.plist" in it
    AlreadyListed, // the same path is already a known backup folder
};

// Checks a picked folder against the known backup folders (case-sensitive
// path comparison; a trailing slash does not make a new path).
AddBackupRefusal CheckBackupFolderToAdd(const QString& folder, const QStringList& knownFolders);

// The message shown for a refusal ("" for None).
QString AddBackupRefusalText(AddBackupRefusal refusal);

// A second line for each row of the backup list (in the order of `shown`):
// empty for a row that reads differently from every other, else, so that
// rows of one device that would read the same can be told apart, the date
// and time the backup folder was last written (`folderTime`) and the
// folder's name.
QStringList BackupRowSecondLines(const QList<iTunesBackupStruct>& shown,
                                 const std::function<QString(const QString&)>& folderTime);

// When a backup folder was last written, from its description files
// ("MMMM dd yyyy,hh:mm:ss ap", local time); empty when the folder is gone.
QString BackupFolderTimeText(const QString& folder);

// The text of the "Backup details" panel for the selected backup: device,
// date, OS version and whether it is encrypted, one per line.
QString BackupDetailsText(const iTunesBackupStruct& backup);
