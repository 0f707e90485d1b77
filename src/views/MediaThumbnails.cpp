// The icons of media items: type icons, the placeholder, the bounded
// thumbnail cache and the delegate that paints through it.
#include "views/MediaThumbnails.h"

#include "platform/FileIcon.h"
#include "views/MediaItemRoles.h"
#include "views/ThumbnailDecode.h"

#include <QFileInfo>
#include <QListWidget>
#include <QTimer>

// The pictures live in a static library: their registration has to be
// referenced from linked code. (The macro cannot be used inside a namespace.)
static void RegisterViewImages()
{
    Q_INIT_RESOURCE(views_images);
}

namespace {

QIcon ScaledResourceIcon(const QString& name)
{
    // Has to run before the picture is loaded, because the ":/images/" path is found only once the
    // resources are registered.
    RegisterViewImages();
    const QPixmap picture(QStringLiteral(":/images/") + name);
    return QIcon(picture.scaled(kMediaIconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// The desktop's icon for the item's file type, by the extension of its name
// (or of its file when the name has none); the type picture when the desktop
// has none.
QIcon FileTypeIcon(const QModelIndex& index, MediaIconKind kind)
{
    // The shown name is tried first and the file path second. Only the last path component is
    // passed on, so "a/b.pdf" is looked up as "b.pdf".
    for (const int role : {int(Qt::DisplayRole), kMediaFilePathRole}) {
        const QIcon desktop =
            DesktopIconForFileName(QFileInfo(index.data(role).toString()).fileName());
        if (!desktop.isNull())
            return desktop;
    }
    return MediaTypeIcon(kind);
}

} // namespace

QIcon MediaTypeIcon(MediaIconKind kind)
{
    // Built on the first call and kept. Pixmaps need a running GUI application, so this cannot
    // become a global that is set up before main.
    static const QHash<MediaIconKind, QIcon> icons = {
        {MediaIconKind::Picture, ScaledResourceIcon(QStringLiteral("img_picture.png"))},
        {MediaIconKind::Video, ScaledResourceIcon(QStringLiteral("img_video.png"))},
        {MediaIconKind::Audio, ScaledResourceIcon(QStringLiteral("img_audio.png"))},
        {MediaIconKind::Pdf, ScaledResourceIcon(QStringLiteral("img_pdf.png"))},
        {MediaIconKind::VCard, ScaledResourceIcon(QStringLiteral("img_vcf.png"))},
        {MediaIconKind::Text, ScaledResourceIcon(QStringLiteral("txtpic.png"))},
        {MediaIconKind::Keynote, ScaledResourceIcon(QStringLiteral("keypic.png"))},
        {MediaIconKind::Pages, ScaledResourceIcon(QStringLiteral("pagespic.png"))},
        {MediaIconKind::Other, ScaledResourceIcon(QStringLiteral("MixfilePic.png"))},
    };
    // A kind that is not in the table gives a null icon.
    return icons.value(kind);
}

QIcon MediaPlaceholderIcon()
{
    static const QIcon placeholder = ScaledResourceIcon(QStringLiteral("img_placeholder.png"));
    return placeholder;
}

// The item belongs to no list yet, so the caller has to add it to one or delete it. For the same
// reason, setting the check state here raises no itemChanged signal.
QListWidgetItem* NewMediaItem(const MediaEntry& entry, const QString& text, Qt::CheckState state)
{
    auto* item = new QListWidgetItem(
        entry.decodePath.isEmpty() ? MediaTypeIcon(entry.iconKind) : MediaPlaceholderIcon(), text);
    item->setData(kMediaFilePathRole, entry.filePath);
    item->setData(kMediaCopyPathRole, entry.copyPath);
    item->setData(kMediaDecodePathRole, entry.decodePath);
    item->setData(kMediaIconKindRole, int(entry.iconKind));
    item->setCheckState(state);
    return item;
}

// The cache limit is counted in KiB, and AcceptThumbnails has to give its costs in the same unit.
MediaThumbnailCache::MediaThumbnailCache(QObject* parent)
    : QObject(parent), pictures(int(kThumbnailCacheBytes / 1024))
{
}

// Paths of the old scan must not answer for the new one, so pictures, failures and waiting
// requests all go. Results still on their way carry the old number and are dropped in
// AcceptThumbnails.
void MediaThumbnailCache::SetScanNumber(int number)
{
    scanNumber = number;
    pictures.clear();
    failed.clear();
    wanted.clear();
    wantedPaths.clear();
}

void MediaThumbnailCache::Attach(QListWidget* list, MediaViewLoaderThread* loader)
{
    list->setItemDelegate(new MediaThumbnailDelegate(this, list));
    // Keyed by the model because IconFor is given only an index, whose model leads back to the
    // loader.
    loaderOfModel.insert(list->model(), loader);
    viewports.append(list->viewport());
    // The model is captured now, since a list that is being destroyed can no longer be asked for
    // it. It serves purely as a key and is not dereferenced.
    connect(list, &QObject::destroyed, this,
            [this, model = list->model()] { loaderOfModel.remove(model); });
    // One connection per loader, made once.
    if (!connectedLoaders.contains(loader)) {
        connectedLoaders.insert(loader);
        connect(loader, &MediaViewLoaderThread::ThumbnailsDecoded, this,
                &MediaThumbnailCache::AcceptThumbnails);
    }
}

// A failed decode counts as done. A picture pushed out of the bounded cache does not, and is
// requested again when next painted.
bool MediaThumbnailCache::IsDecoded(const QString& path) const
{
    return failed.contains(path) || pictures.contains(path);
}

bool MediaThumbnailCache::HasPicture(const QString& path) const
{
    return pictures.contains(path);
}

QIcon MediaThumbnailCache::IconFor(const QModelIndex& index, bool request)
{
    const QString path = index.data(kMediaDecodePathRole).toString();
    const auto kind = MediaIconKind(index.data(kMediaIconKindRole).toInt());
    if (path.isEmpty())
        return FileTypeIcon(index, kind);
    // The lookup also marks the picture as recently used, so pictures on screen are the last to be
    // dropped. The cache keeps ownership of the pointer.
    if (const QPixmap* picture = pictures.object(path))
        return QIcon(*picture);
    if (failed.contains(path))
        return FileTypeIcon(index, kind);
    // Requests come from painting alone, and a path that is already waiting is not queued twice.
    if (MediaViewLoaderThread* loader = loaderOfModel.value(index.model());
        request && loader && !wantedPaths.contains(path)) {
        wantedPaths.insert(path);
        wanted[loader].append(path);
        if (!sendScheduled) {
            sendScheduled = true;
            // Runs once control is back in the event loop, so 40 items painted in one pass for one
            // loader make one request of 40 paths.
            QTimer::singleShot(0, this, &MediaThumbnailCache::SendRequests);
        }
    }
    return MediaPlaceholderIcon();
}

void MediaThumbnailCache::SendRequests()
{
    sendScheduled = false;
    // Each loader's queue becomes what was painted in this turn: items that
    // left the view are no longer decoded.
    for (auto request = wanted.cbegin(); request != wanted.cend(); ++request)
        request.key()->RequestThumbnails(scanNumber, request.value());
    // With the paths forgotten, an item repainted before its picture arrives is asked for again
    // and so stays in the loader's queue.
    wanted.clear();
    wantedPaths.clear();
}

void MediaThumbnailCache::AcceptThumbnails(int number, QList<DecodedThumbnail> thumbnails)
{
    if (number != scanNumber)
        return;
    for (const DecodedThumbnail& thumbnail : std::as_const(thumbnails)) {
        if (thumbnail.image.isNull()) {
            // Remembered so that IconFor shows the file type icon and does not request the path at
            // each paint.
            failed.insert(thumbnail.path);
            continue;
        }
        auto* picture = new QPixmap(QPixmap::fromImage(thumbnail.image));
        // The added 1 keeps an image under 1 KiB from costing nothing: 500 bytes cost 1, and 36864
        // bytes cost 37.
        const int costKiB = int(thumbnail.image.sizeInBytes() / 1024) + 1;
        // The cache takes ownership and may delete the picture at once if it exceeds the limit, so
        // the pointer must not be used afterwards.
        pictures.insert(thumbnail.path, picture, costKiB);
    }
    viewports.removeIf([](const QPointer<QWidget>& viewport) { return viewport.isNull(); });
    for (const QPointer<QWidget>& viewport : std::as_const(viewports)) {
        // The repaint brings the new pictures in through IconFor; a hidden view does so when it is
        // next shown and painted.
        if (viewport->isVisible())
            viewport->update();
    }
    emit ThumbnailsArrived();
}

void MediaThumbnailDelegate::initStyleOption(QStyleOptionViewItem* option,
                                             const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The base class also calls this to measure items. The flag is false then, so layout of a long
    // list requests no decoding.
    if (cache)
        option->icon = cache->IconFor(index, painting);
}

void MediaThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    // The base paint calls initStyleOption, which has no parameter to tell painting from
    // measuring; this flag carries that and has to be cleared afterwards.
    painting = true;
    QStyledItemDelegate::paint(painter, option, index);
    painting = false;
}
