// The photo albums' list mechanics, the lookups that decide whether a photo
// library asset has a file in the camera-roll lists, and the four media maps
// behind the date and album views (gPhotoDateGroups, gPhotoDateIndex,
// gAlbumPhotoGroups, gMediaNameIndex).
#pragma once

#include "dbreader/RecordTypes.h"

#include <QHash>
#include <QSet>
#include <QString>

// Appends an album with empty title, subtitle and files to gPhotoAlbumList;
// it becomes the tail, the current album.
void AppendAlbumNode();

// The camera-roll lookups of the album building, answered from hash tables
// built when the object is made from gCameraRollFiles, gCameraRollVideos,
// gPhotoDataFiles and gSyncedPhotos. Names and dates compare exactly.
class CameraRollLookup
{
public:
    CameraRollLookup();

    // A camera-roll photo or video of that name and date, or a camera-roll
    // photo of that name and any date.
    bool FindCameraRollFile(const QString& fileName, const QString& dateText) const;

    // A camera-roll photo or video of that name; otherwise the first
    // photo-data entry named so (or so after "SYNC_"), else the first synced
    // photo whose "SYNC_" name it is, is copied into gCameraRollFiles under
    // that name and found from then on. The date is not used.
    bool FindOrAdoptCameraRollFile(const QString& fileName, const QString& dateText);

    // A synced photo whose "SYNC_" name it is. The date is not used.
    bool FindSyncedPhoto(const QString& fileName, const QString& dateText) const;

private:
    void AddCameraRollPhoto(const StructFile& photo);

    QSet<QString> photoNames;
    QSet<QPair<QString, QString>> photoNamesAndDates;
    QSet<QString> videoNames;
    QSet<QPair<QString, QString>> videoNamesAndDates;
    // First gPhotoDataFiles index per name and per "SYNC_" + name.
    QHash<QString, int> photoDataByName;
    // First gSyncedPhotos index per "SYNC_" + name.
    QHash<QString, int> syncedBySyncName;
};

// Fills the four media maps from the camera-roll photos, synced photos,
// camera-roll videos and thumbnails, gPhotoDates and the album list. The flag
// has no effect.
void BuildPhotoSelections(bool flag);
