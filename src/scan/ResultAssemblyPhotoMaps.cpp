// Photo albums, camera-roll lookups and the media maps of the date and album
// views. Every lookup goes through a hash table that keeps the first entry in
// list order, the one a walk of the list would find.
#include "scan/ResultAssemblyPhotoMaps.h"

#include "dbreader/ResultLists.h"
#include "scan/CaseFoldKey.h"
#include "scan/RecordKeys.h"
#include "scan/ResultAssemblyPhotos.h"
#include "scan/state/MediaGroups.h"

namespace {

// Names are stored bare and looked up prefixed: the prefix is put in front of a list's names when
// a table is built, so a synced photo "A.JPG" is found by the library name "SYNC_A.JPG" without
// cutting the name apart.
const QString kSyncPrefix = QStringLiteral("SYNC_");
// The same text that BuildPhotoDateList appends to gPhotoDates; change both together, or undated
// files land in a group that the date list does not name.
const QString kDateNotFound = QStringLiteral("Date not found");

// First index per file name of a list.
QHash<QString, int> FirstIndexByName(const QList<StructFile>& files, const QString& prefix = {})
{
    QHash<QString, int> table;
    for (int index = 0; index < files.size(); ++index)
        InsertFirst(table, prefix + files[index].fileName, index);
    return table;
}

// Files a photo, video or thumbnail under every date group its key names.
void AddToDateGroups(const StructFile& file, const QString& key, const QString& path,
                     const QString& name, const QHash<QString, int>& dateKeyCounts)
{
    // An undated file is filed once under "Date not found", and its key is ignored: with a known
    // place that key would be just " (Rome)".
    int groups = 1;
    QString group = kDateNotFound;
    if (!file.dateText.isEmpty()) {
        group = key;
        // This is how often gPhotoDates holds the key in exactly this spelling. At 0 the file
        // enters neither map.
        groups = dateKeyCounts.value(key);
    }
    if (groups == 0)
        return;
    for (int count = 0; count < groups; ++count)
        gPhotoDateGroups.insert(group, path);
    gPhotoDateIndex.insert(path, name);
}

// Each list must form its key as BuildPhotoDateList does, with the place for camera-roll photos
// and videos and the bare date for synced photos, or the count comes out 0. Thumbnails add no key
// to gPhotoDates themselves, so a dated one is grouped only where another file has given the same
// key.
void BuildDateSelections(const PhotoPlaceIndex& places)
{
    QHash<QString, int> dateKeyCounts;
    for (const QString& key : std::as_const(gPhotoDates))
        ++dateKeyCounts[key];
    for (const StructFile& photo : std::as_const(gCameraRollFiles))
        AddToDateGroups(photo, PhotoDateKey(photo, places), photo.filePath, photo.fileName,
                        dateKeyCounts);
    for (const StructFile& photo : std::as_const(gSyncedPhotos))
        AddToDateGroups(photo, photo.dateText, photo.filePath, photo.fileName, dateKeyCounts);
    for (const StructFile& video : std::as_const(gCameraRollVideos))
        AddToDateGroups(video, PhotoDateKey(video, places), video.sourcePath, video.fileName,
                        dateKeyCounts);
    for (const StructFile& thumbnail : std::as_const(gDeletedThumbnails))
        AddToDateGroups(thumbnail, thumbnail.dateText, thumbnail.filePath, thumbnail.fileName,
                        dateKeyCounts);
}

// Album entries carry a name and a date but no path, so each is resolved to a file here by its
// name alone.
void BuildAlbumSelections()
{
    const QHash<QString, int> photos = FirstIndexByName(gCameraRollFiles);
    const QHash<QString, int> videos = FirstIndexByName(gCameraRollVideos);
    const QHash<QString, int> thumbnails = FirstIndexByName(gDeletedThumbnails);
    const QHash<QString, int> synced = FirstIndexByName(gSyncedPhotos, kSyncPrefix);
    for (const StructPhotoAlbum* album = gPhotoAlbumList; album != nullptr; album = album->next) {
        for (const StructFile& file : album->files) {
            const StructFile* match = nullptr;
            QString path;
            // A subtitle limits the whole album to synced photos. Without one, a name found in
            // several lists goes to the camera-roll photo first, then the video, then the
            // thumbnail.
            if (!album->subtitle.isEmpty()) {
                if (const int index = synced.value(file.fileName, -1); index >= 0) {
                    match = &gSyncedPhotos[index];
                    path = match->filePath;
                }
            } else if (const int index = photos.value(file.fileName, -1); index >= 0) {
                match = &gCameraRollFiles[index];
                path = match->filePath;
            } else if (const int index = videos.value(file.fileName, -1); index >= 0) {
                match = &gCameraRollVideos[index];
                path = match->sourcePath;
            } else if (const int index = thumbnails.value(file.fileName, -1); index >= 0) {
                // A thumbnail has no source path; its own file is what the
                // album shows, in "Deleted Thumbnails" and elsewhere alike.
                match = &gDeletedThumbnails[index];
                path = match->filePath;
            }
            // Two albums of one title ("Bursts" is built twice) show as one
            // group, each file in it once.
            if (match == nullptr || gAlbumPhotoGroups.contains(album->title, path))
                continue;
            gAlbumPhotoGroups.insert(album->title, path);
            // The name comes from the matched list entry, not from the album: the album entry
            // "SYNC_A.JPG" of a synced album is indexed as "A.JPG".
            gMediaNameIndex.insert(path, match->fileName);
        }
    }
}

} // namespace

