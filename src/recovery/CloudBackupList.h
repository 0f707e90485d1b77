// The cloud backup lists behind the cloud page: the helper's list lines, the
// account's list file, the downloaded backups found by their "Details.txt",
// the sign-in answer, and which downloaded folder a row stands for.
//
// A list line holds ten fields separated by "^#%":
//   0 entry number (unread)   1 BackupId      2 ListField2   3 DeviceName
//   4 iOSVersion              5 BackupKey     6 BackupSubKey
//   7 time, Unix seconds      8 size in KiB   9 AppleId
// Later fields are ignored; a line with fewer fields describes no backup.
#pragma once

#include "dbreader/FileRecords.h"

#include <QString>
#include <QStringList>

#include <optional>

// "State" of a listed backup (at the cloud service) and of a downloaded one.
inline constexpr char kCloudBackupListed[] = "1";
inline constexpr char kCloudBackupDownloaded[] = "2";

// The helper's answer files in the owner-only answer folder gErrorFolder;
// "" while no answer folder is set.
QString CloudAnswerFilePath();
QString CloudListFilePath();

// The time as "1-Jan-2015, 00:00:00" in the computer's local time; "" for 0.
QString EpochToDateText(qint64 seconds);

// The backup one list line describes; nothing for a line with fewer than ten
// fields. Numbers that cannot be read count as 0.
std::optional<StructiCloudBackup> CloudBackupFromLine(const QString& line, const QString& state,
                                                      const QString& location);

// The lines of a list file read as UTF-8 (at most 16 MiB), blank lines left out.
QStringList ReadCloudListLines(const QString& path);

// True when gICloudBackups already holds this backup: the same identifier,
// date and keys. Backups that differ in any of them are all listed, whatever
// their dates.
bool IsICloudBackupListed(const StructiCloudBackup& backup);

// Appends the backups of a list file to gICloudBackups (and their dates to
// gListedCloudBackupDates). State "1": the account's list file, every line;
// a backup listed already is not added again. State "2": a downloaded
// backup's "Details.txt", whose last line describes the folder it lies in.
void ReadICloudBackupList(const QString& path, const QString& state);

// Adds to gDownloadedDetailFiles every file below `folder` whose name holds
// "Details.txt" (any letter case), depth first. Symbolic links are not
// followed, so the search stays inside the folder.
void FindDownloadedBackups(const QString& folder);

// The folder of the downloaded backup whose "Details.txt" (last line) names
// this backup; "" when none does.
QString DownloadedBackupFolder(const StructiCloudBackup& backup);

// What the helper answered to a sign-in.
enum class CloudSignInResult
{
    Succeeded,
    Refused,
    NoAnswer
};
// Reads the answer file: a line starting with "2002" refuses, a line starting
// with "2000" (and no refusal before it) succeeds; anything else, a missing
// file included, is no answer.
CloudSignInResult ReadSignInAnswer(const QString& answerPath);

// True when `folder` may be deleted as a downloaded backup: an absolute path
// of a real folder (not a link) strictly inside gCloudDownloadFolder that
// holds one of the "Details.txt" files of gDownloadedDetailFiles.
bool IsDeletableDownloadFolder(const QString& folder);
