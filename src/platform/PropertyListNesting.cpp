// Nesting depth of XML and binary property lists.
//
// Binary property list ("bplist00"), the parts read here:
//   trailer, the last 32 bytes:
//     offset  6  1 byte   size of one offset-table entry (1..8)
//     offset  7  1 byte   size of one object reference (1..8)
//     offset  8  8 bytes  number of objects (big-endian)
//     offset 16  8 bytes  index of the top object
//     offset 24  8 bytes  file offset of the offset table
//   offset table: one big-endian file offset per object.
//   object: a marker byte, its high nibble the kind:
//     0x0 null, boolean or fill (the marker alone)
//     0x1 integer, 0x2 real: 2^n bytes (n the low nibble)
//     0x3 date: 8 bytes
//     0x4 data, 0x5 ASCII string: count bytes; 0x6 UTF-16 string: 2 x count bytes
//     0x8 UID: n + 1 bytes
//     0xA array, 0xC set, 0xD dictionary: count references (a dictionary has
//       count key references followed by count value references)
//   where a count is the low nibble, or 0xF and then an integer object
//   (marker 0x1n, 2^n big-endian bytes) holding it.
#include "platform/PropertyListNesting.h"

#include <QList>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr int kTrailerSize = 32;

std::optional<uint64_t> bigEndian(const QByteArray& data, uint64_t offset, unsigned width,
                                  uint64_t end)
{
    if (width == 0 || width > 8 || offset > end || end - offset < width)
        return std::nullopt;
    uint64_t value = 0;
    for (unsigned index = 0; index < width; ++index)
        value = (value << 8) | uint8_t(data[qsizetype(offset + index)]);
    return value;
}

// The XML reading below, as libplist reads a property list:
//   <?...?>          a processing instruction (the XML declaration): skipped
//   <!-- ... -->     a comment: skipped, whatever it holds
//   <![CDATA[...]]>  text: skipped, whatever it holds
//   <!DOCTYPE ...>   the document type: skipped; one with an internal subset
//                    ("[" before its ">") is refused, as no device writes one
//   <name ...>       an element opens; <name .../> opens and closes at once
//   </name>          the element open last closes
// Anything this reading cannot tell apart for certain (a "<" or an unpaired
// quote inside a tag, a closing tag that closes another element, another
// "<!" form) refuses the file: a hidden closing tag must never let a deeper
// nesting pass.
class XmlNesting
{
public:
    XmlNesting(const QByteArray& content, int maxDepth, uint64_t maxValues)
        : text(content), maxDepth(maxDepth), maxValues(maxValues)
    {
    }

    bool Within()
    {
        for (qsizetype at = text.indexOf('<'); at >= 0; at = text.indexOf('<', at)) {
            const QByteArrayView rest = QByteArrayView(text).sliced(at);
            if (rest.startsWith("<!--"))
                at = SkipPast(at + 4, "-->");
            else if (rest.startsWith("<![CDATA["))
                at = SkipPast(at + 9, "]]>");
            else if (rest.startsWith("<?"))
                at = SkipPast(at + 2, "?>");
            else if (rest.startsWith("<!DOCTYPE"))
                at = SkipDocumentType(at);
            else if (rest.startsWith("<!"))
                return false;
            else if (rest.startsWith("</"))
                at = CloseElement(at);
            else
                at = OpenElement(at);
            if (at == kRefused)
                return false;
            if (at == kEnded)
                return true;
        }
        return true;
    }

private:
    // Returned in place of a position: the file is refused, or it ends in an
    // unfinished comment or section (libplist then reads nothing more of it).
    static constexpr qsizetype kRefused = -1;
    static constexpr qsizetype kEnded = -2;

    qsizetype SkipPast(qsizetype from, const char* end) const
    {
        const qsizetype found = text.indexOf(end, from);
        return found < 0 ? kEnded : found + qsizetype(qstrlen(end));
    }

    qsizetype SkipDocumentType(qsizetype at) const
    {
        const qsizetype close = text.indexOf('>', at);
        if (close < 0)
            return kEnded;
        const qsizetype subset = text.indexOf('[', at);
        return subset >= 0 && subset < close ? kRefused : close + 1;
    }

    // The name of the tag whose name starts at `from`: up to a blank, "/" or ">".
    QByteArray NameAt(qsizetype from) const
    {
        qsizetype end = from;
        while (end < text.size() && !IsNameEnd(text[end]))
            ++end;
        return text.mid(from, end - from);
    }

    static bool IsNameEnd(char character)
    {
        return character == ' ' || character == '\t' || character == '\r' || character == '\n' ||
               character == '/' || character == '>';
    }

