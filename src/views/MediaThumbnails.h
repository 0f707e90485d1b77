// The icons of media items. An item keeps one shared placeholder (or its type
// icon) and the path of the picture it shows in a role; a delegate paints the
// decoded thumbnail from one bounded cache when there is one, and asks for it
// when there is none. Only painted items, the ones in view, are ever asked
// for, and the cache bounds what the views hold however many items they list.
#pragma once

#include "views/MediaViewPlans.h"
#include "views/MediaViewThreads.h"

#include <QCache>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>

class QListWidget;
class QListWidgetItem;

// Item roles of the views' own (the file roles are in MediaItemRoles.h).
// The picture the item's icon is decoded from; empty for a type icon only.
inline constexpr int kMediaDecodePathRole = Qt::UserRole + 10;
// The MediaIconKind shown when the picture gives none (an int).
inline constexpr int kMediaIconKindRole = Qt::UserRole + 11;

// Bytes of decoded pictures the cache keeps.
inline constexpr qint64 kThumbnailCacheBytes = 64LL * 1024 * 1024;

// The compiled-in type icon of a kind, scaled to the icon size.
QIcon MediaTypeIcon(MediaIconKind kind);
// The picture every item shows until its thumbnail has arrived.
QIcon MediaPlaceholderIcon();

// A list item for `entry` with `text` (the entry's own or its elided form),
// both file roles, the icon roles and a check box in `state`.
QListWidgetItem* NewMediaItem(const MediaEntry& entry, const QString& text, Qt::CheckState state);

class MediaThumbnailCache : public QObject
{
    Q_OBJECT

public:
    explicit MediaThumbnailCache(QObject* parent = nullptr);

    // Forgets every picture and request; results for other scans are dropped.
    void SetScanNumber(int scanNumber);
    int ScanNumber() const { return scanNumber; }

    // Paints the items of `list` through the cache; `loader` decodes for it.
    void Attach(QListWidget* list, MediaViewLoaderThread* loader);

    // The icon the item at `index` shows now; with `request`, asks for its
    // thumbnail when it has not been decoded yet.
    QIcon IconFor(const QModelIndex& index, bool request = true);
    // True once `path` has been decoded, with or without a picture.
    bool IsDecoded(const QString& path) const;
    bool HasPicture(const QString& path) const;
    // Cost of the pictures held, in bytes.
    qint64 HeldBytes() const { return qint64(pictures.totalCost()) * 1024; }

public slots:
    void AcceptThumbnails(int scanNumber, QList<DecodedThumbnail> thumbnails);

signals:
    // A batch has arrived (the attached lists have been asked to repaint).
    void ThumbnailsArrived();

private:
    void SendRequests();

    int scanNumber = 0;
    // Costs in KiB, so that the total fits an int.
    QCache<QString, QPixmap> pictures;
    QSet<QString> failed;
    QHash<const QAbstractItemModel*, MediaViewLoaderThread*> loaderOfModel;
    // The viewports of the attached lists, repainted when pictures arrive.
    QList<QPointer<QWidget>> viewports;
    QSet<MediaViewLoaderThread*> connectedLoaders;
    // Paths asked for during this turn of the event loop, per loader.
    QHash<MediaViewLoaderThread*, QStringList> wanted;
    QSet<QString> wantedPaths;
    bool sendScheduled = false;
};

class MediaThumbnailDelegate : public QStyledItemDelegate
{
public:
    MediaThumbnailDelegate(MediaThumbnailCache* cache, QObject* parent)
        : QStyledItemDelegate(parent), cache(cache)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QPointer<MediaThumbnailCache> cache;
    // Only a paint asks for a thumbnail: the list's layout measures every
    // item, in view or not.
    mutable bool painting = false;
};
