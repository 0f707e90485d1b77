// The scan thread: runs one recovery scan of a backup from start to end on a
// worker thread (work folders, every database in its fixed order, the
// manifest's media and documents, the thumbnail caches, the result assembly)
// and reports progress, completion or a stop through its signals.
//
// The class is the reader too (DatabaseReader), so every reading operation is
// a member and runs on this thread only, inside run. Its members are defined
// in several files: the thread (QThreadIPhoneRecovery.cpp), the driver
// (ScanDriver.cpp), the manifest (ManifestReader.cpp, AppDocuments.cpp), the
// thumbnail caches (ThumbnailCache.cpp) and the result assembly.
#pragma once

#include "dbreader/DatabaseReader.h"
#include "scan/MediaCopy.h"
#include "scan/ToolJobControl.h"

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

class ManifestBytes;
struct ManifestEntry;

class QThreadIPhoneRecovery : public QThread, public DatabaseReader
{
    Q_OBJECT

public:
    explicit QThreadIPhoneRecovery(QObject* parent = nullptr);
    ~QThreadIPhoneRecovery() override;

    // Stores the window's RecoveryPageMode with the job and starts the idle
    // thread at low priority. While a scan still runs nothing changes and
    // false comes back.
    bool StartScanThread(int recoveryPageMode);

    // A plain relative path of a downloaded cloud backup below
    // gCloudBackupFolder, as LocateDownloadedFile finds it: a folder on the
    // way that is a symbolic link is itself the answer, and a path with a ".."
    // part gives "". Any thread.
    static QString DeviceFilePath(const QString& relativePath);

    // ---- Manifest (ManifestReader.cpp, ManifestDbReader.cpp, AppDocuments.cpp)
    // Reads "Manifest.mbdb" open in gDatabaseFile and fills the media, app
    // document and note attachment lists.
    void ReadManifestMbdb();
    // The same from "Manifest.db" (iOS 10 and later) open in gDatabaseFile:
    // the same lists with the same texts, row by row in row order.
    void ReadManifestDb();

    // The progress points of the manifest step, and the bytes its copies
    // write before the first of them is sent.
    static constexpr int kManifestStepPoints = 6;
    static constexpr qint64 kFirstCopyPointBytes = 64LL * 1024 * 1024;

    // ---- Thumbnail caches (ThumbnailCache.cpp) --------------------------------
    // Writes every non-empty record of the cache open in gDatabaseFile as a
    // picture into the DeletedImg work folder and lists it in gDeletedThumbnails.
    void ReadThumbnailCache(int cacheType);
    // A cache holds one record per photo of the device's library; more than
    // this many records is not a cache a device wrote.
    static constexpr qint64 kMaxThumbnailRecords = 50000;
    // The largest cache file of a type that is read: kMaxThumbnailRecords
    // whole records and a partial one.
    static qint64 MaxThumbnailCacheBytes(int cacheType);

    QMutex jobMutex;
    QWaitCondition jobCondition;

signals:
    void ScanProcessComplete();
    // Declared for the window's connection; never emitted.
    void ScanProcessStart();
    // An increment of the percentage; the increments of one scan add up to 100.
    void SetProgressValue(int increment);
    // Declared for the window's connection; never emitted.
    void setMaximumProgress(int maximum);
    // Declared for the window's connection; never emitted.
    void AddItemsInTree();
    void ProcessStopped();
    // Declared for the window's connection; never emitted.
    void StartScanningDevice(QString folder);

protected:
    void run() override;

private:
    // ---- The scan (QThreadIPhoneRecovery.cpp, ScanDriver.cpp) -----------------
    // Zeroes the scan context and empties every page list and result list.
    void ResetScanState();
    // Frees every record of the previous scan and empties every result list.
    void ClearResultLists();
    // The scan driver: which file is read, from which folder, in which order.
    void RunRecoveryScan(int recoveryPageMode);
    // Opens path into gDatabaseFile, lays the write-ahead log at logPath (if
    // any) over it, walks it as kind and closes it; a damaged database or log
    // is named among the damaged files. False when it did not open.
    bool ScanDatabaseFile(const QString& path, uint8_t kind, const QString& logPath = QString());
    // Sends an increment of the progress, holding the sum below 100 until the end.
    void SendProgress(int increment);
    // The manifest step's share of the progress moves with the bytes its
    // copies write: one point when they reach kFirstCopyPointBytes and one at
    // each doubling after, up to the share; the step's end sends the rest, so
    // the sum is the same however much was copied.
    void CountCopiedBytes(qint64 bytes);
    void SendStepRest(int share);
    // Completes, links and counts the records after the last file (the result
    // assembly); runs at the end of every scan, stopped or not.
    void FinishScanResults();
    // Lists the photos of a downloaded cloud backup (the photo album assembly).
    void CollectCloudPhotoFiles();

    // ---- Manifest hits (ManifestReader.cpp, AppDocuments.cpp) ----------------
    // Each handles one domain word found at p and returns where the byte scan
    // goes on (the MediaDomain hit leaves the position to the scan).
    void HandleMediaDomainHit(const ManifestBytes& bytes, qint64 p);
    qint64 HandleCameraRollHit(const ManifestBytes& bytes, qint64 p);
    qint64 HandleAppDomainHit(const ManifestBytes& bytes, qint64 p);
    qint64 HandleAppDomainGroupHit(const ManifestBytes& bytes, qint64 p);
    qint64 HandleHomeDomainHit(const ManifestBytes& bytes, qint64 p);
    // ---- Manifest records, whichever manifest named them -----------------------
    // Empties the lists a manifest reading fills.
    void StartManifestReading();
    // The rules of one record of each domain; they fill the lists.
    void TakeMediaDomainFile(const ManifestEntry& entry);
    void TakeCameraRollFile(const ManifestEntry& entry);
    void TakeAppDomainFile(const ManifestEntry& entry);
    void TakeNoteStoreFile(const ManifestEntry& entry);
    void TakeHomeDomainFile(const ManifestEntry& entry);
    void TakeWhatsAppFile(const ManifestEntry& entry);
    void TakeAppDocument(const ManifestEntry& entry, bool listedApp);
    void TakePresentationFile(const ManifestEntry& entry);
    // Folder of the files a manifest names (decryption folder or backup folder).
    QString ManifestFileFolder() const;
    // Copies a backup file into the VideoFiles work folder; sets
    // manifestStopped when a stop request ended the copy.
    MediaCopyResult CopyToVideoFolder(const QString& source, const QString& targetName);

    ToolJobControl control;
    int recoveryPageMode = 1;
    // Sum of the progress increments sent in this scan.
    int progressSent = 0;
    // Whether the scan's work folders could be prepared; nothing is written
    // into one that could not.
    bool videoFolderReady = false;
    bool thumbnailFolderReady = false;
    // Set when a stop request ended a copy: the manifest reading ends.
    bool manifestStopped = false;
    // Bytes the copies of the current step wrote, and the points they sent.
    qint64 stepCopiedBytes = 0;
    int stepCopyPoints = 0;
};
