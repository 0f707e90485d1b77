// Reading one picture at the media views' icon size.
#include "views/ThumbnailDecode.h"

#include "platform/HeifPictureFormat.h"

#include <QFileInfo>
#include <QImageReader>

QImage DecodeThumbnail(const QString& path, QSize size)
{
    if (path.isEmpty())
        return {};
    RegisterHeifPictureFormat();
    // isFile follows links and is true only for a regular file.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= 0 || info.size() > kMaxDecodedFileBytes)
        return {};
    QImageReader reader(path);
    const QSize declared = reader.size();
    if (declared.isValid() && qint64(declared.width()) * declared.height() > kMaxDecodedPixels)
        return {};
    // The formats that can (JPEG) decode straight at the small size.
    reader.setScaledSize(size);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}
