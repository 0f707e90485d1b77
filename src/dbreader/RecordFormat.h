// The SQLite record format as plain functions: serial types, varints, sign
// extension, IEEE 754 reals, page sizes and the text conversion of column
// bytes. The reader's primitives (RecordPrimitives.cpp) read the bytes from
// the file and call these.
//
// Serial types of a record header:
//
//   type      content                                   bytes
//   0         NULL                                      0
//   1..6      big-endian two's-complement integer       1, 2, 3, 4, 6, 8
//   7         big-endian IEEE 754 binary64              8
//   8, 9      the integers 0 and 1                      0
//   10, 11    reserved                                  (read as 10, 11)
//   N>=12 even  blob                                    (N-12)/2
//   N>=13 odd   text                                    (N-13)/2
#pragma once

#include "dbreader/Utf8Text.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

// Content length of a serial type; a negative type gives its own (negative)
// value, which every reader treats as "nothing to read".
inline int64_t SerialTypeContentLength(int64_t serialType)
{
    if (serialType >= 13 && serialType % 2 == 1)
        return (serialType - 13) / 2;
    if (serialType >= 12)
        return (serialType - 12) / 2;
    switch (serialType) {
    case 5:
        return 6;
    case 6:
    case 7:
        return 8;
    case 8:
    case 9:
        return 0;
    default:
        return serialType;
    }
}

// Decodes a varint from up to five bytes (missing bytes are zeros). A fifth
// byte always ends it and gives all 8 bits; longer varints are cut at five.
// extraBytes receives the number of bytes after the first (0 to 4).
inline uint32_t DecodeVarint(const uint8_t* bytes, uint8_t& extraBytes)
{
    uint32_t value = 0;
    extraBytes = 0;
    for (int index = 0; index < 4; ++index) {
        const uint8_t byte = bytes[index];
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0)
            return value;
        ++extraBytes;
    }
    // The fifth byte gives all of its bits; the sum wraps at 2^32.
    return (value << 7) + bytes[4];
}

// Big-endian unsigned value of count bytes (count 0 gives 0).
uint64_t DecodeBigEndian(const uint8_t* bytes, int count);

// Two's-complement value of the low `width` bytes of raw (width 1 to 8).
int64_t SignExtend(uint64_t raw, int width);

// One IEEE 754 binary64 bit pattern.
class Ieee754Double
{
public:
    explicit Ieee754Double(uint64_t bits) : m_bits(bits) {}
    // Writes the exact value into *value; always true.
    bool ToLongDouble(long double* value) const;

private:
    uint64_t m_bits;
};

// The real truncated toward zero; -2^63 when its integral part does not fit
// in 64 signed bits, for infinities and for NaN.
int64_t TruncateRealToInt64(long double value);

// How many bytes of a table cell's payload lie in its page: the whole
// payload when it fits, else the engine's local part (the rest runs on
// overflow pages, each holding pageSize - 4 payload bytes behind its 4-byte
// next-page number). With X = pageSize - 35 and M = (pageSize - 12) x 32 /
// 255 - 23, a payload P above X keeps K = M + (P - M) mod (pageSize - 4) in
// its page when K is at most X, else M.
inline uint64_t MinimumLocalPayload(uint32_t pageSize)
{
    return (uint64_t(pageSize) - 12) * 32 / 255 - 23;
}

inline uint64_t LocalPayloadSize(uint32_t pageSize, uint64_t payloadLength)
{
    if (pageSize < 512)
        return payloadLength;
    const uint64_t usable = pageSize;
    const uint64_t maxLocal = usable - 35;
    if (payloadLength <= maxLocal)
        return payloadLength;
    const uint64_t minLocal = MinimumLocalPayload(pageSize);
    const uint64_t local = minLocal + (payloadLength - minLocal) % (usable - 4);
    return local <= maxLocal ? local : minLocal;
}

// Page size from the header's 2-byte field: the stored 1 means 65536.
uint32_t PageSizeFromHeaderField(uint16_t stored);
// A page size the reader can use: a power of two from 512 to 65536. Any
// other value makes the file unreadable.
bool IsReadablePageSize(uint32_t pageSize);

// How a text reader treats line breaks.
enum class LineBreaks
{
    Keep,
    CrAndLfToBlank,
    CrToBlank,
};

// Converts column bytes to text: up to the first zero byte, with the line
// breaks replaced as asked, as UTF-8 (malformed sequences become replacement
// characters). Never a null string.
QString ColumnBytesToText(QByteArrayView bytes, LineBreaks lineBreaks);
// The same text kept as UTF-8, without decoding it.
Utf8Text ColumnBytesToUtf8Text(QByteArrayView bytes, LineBreaks lineBreaks);
