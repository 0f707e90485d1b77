// RGB555 conversion and 24-bit bitmap files.
#include "scan/BmpImage.h"

#include <QFile>

#include <cstdint>

namespace {
// Lowest byte first: 54 in four bytes becomes 36 00 00 00 in hex. The caller must have sized out
// to hold offset + bytes.
void PutLittleEndian(QByteArray& out, qint64 offset, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[offset + i] = char((value >> (8 * i)) & 0xFF);
}
} // namespace

QByteArray Rgb555ToRgb888(const QByteArray& pixels)
{
    const qsizetype words = pixels.size() / 2;
    QByteArray rgb(words * 3, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const uint8_t*>(pixels.constData());
    auto* out = reinterpret_cast<uint8_t*>(rgb.data());
    for (qsizetype i = 0; i < words; ++i) {
        // Bit 15 is ignored. The bytes 00 7C give 0x7C00, whose red is 31 and becomes 248, with
        // green and blue 0; the brightest channel value is thus 248, not 255.
        const uint32_t value = uint32_t(in[2 * i]) | (uint32_t(in[2 * i + 1]) << 8);
        out[3 * i] = uint8_t(((value >> 10) & 0x1F) << 3);
        out[3 * i + 1] = uint8_t(((value >> 5) & 0x1F) << 3);
        out[3 * i + 2] = uint8_t((value & 0x1F) << 3);
    }
    return rgb;
}

QByteArray BmpFileBytes(int width, int height, int pixelsPerMetre, const QByteArray& rgb)
{
    if (width <= 0 || height <= 0)
        return QByteArray();
    // Rounds the row up to whole 32-bit units: width 3 needs 72 bits, (72 + 31) / 32 = 3 units, so
    // 12 bytes, of which 9 hold pixels.
    const qint64 rowSize = ((24 * qint64(width) + 31) / 32) * 4;
    const qint64 imageSize = rowSize * height;
    // Filled with zeros, so row padding, header fields not set below and pixels without source
    // data need no further writing.
    QByteArray out(54 + imageSize, '\0');
    out[0] = 'B';
    out[1] = 'M';
    PutLittleEndian(out, 2, uint32_t(54 + imageSize), 4);
    PutLittleEndian(out, 10, 54, 4);
    PutLittleEndian(out, 14, 40, 4);
    PutLittleEndian(out, 18, uint32_t(width), 4);
    PutLittleEndian(out, 22, uint32_t(height), 4);
    PutLittleEndian(out, 26, 1, 2);
    PutLittleEndian(out, 28, 24, 2);
    PutLittleEndian(out, 34, uint32_t(imageSize), 4);
    PutLittleEndian(out, 38, uint32_t(pixelsPerMetre), 4);
    PutLittleEndian(out, 42, uint32_t(pixelsPerMetre), 4);
    for (qint64 row = 0; row < height; ++row) {
        const qint64 fileRow = 54 + (height - 1 - row) * rowSize;
        for (qint64 column = 0; column < width; ++column) {
            const qint64 source = (row * width + column) * 3;
            // A pixel whose three bytes do not all lie within rgb is skipped and stays black, so a
            // short buffer is never read past its end.
            if (source + 2 >= rgb.size())
                continue;
            out[fileRow + column * 3] = rgb[source + 2];
            out[fileRow + column * 3 + 1] = rgb[source + 1];
            out[fileRow + column * 3 + 2] = rgb[source];
        }
    }
    return out;
}

bool WriteBmpFile(int width, int height, int pixelsPerMetre, const QByteArray& rgb,
                  const QString& path)
{
    const QByteArray bytes = BmpFileBytes(width, height, pixelsPerMetre, rgb);
    QFile file(path);
    // The size is tested first, so a width or height of zero or less leaves no empty file behind.
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    // QFile buffers its writes, so a full disk may show only at the flush.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    // NewOnly guarantees that this call created the file, so removing a partial one cannot delete
    // an earlier file.
    if (!written)
        file.remove();
    return written;
}
