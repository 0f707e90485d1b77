// The icon of a file for the media lists.
#include "platform/FileIcon.h"
#include "platform/HeifPictureFormat.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPixmap>

// The picture lives in this static library; the linker keeps it only when
// something asks for it by name.
static void initImages()
{
    Q_INIT_RESOURCE(platform_images);
}

QSize ThumbnailSizeFor(const QSize& source)
{
    if (source.isEmpty())
        return QSize();
    if (source.width() <= kThumbnailSize.width() && source.height() <= kThumbnailSize.height())
        return source;
    return source.scaled(kThumbnailSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QIcon FileIconForPath(const QString& path)
{
    initImages();
    const QIcon fallback(QStringLiteral(":/images/img_File.png"));
    if (path.isEmpty())
        return fallback;

    // A thumbnail read at its small size: large pictures are never decoded whole
    // where the format allows it.
    RegisterHeifPictureFormat();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = ThumbnailSizeFor(reader.size());
    if (size.isValid()) {
        reader.setScaledSize(size);
        const QImage thumbnail = reader.read();
        if (!thumbnail.isNull())
            return QIcon(QPixmap::fromImage(thumbnail));
    }

    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (!icon.isNull())
        return icon;
    static const QFileIconProvider provider;
    icon = provider.icon(QFileInfo(path));
    return icon.isNull() ? fallback : icon;
}
