// Deciphering one Blowfish-enciphered file into a plain file.
#include "app/BlowfishFile.h"

#include "app/BlowfishCipher.h"

#include "app/state/AppState.h"

#include <QFile>
#include <QSettings>

#include <vector>

namespace {
// Bytes read per step; a multiple of the 8-byte block.
constexpr qint64 kPieceSize = 1 << 20;
} // namespace

QString DecryptedFileName(const QString& encFileName)
{
    QString name = encFileName;
    name.remove(QStringLiteral(".enc"));
    // Checked after the removal because that can produce such names: "..enc" becomes "." and
    // "...enc" becomes "..". A slash would make the result a path instead of a plain file name.
    if (name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')))
        return QString();
    return name;
}

bool DecipherBlowfishFile(const QString& inputPath, const QString& outputPath,
                          const QByteArray& key, int mode)
{
    QFile input(inputPath);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    // Opened after the input, so an unreadable input leaves an existing output untouched. A
    // failure further down leaves the output incomplete on disk.
    QFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;

    BlowfishContext context;
    const std::uint32_t zeroVector[2] = {0, 0};
    BlowfishInit(context, reinterpret_cast<const std::uint8_t*>(key.constData()),
                 std::size_t(key.size()), zeroVector);
    // Kept outside the loop so that the chaining runs on across pieces as if the file were
    // deciphered in one go.
    std::uint32_t chain[2] = {context.chainVector[0], context.chainVector[1]};

    std::vector<std::uint8_t> cipherBytes(kPieceSize);
    std::vector<std::uint8_t> plainBytes(kPieceSize);
    qint64 remaining = input.size();
    while (remaining > 0) {
        const qint64 wanted = std::min(remaining, kPieceSize);
        if (input.read(reinterpret_cast<char*>(cipherBytes.data()), wanted) != wanted)
            return false;
        // The tail that does not fill a block stays zero in the output.
        const qint64 wholeBlocks = wanted & ~qint64(7);
        // The buffer is reused, so the tail would otherwise show bytes of the previous piece. With
        // 13 bytes wanted, wholeBlocks is 8 and bytes 8 to 12 are cleared. Only the last piece can
        // have such a tail.
        std::fill(plainBytes.begin() + wholeBlocks, plainBytes.begin() + wanted, 0);
        BlowfishProcessChained(context, cipherBytes.data(), plainBytes.data(), std::size_t(wanted),
                               mode, chain);
        if (output.write(reinterpret_cast<const char*>(plainBytes.data()), wanted) != wanted)
            return false;
        remaining -= wanted;
    }
    // Pushes out what QFile still buffers, so that a late write error reaches the caller.
    return output.flush();
}

QByteArray BlowfishKeySetting()
{
    const QString key = QSettings().value(QStringLiteral("BlowfishKey")).toString();
    // Latin-1 gives one byte per character, so the key has as many bytes as the text has
    // characters.
    return (key.isEmpty() ? gBlowfishKey : key).toLatin1();
}
