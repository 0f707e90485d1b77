// Photo date keys and photo albums of the result assembly.
#include "scan/ResultAssemblyPhotos.h"

#include "dbreader/ResultLists.h"
#include "scan/CaseFoldKey.h"
#include "scan/RecordKeys.h"
#include "scan/ResultAssemblyPhotoMaps.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

namespace {

// Year, month and day of a date key, for ordering; parts that are no number
// read as 0, so keys with a place behind the date and "Date not found" come
// after every key that ends in a year.
std::tuple<int, int, int> DateOrderOf(const QString& key)
{
    const auto number = [](const QString& part) {
        bool ok = false;
        const int value = part.toInt(&ok);
        return ok ? value : 0;
    };
    // Reads a key laid out as "MM-dd-yyyy": "03-15-2016" gives (2016, 3, 15). "03-15-2016 (Rome)"
    // ends in "ome)" and gives (0, 3, 15), and "Date not found" gives (0, 0, 0).
    return {number(key.right(4)), number(key.left(2)), number(key.mid(3, 2))};
}

// Library album titles whose albums get no files.
bool IsHiddenAlbumTitle(const QString& title)
{
    static const char* const hidden[] = {"826120816", "Qq", "8197397273", "8196086023"};
    return std::any_of(std::begin(hidden), std::end(hidden), [&](const char* candidate) {
        return EqualIgnoringCase(title, QLatin1String(candidate));
    });
}

// Only name and date are filled in; the path stays empty until BuildAlbumSelections looks the name
// up.
StructFile AssetCandidate(const ZGENERICASSET& asset)
{
    StructFile candidate;
    candidate.fileName = asset.ZFILENAME;
    candidate.dateText = asset.ZDATECREATED;
    return candidate;
}

// The album building of one run: the lookups, the current album and the
// names held by "Recently Deleted" albums.
class AlbumBuilder
{
public:
    // The camera-roll lookups are built as a member before this body runs, so the media lists must
    // be complete by then. Several assets may share one Z_PK, hence a list for each; the stored
    // pointers need the nodes of gAssetList to stay in place.
    AlbumBuilder()
    {
        for (const ZGENERICASSET* asset = gAssetList; asset != nullptr; asset = asset->next)
            assetsById[asset->Z_PK].append(asset);
    }

    // The node is appended at once, so an album exists even if no file is added to it later.
    StructPhotoAlbum* NewAlbum(const QString& title)
    {
        AppendAlbumNode();
        gPhotoAlbumListTail->title = title;
        return gPhotoAlbumListTail;
    }

    // The title must be set before files are added, since it decides whether the name is
    // remembered. A library album with this title counts as well, whatever its case.
    void AddFile(StructPhotoAlbum* album, const StructFile& file)
    {
        album->files.append(file);
        if (EqualIgnoringCase(album->title, QStringLiteral("Recently Deleted")))
            recentlyDeletedNames.insert(FoldedText(file.fileName));
    }

    // Drops a candidate that has no file behind it. The album receives the candidate with the
    // asset's own date, not the entry that was adopted into the camera roll.
    void Adopt(StructPhotoAlbum* album, const StructFile& candidate)
    {
        if (cameraRoll.FindOrAdoptCameraRollFile(candidate.fileName, candidate.dateText))
            AddFile(album, candidate);
    }

    void AdoptAssets(const QString& title, const std::function<bool(const ZGENERICASSET&)>& wanted)
    {
        StructPhotoAlbum* album = NewAlbum(title);
        for (const ZGENERICASSET* asset = gAssetList; asset != nullptr; asset = asset->next) {
            if (wanted(*asset))
                Adopt(album, AssetCandidate(*asset));
        }
    }

    void AddLibraryAlbums()
    {
        // The links are grouped once, so that each album needs a single lookup; its files follow
        // the order of the links.
        QHash<int32_t, QList<int32_t>> assetIdsByAlbum;
        for (const StructAlbumAsset* link = gAlbumAssetList; link != nullptr; link = link->next)
            assetIdsByAlbum[link->albumId].append(link->assetId);
        for (ZGENERICALBUM* libraryAlbum = gAlbumList; libraryAlbum != nullptr;
             libraryAlbum = libraryAlbum->next) {
            // Every library album gets a node, including those skipped below: one skipped by its
            // kind stays untitled, one with a hidden title keeps the title but gets no files.
            StructPhotoAlbum* album = NewAlbum(QString());
            if (libraryAlbum->ZKIND == 1505)
                continue;
            // The title is written into the library record itself, so later readers of gAlbumList
            // see it too. It also sends the album's assets through the "Camera Roll" branch of
            // AddLibraryAsset.
            if (libraryAlbum->ZTITLE.isEmpty() && libraryAlbum->ZKIND == 1000)
                libraryAlbum->ZTITLE = QStringLiteral("Camera Roll");
            album->title = libraryAlbum->ZTITLE;
            if (album->title.isEmpty() || IsHiddenAlbumTitle(album->title))
                continue;
            for (const int32_t assetId : assetIdsByAlbum.value(libraryAlbum->Z_PK)) {
                for (const ZGENERICASSET* asset : assetsById.value(assetId))
                    AddLibraryAsset(album, *asset);
            }
        }
    }

