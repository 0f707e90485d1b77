// Checking the Ed25519 signature of a downloaded update archive.
#pragma once

#include <QByteArray>
#include <QString>

// Name of the application setting that holds the update signing key: the
// 32-byte Ed25519 public key, base64-encoded. Without it no update installs.
inline const QString kUpdatePublicKeySetting = QStringLiteral("UpdatePublicKey");

// The signature file's bytes as served beside the archive: 64 raw bytes, or
// their base64 text. Empty when neither.
QByteArray DecodeUpdateSignature(const QByteArray& served);

// Verifies `signature` (64 bytes) over the whole file at `archivePath` with
// the base64-encoded public key. Empty when it verifies, else the reason.
QString VerifyUpdateSignature(const QString& archivePath, const QByteArray& signature,
                              const QString& publicKeyBase64);
