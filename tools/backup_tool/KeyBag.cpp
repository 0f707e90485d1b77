// The backup keybag: parsing, password key and class keys.
#include "backup_tool/KeyBag.h"

#include "backup_tool/BackupCrypto.h"

#include <QtEndian>

namespace {
constexpr int kItemHeaderBytes = 8;
constexpr int kDerivedKeyBytes = 32;
// Devices write ITER 10,000 and DPIC 10,000,000. A keybag asking for more
// than a small multiple of either is no device's: each round costs processor
// time before even a wrong password can be told, so such a keybag is refused
// at once. ITER rounds (PBKDF2-HMAC-SHA1) are cheap, a few milliseconds per
// ten thousand, so ten times the real count costs nothing noticeable; DPIC
// rounds (PBKDF2-HMAC-SHA256) already take seconds at the real count, so the
// cap is twice it: room for a device that doubles it, and a wrong password is
// still told within about twice the time a real backup takes.
constexpr quint32 kMaxIterations = 100000;
constexpr quint32 kMaxPasswordRounds = 20000000;

bool ReadNumber(const QByteArray& value, quint32* number)
{
    if (value.size() != 4)
        return false;
    *number = qFromBigEndian<quint32>(value.constData());
    return true;
}

KeyBag Damaged(KeyBag keyBag, const QString& why)
{
    keyBag.valid = false;
    keyBag.errorText = why;
    return keyBag;
}
} // namespace

KeyBag ParseKeyBag(const QByteArray& bytes)
{
    KeyBag keyBag;
    KeyBagClassKey* current = nullptr;
    qsizetype position = 0;
    while (position < bytes.size()) {
        if (bytes.size() - position < kItemHeaderBytes)
            return Damaged(keyBag, QStringLiteral("The backup keybag ends inside an item."));
        const QByteArray tag = bytes.mid(position, 4);
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + position + 4);
        position += kItemHeaderBytes;
        if (length > static_cast<quint64>(bytes.size() - position))
            return Damaged(keyBag, QStringLiteral("The backup keybag ends inside an item."));
        const QByteArray value = bytes.mid(position, length);
        position += length;

        if (tag == "UUID") {
            if (keyBag.uuid.isEmpty() && keyBag.classKeys.isEmpty() && current == nullptr) {
                keyBag.uuid = value;
            } else {
                keyBag.classKeys.append(KeyBagClassKey());
                current = &keyBag.classKeys.last();
                current->uuid = value;
            }
            continue;
        }
        bool numberOk = true;
        if (current != nullptr) {
            if (tag == "CLAS")
                numberOk = ReadNumber(value, &current->protectionClass);
            else if (tag == "WRAP")
                numberOk = ReadNumber(value, &current->wrapFlags);
            else if (tag == "KTYP")
                numberOk = ReadNumber(value, &current->keyType);
            else if (tag == "WPKY")
                current->wrappedKey = value;
        } else if (tag == "VERS") {
            numberOk = ReadNumber(value, &keyBag.version);
        } else if (tag == "TYPE") {
            numberOk = ReadNumber(value, &keyBag.type);
        } else if (tag == "SALT") {
            keyBag.salt = value;
        } else if (tag == "ITER") {
            numberOk = ReadNumber(value, &keyBag.iterations);
        } else if (tag == "DPSL") {
            keyBag.passwordSalt = value;
        } else if (tag == "DPIC") {
            numberOk = ReadNumber(value, &keyBag.passwordRounds);
        }
        if (!numberOk)
            return Damaged(keyBag, QStringLiteral("The backup keybag holds a malformed number."));
    }
    if (keyBag.salt.isEmpty() || keyBag.iterations == 0)
        return Damaged(keyBag, QStringLiteral("The backup keybag has no password salt."));
    if (!keyBag.passwordSalt.isEmpty() && keyBag.passwordRounds == 0)
        return Damaged(keyBag, QStringLiteral("The backup keybag has no password rounds."));
    if (keyBag.iterations > kMaxIterations || keyBag.passwordRounds > kMaxPasswordRounds)
        return Damaged(keyBag, QStringLiteral("The backup's key settings are outside what "
                                              "devices write (ITER %1, DPIC %2).")
                                   .arg(keyBag.iterations)
                                   .arg(keyBag.passwordRounds));
    if (keyBag.classKeys.isEmpty())
        return Damaged(keyBag, QStringLiteral("The backup keybag holds no class keys."));
    keyBag.valid = true;
    return keyBag;
}

QByteArray DerivePasswordKey(const KeyBag& keyBag, const QByteArray& password)
{
    QByteArray firstStep = password;
    if (!keyBag.passwordSalt.isEmpty()) {
        firstStep =
            Pbkdf2Sha256(password, keyBag.passwordSalt, keyBag.passwordRounds, kDerivedKeyBytes);
        if (firstStep.isEmpty())
            return {};
    }
    return Pbkdf2Sha1(firstStep, keyBag.salt, keyBag.iterations, kDerivedKeyBytes);
}

bool UnlockClassKeys(const KeyBag& keyBag, const QByteArray& passwordKey,
                     QHash<quint32, QByteArray>* classKeys)
{
    classKeys->clear();
    for (const KeyBagClassKey& classKey : keyBag.classKeys) {
        // A key wrapped with the device's own key cannot be opened off the device.
        if ((classKey.wrapFlags & kWrapPasswordKey) == 0 ||
            (classKey.wrapFlags & kWrapDeviceKey) != 0)
            continue;
        const QByteArray key = AesUnwrapKey(passwordKey, classKey.wrappedKey);
        if (!key.isEmpty())
            classKeys->insert(classKey.protectionClass, key);
    }
    return !classKeys->isEmpty();
}
