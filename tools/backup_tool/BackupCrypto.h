// The cryptographic steps of backup decryption and of the cloud stand-in's
// password check, on OpenSSL: PBKDF2, AES key unwrap (RFC 3394) and the
// streaming AES-256-CBC decryption of a backup file.
#pragma once

#include <QByteArray>
#include <QIODevice>

#include <optional>

// PBKDF2 with HMAC-SHA1 or HMAC-SHA256; an empty result when it fails.
QByteArray Pbkdf2Sha1(const QByteArray& password, const QByteArray& salt, quint32 iterations,
                      int keyLength);
QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, quint32 iterations,
                        int keyLength);

// Unwraps `wrapped` with the 256-bit key-encryption key `kek` (AES key wrap,
// RFC 3394). An empty result when the key is not 32 bytes, the wrapped text
// has a wrong length, or its integrity check fails (a wrong key).
QByteArray AesUnwrapKey(const QByteArray& kek, const QByteArray& wrapped);

// Constant-time comparison of two byte strings of the same length.
bool SameSecretBytes(const QByteArray& left, const QByteArray& right);

// What a file decryption read and wrote.
struct FileDecryptResult
{
    bool ok = false;            // the key was usable and the output could be written
    qint64 cipherBytes = 0;     // encrypted bytes read
    qint64 writtenBytes = 0;    // plain bytes written
    bool lengthMatches = false; // the encrypted length is the padded length of `plainSize`
};

// The length of the AES-CBC encryption of `plainSize` bytes with PKCS#7
// padding: the next whole 16-byte block above plainSize. Nothing for a
// negative size or one whose padded length does not fit in 63 bits.
std::optional<qint64> PaddedCipherLength(qint64 plainSize);

// Decrypts `input` (AES-256-CBC, zero IV, PKCS#7 padding) with the 32-byte
// `fileKey` into `output`, writing at most `plainSize` bytes (the size the
// manifest records) and reading no more than the padded length of plainSize,
// so a device or an endless file is never read on. A damaged or short file
// gives what could be decrypted.
FileDecryptResult DecryptBackupFile(QIODevice& input, QIODevice& output, const QByteArray& fileKey,
                                    qint64 plainSize);
