// The images of the preview pane's document.
#include "results/PreviewPictures.h"

#include "dbreader/ResultListsGeneration.h"
#include "results/ResultImages.h"
#include "views/ThumbnailDecode.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QThreadPool>

// The preview's icons live in the results', the media views' and the
// export's resources; a static library's resources are linked in only when
// referenced.
static void RegisterPreviewIcons()
{
    // Both calls repeat harmlessly, so each new PreviewPictures may run them again.
    RegisterResultImages();
    Q_INIT_RESOURCE(views_images);
    Q_INIT_RESOURCE(export_images);
}

namespace {

// Negative sizes become 0 and fractions are cut, so 120.9 by -1 gives 120 by 0; drawObject paints
// nothing for such a box.
QSize ShownSize(const QTextFormat& format)
{
    const QTextImageFormat image = format.toImageFormat();
    return QSize(qMax(0, int(image.width())), qMax(0, int(image.height())));
}

bool IsIcon(const QString& name)
{
    return name.startsWith(QLatin1String(":/images/"));
}

// The program's icons at the sizes shown, made once.
const QPixmap& IconPixmap(const QString& name, QSize size)
{
    // A name that loads no pixmap is stored too, as a null one, so it is tried once per size. The
    // returned reference points into this table and a later insertion may move its entries: use it
    // before the next call.
    static QHash<QString, QPixmap> icons;
    const QString key = name + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') +
                        QString::number(size.height());
    auto found = icons.find(key);
    if (found == icons.end()) {
        QPixmap pixmap(name);
        if (!pixmap.isNull() && !size.isEmpty())
            pixmap = pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        found = icons.insert(key, pixmap);
    }
    return *found;
}

} // namespace

PreviewPictures::PreviewPictures(QTextEdit* pane)
    : QObject(pane), pane(pane), decoders(new QThreadPool(this))
{
    decoders->setMaxThreadCount(2);
    pictures.setMaxCost(int(kPreviewPictureCacheBytes));
    // Taken before the first paint, so ForgetOtherScans compares against the scan current at
    // construction.
    generation = gResultListsGeneration.load();
    RegisterPreviewIcons();
    Attach();
}

PreviewPictures::~PreviewPictures()
{
    // Drops the jobs not yet started, then waits for the running ones. They use this object
    // through `self`, so they must end before its members go.
    decoders->clear();
    decoders->waitForDone();
}

void PreviewPictures::Attach()
{
    if (!pane)
        return;
    QAbstractTextDocumentLayout* layout = pane->document()->documentLayout();
    if (layout->handlerForObject(QTextFormat::ImageObject) != this)
        layout->registerHandler(QTextFormat::ImageObject, this);
}

void PreviewPictures::ForgetOtherScans()
{
    // A new scan may name other files alike: what was decoded belongs to the old one.
    const uint64_t current = gResultListsGeneration.load();
    if (current == generation)
        return;
    generation = current;
    pictures.clear();
    failed.clear();
    pending.clear();
}

QSizeF PreviewPictures::intrinsicSize(QTextDocument*, int, const QTextFormat& format)
{
    // The box comes from the format alone, never from the file. A picture that arrives late
    // therefore changes no layout, and Accept needs only a repaint.
    return QSizeF(ShownSize(format));
}

void PreviewPictures::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                 const QTextFormat& format)
{
    const QString name = format.toImageFormat().name();
    const QSize size = ShownSize(format);
    if (name.isEmpty() || size.isEmpty())
        return;
    if (IsIcon(name)) {
        const QPixmap& icon = IconPixmap(name, size);
        if (!icon.isNull())
            painter->drawPixmap(rect.topLeft(), icon);
        return;
    }
    ForgetOtherScans();
    // The size is part of the key: one file shown at 120x90 and at 60x45 is decoded and kept
    // twice.
    const QString key = name + QLatin1Char('\n') + QString::number(size.width()) +
                        QLatin1Char('x') + QString::number(size.height());
    if (const QImage* picture = pictures.object(key)) {
        painter->drawImage(rect.topLeft(), *picture);
        return;
    }
    // A failed key is not tried again until the generation changes, otherwise each repaint would
    // start another decode.
    if (!failed.contains(key))
        Request(key, name, size);
}

void PreviewPictures::Request(const QString& key, const QString& path, QSize size)
{
    if (pending.contains(key))
        return;
    // Repaints during the decode find the key here and start no second job.
    pending.insert(key);
    QPointer<PreviewPictures> self(this);
    // Copied now, because `generation` may have moved on when the result comes back.
    const uint64_t forGeneration = generation;
    decoders->start([self, forGeneration, key, path, size] {
        const QImage image = DecodeThumbnail(path, size);
        // Queued to this object's thread, so the cache and both sets are touched there and not by
        // the workers.
        QMetaObject::invokeMethod(
            self.data(),
            [self, forGeneration, key, image] {
                if (self)
                    self->Accept(forGeneration, key, image);
            },
            Qt::QueuedConnection);
    });
}

void PreviewPictures::Accept(uint64_t forGeneration, const QString& key, const QImage& image)
{
    // A late result of an older scan leaves `pending` alone: the same key may be waiting there for
    // the new scan.
    if (forGeneration != generation)
        return;
    pending.remove(key);
    if (image.isNull()) {
        failed.insert(key);
        return;
    }
    // The cost is the image's bytes, at least 1. At four bytes a pixel a 320x240 picture costs
    // 307,200, so about 109 of them fit in the 32 MiB.
    pictures.insert(key, new QImage(image), int(std::max<qsizetype>(1, image.sizeInBytes())));
    if (pane)
        pane->viewport()->update();
    emit PictureArrived();
}
