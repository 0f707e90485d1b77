// The icon of a file for the media lists: a thumbnail, the desktop's icon
// for its type, or our own.
#include "platform/FileIcon.h"
#include "platform/HeifPictureFormat.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPixmap>

// The picture lives in this static library; the linker keeps it only when
// something asks for it by name.
static void initImages()
{
    Q_INIT_RESOURCE(platform_images);
}

namespace {

// The theme's icon of a type, else of its generic type; null when neither.
QIcon DesktopIconOfType(const QMimeType& type)
{
    if (!type.isValid() || type.isDefault())
        return QIcon();
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
}

} // namespace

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

    QIcon icon = DesktopIconOfType(QMimeDatabase().mimeTypeForFile(path));
    if (!icon.isNull())
        return icon;
    static const QFileIconProvider provider;
    icon = provider.icon(QFileInfo(path));
    return icon.isNull() ? fallback : icon;
}

QIcon DesktopIconForFileName(const QString& fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == fileName.size() - 1)
        return QIcon();
    const QString extension = fileName.mid(dot + 1).toLower();
    // Keyed also by the theme: a changed theme gives its own icons.
    static QHash<QString, QIcon> icons;
    const QString key = QIcon::themeName() + QLatin1Char('/') + extension;
    const auto known = icons.constFind(key);
    if (known != icons.constEnd())
        return *known;
    const QIcon icon = DesktopIconOfType(QMimeDatabase().mimeTypeForFile(
        QStringLiteral("name.") + extension, QMimeDatabase::MatchExtension));
    icons.insert(key, icon);
    return icon;
}
