// The helper's cloud verbs against the stand-in service: sign-in with its
// answer code, the backup list file and the download of one backup.
#pragma once

#include "backup_tool/CloudStandIn.h"

#include <QByteArray>
#include <QString>

// Sign-in answer codes written into "Error1.txt".
inline constexpr char kSignInSucceeded[] = "2000";
inline constexpr char kSignInRefused[] = "2002";      // wrong Apple ID or password
inline constexpr char kServiceUnavailable[] = "2003"; // the stand-in folder cannot be read
inline constexpr char kBackupNotFound[] = "2004";     // no such backup in the account
inline constexpr char kDownloadFailed[] = "2005";     // the backup could not be written

struct CloudJob
{
    QString answerFolder;
    QString serviceFolder;
    QString appleId;
    QByteArray password;
    QString downloadFolder;
    QString verb;     // "List" or "Download"
    QString argument; // "1", or the backup's identifier
};

// One line of a list file: the fields separated by "^#%": 0 the entry's
// number, 1 backup id, 2 passed-through field, 3 device name, 4 OS version,
// 5 backup key, 6 second key, 7 Unix time, 8 size in KiB, 9 Apple ID.
QString CloudBackupListLine(int number, const CloudBackupEntry& entry, qint64 sizeKiB,
                            const QString& appleId);

// Runs the job; writes "Error1.txt" and, for "List", "CheckBackups.txt" into
// the answer folder, and for "Download" the backup's folder below the download
// folder. Returns the exit status: 0 done, 2 refused or failed.
int RunCloudJob(const CloudJob& job);
