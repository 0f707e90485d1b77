// The byte scan of "Manifest.mbdb" and the media it finds: camera-roll photos
// and videos, other photo-library images, photo-stream and synced photos.
//
// The manifest is not parsed record by record: the scan looks at every
// position for one of five domain words and reads the record around a hit
// (ManifestText.h draws the fields). "MediaDomai" and "CameraRoll" are
// handled here; "AppDomain-", "AppDomainG" and "HomeDomain" in
// AppDocuments.cpp.
#include "scan/QThreadIPhoneRecovery.h"

#include "dbreader/BackupFileName.h"
#include "dbreader/DateText.h"
#include "dbreader/MediaExtensions.h"
#include "dbreader/ResultLists.h"
#include "dbreader/state/ScanInputs.h"
#include "scan/ManifestText.h"

#include <QDir>

namespace {

// Where the file's time stands after the end of its path.
qint64 TimeOffsetAfterPath()
{
    return gBackupEncrypted ? 76 : 32;
}

// A picture: its last four characters, or a newer device's format (".heic"
// has five).
bool IsImagePath(const QString& path)
{
    return IsOneOf(path.right(4), {".jpg", ".png", ".thm"}) ||
           IsNewerPictureExtension(PathExtension(path));
}

bool IsVideoPath(const QString& path)
{
    return IsOneOf(path.right(4), {".mov", ".mp4"}) || IsNewerVideoExtension(PathExtension(path));
}

// A path with a dot after its first character: only those can name media.
bool HasDotAfterFirst(const QString& path)
{
    return path.indexOf(QLatin1Char('.'), 1) >= 1;
}

// A photo entry as every photo list holds it.
StructFile PhotoEntry(const QString& filePath, const QString& domainPath, const QString& dateText)
{
    StructFile file;
    file.filePath = filePath;
    file.domainPath = domainPath;
    file.fileName = LastPathComponent(domainPath);
    file.dateText = dateText;
    return file;
}

} // namespace

QString QThreadIPhoneRecovery::ManifestFileFolder() const
{
    return gBackupEncrypted ? gDecryptFolder : gScanBackupFolder;
}

MediaCopyResult QThreadIPhoneRecovery::CopyToVideoFolder(const QString& source,
                                                         const QString& targetName)
{
    if (!videoFolderReady || source.isEmpty())
        return MediaCopyResult::TargetUnwritable;
    const MediaCopyResult result =
        CopyMediaFile(source, gAppDataFolder + QStringLiteral("VideoFiles/") + targetName,
                      [this](qint64 bytes) { CountCopiedBytes(bytes); });
    if (result == MediaCopyResult::Stopped)
        manifestStopped = true;
    return result;
}

void QThreadIPhoneRecovery::StartManifestReading()
{
    gCameraRollFiles.clear();
    gPhotoDataFiles.clear();
    gCameraRollVideos.clear();
    gWhatsAppMediaFiles.clear();
    gWhatsAppCopiedFiles.clear();
    gAppsLibrary.clear();
    gVCardFiles.clear();
    gWhatsAppDocFiles.clear();
    gNoteAttachmentKeys.clear();
    gKeynoteFiles.clear();
    gNoteAttachmentsIOS9.clear();
    gDeletedThumbnails.clear();
    manifestStopped = false;
}

void QThreadIPhoneRecovery::ReadManifestMbdb()
{
    StartManifestReading();
    const ManifestBytes bytes(gDatabaseFile.Data(), gDatabaseFile.Size());
    if (bytes.Size() < 4 || bytes.TextAt(0, 4) != QLatin1String("mbdb"))
        return;

    // "MediaDomai", "CameraRoll", "AppDomain-", "AppDomainG", "HomeDomain".
    static const WordStarts kDomainWordStarts("mcah");
    const qint64 end = bytes.Size() - 10;
    qint64 p = 4;
    while (p < end) {
        // A stop ends the reading at once; the driver ends the scan after it.
        if (manifestStopped || gStopRequested.load(std::memory_order_relaxed))
            return;
        // Only where one of the domain words can begin is it worth testing them.
        p = bytes.NextWordStart(p, end, kDomainWordStarts);
        if (p >= end)
            break;
        qint64 next = p + 1;
        if (bytes.WordAt(p, "MediaDomai"))
            HandleMediaDomainHit(bytes, p);
        else if (bytes.WordAt(p, "CameraRoll"))
            next = HandleCameraRollHit(bytes, p);
        else if (bytes.WordAt(p, "AppDomain-"))
            next = HandleAppDomainHit(bytes, p);
        else if (bytes.WordAt(p, "AppDomainG"))
            next = HandleAppDomainGroupHit(bytes, p);
        else if (bytes.WordAt(p, "HomeDomain"))
            next = HandleHomeDomainHit(bytes, p);
        // A damaged length could point back; the scan always moves forward.
        p = qMax(next, p + 1);
    }
}

