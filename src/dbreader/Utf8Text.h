// A text kept as UTF-8 bytes instead of UTF-16: the texts of device records
// are mostly ASCII, so a record's texts take about half the memory of
// QStrings, and a text read from a database keeps the bytes it was stored
// with instead of being decoded at once. It is decoded where it is shown.
//
// Every QString is kept exactly: a text that UTF-8 cannot carry (a lone
// surrogate) is kept as its UTF-16 code units behind a 0xFF byte, a byte
// UTF-8 never holds. A null QString stays null, an empty one empty.
//
// The bytes are always in one form per text, so two texts are equal exactly
// when their bytes are.
//
// A text takes 16 bytes. Up to 15 bytes are kept in place; longer texts are
// written one after another into shared blocks of 64 KiB, each block freed
// when the last text in it is, so a text costs its bytes and no allocation
// of its own. A text read from a mapped database file can instead stay where
// it lies in the file, holding the mapping, and cost no memory for its
// bytes. Copies share their bytes.
#pragma once

#include "platform/MappedFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <utility>

class Utf8Text
{
public:
    Utf8Text() = default;
    // Implicit, so a QString can be given wherever a Utf8Text is kept.
    Utf8Text(const QString& text);
    Utf8Text(QLatin1StringView text) : Utf8Text(QString(text)) {}
    Utf8Text(const Utf8Text& other) noexcept : m_raw(other.m_raw) { Retain(); }
    Utf8Text(Utf8Text&& other) noexcept : m_raw(other.m_raw) { other.m_raw = {}; }
    Utf8Text& operator=(const Utf8Text& other) noexcept
    {
        Utf8Text copy(other);
        std::swap(m_raw, copy.m_raw);
        return *this;
    }
    Utf8Text& operator=(Utf8Text&& other) noexcept
    {
        std::swap(m_raw, other.m_raw);
        return *this;
    }
    ~Utf8Text() { Release(); }

    // The text QString::fromUtf8 makes of these bytes: valid UTF-8 is kept
    // as it stands; anything else is kept as the text it decodes to. A null
    // view gives a null text. Bytes that lie in the source mapping, when one
    // is given, stay there.
    static Utf8Text FromUtf8(QByteArrayView bytes, MappedFile* source = nullptr);

    QString toString() const;
    // Implicit, so a Utf8Text reads wherever a QString is expected; each use
    // decodes, so a loop that reads a text often should decode it once.
    operator QString() const { return toString(); }

    bool isNull() const { return Tag() == kNull; }
    bool isEmpty() const { return size() == 0; }
    // The UTF-8 bytes when the text is held as UTF-8, else nothing. The view
    // lives as long as this text (not its copies) does.
    bool isUtf8() const { return isEmpty() || *data() != kUtf16Mark; }
    QByteArrayView utf8() const { return isUtf8() ? bytes() : QByteArrayView(); }
    // The heap bytes this text holds alone or with its copies.
    qsizetype storedBytes() const { return Tag() == kInBlock ? size() : 0; }
    // Whether the bytes stay in a mapped file.
    bool isInFile() const { return Tag() == kInFile; }

    // As with QStrings, a null text equals an empty one.
    friend bool operator==(const Utf8Text& a, const Utf8Text& b) { return a.bytes() == b.bytes(); }
    friend bool operator!=(const Utf8Text& a, const Utf8Text& b) { return !(a == b); }
    friend bool operator==(const Utf8Text& a, const QString& b) { return a.toString() == b; }
    friend bool operator!=(const Utf8Text& a, const QString& b) { return !(a == b); }
    friend bool operator==(const QString& a, const Utf8Text& b) { return b == a; }
    friend bool operator!=(const QString& a, const Utf8Text& b) { return !(b == a); }
    friend size_t qHash(const Utf8Text& text, size_t seed = 0) { return qHash(text.bytes(), seed); }

private:
    struct Block;
    class BlockWriter;
    static constexpr char kUtf16Mark = '\xff';
    // The last byte of m_raw tells the form: nothing (null), a text in a
    // block, a text in a mapped file, or a text of (tag - kInPlace) bytes
    // kept in the first 15 bytes.
    // A text in a block keeps the block's address in bytes 0-7, its size in
    // bytes 8-11 and its place in the block in bytes 12-14.
    // A text in a file keeps the mapping's address in bytes 0-5 (user
    // addresses take 48 bits), its size in bytes 8-11 and its place in the
    // file in bytes 6-7 and 12-14 (40 bits).
    static constexpr unsigned char kNull = 0;
    static constexpr unsigned char kInBlock = 1;
    static constexpr unsigned char kInFile = 2;
    static constexpr uint64_t kFileAddressEnd = uint64_t(1) << 48;
    static constexpr uint64_t kFilePlaceEnd = uint64_t(1) << 40;
    static constexpr unsigned char kInPlace = 0x80;
    static constexpr qsizetype kInPlaceBytes = 15;

