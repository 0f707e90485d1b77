// The string of an archived attributed string (attributedBody).
//
// The archive is a typed stream of objects. Its start and the part that
// holds the string, as devices write it:
//
//   0x04 0x0b "streamtyped"        stream version, signature length, signature
//   0x81 <2 bytes>                 system version (little-endian)
//   ... class chain of the attributed string: 0x84 0x84 0x84, then for each
//       class its name length, name and version ("NSMutableAttributedString",
//       "NSAttributedString", "NSObject"), 0x85 ends the chain
//   ... the string object: its class chain ("NSMutableString", "NSString"),
//       a back reference (0x92 and above) to a class already named
//   0x84 0x01 '+'                  a new type text of one character: '+'
//                                  (a counted run of bytes)
//   <length> <bytes>               the string's UTF-8 bytes
//
// A length is one byte below 0x80, or 0x81 and two bytes, or 0x82 and four
// bytes, little-endian. Only the first string of the archive is read: the
// attributes that follow it (fonts, links, message parts) are not texts the
// user typed.
#include "dbreader/TypedStreamText.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr QByteArrayView kSignature("\x04\x0bstreamtyped", 13);
// The string class's name with its length byte before it.
constexpr QByteArrayView kStringClass("\x08NSString", 9);
// A new type text "+": the counted bytes of the string follow.
constexpr QByteArrayView kCountedBytesType("\x84\x01+", 3);
// How far after the string class's name its counted bytes may start: the
// class version, the end of the chain and the type take a few bytes.
constexpr qsizetype kMostBytesBeforeType = 16;

// Reads a length at position; false when it runs past the end or is of a
// form a string's length never takes.
bool ReadLength(QByteArrayView bytes, qsizetype& position, uint64_t& length)
{
    if (position >= bytes.size())
        return false;
    const auto byteAt = [&](qsizetype index) { return uint64_t(uint8_t(bytes[index])); };
    const uint8_t first = uint8_t(bytes[position++]);
    if (first < 0x80) {
        length = first;
        return true;
    }
    const int width = first == 0x81 ? 2 : first == 0x82 ? 4 : 0;
    if (width == 0 || bytes.size() - position < width)
        return false;
    length = 0;
    for (int i = 0; i < width; ++i)
        length |= byteAt(position + i) << (8 * i);
    position += width;
    return true;
}

} // namespace

QByteArrayView AttributedBodyString(QByteArrayView archive)
{
    if (!archive.startsWith(kSignature))
        return {};
    const qsizetype classAt = archive.indexOf(kStringClass, kSignature.size());
    if (classAt < 0)
        return {};
    const qsizetype searchFrom = classAt + kStringClass.size();
    const QByteArrayView near =
        archive.sliced(searchFrom, std::min(kMostBytesBeforeType + kCountedBytesType.size(),
                                            archive.size() - searchFrom));
    const qsizetype typeAt = near.indexOf(kCountedBytesType);
    if (typeAt < 0)
        return {};
    qsizetype position = searchFrom + typeAt + kCountedBytesType.size();
    uint64_t length = 0;
    if (!ReadLength(archive, position, length) || length > uint64_t(archive.size() - position))
        return {};
    return archive.sliced(position, qsizetype(length));
}
