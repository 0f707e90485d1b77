// Ed25519 verification of the update archive with OpenSSL.
#include "app/UpdateSignature.h"

#include <QCoreApplication>
#include <QFile>

#include <openssl/evp.h>

namespace {
// Decides whether a downloaded archive carries a valid Ed25519 signature for the configured key.
// DecodeUpdateSignature() reduces the served bytes to exactly 64 bytes or to nothing, and
// VerifyUpdateSignature() returns an empty text only when OpenSSL accepts them. Each failure on
// the way gives a reason, on which install() discards the archive.
constexpr int kSignatureLength = 64;
constexpr int kPublicKeyLength = 32;

QString tr(const char* text)
{
    return QCoreApplication::translate("QDownloadApp", text);
}
} // namespace

QByteArray DecodeUpdateSignature(const QByteArray& served)
{
    // The length tells the two forms apart: 64 bytes in base64 take 88 characters with padding.
    // Raw bytes are not trimmed, because a signature may begin or end with a byte that looks like
    // white space.
    if (served.size() == kSignatureLength)
        return served;
    const auto decoded =
        QByteArray::fromBase64Encoding(served.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() == kSignatureLength)
        return decoded.decoded;
    return QByteArray();
}

QString VerifyUpdateSignature(const QString& archivePath, const QByteArray& signature,
                              const QString& publicKeyBase64)
{
    const auto key = QByteArray::fromBase64Encoding(publicKeyBase64.trimmed().toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (!key || key.decoded.size() != kPublicKeyLength)
        return tr("No valid update signing key is configured.");
    if (signature.size() != kSignatureLength)
        return tr("The update has no valid signature.");

    QFile archive(archivePath);
    if (!archive.open(QIODevice::ReadOnly))
        return tr("The downloaded update cannot be read.");
    // Ed25519 signs the message in one piece; the archive is mapped, not copied.
    const qint64 size = archive.size();
    // An empty file is not mapped, so null is an error only for a size above 0. OpenSSL then gets
    // the address of `empty` with length 0.
    const uchar* bytes = size > 0 ? archive.map(0, size) : nullptr;
    if (size > 0 && !bytes)
        return tr("The downloaded update cannot be read.");
    static const unsigned char empty = 0;

    EVP_PKEY* publicKey = EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key.decoded.constData()),
        std::size_t(key.decoded.size()));
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // The chain stops at the first failing step, so a null key or context is never used. No digest
    // is named because Ed25519 does its own hashing. The results are compared with 1 because
    // OpenSSL can also report errors as negative numbers, which would count as true.
    const bool verified =
        publicKey && context &&
        EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, publicKey) == 1 &&
        EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.constData()),
                         std::size_t(signature.size()), bytes ? bytes : &empty,
                         std::size_t(size)) == 1;
    // Both free functions accept null, so this one path cleans up after every outcome above.
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(publicKey);
    if (bytes)
        archive.unmap(const_cast<uchar*>(bytes));
    return verified ? QString() : tr("The signature of the update does not verify.");
}
