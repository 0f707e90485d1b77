// The Blowfish block cipher: key schedule, block functions and the three
// deciphering modes.
#include "app/BlowfishCipher.h"

#include "app/BlowfishTables.h"

#include <algorithm>
#include <cstring>

namespace {

// The round function. Each byte of x, highest first, picks an entry from its own S-box: 0x01020304
// uses entry 1 of box 0, 2 of box 1, 3 of box 2 and 4 of box 3. The additions wrap modulo 2^32,
// which the cipher relies on.
std::uint32_t feistel(const BlowfishContext& context, std::uint32_t x)
{
    const std::uint32_t a = context.sboxes[0][x >> 24];
    const std::uint32_t b = context.sboxes[1][(x >> 16) & 0xFF];
    const std::uint32_t c = context.sboxes[2][(x >> 8) & 0xFF];
    const std::uint32_t d = context.sboxes[3][x & 0xFF];
    return ((a + b) ^ c) + d;
}

std::uint32_t readBigEndian(const std::uint8_t* bytes)
{
    // Each byte is widened before the shift, as a promoted int could overflow into its sign bit.
    // The bytes 12 34 56 78 (hex) give 0x12345678 on hosts of either byte order.
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
           (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
}

void writeBigEndian(std::uint32_t word, std::uint8_t* bytes)
{
    bytes[0] = std::uint8_t(word >> 24);
    bytes[1] = std::uint8_t(word >> 16);
    bytes[2] = std::uint8_t(word >> 8);
    bytes[3] = std::uint8_t(word);
}

} // namespace

void BlowfishInit(BlowfishContext& context, const std::uint8_t* key, std::size_t keyLength,
                  const std::uint32_t initVector[2])
{
    context.initVector[0] = context.chainVector[0] = initVector[0];
    context.initVector[1] = context.chainVector[1] = initVector[1];
    keyLength = std::min(keyLength, kBlowfishMaxKeyLength);

    // The tables are copied because the schedule below overwrites every entry of both.
    std::memcpy(context.subkeys, kBlowfishInitialSubkeys, sizeof context.subkeys);
    std::memcpy(context.sboxes, kBlowfishInitialSboxes, sizeof context.sboxes);

    // With an empty key the loop would read key[0] and take a remainder by zero.
    if (keyLength > 0) {
        std::size_t keyIndex = 0;
        for (std::uint32_t& subkey : context.subkeys) {
            std::uint32_t word = 0;
            for (int byte = 0; byte < 4; ++byte) {
                // The key repeats without a gap across the subkeys: a 3-byte key A B C gives the
                // words ABCA, BCAB, CABC and so on.
                word = (word << 8) | key[keyIndex];
                keyIndex = (keyIndex + 1) % keyLength;
            }
            subkey ^= word;
        }
    }

    // One running block, starting at zero, passes through all 521 encryptions (9 for the subkeys,
    // 4 x 128 for the S-boxes). Each result replaces two entries at once and is also the next
    // input, so later steps already work with the replaced entries. Resetting left and right
    // between the loops, or changing the order, would give a different key schedule.
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    for (int i = 0; i < 18; i += 2) {
        BlowfishEncryptBlock(context, left, right);
        context.subkeys[i] = left;
        context.subkeys[i + 1] = right;
    }
    for (auto& sbox : context.sboxes) {
        for (int i = 0; i < 256; i += 2) {
            BlowfishEncryptBlock(context, left, right);
            sbox[i] = left;
            sbox[i + 1] = right;
        }
    }
}

void BlowfishEncryptBlock(const BlowfishContext& context, std::uint32_t& left, std::uint32_t& right)
{
    std::uint32_t l = left;
    std::uint32_t r = right;
    for (int round = 0; round < 16; ++round) {
        l ^= context.subkeys[round];
        r ^= feistel(context, l);
        std::swap(l, r);
    }
    // Undoes the swap of the sixteenth round, which has no round after it, before the last two
    // subkeys are mixed in.
    std::swap(l, r);
    r ^= context.subkeys[16];
    l ^= context.subkeys[17];
    left = l;
    right = r;
}

void BlowfishDecryptBlock(const BlowfishContext& context, std::uint32_t& left, std::uint32_t& right)
{
    std::uint32_t l = left;
    std::uint32_t r = right;
    // The same rounds as in encryption with the subkeys taken backwards: 17 down to 2 here, then 1
    // and 0 after the loop. The S-boxes are used the same way in both directions.
    for (int round = 17; round > 1; --round) {
        l ^= context.subkeys[round];
        r ^= feistel(context, l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= context.subkeys[1];
    l ^= context.subkeys[0];
    left = l;
    right = r;
}

void BlowfishProcessChained(const BlowfishContext& context, const std::uint8_t* input,
                            std::uint8_t* output, std::size_t byteCount, int mode,
                            std::uint32_t chain[2])
{
    // Only whole blocks pass: with 20 bytes the offsets are 0 and 8, and the last 4 bytes are left
    // alone.
    for (std::size_t offset = 0; offset + 8 <= byteCount; offset += 8) {
        // Both cipher words are kept before anything is written, since chaining needs them
        // afterwards; this also lets output be the same buffer as input.
        const std::uint32_t cipherLeft = readBigEndian(input + offset);
        const std::uint32_t cipherRight = readBigEndian(input + offset + 4);
        std::uint32_t left = cipherLeft;
        std::uint32_t right = cipherRight;
        if (mode == BlowfishModeCbc) {
            BlowfishDecryptBlock(context, left, right);
            left ^= chain[0];
            right ^= chain[1];
            chain[0] = cipherLeft;
            chain[1] = cipherRight;
        } else if (mode == BlowfishModeCfb) {
            // CFB runs the block cipher forwards even when deciphering: the encrypted chain value
            // is XORed with the cipher words to give the plain ones.
            left = chain[0];
            right = chain[1];
            BlowfishEncryptBlock(context, left, right);
            left ^= cipherLeft;
            right ^= cipherRight;
            chain[0] = cipherLeft;
            chain[1] = cipherRight;
        } else {
            BlowfishDecryptBlock(context, left, right);
        }
        writeBigEndian(left, output + offset);
        writeBigEndian(right, output + offset + 4);
    }
}

void BlowfishProcess(const BlowfishContext& context, const std::uint8_t* input,
                     std::uint8_t* output, std::size_t byteCount, int mode)
{
    // Chaining advances in this local copy, so each call starts again from the context's vector.
    std::uint32_t chain[2] = {context.chainVector[0], context.chainVector[1]};
    BlowfishProcessChained(context, input, output, byteCount, mode, chain);
}
