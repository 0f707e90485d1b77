// The cryptographic steps of the helper, on OpenSSL.
#include "backup_tool/BackupCrypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>
#include <memory>

namespace {
// OpenSSL's init calls take a bare key pointer without a length, so both users of this constant
// compare the key's size before handing it over.
constexpr int kAes256KeyBytes = 32;
constexpr int kAesBlockBytes = 16;
// Key wrap adds one 8-byte integrity block to the wrapped key.
constexpr int kKeyWrapOverheadBytes = 8;
// 1 MiB, a multiple of the AES block, so a full chunk ends on a block boundary.
constexpr qint64 kReadChunkBytes = 1 << 20;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Gives a null pointer when the allocation fails, so callers test it before use; the deleter frees
// the context on every early return.
CipherContext NewCipherContext()
{
    return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

QByteArray Pbkdf2(const QByteArray& password, const QByteArray& salt, quint32 iterations,
                  int keyLength, const EVP_MD* digest)
{
    // OpenSSL takes the count as an int; a larger quint32 would turn negative in the cast below.
    if (iterations == 0 || iterations > static_cast<quint32>(INT_MAX) || keyLength <= 0)
        return {};
    QByteArray key(keyLength, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          static_cast<int>(salt.size()), static_cast<int>(iterations), digest,
                          keyLength, reinterpret_cast<unsigned char*>(key.data())) != 1)
        return {};
    return key;
}
} // namespace

QByteArray Pbkdf2Sha1(const QByteArray& password, const QByteArray& salt, quint32 iterations,
                      int keyLength)
{
    return Pbkdf2(password, salt, iterations, keyLength, EVP_sha1());
}

QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, quint32 iterations,
                        int keyLength)
{
    return Pbkdf2(password, salt, iterations, keyLength, EVP_sha256());
}

QByteArray AesUnwrapKey(const QByteArray& kek, const QByteArray& wrapped)
{
    // The shortest wrapped text is two 8-byte blocks plus the integrity block, 24 bytes; a 32-byte
    // key wraps to 40.
    if (kek.size() != kAes256KeyBytes || wrapped.size() < 24 ||
        wrapped.size() % kKeyWrapOverheadBytes != 0)
        return {};
    CipherContext context = NewCipherContext();
    if (!context)
        return {};
    // Wrap ciphers are opt-in in the EVP interface, so the flag is set before the cipher is
    // chosen.
    EVP_CIPHER_CTX_set_flags(context.get(), EVP_CIPHER_CTX_FLAG_WRAP_ALLOW);
    // The null IV selects the standard's default initial value, which the integrity check compares
    // against.
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_wrap(), nullptr,
                           reinterpret_cast<const unsigned char*>(kek.constData()), nullptr) != 1)
        return {};
    QByteArray key(wrapped.size(), '\0');
    int length = 0;
    // The whole unwrap and its integrity check happen in this one call, which fails for a wrong
    // key. A 40-byte input must report 32 bytes.
    if (EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(key.data()), &length,
                          reinterpret_cast<const unsigned char*>(wrapped.constData()),
                          static_cast<int>(wrapped.size())) != 1 ||
        length != wrapped.size() - kKeyWrapOverheadBytes)
        return {};
    int finalLength = 0;
    if (EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(key.data()) + length,
                            &finalLength) != 1)
        return {};
    // The buffer was sized for the wrapped text, so the 8 surplus bytes are cut off here.
    key.truncate(length + finalLength);
    return key;
}

bool SameSecretBytes(const QByteArray& left, const QByteArray& right)
{
    // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // sides.
    return left.size() == right.size() && CRYPTO_memcmp(left.constData(), right.constData(),
                                                        static_cast<size_t>(left.size())) == 0;
}

std::optional<qint64> PaddedCipherLength(qint64 plainSize)
{
    if (plainSize < 0)
        return std::nullopt;
    qint64 padded = 0;
    // Adding one block after the division gives a full block of padding to exact multiples: 15
    // gives 16, 16 gives 32 and 0 gives 16. The largest qint64 overflows in the multiplication and
    // gives nothing.
    if (__builtin_add_overflow(plainSize / kAesBlockBytes, 1, &padded) ||
        __builtin_mul_overflow(padded, qint64(kAesBlockBytes), &padded))
        return std::nullopt;
    return padded;
}

FileDecryptResult DecryptBackupFile(QIODevice& input, QIODevice& output, const QByteArray& fileKey,
                                    qint64 plainSize)
{
    FileDecryptResult result;
    const std::optional<qint64> paddedSize = PaddedCipherLength(plainSize);
    // Leaving here returns the default result, with ok false and neither device touched.
    if (fileKey.size() != kAes256KeyBytes || !paddedSize)
        return result;
    CipherContext context = NewCipherContext();
    const unsigned char zeroIv[kAesBlockBytes] = {};
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr,
                                       reinterpret_cast<const unsigned char*>(fileKey.constData()),
                                       zeroIv) != 1)
        return result;
    // The manifest's size trims the padding; a file whose padding is damaged
    // still gives every byte that could be decrypted.
    EVP_CIPHER_CTX_set_padding(context.get(), 0);

    // An update can give out up to one block more than it was fed, when bytes of an earlier
    // partial block are completed, hence the extra 16 bytes.
    QByteArray plain(static_cast<int>(kReadChunkBytes + kAesBlockBytes), '\0');
    bool writeFailed = false;
    while (result.cipherBytes < *paddedSize) {
        const QByteArray cipher =
            input.read(std::min<qint64>(kReadChunkBytes, *paddedSize - result.cipherBytes));
        // End of input and a read error both end the loop; cipherBytes then stays below the padded
        // size, so lengthMatches becomes false.
        if (cipher.isEmpty())
            break;
        result.cipherBytes += cipher.size();
        int length = 0;
        if (EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()),
                              &length, reinterpret_cast<const unsigned char*>(cipher.constData()),
                              static_cast<int>(cipher.size())) != 1)
            return result;
        // Cuts off the padding: for a plainSize of 20, 32 bytes are decrypted but only 20 written.
        // It is 0 when a short read completes no block.
        const qint64 wanted = std::min<qint64>(length, plainSize - result.writtenBytes);
        if (wanted > 0) {
            // A short write counts as a failure, and its bytes are not added to writtenBytes.
            if (output.write(plain.constData(), wanted) != wanted) {
                writeFailed = true;
                break;
            }
            result.writtenBytes += wanted;
        }
    }
    // With padding off nothing is held back; a trailing partial block is
    // dropped. A file with bytes beyond the padded length is not the file the
    // manifest describes: one byte more is enough to tell.
    result.lengthMatches = result.cipherBytes == *paddedSize && input.read(1).isEmpty();
    // A truncated input still ends with ok true, so callers must look at lengthMatches as well.
    result.ok = !writeFailed;
    return result;
}
