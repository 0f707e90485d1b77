// Pictures recovered from the device's thumbnail caches.
//
// A cache file is a run of fixed-size records; each holds width x height
// 16-bit RGB555 pixels (little-endian, row by row from the top) followed by
// 28 bytes that are not part of the picture:
//
//   type  record size  width x height
//   0     50268        160 x 157
//   1     12028        80 x 75
//   2     32028        128 x 125   (any other type value reads as 2)
//
// Empty records are all zeros. A record whose number less one is the
// thumbnail index of an asset of the photo library is that photo's
// thumbnail (the photo is still there); the others are pictures of photos
// no longer in the library, which are recovered.
#include "scan/QThreadIPhoneRecovery.h"

#include "dbreader/ResultLists.h"
#include "dbreader/state/ScanInputs.h"
#include "scan/BmpImage.h"

#include <QSet>

namespace {

struct CacheLayout
{
    qint64 recordSize;
    int width;
    int height;
};

CacheLayout LayoutOfType(int cacheType)
{
    switch (cacheType) {
    case 0:
        return {50268, 160, 157};
    case 1:
        return {12028, 80, 75};
    default:
        return {32028, 128, 125};
    }
}

// A record counts as empty when six 8-byte probes, 5008 bytes apart from its
// start, are all zero. The probes are the same for every type, so those of a
// small record reach into the records after it (or past the file's end,
// where they read as zeros).
bool IsEmptyRecord(qint64 recordOffset)
{
    for (int probe = 0; probe < 6; ++probe) {
        const QByteArray value = gDatabaseFile.PeekAt(recordOffset + probe * 5008, 8);
        if (value.count('\0') != value.size())
            return false;
    }
    return true;
}

// The cache slots the photo library's assets own (read before the caches).
QSet<qint64> SlotsOfLiveAssets()
{
    QSet<qint64> owned;
    for (const ZGENERICASSET* asset = gAssetList; asset != nullptr; asset = asset->next) {
        if (asset->ZTHUMBNAILINDEX >= 0)
            owned.insert(asset->ZTHUMBNAILINDEX);
    }
    return owned;
}

} // namespace

qint64 QThreadIPhoneRecovery::MaxThumbnailCacheBytes(int cacheType)
{
    const qint64 recordSize = LayoutOfType(cacheType).recordSize;
    return kMaxThumbnailRecords * recordSize + recordSize - 1;
}

void QThreadIPhoneRecovery::ReadThumbnailCache(int cacheType)
{
    gDeletedThumbnails.clear();
    if (!thumbnailFolderReady)
        return;
    const CacheLayout layout = LayoutOfType(cacheType);
    // The driver refuses larger files; the bound holds for any caller.
    const qint64 count = qMin(gDatabaseFile.Size() / layout.recordSize, kMaxThumbnailRecords);
    const QSet<qint64> ownedSlots = SlotsOfLiveAssets();
    for (qint64 number = 1; number <= count; ++number) {
        // A cache holds up to kMaxThumbnailRecords pictures, each written to
        // disk: a Stop must not wait for all of them.
        if (gStopRequested.load(std::memory_order_relaxed))
            break;
        const qint64 offset = (number - 1) * layout.recordSize;
        if (ownedSlots.contains(number - 1) || IsEmptyRecord(offset))
            continue;
        const QByteArray rgb = Rgb555ToRgb888(gDatabaseFile.PeekAt(offset, layout.recordSize));
        // The pictures are bitmaps, so they are named as such.
        const QString fileName = QStringLiteral("%1.bmp").arg(number, 3, 10, QLatin1Char('0'));
        const QString path = gAppDataFolder + QStringLiteral("DeletedImg/") + fileName;
        if (!WriteBmpFile(layout.width, layout.height, 2800, rgb, path))
            continue;
        StructFile picture;
        picture.filePath = path;
        picture.fileName = fileName;
        gDeletedThumbnails.append(picture);
    }
}