    void AddSelfies()
    {
        StructPhotoAlbum* album = NewAlbum(QStringLiteral("Selfie"));
        for (const ZADDITIONALASSETATTRIBUTES* attributes = gAssetAttributesList;
             attributes != nullptr; attributes = attributes->next) {
            if (attributes->ZCAMERACAPTUREDEVICE != 1)
                continue;
            // An attributes record belongs to the assets with the same Z_PK, the same pairing that
            // PhotoPlaceIndex uses.
            for (const ZGENERICASSET* asset : assetsById.value(attributes->Z_PK))
                Adopt(album, AssetCandidate(*asset));
        }
    }

    void AddVideos()
    {
        StructPhotoAlbum* album = NewAlbum(QStringLiteral("Videos"));
        const QList<StructFile> videos = gCameraRollVideos;
        for (const StructFile& video : videos) {
            StructFile candidate;
            candidate.fileName = video.fileName;
            candidate.dateText = video.dateText;
            // The lookups already know these names from gCameraRollVideos, so this files every
            // video and adopts nothing.
            Adopt(album, candidate);
        }
    }

    void AddDeletedThumbnails()
    {
        StructPhotoAlbum* album = NewAlbum(QStringLiteral("Deleted Thumbnails"));
        // Added without a lookup: thumbnails are in none of the lookup tables, so Adopt would drop
        // each one whose name no other list has.
        for (const StructFile& thumbnail : std::as_const(gDeletedThumbnails))
            AddFile(album, thumbnail);
    }

private:
    void AddLibraryAsset(StructPhotoAlbum* album, const ZGENERICASSET& asset)
    {
        const StructFile candidate = AssetCandidate(asset);
        // This branch only searches and never adopts, whatever the asset's folder. It leaves out
        // names already held by "Recently Deleted", which works only because that album is built
        // before the library albums.
        if (EqualIgnoringCase(album->title, QStringLiteral("Camera Roll"))) {
            if (cameraRoll.FindCameraRollFile(candidate.fileName, candidate.dateText) &&
                !recentlyDeletedNames.contains(FoldedText(candidate.fileName)))
                AddFile(album, candidate);
        } else if (EqualIgnoringCase(asset.ZDIRECTORY, QStringLiteral("DCIM/100APPLE"))) {
            Adopt(album, candidate);
        } else if (cameraRoll.FindSyncedPhoto(candidate.fileName, candidate.dateText)) {
            // One synced match marks the whole album, and BuildAlbumSelections then resolves all
            // its entries among the synced photos.
            album->subtitle = QStringLiteral("Synced");
            AddFile(album, candidate);
        }
    }

    CameraRollLookup cameraRoll;
    QHash<int32_t, QList<const ZGENERICASSET*>> assetsById;
    QSet<QString> recentlyDeletedNames;
};

} // namespace

// Joins two lists: attributes give a place by Z_PK, and assets carry it over to their file name,
// because the media lists know files by name only.
PhotoPlaceIndex::PhotoPlaceIndex()
{
    QHash<int32_t, QString> placeById;
    for (const ZADDITIONALASSETATTRIBUTES* attributes = gAssetAttributesList; attributes != nullptr;
         attributes = attributes->next) {
        // Empty places are passed over, so a later record with the same Z_PK can still supply one.
        if (!attributes->placeName.isEmpty())
            InsertFirst(placeById, attributes->Z_PK, attributes->placeName);
    }
    for (const ZGENERICASSET* asset = gAssetList; asset != nullptr; asset = asset->next) {
        const QString place = placeById.value(asset->Z_PK);
        // Unlike the table above, a later asset replaces an earlier one here: of "IMG_1.JPG" and
        // "img_1.jpg", which fold to one key, the last with a place decides.
        if (!place.isEmpty())
            placeByFoldedName.insert(FoldedText(asset->ZFILENAME), place);
    }
}

