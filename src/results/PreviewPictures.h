// The images of the preview pane's document. The pane's own image handler is
// replaced by this one, so that the document never reads a file by itself:
//  - ":/images/" names are the program's icons, drawn from its resources;
//  - any other name is a picture file the scan found: it is decoded at the
//    size it is shown, on a worker thread, the first time it is painted (so
//    a transcript of thousands of pictures decodes only those scrolled into
//    view), and kept in a cache bounded in bytes. Until it has arrived, or
//    when the file gives no picture, its box stays empty.
#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSizeF>
#include <QTextObjectInterface>

#include <cstdint>

class QTextEdit;
class QThreadPool;

// Bytes of decoded pictures the pane keeps.
inline constexpr qint64 kPreviewPictureCacheBytes = 32LL * 1024 * 1024;

class PreviewPictures : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // Serves `pane`'s document (Attach again after the pane's document or
    // layout has been replaced).
    explicit PreviewPictures(QTextEdit* pane);
    ~PreviewPictures() override;

    // Puts this handler in place of the pane's image handler, when it is not.
    void Attach();

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

    // Decodes of pictures not yet arrived, and the bytes the cache holds.
    int PendingCount() const { return pending.size(); }
    qint64 HeldBytes() const { return qint64(pictures.totalCost()); }

signals:
    // A decoded picture has arrived and the pane has been asked to repaint.
    void PictureArrived();

private:
    void Request(const QString& key, const QString& path, QSize size);
    void Accept(uint64_t generation, const QString& key, const QImage& image);
    void ForgetOtherScans();

    QPointer<QTextEdit> pane;
    QThreadPool* decoders = nullptr;
    // Costs in bytes; a picture that gave nothing is remembered in `failed`.
    QCache<QString, QImage> pictures;
    QSet<QString> failed;
    QSet<QString> pending;
    // The result lists' generation the pictures belong to.
    uint64_t generation = 0;
};