void QThreadIPhoneRecovery::HandleMediaDomainHit(const ManifestBytes& bytes, qint64 p)
{
    // "MediaDomain" is 11 bytes; the path's length follows it.
    ManifestEntry entry;
    entry.domain = QStringLiteral("MediaDomain");
    qint64 pathEnd = 0;
    if (!ReadManifestPath(bytes, p + 11, entry.path, pathEnd) || !HasDotAfterFirst(entry.path))
        return;
    entry.time = bytes.U32At(pathEnd + TimeOffsetAfterPath());
    entry.backupFileName = BackupFileName(entry.DomainPath());
    TakeMediaDomainFile(entry);
}

qint64 QThreadIPhoneRecovery::HandleCameraRollHit(const ManifestBytes& bytes, qint64 p)
{
    // "CameraRollDomain" is 16 bytes; the path's length follows it.
    ManifestEntry entry;
    entry.domain = QStringLiteral("CameraRollDomain");
    qint64 pathEnd = 0;
    if (!ReadManifestPath(bytes, p + 16, entry.path, pathEnd))
        return pathEnd;
    const qint64 timeOffset = pathEnd + TimeOffsetAfterPath();
    entry.time = bytes.U32At(timeOffset);
    entry.backupFileName = BackupFileName(entry.DomainPath());
    TakeCameraRollFile(entry);
    return timeOffset + 4;
}

void QThreadIPhoneRecovery::TakeMediaDomainFile(const ManifestEntry& entry)
{
    const QString& path = entry.path;
    if (!HasDotAfterFirst(path) ||
        ManifestPrefix(path, 17).compare(QLatin1String("Media/PhotoStream"), Qt::CaseInsensitive) !=
            0 ||
        (path.right(4).compare(QLatin1String(".jpg"), Qt::CaseInsensitive) != 0 &&
         !IsNewerPictureExtension(PathExtension(path))))
        return;
    const QString dateText = FormatLocalTime(entry.time, "%m-%d-%Y");
    const QString domainPath = QStringLiteral("MediaDomain-") + path;
    const QString filePath = ManifestFilePath(ManifestFileFolder(), entry.backupFileName);
    if (!filePath.isEmpty())
        gPhotoStreamFiles.append(PhotoEntry(filePath, domainPath, dateText));
}

void QThreadIPhoneRecovery::TakeCameraRollFile(const ManifestEntry& entry)
{
    const QString& path = entry.path;
    if (!HasDotAfterFirst(path))
        return;
    const QString dateText = FormatLocalTime(entry.time, "%m-%d-%Y");
    const QString prefix = ManifestPrefix(path, 11);
    const QString ending = path.right(4);
    const bool inDcim = prefix.compare(QLatin1String("Media/DCIM/"), Qt::CaseInsensitive) == 0;
    const bool inPhoto = prefix.compare(QLatin1String("Media/Photo"), Qt::CaseInsensitive) == 0;
    const QString domainPath = QStringLiteral("CameraRollDomain-") + path;

    if ((inDcim || inPhoto) && IsImagePath(path)) {
        const QString filePath = ManifestFilePath(ManifestFileFolder(), entry.backupFileName);
        if (filePath.isEmpty())
            return;
        if (inDcim) {
            gCameraRollFiles.append(PhotoEntry(filePath, domainPath, dateText));
        } else if (path.indexOf(QLatin1String("Thumbnails"), 1, Qt::CaseInsensitive) < 1) {
            gPhotoDataFiles.append(PhotoEntry(filePath, domainPath, dateText));
        } else {
            // A thumbnail of a photo synced from a computer lies in a folder
            // named after the photo itself.
            const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')));
            if (IsImagePath(folder) && folder.indexOf(QLatin1String("PhotoData/Sync/100SYNCD"), 1,
                                                      Qt::CaseInsensitive) >= 1) {
                StructFile synced = PhotoEntry(filePath, domainPath, dateText);
                synced.fileName = LastPathComponent(folder);
                gSyncedPhotos.append(synced);
            }
        }
        return;
    }
    if ((inDcim || inPhoto) && IsVideoPath(path)) {
        // Videos are copied whole, however large: a cut copy would lose
        // recovered data.
        const QString filePath = ManifestFilePath(ManifestFileFolder(), entry.backupFileName);
        const QString targetName = entry.backupFileName + ending;
        if (!CopyIsComplete(CopyToVideoFolder(filePath, targetName)))
            return;
        StructFile video = PhotoEntry(filePath, domainPath, dateText);
        video.sourcePath = filePath;
        video.extension = ending;
        video.copyPath = gAppDataFolder + QStringLiteral("VideoFiles/") + targetName;
        gCameraRollVideos.append(video);
    }
}
