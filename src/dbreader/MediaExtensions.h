// The picture and video formats of newer devices that the media lists take
// beside the older ones (JPEG, PNG, MOV, MP4): pictures that the toolkit's
// picture plugins or libheif show, and videos that play like MP4.
#pragma once

#include <QStringView>

// HEIC and HEIF (a current iPhone's photos, read by libheif), DNG (a raw
// photo; its preview reads as TIFF), GIF and WebP. The extension without its
// dot, any letter case.
bool IsNewerPictureExtension(QStringView extension);
// M4V and 3GP.
bool IsNewerVideoExtension(QStringView extension);
