#include "dbreader/Utf8Text.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <new>
#include <cstring>

namespace {

// Whether a QString comes back from its UTF-8 bytes: it must be well-formed
// UTF-16, and not start with U+FEFF, which QString::fromUtf8 takes for a
// byte order mark and drops.
bool CarriedByUtf8(const QString& text)
{
    return text.front() != QChar::ByteOrderMark && text.isValidUtf16();
}

bool IsAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar character) { return character.unicode() < 0x80; });
}

} // namespace

bool IsCanonicalUtf8(QByteArrayView bytes)
{
    if (bytes.startsWith("\xef\xbb\xbf"))
        return false;
    const auto* byte = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = byte + bytes.size();
    while (byte < end) {
        // Eight ASCII bytes at a time.
        if (end - byte >= 8) {
            uint64_t word;
            std::memcpy(&word, byte, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                byte += 8;
                continue;
            }
        }
        const unsigned char lead = *byte;
        if (lead < 0x80) {
            ++byte;
            continue;
        }
        // The sequence length and the range of its second byte (which
        // rules out overlong forms, surrogates and points past U+10FFFF).
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            if (lead == 0xe0)
                low = 0xa0;
            else if (lead == 0xed)
                high = 0x9f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            if (lead == 0xf0)
                low = 0x90;
            else if (lead == 0xf4)
                high = 0x8f;
        } else {
            return false;
        }
        if (end - byte < length || byte[1] < low || byte[1] > high)
            return false;
        for (int next = 2; next < length; ++next) {
            if (byte[next] < 0x80 || byte[next] > 0xbf)
                return false;
        }
        byte += length;
    }
    return true;
}

namespace {

// Texts are written one after another into blocks of this size; a text of
// more than a quarter of it gets a block of its own, so a block never
// leaves more than that unused at its end.
constexpr uint32_t kBlockBytes = 64 * 1024;
constexpr uint32_t kOwnBlockFrom = kBlockBytes / 4;
// The longest text kept: a database value is below 2 GiB, so only a damaged
// or hostile file makes a longer one, which keeps its first bytes.
constexpr qsizetype kLongestText = std::numeric_limits<int32_t>::max();

} // namespace

// The block each thread writes its texts into. The writer holds the block
// until it is full, so texts made and dropped one after another reuse none
// of it but never free and allocate a block each.
class Utf8Text::BlockWriter
{
public:
    ~BlockWriter()
    {
        if (m_block)
            Drop(m_block);
    }

    // Room for `size` bytes, held once for the text that takes it.
    std::pair<Block*, uint32_t> Take(uint32_t size)
    {
        if (size >= kOwnBlockFrom) {
            Block* block = NewBlock(size);
            block->used = size;
            return {block, 0};
        }
        if (!m_block || m_block->capacity - m_block->used < size) {
            if (m_block)
                Drop(m_block);
            m_block = NewBlock(kBlockBytes);
        }
        const uint32_t offset = m_block->used;
        m_block->used += size;
        Hold(m_block);
        return {m_block, offset};
    }

private:
    static Block* NewBlock(uint32_t capacity)
    {
        auto* block = new (::operator new(sizeof(Block) + capacity)) Block;
        block->capacity = capacity;
        return block;
    }

    Block* m_block = nullptr;
};

char* Utf8Text::Allocate(qsizetype size)
{
    Q_ASSERT(isNull());
    if (size <= kInPlaceBytes) {
        m_raw[15] = char(kInPlace + size);
        return m_raw.data();
    }
    // The constructors keep every text within kLongestText.
    Q_ASSERT(size <= kLongestText);
    thread_local BlockWriter writer;
    const auto [block, offset] = writer.Take(uint32_t(size));
    const auto stored = uint32_t(size);
    std::memcpy(m_raw.data(), &block, sizeof block);
    std::memcpy(m_raw.data() + 8, &stored, sizeof stored);
    m_raw[12] = char(offset & 0xff);
    m_raw[13] = char(offset >> 8 & 0xff);
    m_raw[14] = char(offset >> 16 & 0xff);
    m_raw[15] = char(kInBlock);
    return BlockBytes(block) + offset;
}