QString PhotoPlaceIndex::PlaceOf(const StructFile& file) const
{
    return placeByFoldedName.value(FoldedText(file.fileName));
}

// Walks both lists again on each call. For many files, build one PhotoPlaceIndex and call PlaceOf,
// as BuildPhotoDateList does.
QString FindPhotoLocationText(const StructFile& file)
{
    return PhotoPlaceIndex().PlaceOf(file);
}

// A photo of 03-15-2016 taken in Rome gets "03-15-2016 (Rome)", so one day splits into a group per
// place, plus one for files without a place.
QString PhotoDateKey(const StructFile& file, const PhotoPlaceIndex& places)
{
    const QString place = places.PlaceOf(file);
    if (place.isEmpty())
        return file.dateText;
    return file.dateText + QStringLiteral(" (") + place + QLatin1Char(')');
}

// True when the entry is strictly older than its successor, that is, when the two break the
// newest-first order. The last index has no successor and gives false.
bool CompareDates(int index, bool fromDateList)
{
    if (!fromDateList || index < 0 || index + 1 >= gPhotoDates.size())
        return false;
    return DateOrderOf(gPhotoDates[index]) < DateOrderOf(gPhotoDates[index + 1]);
}

void BuildPhotoDateList()
{
    gPhotoDates.clear();
    const PhotoPlaceIndex places;
    QSet<QString> listed;
    const auto addKey = [&](const QString& key) {
        // Keys that differ only in case are listed once, in the spelling met first.
        const QString folded = FoldedText(key);
        if (listed.contains(folded))
            return;
        listed.insert(folded);
        gPhotoDates.append(key);
    };
    for (const StructFile& photo : std::as_const(gCameraRollFiles))
        addKey(PhotoDateKey(photo, places));
    for (const StructFile& photo : std::as_const(gSyncedPhotos))
        addKey(photo.dateText);
    for (const StructFile& video : std::as_const(gCameraRollVideos))
        addKey(PhotoDateKey(video, places));
    // Appended past the repeat check, so the entry is there even when every file has a date.
    gPhotoDates.append(QStringLiteral("Date not found"));

    // Newest first; a stable sort leaves keys of one date in their order, as
    // exchanging only strictly earlier neighbours does.
    std::vector<std::pair<std::tuple<int, int, int>, QString>> ordered;
    ordered.reserve(size_t(gPhotoDates.size()));
    for (const QString& key : std::as_const(gPhotoDates))
        ordered.emplace_back(DateOrderOf(key), key);
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& first, const auto& second) {
        // Comparing year, month and day as numbers puts 01-02-2016 ahead of 12-31-2015, which
        // comparing the texts would not.
        return first.first > second.first;
    });
    gPhotoDates.clear();
    for (auto& entry : ordered)
        gPhotoDates.append(std::move(entry.second));
}

// The order matters: "Recently Deleted" has to be filled before the library albums, whose "Camera
// Roll" leaves its names out. Files adopted for one album join gCameraRollFiles and are found by
// all later ones.
void BuildPhotoAlbums()
{
    AlbumBuilder albums;
    albums.AdoptAssets(QStringLiteral("Recently Deleted"),
                       [](const ZGENERICASSET& asset) { return asset.ZTRASHEDSTATE == 1; });
    const auto inBurst = [](const ZGENERICASSET& asset) { return !asset.ZAVALANCHEUUID.isEmpty(); };
    albums.AdoptAssets(QStringLiteral("Bursts"), inBurst);
    albums.AddLibraryAlbums();
    albums.AdoptAssets(QStringLiteral("Panoramas"),
                       [](const ZGENERICASSET& asset) { return asset.ZKINDSUBTYPE == 1; });
    albums.AddSelfies();
    albums.AdoptAssets(QStringLiteral("Bursts"), inBurst);
    albums.AdoptAssets(QStringLiteral("Slo-mo"),
                       [](const ZGENERICASSET& asset) { return asset.ZKINDSUBTYPE == 101; });
    albums.AdoptAssets(QStringLiteral("ScreenShots"),
                       [](const ZGENERICASSET& asset) { return asset.ZKINDSUBTYPE == 10; });
    albums.AdoptAssets(QStringLiteral("Favourites"),
                       [](const ZGENERICASSET& asset) { return asset.ZFAVORITE == 1; });
    albums.AdoptAssets(QStringLiteral("Time-lapse"),
                       [](const ZGENERICASSET& asset) { return asset.ZKINDSUBTYPE == 102; });
    albums.AddVideos();
    albums.AddDeletedThumbnails();
}
