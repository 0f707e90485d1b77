// The Blowfish block cipher as plain functions: key schedule, one-block
// encryption and decryption, and the deciphering of a byte buffer in ECB, CBC
// or 64-bit CFB mode. Blocks are two 32-bit words, the left word first; bytes
// are read and written as big-endian words.
#pragma once

#include <cstddef>
#include <cstdint>

struct BlowfishContext
{
    std::uint32_t initVector[2];  // as given to BlowfishInit, left word first
    std::uint32_t chainVector[2]; // copy of initVector; chaining of modes 1 and 2 starts here
    std::uint32_t subkeys[18];    // the P-array
    std::uint32_t sboxes[4][256];
};

// Chaining modes of BlowfishProcess; every other value deciphers in ECB mode.
enum BlowfishMode : int
{
    BlowfishModeEcb = 0,
    BlowfishModeCbc = 1,
    BlowfishModeCfb = 2
};

// Longest key the schedule uses; longer keys are cut to their first bytes.
constexpr std::size_t kBlowfishMaxKeyLength = 56;

// Fills the whole context from the key (cut to 56 bytes) and the vector.
// An empty key leaves the subkeys at their initial values before the schedule.
void BlowfishInit(BlowfishContext& context, const std::uint8_t* key, std::size_t keyLength,
                  const std::uint32_t initVector[2]);

void BlowfishEncryptBlock(const BlowfishContext& context, std::uint32_t& left,
                          std::uint32_t& right);
void BlowfishDecryptBlock(const BlowfishContext& context, std::uint32_t& left,
                          std::uint32_t& right);

// Deciphers the whole 8-byte blocks of `input` into `output` (byteCount / 8
// blocks); the last byteCount % 8 bytes of `output` are not written. The
// chaining starts from context.chainVector; the context is not changed.
void BlowfishProcess(const BlowfishContext& context, const std::uint8_t* input,
                     std::uint8_t* output, std::size_t byteCount, int mode);

// As BlowfishProcess, but the chaining value is the caller's: it starts from
// `chain` and is left at the value the next block would use, so that a long
// input can be deciphered in pieces (each piece a multiple of 8 bytes).
void BlowfishProcessChained(const BlowfishContext& context, const std::uint8_t* input,
                            std::uint8_t* output, std::size_t byteCount, int mode,
                            std::uint32_t chain[2]);
