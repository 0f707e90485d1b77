// The photo part of the result assembly: the place where a photo was taken,
// the list of photo date keys (newest first) and the photo albums built from
// the photo library.
#pragma once

#include "dbreader/RecordTypes.h"

#include <QHash>
#include <QString>

// The place name of every photo-library file name (ignoring case): of the
// assets of that name the last one that has a place gives it; an asset's
// place is the first non-empty placeName of the attributes with its Z_PK.
class PhotoPlaceIndex
{
public:
    PhotoPlaceIndex();
    // The place of the file, or the empty text.
    QString PlaceOf(const StructFile& file) const;

private:
    QHash<QString, QString> placeByFoldedName;
};

// The place where the photo was taken, or the empty text (one lookup; the
// assembly keeps one PhotoPlaceIndex for all its files).
QString FindPhotoLocationText(const StructFile& file);

// The date key of a camera-roll photo or video: its date text, followed by
// " (" + place + ")" when the photo library knows its place.
QString PhotoDateKey(const StructFile& file, const PhotoPlaceIndex& places);

// True when the date key at gPhotoDates[index] is strictly earlier than the
// one at index + 1 (month, day and year read from "%m-%d-%Y"; a part that is
// no number reads as 0). False when fromDateList is false.
bool CompareDates(int index, bool fromDateList);

// Rebuilds gPhotoDates: one key per distinct date (and place) of the
// camera-roll photos, synced photos and camera-roll videos (ignoring case),
// then "Date not found"; ordered newest first, equal dates keeping their order.
void BuildPhotoDateList();

// Appends the photo albums to gPhotoAlbumList: "Recently Deleted", "Bursts",
// one per library album, "Panoramas", "Selfie", "Bursts" again, "Slo-mo",
// "ScreenShots", "Favourites", "Time-lapse", "Videos", "Deleted Thumbnails".
void BuildPhotoAlbums();
