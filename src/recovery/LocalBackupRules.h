// The rules of the local backup page as plain functions: which rows the
// backup list shows, which backup a row stands for, and whether a folder the
// user picks may be added to the list.
#pragma once

#include "app/state/iTunesBackupStruct.h"

#include <QList>
#include <QString>
#include <QStringList>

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
