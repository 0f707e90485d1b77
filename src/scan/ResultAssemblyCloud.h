// The media lists of a downloaded cloud backup, which has no manifest: the
// camera roll from the photo library's assets and the WhatsApp media from the
// chat store's media items, each checked against the files of the download.
#pragma once

#include <QString>

// The place of a file of the downloaded backup (the scan thread's
// DeviceFilePath), or the empty text when the relative path, which comes from
// a database of the backup, has a ".." part that could climb out of it.
QString CloudFilePath(const QString& relativePath);

// Refills gCameraRollFiles (jpg, jpeg, png) and gCameraRollVideos (mp4, m4a,
// mov) from the assets of gAssetList whose file can be opened in the
// download, and empties gDeletedThumbnails.
void CollectCloudPhotoFiles();

// Refills gWhatsAppMediaFiles (jpg, jpeg, png, bmp, thumb) and
// gWhatsAppCopiedFiles (mp4, m4a, mov) from the media items of
// gWAMediaItemList whose file can be opened in the download. Each file is
// listed once, and no two entries share a file name: a name already taken
// gets " (2)", " (3)", ... before its extension.
void CollectCloudWhatsAppMedia();
