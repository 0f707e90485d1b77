// HEIF pictures (a current iPhone's IMG_nnnn.HEIC) for every picture reader
// of the program: once registered, QImageReader reads them through libheif
// like any picture format the toolkit knows, so the media views' thumbnails,
// the preview and the file icons need nothing of their own.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstdint>

// Pictures that declare more pixels than this are refused before decoding
// (a phone writes at most some 48 million).
inline constexpr int64_t kMostHeifPixels = 100LL * 1000 * 1000;
// Files larger than this are not read.
inline constexpr int64_t kMostHeifFileBytes = 256LL * 1024 * 1024;

// Makes QImageReader read HEIF pictures; every call after the first does
// nothing. Safe from any thread.
void RegisterHeifPictureFormat();

// Whether the first bytes of a file are those of a HEIF picture ("ftyp" and
// a HEIF brand at byte 4).
bool LooksLikeHeif(const QByteArray& start);

// The size of the picture in bytes after its rotation, or an invalid size
// when they are no readable HEIF picture.
QSize HeifPictureSize(const QByteArray& bytes);

// The picture in bytes, its rotation applied. With a valid wanted size, the
// picture's own thumbnail is taken when it is at least that large (decoding
// a twelve-megapixel picture to show 125 x 84 pixels would take a hundred
// times longer), and the result is scaled to exactly that size. A null
// image when the bytes are no readable HEIF picture or it declares more than
// kMostHeifPixels.
QImage DecodeHeifPicture(const QByteArray& bytes, QSize wanted = QSize());