void AppendAlbumNode()
{
    AppendNode(gPhotoAlbumList, gPhotoAlbumListTail);
}

// The tables are a snapshot, so the source lists must be filled before the object is made. Two
// tables hold indexes into gPhotoDataFiles and gSyncedPhotos, which must not be reordered or
// shortened while the object is in use.
CameraRollLookup::CameraRollLookup()
{
    for (const StructFile& photo : std::as_const(gCameraRollFiles))
        AddCameraRollPhoto(photo);
    for (const StructFile& video : std::as_const(gCameraRollVideos)) {
        videoNames.insert(video.fileName);
        videoNamesAndDates.insert(qMakePair(video.fileName, video.dateText));
    }
    for (int index = 0; index < gPhotoDataFiles.size(); ++index) {
        InsertFirst(photoDataByName, gPhotoDataFiles[index].fileName, index);
        // Both spellings share one table, so an entry "B" at index 0 also claims "SYNC_B", and a
        // later entry really named "SYNC_B" does not replace it.
        InsertFirst(photoDataByName, kSyncPrefix + gPhotoDataFiles[index].fileName, index);
    }
    syncedBySyncName = FirstIndexByName(gSyncedPhotos, kSyncPrefix);
}

void CameraRollLookup::AddCameraRollPhoto(const StructFile& photo)
{
    photoNames.insert(photo.fileName);
    photoNamesAndDates.insert(qMakePair(photo.fileName, photo.dateText));
}

bool CameraRollLookup::FindCameraRollFile(const QString& fileName, const QString& dateText) const
{
    const QPair<QString, QString> nameAndDate(fileName, dateText);
    // A photo needs only its name to match, so the date decides for videos alone: a video of the
    // right name but another date is not found unless a photo has that name too.
    return photoNamesAndDates.contains(nameAndDate) || videoNamesAndDates.contains(nameAndDate) ||
           photoNames.contains(fileName);
}

bool CameraRollLookup::FindOrAdoptCameraRollFile(const QString& fileName, const QString&)
{
    if (photoNames.contains(fileName) || videoNames.contains(fileName))
        return true;
    StructFile adopted;
    if (const int index = photoDataByName.value(fileName, -1); index >= 0) {
        adopted = gPhotoDataFiles[index];
    } else if (const int synced = syncedBySyncName.value(fileName, -1); synced >= 0) {
        adopted = gSyncedPhotos[synced];
    } else {
        return false;
    }
    // Either the entry's own name or its name behind "SYNC_" matched.
    adopted.fileName = fileName;
    gCameraRollFiles.append(adopted);
    // Registering the new name makes the next request for it stop at the first test; otherwise
    // each further album holding the file would append another copy to gCameraRollFiles.
    AddCameraRollPhoto(adopted);
    return true;
}

bool CameraRollLookup::FindSyncedPhoto(const QString& fileName, const QString&) const
{
    return syncedBySyncName.contains(fileName);
}

// Runs after BuildPhotoDateList and BuildPhotoAlbums, whose lists it reads. The maps are added to
// and not emptied here, so they have to be empty beforehand.
void BuildPhotoSelections(bool)
{
    BuildDateSelections(PhotoPlaceIndex());
    BuildAlbumSelections();
}
