// Pictures of the thumbnail caches: 16-bit RGB555 pixels turned into 24-bit
// RGB, and 24-bit Windows bitmap files.
//
// A bitmap file as written here (little-endian numbers):
//
//   offset  width  field
//   0       2      "BM"
//   2       4      file size: 54 + image size
//   6       4      reserved, 0
//   10      4      offset of the pixel data: 54
//   14      4      info header size: 40
//   18      4      width
//   22      4      height (positive: rows stored bottom-up)
//   26      2      planes: 1
//   28      2      bits per pixel: 24
//   30      4      compression: 0 (none)
//   34      4      image size: row size x height, rows padded to 4 bytes
//   38      4      horizontal pixels per metre
//   42      4      vertical pixels per metre
//   46      8      colours used, important colours: 0
//   54             pixel rows, the bottom row first, each pixel blue, green, red
#pragma once

#include <QByteArray>
#include <QString>

// Every 16-bit little-endian word (bits 10-14 red, 5-9 green, 0-4 blue) as
// three bytes red, green, blue, each channel shifted up by three bits. An odd
// trailing byte is ignored.
QByteArray Rgb555ToRgb888(const QByteArray& pixels);

// The bitmap file of width x height pixels taken row by row from the top row
// out of rgb (three bytes a pixel; missing bytes count as zero).
QByteArray BmpFileBytes(int width, int height, int pixelsPerMetre, const QByteArray& rgb);

// Writes BmpFileBytes to path, which must not exist yet (a link planted there
// is never followed). False when the file could not be written.
bool WriteBmpFile(int width, int height, int pixelsPerMetre, const QByteArray& rgb,
                  const QString& path);
