// The scan driver: which database, manifest and cache files one scan reads,
// from which folder and in which order.
//
// Where a database comes from (ScanInputMode), the cloud flag first:
//   CloudDownload    gCloudMode set: gCloudBackupFolder + "/" + its plain
//                    relative path (steps without one are skipped)
//   DecryptedBackup  gBackupEncrypted set: gDecryptFolder + its backup file name
//   BackupFolder     otherwise: the backup folder + its backup file name
// The manifest is the one FindBackupManifest names: "Manifest.mbdb" from the
// backup folder, also for an encrypted backup, or "Manifest.db", from the
// decryption folder for an encrypted backup.
#include "scan/QThreadIPhoneRecovery.h"

#include "dbreader/BackupFileName.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/ResultLists.h"
#include "dbreader/TableCatalog.h"
#include "dbreader/WriteAheadLog.h"
#include "dbreader/state/ScanInputs.h"
#include "scan/BackupManifest.h"
#include "scan/ScanWorkFolders.h"
#include "scan/state/ScanResultState.h"

#include <QFileInfo>

namespace {

struct DatabaseStep
{
    uint8_t kind;
    const char* backupFileName;
    // Plain relative path in a downloaded cloud backup; null: not read there.
    const char* cloudPath;
    // Domain, "-" and relative path: the backup file name of its write-ahead
    // log is the digest of this and "-wal".
    const char* domainPath;
};

// The databases in the order they are read. In a cloud download the newer note
// store and the second WhatsApp store lie at their own paths, so that no file
// is read under two kinds.
constexpr DatabaseStep kDatabaseSteps[] = {
    {DatabaseKind::Messages, "3d0d7e5fb2ce288813306e4d4636395e047a3d28", "Library/SMS/sms.db",
     "HomeDomain-Library/SMS/sms.db"},
    {DatabaseKind::Contacts, "31bb7ba8914766d4ba40d6dfb6113c8b614be442",
     "Library/AddressBook/AddressBook.sqlitedb",
     "HomeDomain-Library/AddressBook/AddressBook.sqlitedb"},
    {DatabaseKind::CallHistory, "2b2b0084a1bc3a5ac8c27afdf14afb42c61a19ca",
     "Library/CallHistory/call_history.db", "WirelessDomain-Library/CallHistory/call_history.db"},
    {DatabaseKind::CallRecords, "5a4935c78a5255723f707230a451d79c540d2741", nullptr,
     "HomeDomain-Library/CallHistoryDB/CallHistory.storedata"},
    {DatabaseKind::Notes, "ca3bc056d4da0bbf88b5fb3be254f3b7147e639c", "Library/Notes/notes.sqlite",
     "HomeDomain-Library/Notes/notes.sqlite"},
    {DatabaseKind::NewerNotes, "4f98687d8ab0d6d1a371110e6b7300f6e465bef2", "NoteStore.sqlite",
     "AppDomainGroup-group.com.apple.notes-NoteStore.sqlite"},
    {DatabaseKind::Calendar, "2041457d5fe04d39d0ab481178355df6781e6858",
     "Library/Calendar/Calendar.sqlitedb", "HomeDomain-Library/Calendar/Calendar.sqlitedb"},
    {DatabaseKind::WebBookmarks, "d1f062e2da26192a6625d968274bfda8d07821e4",
     "Library/Safari/Bookmarks.db", "HomeDomain-Library/Safari/Bookmarks.db"},
    {DatabaseKind::WebHistory, "e74113c185fd8297e140cfcf9c99436c5cc06b57", nullptr,
     "AppDomain-com.apple.mobilesafari-Library/Safari/History.db"},
    {DatabaseKind::VoiceMemos, "303e04f2a5b473c5ca2127d65365db4c3e055c05",
     "Media/Recordings/Recordings.db", "MediaDomain-Media/Recordings/Recordings.db"},
    // The voice memos of iOS 12 and later, read into the same list.
    {DatabaseKind::VoiceMemos, "d772584b01fa324f5e88f2775869130f56a46e02",
     "Media/Recordings/CloudRecordings.db", "MediaDomain-Media/Recordings/CloudRecordings.db"},
    {DatabaseKind::ContactPictures, "cd6702cea29fe89cf280a76794405adb17f9a0ee",
     "Library/AddressBook/AddressBookImages.sqlitedb",
     "HomeDomain-Library/AddressBook/AddressBookImages.sqlitedb"},
    {DatabaseKind::WhatsApp, "1b6b187a1b60b9ae8b720c79e2c67f472bab09c0",
     "Documents/ChatStorage.sqlite",
     "AppDomain-net.whatsapp.WhatsApp-Documents/ChatStorage.sqlite"},
    {DatabaseKind::SecondWhatsApp, "7c7fba66680ef796b916b067077cc246adacf01d", "ChatStorage.sqlite",
     "AppDomainGroup-group.net.whatsapp.WhatsApp.shared-ChatStorage.sqlite"},
};

constexpr const char* kPhotoLibraryFileName = "12b144c0bd44f2b3dffd9186d3f9c05b917cee25";
constexpr const char* kPhotoLibraryCloudPath = "Media/PhotoData/Photos.sqlite";
constexpr const char* kPhotoLibraryDomainPath = "CameraRollDomain-Media/PhotoData/Photos.sqlite";

struct ThumbnailCacheFile
{
    const char* backupFileName;
    const char* cloudPath;
    int cacheType;
};

// The caches tried in order; the first that exists is read.
constexpr ThumbnailCacheFile kThumbnailCaches[] = {
    {"f0116083c2a8782f2943258c466acfb2b446844b", "Media/PhotoData/Thumbnails/3319.ithmb", 0},
    {"fc95f756c5a45c49104bed491a70d1f33f9e481a", "Media/PhotoData/Thumbnails/3310.ithmb", 1},
    {"5f825ed600c5d78703e135e8e5eec298aeba35a5", "Media/PhotoData/Thumbnails/3315.ithmb", 2},
    {"201152ef691d8e0aab77ecc0c4f155d7d3c027a5", "Media/PhotoData/Thumbnails/3314.ithmb", 2},
};

bool StopRequested()
{
    return gStopRequested.load(std::memory_order_relaxed);
}

// The folder whose backup file names a local scan reads.
QString DataFileFolder()
{
    return gBackupEncrypted ? gDecryptFolder : gScanBackupFolder;
}

// Manifest.mbdb lists every file of a device in a few hundred bytes each;
// real ones stay below some tens of MiB.
constexpr qint64 kMaxManifestBytes = 256 * 1024 * 1024;
// Manifest.db holds a row and its file record per file, and indexes: a
// device with 400,000 files writes some hundreds of MiB.
constexpr qint64 kMaxManifestDbBytes = qint64(1024) * 1024 * 1024;

// A data file of the scan by its backup file name or, in a cloud scan, by its
// plain path; "" when the step has nothing to read. Whatever lies under the
// name is returned: the open refuses (and reports) anything but a regular file.
QString DataFilePath(const char* backupFileName, const char* cloudPath)
{
    if (gCloudMode)
        return cloudPath ? QThreadIPhoneRecovery::DeviceFilePath(QLatin1String(cloudPath))
                         : QString();
    return LocateBackupFile(DataFileFolder(), QLatin1String(backupFileName));
}

// The name under which a skipped file is reported: its plain path in a cloud
// download, else its name in the backup folder.
QString SkippedFileName(const QString& path)
{
    if (gCloudMode && path.startsWith(gCloudBackupFolder + QLatin1Char('/')))
        return path.mid(gCloudBackupFolder.size() + 1);
    return QFileInfo(path).fileName();
}

// Opens a file of the scan into gDatabaseFile. A file that is there but is not
// read (not a regular file, larger than maxSize, unreadable) is listed in
// gSkippedFiles, with tooLargeReason for one over the limit; a missing one is
// simply not read.
bool OpenScanFile(const QString& path, qint64 maxSize = kAnyFileSize,
                  const QString& tooLargeReason = QString(),
                  DatabaseStream::Access access = DatabaseStream::Access::Mapped)
{
    if (path.isEmpty())
        return false;
    if (gDatabaseFile.Open(path, maxSize, access))
        return true;
    const FileRefusal refusal = gDatabaseFile.Refusal();
    if (refusal == FileRefusal::Missing)
        return false;
    const QString reason = refusal == FileRefusal::TooLarge && !tooLargeReason.isEmpty()
                               ? tooLargeReason
                               : FileRefusalText(refusal);
    NoteSkippedFile(SkippedFileName(path), reason);
    return false;
}

// The write-ahead log of a database: found the way the database is, by its
// plain path and "-wal" in a cloud download, else by the backup file name of
// its domain path and "-wal". "" when there is none.
QString LogFilePath(const char* cloudPath, const char* domainPath)
{
    if (gCloudMode)
        return cloudPath ? QThreadIPhoneRecovery::DeviceFilePath(QLatin1String(cloudPath) +
                                                                 QStringLiteral("-wal"))
                         : QString();
    return LocateBackupFile(DataFileFolder(),
                            BackupFileName(QLatin1String(domainPath) + QStringLiteral("-wal")));
}

// Names in gSkippedFiles each table of the file at path whose rows the walk
// could not read.
void NoteUnreadTables(const QString& path, const QStringList& tables)
{
    for (const QString& table : tables)
        NoteSkippedFile(SkippedFileName(path),
                        QStringLiteral("its table %1 is declared WITHOUT ROWID, a form no device "
                                       "writes, and its rows were not read")
                            .arg(table));
}

} // namespace

