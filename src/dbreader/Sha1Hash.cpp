// SHA-1 as FIPS 180-1 defines it, with the standard's alternate method of
// computation: the message schedule is a circular queue of 16 words.
#include "dbreader/Sha1Hash.h"

#include <cstdio>
#include <cstring>

namespace {

// Turns a byte stream into a 20-byte digest and prints it as text. Update counts the bits,
// collects bytes in m_buffer and hands each full 64-byte block to Transform, which folds it into
// m_state. Final sends the padding and the length through Update, copies the state to m_digest and
// wipes the rest, so Reset must come before the object hashes another message.
uint32_t RotateLeft(uint32_t value, int bits)
{
    // bits must be 1 to 31, since a shift by 32 is undefined; the callers use 1, 5 and 30.
    return (value << bits) | (value >> (32 - bits));
}

// The bytes a report type writes per digest byte: format of the first byte,
// format of every further one.
bool ReportFormats(Sha1ReportType type, const char** first, const char** further)
{
    switch (type) {
    case Sha1ReportType::HexSpaced:
        *first = "%02X";
        *further = " %02X";
        return true;
    case Sha1ReportType::Decimal:
        *first = "%u";
        *further = " %u";
        return true;
    case Sha1ReportType::HexCompact:
        *first = "%02X";
        *further = "%02X";
        return true;
    }
    return false;
}

} // namespace

Sha1Hash::Sha1Hash()
{
    std::memset(m_buffer, 0, sizeof m_buffer);
    std::memset(m_digest, 0, sizeof m_digest);
    std::memset(m_workspace, 0, sizeof m_workspace);
    Reset();
}

Sha1Hash::~Sha1Hash()
{
    Reset();
}

// The buffer needs no clearing: with the count at 0, Update writes from index 0 again. The last
// digest also stays readable.
void Sha1Hash::Reset()
{
    m_state[0] = 0x67452301;
    m_state[1] = 0xEFCDAB89;
    m_state[2] = 0x98BADCFE;
    m_state[3] = 0x10325476;
    m_state[4] = 0xC3D2E1F0;
    m_count[0] = 0;
    m_count[1] = 0;
}

void Sha1Hash::Transform(const uint8_t block[64])
{
    uint32_t* w = m_workspace;
    for (int t = 0; t < 16; ++t) {
        // Words are big-endian whatever the host: bytes 61 62 63 80 give 0x61626380.
        w[t] = uint32_t(block[4 * t]) << 24 | uint32_t(block[4 * t + 1]) << 16 |
               uint32_t(block[4 * t + 2]) << 8 | uint32_t(block[4 * t + 3]);
    }
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3], e = m_state[4];
    for (int t = 0; t < 80; ++t) {
        const int s = t & 15;
        if (t >= 16) {
            // Modulo 16, these offsets are the words 3, 8, 14 and 16 steps back. At t = 16 they
            // are w[13], w[8], w[2] and w[0], the last read before it is overwritten.
            w[s] = RotateLeft(w[(s + 13) & 15] ^ w[(s + 8) & 15] ^ w[(s + 2) & 15] ^ w[s], 1);
        }
        uint32_t f, k;
        if (t < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        const uint32_t temp = RotateLeft(a, 5) + f + e + w[s] + k;
        e = d;
        d = c;
        c = RotateLeft(b, 30);
        b = a;
        a = temp;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
}

void Sha1Hash::Update(const uint8_t* data, uint32_t length)
{
    uint32_t j = (m_count[0] >> 3) & 63;
    const uint32_t oldLow = m_count[0];
    // The shift loses the top three bits of length, which the addition of length >> 29 returns to
    // the high word. A wrapped low word shows as a smaller value and carries 1.
    m_count[0] += length << 3;
    if (m_count[0] < oldLow) {
        ++m_count[1];
    }
    m_count[1] += length >> 29;

    uint32_t i = 0;
    // With j = 60 and length = 100, 4 bytes complete the buffer, one block is hashed straight from
    // data, and the last 32 bytes wait in the buffer.
    if (uint64_t(j) + length > 63) {
        i = 64 - j;
        std::memcpy(m_buffer + j, data, i);
        Transform(m_buffer);
        for (; uint64_t(i) + 63 < length; i += 64) {
            Transform(data + i);
        }
        j = 0;
    }
    if (length > i) {
        std::memcpy(m_buffer + j, data + i, length - i);
    }
}

void Sha1Hash::Final()
{
    uint8_t bitLength[8];
    // The length is saved before padding, because the Update calls below also raise m_count.
    for (int i = 0; i < 8; ++i) {
        bitLength[i] = uint8_t(m_count[i < 4 ? 1 : 0] >> ((3 - (i & 3)) * 8));
    }
    const uint8_t pad = 0x80;
    const uint8_t zero = 0;
    Update(&pad, 1);
    // Pads to 56 bytes modulo 64, leaving exactly 8 for the length. A 3-byte message gets 0x80 and
    // 52 zeros; a 56-byte one runs into a second block.
    while ((m_count[0] & 504) != 448) {
        Update(&zero, 1);
    }
    Update(bitLength, 8);
    for (int i = 0; i < 20; ++i) {
        m_digest[i] = uint8_t(m_state[i >> 2] >> ((3 - (i & 3)) * 8));
    }

    // Wipe: nothing of the message may stay in the buffer, the state or the schedule.
    std::memset(m_buffer, 0, sizeof m_buffer);
    std::memset(m_state, 0, sizeof m_state);
    std::memset(m_count, 0, sizeof m_count);
    std::memset(bitLength, 0, sizeof bitLength);
    // Hashing the zeroed buffer overwrites the schedule with zeros, but leaves m_state at values
    // that are not the initial ones.
    Transform(m_buffer);
}

bool Sha1Hash::ReportHash(char* out, Sha1ReportType type) const
{
    const char* first = nullptr;
    const char* further = nullptr;
    if (out == nullptr || !ReportFormats(type, &first, &further)) {
        return false;
    }
    char* end = out;
    for (int i = 0; i < 20; ++i) {
        char piece[16];
        const int written =
            std::snprintf(piece, sizeof piece, i == 0 ? first : further, unsigned(m_digest[i]));
        const int length = written < 0 ? 0 : (written > 15 ? 15 : written);
        std::memcpy(end, piece, size_t(length));
        end += length;
    }
    *end = '\0';
    return true;
}

bool Sha1Hash::ReportHashText(QByteArray& out, Sha1ReportType type) const
{
    // The longest form is decimal: 60 digits, 19 blanks and the terminator make 80.
    char text[84];
    if (!ReportHash(text, type)) {
        return false;
    }
    out = QByteArray(text);
    return true;
}