    // Where the tag starting at `at` ends (its ">"), or kRefused when it holds
    // a "<" or an odd number of either quote.
    qsizetype TagEnd(qsizetype at) const
    {
        const qsizetype close = text.indexOf('>', at);
        if (close < 0)
            return kRefused;
        const QByteArrayView inside = QByteArrayView(text).sliced(at + 1, close - at - 1);
        if (inside.contains('<') || inside.count('"') % 2 != 0 || inside.count('\'') % 2 != 0)
            return kRefused;
        return close;
    }

    qsizetype OpenElement(qsizetype at)
    {
        const QByteArray name = NameAt(at + 1);
        const qsizetype close = TagEnd(at);
        if (name.isEmpty() || close == kRefused || ++values > maxValues)
            return kRefused;
        if (text[close - 1] == '/')
            return close + 1; // <array/>, <true/>: no level
        open.append(name);
        // Every element counts, and an array or dictionary counts against
        // the limit: libplist builds and frees one level per container.
        if (name == "array" || name == "dict") {
            if (++containers > maxDepth)
                return kRefused;
        }
        if (open.size() > 2 * qsizetype(maxDepth))
            return kRefused;
        return close + 1;
    }

    qsizetype CloseElement(qsizetype at)
    {
        const QByteArray name = NameAt(at + 2);
        const qsizetype close = TagEnd(at);
        if (close == kRefused || open.isEmpty() || open.last() != name)
            return kRefused;
        open.removeLast();
        if (name == "array" || name == "dict")
            --containers;
        return close + 1;
    }

    const QByteArray& text;
    const int maxDepth;
    const uint64_t maxValues;
    QList<QByteArray> open; // names of the elements open, outermost first
    int containers = 0;     // arrays and dictionaries among them
    uint64_t values = 0;    // elements met (an XML list shares nothing)
};

bool xmlNestingWithin(const QByteArray& content, int maxDepth, uint64_t maxValues)
{
    return XmlNesting(content, maxDepth, maxValues).Within();
}

struct BinaryList
{
    const QByteArray& data;
    uint64_t end = 0; // start of the trailer
    unsigned offsetSize = 0;
    unsigned referenceSize = 0;
    uint64_t objectCount = 0;
    uint64_t offsetTable = 0;
};

// The count of an object whose marker stands at offset, and where what it
// counts begins. Nothing when the count runs past the end.
std::optional<std::pair<uint64_t, uint64_t>> countOf(const BinaryList& list, uint64_t offset)
{
    const uint8_t marker = uint8_t(list.data[qsizetype(offset)]);
    const uint64_t count = marker & 0x0F;
    if (count != 0x0F)
        return std::make_pair(count, offset + 1);
    const std::optional<uint64_t> countMarker = bigEndian(list.data, offset + 1, 1, list.end);
    if (!countMarker || (*countMarker >> 4) != 0x1 || (*countMarker & 0x0F) > 3)
        return std::nullopt;
    const unsigned width = 1u << (*countMarker & 0x0F);
    const std::optional<uint64_t> bigCount = bigEndian(list.data, offset + 2, width, list.end);
    if (!bigCount)
        return std::nullopt;
    return std::make_pair(*bigCount, offset + 2 + width);
}

// Whether `length` bytes from `start` lie before the trailer.
bool fits(const BinaryList& list, uint64_t start, uint64_t length)
{
    return start <= list.end && length <= list.end - start;
}

// The references of one object: where they start and how many there are
// (none for a value that holds no others). Nothing when the object is
// damaged: its bytes or its references run past the end of the object data.
std::optional<std::pair<uint64_t, uint64_t>> referencesOf(const BinaryList& list, uint64_t object)
{
    const std::optional<uint64_t> offset = bigEndian(
        list.data, list.offsetTable + object * list.offsetSize, list.offsetSize, list.end);
    if (!offset || *offset >= list.end)
        return std::nullopt;
    const uint8_t marker = uint8_t(list.data[qsizetype(*offset)]);
    const uint8_t kind = marker >> 4;
    const uint8_t low = marker & 0x0F;
    const std::pair<uint64_t, uint64_t> none(0, 0);
    switch (kind) {
    case 0x0:
        return none;
    case 0x1:
    case 0x2:
        return low <= 4 && fits(list, *offset + 1, uint64_t(1) << low) ? std::optional(none)
                                                                       : std::nullopt;
    case 0x3:
        return fits(list, *offset + 1, 8) ? std::optional(none) : std::nullopt;
    case 0x8:
        return fits(list, *offset + 1, uint64_t(low) + 1) ? std::optional(none) : std::nullopt;
    case 0x4:
    case 0x5:
    case 0x6:
    case 0xA:
    case 0xC:
    case 0xD:
        break;
    default:
        return std::nullopt; // no kind libplist reads
    }
    const auto counted = countOf(list, *offset);
    if (!counted)
        return std::nullopt;
    uint64_t count = counted->first;
    const uint64_t start = counted->second;
    if (kind == 0x4 || kind == 0x5)
        return fits(list, start, count) ? std::optional(none) : std::nullopt;
    if (kind == 0x6)
        return count <= UINT64_MAX / 2 && fits(list, start, 2 * count) ? std::optional(none)
                                                                       : std::nullopt;
    if (kind == 0xD) {
        if (count > UINT64_MAX / 2)
            return std::nullopt;
        count *= 2;
    }
    if (start > list.end || count > (list.end - start) / list.referenceSize)
        return std::nullopt;
    return std::make_pair(start, count);
}

