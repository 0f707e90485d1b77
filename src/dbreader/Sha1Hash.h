// The SHA-1 digest (FIPS 180-1) that names the files of a device backup.
//
// A plain object on the caller's stack: Reset, any number of Update calls,
// Final, then ReportHash/ReportHashText for the digest as text. Final wipes
// the running state, so that no message word stays behind in the object.
#pragma once

#include <QByteArray>

#include <cstdint>

// The text form of a digest.
enum class Sha1ReportType : int
{
    HexSpaced = 0,  // "%02X" pairs separated by single blanks, 59 characters
    Decimal = 1,    // decimal byte values separated by single blanks
    HexCompact = 2, // 40 upper-case hex digits
};

class Sha1Hash
{
public:
    Sha1Hash();
    ~Sha1Hash();

    // Back to the initial hash values, bit count 0.
    void Reset();
    // Adds length bytes to the running digest (data may be null when length is 0).
    void Update(const uint8_t* data, uint32_t length);
    // Pads, completes the digest and wipes the running state.
    void Final();

    // Writes the digest as zero-terminated text into out, which must hold 60
    // (HexSpaced), 80 (Decimal) or 41 (HexCompact) characters. False, with
    // nothing written, for a null buffer or an unknown type.
    bool ReportHash(char* out, Sha1ReportType type) const;
    // The same text into out; out is left as it was on failure.
    bool ReportHashText(QByteArray& out, Sha1ReportType type) const;

    // The 20 digest bytes (meaningful after Final).
    const uint8_t* Digest() const { return m_digest; }

private:
    void Transform(const uint8_t block[64]);

    uint32_t m_state[5];
    uint32_t m_count[2]; // bits added so far, low word first
    uint8_t m_buffer[64];
    uint8_t m_digest[20];
    uint32_t m_workspace[16]; // the message schedule, a circular queue of 16 words
};
