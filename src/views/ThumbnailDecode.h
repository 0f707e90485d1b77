// Reading one picture at the media views' icon size, safely: a loader thread
// must never block on a special file nor spend itself on a huge or hostile one.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Icon size of every media item.
inline constexpr QSize kMediaIconSize(125, 84);
// Files larger than this are not decoded (they get their type icon).
inline constexpr qint64 kMaxDecodedFileBytes = 64LL * 1024 * 1024;
// Pictures that declare more pixels than this are not decoded.
inline constexpr qint64 kMaxDecodedPixels = 100LL * 1000 * 1000;

// The picture at `path` scaled to exactly `size` (its shape is not kept), or a
// null image when it gives none: not a regular file (a FIFO would block the
// reader for good), empty, larger than kMaxDecodedFileBytes, declaring more
// than kMaxDecodedPixels, or not a picture the toolkit reads.
QImage DecodeThumbnail(const QString& path, QSize size = kMediaIconSize);