bool binaryNestingWithin(const QByteArray& content, int maxDepth, uint64_t maxValues)
{
    if (content.size() < 8 + kTrailerSize)
        return false;
    BinaryList list{content};
    list.end = uint64_t(content.size()) - kTrailerSize;
    list.offsetSize = uint8_t(content[qsizetype(list.end + 6)]);
    list.referenceSize = uint8_t(content[qsizetype(list.end + 7)]);
    list.objectCount = *bigEndian(content, list.end + 8, 8, uint64_t(content.size()));
    const uint64_t top = *bigEndian(content, list.end + 16, 8, uint64_t(content.size()));
    list.offsetTable = *bigEndian(content, list.end + 24, 8, uint64_t(content.size()));
    if (list.offsetSize < 1 || list.offsetSize > 8 || list.referenceSize < 1 ||
        list.referenceSize > 8 || list.objectCount == 0 || top >= list.objectCount ||
        list.objectCount > list.end || list.offsetTable > list.end ||
        list.objectCount > (list.end - list.offsetTable) / list.offsetSize ||
        list.objectCount > maxValues)
        return false;

    // Depth-first walk with an explicit stack. Per object: 0 not seen, 1 on the
    // current path (seeing it again is a cycle), 2 done. A done object keeps its
    // height (the levels below it), so an object shared by several containers
    // is walked once and still counted on every path through it. A path may
    // hold maxDepth containers and the value at its end. A done object also
    // keeps how many values it expands to (itself and, for every reference,
    // what that reference expands to), which adds up along every path.
    std::vector<uint8_t> state(size_t(list.objectCount), 0);
    std::vector<uint8_t> height(size_t(list.objectCount), 0);
    std::vector<uint64_t> expanded(size_t(list.objectCount), 1);
    // Adds a child's expansion to its parent's; false once over the bound.
    auto addExpansion = [&](uint64_t parent, uint64_t child) {
        uint64_t& total = expanded[size_t(parent)];
        total += expanded[size_t(child)]; // each is at most maxValues: no overflow
        return total <= maxValues;
    };
    struct Frame
    {
        uint64_t object;
        uint64_t references;
        uint64_t count;
        uint64_t next;
    };
    std::vector<Frame> path;
    auto enter = [&](uint64_t object) {
        const auto references = referencesOf(list, object);
        if (!references)
            return false;
        state[size_t(object)] = 1;
        path.push_back({object, references->first, references->second, 0});
        return true;
    };
    if (!enter(top))
        return false;
    while (!path.empty()) {
        Frame& frame = path.back();
        if (frame.next == frame.count) {
            state[size_t(frame.object)] = 2;
            const uint8_t below = height[size_t(frame.object)];
            const uint64_t done = frame.object;
            path.pop_back();
            if (!path.empty()) {
                uint8_t& parentHeight = height[size_t(path.back().object)];
                if (below + 1 > parentHeight)
                    parentHeight = uint8_t(below + 1);
                if (!addExpansion(path.back().object, done))
                    return false;
            }
            continue;
        }
        const uint64_t child =
            *bigEndian(content, frame.references + frame.next * list.referenceSize,
                       list.referenceSize, list.end);
        ++frame.next;
        if (child >= list.objectCount || state[size_t(child)] == 1)
            return false;
        if (state[size_t(child)] == 2) {
            // Already measured: its height adds to this object's.
            const int through = height[size_t(child)] + 1;
            if (int(path.size()) + through - 1 > maxDepth)
                return false;
            uint8_t& ownHeight = height[size_t(frame.object)];
            if (through > ownHeight)
                ownHeight = uint8_t(through);
            if (!addExpansion(frame.object, child))
                return false;
            continue;
        }
        if (int(path.size()) >= maxDepth + 1 || !enter(child))
            return false;
    }
    return true;
}

} // namespace

bool PropertyListNestingWithin(const QByteArray& content, int maxDepth, uint64_t maxValues)
{
    if (maxDepth < 1 || maxDepth > 200 || maxValues < 1)
        return false;
    if (content.startsWith("bplist00"))
        return binaryNestingWithin(content, maxDepth, maxValues);
    return xmlNestingWithin(content, maxDepth, maxValues);
}