// The bytes cut to kLongestText, before the sequence that crosses the
// limit, so that valid UTF-8 stays valid.
static QByteArrayView CutToLongest(QByteArrayView bytes)
{
    if (bytes.size() <= kLongestText)
        return bytes;
    qsizetype end = kLongestText;
    while (end > 0 && (uint8_t(bytes[end]) & 0xc0) == 0x80)
        --end;
    return bytes.first(end);
}

Utf8Text::Utf8Text(const QString& text)
{
    if (text.isNull())
        return;
    if (IsAscii(text)) {
        // One byte per character.
        const qsizetype size = std::min(text.size(), kLongestText);
        char* byte = Allocate(size);
        for (const QChar character : QStringView(text).first(size))
            *byte++ = char(character.unicode());
    } else if (CarriedByUtf8(text)) {
        const QByteArray utf8 = text.toUtf8();
        const QByteArrayView kept = CutToLongest(utf8);
        std::memcpy(Allocate(kept.size()), kept.data(), size_t(kept.size()));
    } else {
        const qsizetype unitCount = std::min(text.size(), (kLongestText - 1) / 2);
        const auto units = QByteArrayView(reinterpret_cast<const char*>(text.constData()),
                                          unitCount * qsizetype(sizeof(QChar)));
        char* byte = Allocate(1 + units.size());
        *byte = kUtf16Mark;
        std::memcpy(byte + 1, units.data(), size_t(units.size()));
    }
}

// The mapping's address is kept in six bytes, the low ones of its 64 bits.
static_assert(std::endian::native == std::endian::little);

bool Utf8Text::PointInto(MappedFile* file, QByteArrayView bytes)
{
    Q_ASSERT(isNull());
    const auto address = uint64_t(reinterpret_cast<uintptr_t>(file));
    const auto place = uint64_t(reinterpret_cast<const uint8_t*>(bytes.data()) - file->Data());
    if (address >= kFileAddressEnd || place >= kFilePlaceEnd)
        return false;
    const auto size = uint32_t(bytes.size());
    std::memcpy(m_raw.data(), &address, 6);
    std::memcpy(m_raw.data() + 8, &size, sizeof size);
    m_raw[6] = char(place & 0xff);
    m_raw[7] = char(place >> 8 & 0xff);
    m_raw[12] = char(place >> 16 & 0xff);
    m_raw[13] = char(place >> 24 & 0xff);
    m_raw[14] = char(place >> 32 & 0xff);
    m_raw[15] = char(kInFile);
    file->Hold();
    return true;
}

Utf8Text Utf8Text::FromUtf8(QByteArrayView bytes, MappedFile* source)
{
    if (bytes.isNull())
        return {};
    bytes = CutToLongest(bytes);
    if (!IsCanonicalUtf8(bytes))
        return Utf8Text(QString::fromUtf8(bytes));
    Utf8Text text;
    // A text that does not fit in place stays in the file it was read from,
    // when that file is mapped and guarded against being cut under it.
    if (source && bytes.size() > kInPlaceBytes && source->Guarded() &&
        source->Contains(bytes.data(), bytes.size()) && text.PointInto(source, bytes))
        return text;
    if (!bytes.isEmpty())
        std::memcpy(text.Allocate(bytes.size()), bytes.data(), size_t(bytes.size()));
    else
        text.Allocate(0);
    return text;
}

QString Utf8Text::toString() const
{
    if (isNull())
        return {};
    if (isEmpty())
        return QStringLiteral("");
    if (!isUtf8()) {
        return QString(reinterpret_cast<const QChar*>(data() + 1),
                       (size() - 1) / qsizetype(sizeof(QChar)));
    }
    return QString::fromUtf8(data(), size());
}