    unsigned char Tag() const { return static_cast<unsigned char>(m_raw[15]); }
    Block* BlockOf() const
    {
        Block* block;
        std::memcpy(&block, m_raw.data(), sizeof block);
        return block;
    }
    MappedFile* FileOf() const
    {
        uint64_t address = 0;
        std::memcpy(&address, m_raw.data(), 6);
        return reinterpret_cast<MappedFile*>(uintptr_t(address));
    }
    uint32_t StoredSize() const
    {
        uint32_t size;
        std::memcpy(&size, m_raw.data() + 8, sizeof size);
        return size;
    }
    uint32_t BlockPlace() const
    {
        const auto* place = reinterpret_cast<const unsigned char*>(m_raw.data() + 12);
        return place[0] | uint32_t(place[1]) << 8 | uint32_t(place[2]) << 16;
    }
    uint64_t FilePlace() const
    {
        const auto* low = reinterpret_cast<const unsigned char*>(m_raw.data() + 6);
        return low[0] | uint64_t(low[1]) << 8 | uint64_t(BlockPlace()) << 16;
    }
    const char* data() const
    {
        const unsigned char tag = Tag();
        if (tag == kInBlock)
            return BlockBytes(BlockOf()) + BlockPlace();
        if (tag == kInFile)
            return reinterpret_cast<const char*>(FileOf()->Data()) + FilePlace();
        return m_raw.data();
    }
    static char* BlockBytes(Block* block);
    qsizetype size() const
    {
        const unsigned char tag = Tag();
        if (tag >= kInPlace)
            return tag - kInPlace;
        return tag == kInBlock || tag == kInFile ? qsizetype(StoredSize()) : 0;
    }
    QByteArrayView bytes() const
    {
        return isNull() ? QByteArrayView() : QByteArrayView(data(), size());
    }
    // Makes this (null) text one of `size` bytes and returns where to write
    // them.
    char* Allocate(qsizetype size);
    // Makes this (null) text the bytes where they lie in the file, when the
    // form can carry their place; false (and still null) when it cannot.
    bool PointInto(MappedFile* file, QByteArrayView bytes);
    void Retain() const
    {
        const unsigned char tag = Tag();
        if (tag == kInBlock)
            Hold(BlockOf());
        else if (tag == kInFile)
            FileOf()->Hold();
    }
    void Release()
    {
        const unsigned char tag = Tag();
        if (tag == kInBlock)
            Drop(BlockOf());
        else if (tag == kInFile)
            FileOf()->Drop();
        m_raw = {};
    }
    static void Hold(Block* block);
    static void Drop(Block* block);

    // Aligned as a pointer, so that a block's address in bytes 0-7 lies where
    // a leak checker looks for references: one that scans aligned words only
    // would otherwise take a block held only by texts inside packed records
    // for a leak.
    alignas(void*) std::array<char, 16> m_raw{};
};
struct Utf8Text::Block
{
    // One for each text in the block, one while texts are still written in.
    std::atomic<int32_t> holders{1};
    uint32_t capacity = 0;
    uint32_t used = 0;
};

inline char* Utf8Text::BlockBytes(Block* block)
{
    return reinterpret_cast<char*>(block + 1);
}

inline void Utf8Text::Hold(Block* block)
{
    block->holders.fetch_add(1, std::memory_order_relaxed);
}

inline void Utf8Text::Drop(Block* block)
{
    if (block->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ::operator delete(block);
}

Q_DECLARE_TYPEINFO(Utf8Text, Q_RELOCATABLE_TYPE);

// Whether these bytes are UTF-8 that QString::fromUtf8 decodes without a
// replacement character and that its text encodes back to byte for byte.
bool IsCanonicalUtf8(QByteArrayView bytes);
