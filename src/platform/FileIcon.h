// The icon of a file for the media and app-document lists: a thumbnail of a
// picture, else the icon of the file's type, else our own file icon.
#pragma once

#include <QIcon>
#include <QSize>
#include <QString>

// Largest thumbnail edge lengths.
inline constexpr QSize kThumbnailSize(125, 70);

// The size a picture of `source` size is read at: within kThumbnailSize,
// keeping its shape, never larger than the picture itself.
QSize ThumbnailSizeFor(const QSize& source);

// The icon for the file at `path`. An empty path gives ":/images/img_File.png".
QIcon FileIconForPath(const QString& path);

// The desktop icon theme's icon for the type of a file named `fileName`,
// found by its extension alone (the file is not read); a null icon when the
// name has no known type or the theme has no icon for it. One lookup per
// extension: the media views ask for it at every paint.
QIcon DesktopIconForFileName(const QString& fileName);