bool QThreadIPhoneRecovery::ScanDatabaseFile(const QString& path, uint8_t kind,
                                             const QString& logPath)
{
    if (!OpenScanFile(path))
        return false;
    if (!logPath.isEmpty()) {
        const QString logFault = ApplyWriteAheadLog(gDatabaseFile, logPath);
        if (!logFault.isEmpty())
            NoteDamagedFile(SkippedFileName(logPath),
                            logFault + QStringLiteral(" (it is the write-ahead log of %1)")
                                           .arg(SkippedFileName(path)));
    }
    WalkDatabaseFile(kind);
    if (!fileDamage.isEmpty())
        NoteDamagedFile(SkippedFileName(path), fileDamage);
    gDatabaseFile.Close();
    NoteUnreadTables(path, unreadTables);
    SendProgress(6);
    return true;
}

void QThreadIPhoneRecovery::RunRecoveryScan(int /*recoveryPageMode: no step depends on it*/)
{
    // Every lookup of the scan answers from one listing of each backup folder.
    const BackupFolderIndexScope folderIndex;
    PrepareScanWorkFolder(gAppDataFolder, QStringLiteral("ContactImg"));
    thumbnailFolderReady = PrepareScanWorkFolder(gAppDataFolder, QStringLiteral("DeletedImg"));
    videoFolderReady = PrepareScanWorkFolder(gAppDataFolder, QStringLiteral("VideoFiles"));
    gScanBackupFolder = gBackupFolder;
    SendProgress(4);

    for (const DatabaseStep& step : kDatabaseSteps) {
        ScanDatabaseFile(DataFilePath(step.backupFileName, step.cloudPath), step.kind,
                         LogFilePath(step.cloudPath, step.domainPath));
        // The newer note store always follows the note store.
        if (step.kind != DatabaseKind::Notes && StopRequested()) {
            FinishScanResults();
            return;
        }
    }

    if (gCloudMode) {
        if (ScanDatabaseFile(DeviceFilePath(QLatin1String(kPhotoLibraryCloudPath)),
                             DatabaseKind::PhotoLibrary,
                             LogFilePath(kPhotoLibraryCloudPath, kPhotoLibraryDomainPath)))
            CollectCloudPhotoFiles();
    } else {
        const BackupManifest manifest =
            FindBackupManifest(gScanBackupFolder, gBackupEncrypted, gDecryptFolder);
        const qint64 maxBytes =
            manifest.kind == ManifestKind::Db ? kMaxManifestDbBytes : kMaxManifestBytes;
        if (manifest.kind != ManifestKind::None &&
            OpenScanFile(manifest.path, maxBytes,
                         FileTooLargeText(maxBytes) +
                             QStringLiteral(", more than any device writes"))) {
            if (manifest.kind == ManifestKind::Db)
                ReadManifestDb();
            else
                ReadManifestMbdb();
            gDatabaseFile.Close();
            SendStepRest(kManifestStepPoints);
        }
        if (StopRequested()) {
            FinishScanResults();
            return;
        }
        ScanDatabaseFile(DataFilePath(kPhotoLibraryFileName, nullptr), DatabaseKind::PhotoLibrary,
                         LogFilePath(nullptr, kPhotoLibraryDomainPath));
    }

    if (!StopRequested()) {
        for (const ThumbnailCacheFile& cache : kThumbnailCaches) {
            const QString path = gCloudMode ? DeviceFilePath(QLatin1String(cache.cloudPath))
                                            : LocateBackupFile(DataFileFolder(),
                                                               QLatin1String(cache.backupFileName));
            if (!OpenScanFile(path, MaxThumbnailCacheBytes(cache.cacheType),
                              QStringLiteral("it holds more than %1 pictures, more than any "
                                             "device keeps")
                                  .arg(kMaxThumbnailRecords),
                              DatabaseStream::Access::Streamed))
                continue;
            // Read record by record: a cache of gigabytes costs one record of memory.
            ReadThumbnailCache(cache.cacheType);
            gDatabaseFile.Close();
            break;
        }
    }
    FinishScanResults();
}
