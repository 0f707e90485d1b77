// The backup keybag ("BackupKeyBag" of Manifest.plist): its parsing, the key
// derived from the backup password, and the class keys it unlocks.
//
// The keybag is a row of tag-length-value items:
//   | 4 bytes tag (ASCII) | 4 bytes length, big-endian | length bytes value |
// First the keybag's own items: VERS, TYPE, UUID, HMCK, WRAP, SALT, ITER and,
// in newer backups, DPWT, DPIC, DPSL. Every later UUID starts one class key:
// UUID, CLAS (protection class), WRAP (1 device key, 2 password key), KTYP,
// WPKY (the class key wrapped with AES key wrap). Numbers are big-endian.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

struct KeyBagClassKey
{
    QByteArray uuid;
    quint32 protectionClass = 0;
    quint32 wrapFlags = 0;
    quint32 keyType = 0;
    QByteArray wrappedKey;
};

struct KeyBag
{
    bool valid = false;
    QString errorText; // why the keybag could not be used
    quint32 version = 0;
    quint32 type = 0;
    QByteArray uuid;
    QByteArray salt;            // SALT: salt of the PBKDF2-HMAC-SHA1 step
    quint32 iterations = 0;     // ITER
    QByteArray passwordSalt;    // DPSL: salt of the PBKDF2-HMAC-SHA256 step (newer backups)
    quint32 passwordRounds = 0; // DPIC
    QList<KeyBagClassKey> classKeys;
};

// Wrap flags of a class key.
inline constexpr quint32 kWrapDeviceKey = 1;
inline constexpr quint32 kWrapPasswordKey = 2;

// Reads a keybag; `valid` is false (with `errorText`) for a damaged one.
KeyBag ParseKeyBag(const QByteArray& bytes);

// The key that unwraps the class keys: PBKDF2-HMAC-SHA1 of the password with
// SALT and ITER, preceded by PBKDF2-HMAC-SHA256 with DPSL and DPIC when the
// keybag has them. Empty when the derivation fails.
QByteArray DerivePasswordKey(const KeyBag& keyBag, const QByteArray& password);

// Unwraps the class keys wrapped with the password key into protection class
// -> 32-byte key. False when none of them unwraps: a wrong password.
bool UnlockClassKeys(const KeyBag& keyBag, const QByteArray& passwordKey,
                     QHash<quint32, QByteArray>* classKeys);
