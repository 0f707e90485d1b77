// Names of the files of a device backup, and finding such a file on disk.
//
// A backup stores each file of the device under the SHA-1 digest of its
// domain, "-" and its relative path, in hex. The backup writes those names in
// lower case, older backups flat in the backup folder, newer ones in a
// sub-folder named by the first two digits. Linux file systems match names
// exactly, so every lookup goes through FindBackupFile, which matches the
// name whatever the case of its letters and in both layouts.
//
// A scan looks up thousands of names in a folder that does not change under
// it; while a BackupFolderIndexScope lives on the scanning thread, each folder
// is listed once, at its first lookup, into a table of case-folded names, and
// every later lookup is one step in that table.
#pragma once

#include <QString>

#include <memory>

// The 40 upper-case hex digits of the SHA-1 digest of text (domain, "-",
// relative path), the text taken as UTF-8 up to its first zero character.
QString BackupFileName(const QString& text);

// The path of the file named fileName (a backup file name, any case) in
// backupFolder or in its two-character sub-folder, or "" when there is none.
// A name that is empty, "." or ".." or holds a "/" is never looked up, so
// the result always lies inside backupFolder.
QString FindBackupFile(const QString& backupFolder, const QString& fileName);

// What an entry found by LocateBackupFile is, as its folder's listing (or
// lstat, without an index) tells: a link is never followed.
enum class BackupEntryType
{
    RegularFile,
    Link,
    Other, // a pipe, device or socket
};

// As FindBackupFile, but the entry whatever it is (a regular file, a link, a
// pipe, a device), so that the caller can report one it refuses to read. ""
// when there is none or it is a folder. A two-character sub-folder that is a
// symbolic link is not looked into: the link itself is the answer. The
// entry's type goes to *type when type is given and an entry is found.
QString LocateBackupFile(const QString& backupFolder, const QString& fileName,
                         BackupEntryType* type = nullptr);

// The path of relativePath ("/"-separated, as a downloaded cloud backup keeps
// the device's files) below folder, with no symbolic link followed on the way:
// where a folder on the way is a link, the answer is that link's path, so that
// the open that follows (which never follows a link) refuses it and names it.
// "" for an empty path or one with a "." or ".." part, so the result never
// climbs out of folder; empty parts (doubled or leading "/") are passed over,
// and a closing "/" is kept.
QString LocateDownloadedFile(const QString& folder, const QString& relativePath);

// While one lives, FindBackupFile and LocateBackupFile on the thread that made
// it answer from one listing per folder, kept until the scope ends. Scopes do
// not nest: an inner one leaves the outer index in place.
class BackupFolderIndexScope
{
public:
    BackupFolderIndexScope();
    ~BackupFolderIndexScope();
    BackupFolderIndexScope(const BackupFolderIndexScope&) = delete;
    BackupFolderIndexScope& operator=(const BackupFolderIndexScope&) = delete;

    class Index;

private:
    std::unique_ptr<Index> index;
};
