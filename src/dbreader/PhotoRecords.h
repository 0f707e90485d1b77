// Records of the photo library (assets, albums, album members, extra
// attributes) and the photo albums the result assembly builds.
#pragma once

#include "dbreader/FileRecords.h"

#include <QList>
#include <QString>

#include <cstdint>

// One photo or video of the library (list gAssetList). The link sits after
// the texts, not at the end.
struct ZGENERICASSET
{
    // The "%m-%d-%Y" part of the creation date text.
    QString ZDATECREATED;
    QString ZMODIFICATIONDATE;
    QString ZDIRECTORY;
    // "SYNC_" in front for a synced photo.
    QString ZFILENAME;
    QString ZAVALANCHEUUID;
    ZGENERICASSET* next = nullptr;
    int32_t Z_PK = 0;
    int32_t ZKINDSUBTYPE = 0;
    int32_t ZTRASHEDSTATE = 0;
    // The REAL column truncated toward zero.
    int32_t ZDURATION = 0;
    int32_t ZFAVORITE = 0;
    // The asset's slot in the thumbnail caches (record number - 1); -1 for
    // none.
    int32_t ZTHUMBNAILINDEX = -1;
};

// One album of the library (list gAlbumList).
struct ZGENERICALBUM
{
    int32_t Z_PK = 0;
    int32_t ZCACHEDCOUNT = 0;
    int32_t ZCACHEDPHOTOSCOUNT = 0;
    int32_t ZCACHEDVIDEOSCOUNT = 0;
    int32_t ZKIND = 0;
    QString ZTITLE;
    ZGENERICALBUM* next = nullptr;
};

// One row of an album-asset join table (list gAlbumAssetList).
struct StructAlbumAsset
{
    // The Z_nnALBUMS column.
    int32_t albumId = 0;
    // The Z_nnASSETS column.
    int32_t assetId = 0;
    StructAlbumAsset* next = nullptr;
};

// Extra attributes of an asset (list gAssetAttributesList).
struct ZADDITIONALASSETATTRIBUTES
{
    int32_t Z_PK = 0;
    int32_t ZCAMERACAPTUREDEVICE = 0;
    // Taken from the reverse-location data.
    QString placeName;
    ZADDITIONALASSETATTRIBUTES* next = nullptr;
};

// One album of the media views (list gPhotoAlbumList).
struct StructPhotoAlbum
{
    QString title;
    // "Synced" or empty.
    QString subtitle;
    QList<StructFile> files;
    StructPhotoAlbum* next = nullptr;
};
