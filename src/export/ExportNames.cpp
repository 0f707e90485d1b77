// Safe one-component names and the numbering of colliding names per folder.
#include "export/ExportNames.h"

namespace {
// An extension longer than this is treated as part of the base when a name
// must be shortened, so that the base keeps a useful length.
constexpr int kMaxKeptExtensionBytes = 32;

// File systems limit names in bytes, while QString counts UTF-16 units: "é" is one unit but two
// bytes.
int utf8Bytes(const QString& text)
{
    return static_cast<int>(text.toUtf8().size());
}

// Splits at the last dot that is not the first character: "a.tar.gz" gives
// "a.tar" and ".gz", ".profile" gives ".profile" and "".
void splitExtension(const QString& name, QString& base, QString& extension)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) {
        base = name;
        extension.clear();
        return;
    }
    base = name.left(dot);
    extension = name.mid(dot);
}

// base + suffix + extension within kMaxNameBytes, shortening the base first.
QString fitName(const QString& base, const QString& suffix, const QString& extension)
{
    // The suffix and the extension are reserved first and the base gets the rest: " (2)" and
    // ".jpg" take 8 bytes, which leaves 247 of the 255 for the base.
    const int fixedBytes = utf8Bytes(suffix) + utf8Bytes(extension);
    if (utf8Bytes(extension) <= kMaxKeptExtensionBytes && fixedBytes < kMaxNameBytes)
        return CutToUtf8Bytes(base, kMaxNameBytes - fixedBytes) + suffix + extension;
    // A long extension is joined to the base and cut together with it. The suffix goes last and is
    // not cut, since it is what tells colliding names apart.
    return CutToUtf8Bytes(base + extension, kMaxNameBytes - utf8Bytes(suffix)) + suffix;
}

bool harmfulCharacter(QChar c)
{
    const char16_t code = c.unicode();
    return code == u'/' || code < 0x20 || code == 0x7f;
}
} // namespace

QString CutToUtf8Bytes(const QString& text, int maxBytes)
{
    int bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const QChar c = text.at(end);
        int width = 0;
        qsizetype units = 1;
        // Both halves of a pair are taken or left together, so the cut cannot fall between them.
        if (c.isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate()) {
            width = 4;
            units = 2;
        } else if (c.unicode() < 0x80) {
            width = 1;
        } else if (c.unicode() < 0x800) {
            width = 2;
        } else {
            width = 3; // a lone surrogate is written as U+FFFD, three bytes
        }
        // With a limit of 5, "aé€" has widths 1, 2 and 3: the sum reaches 3, the next step would
        // make 6, and "aé" is returned.
        if (bytes + width > maxBytes)
            break;
        bytes += width;
        end += units;
    }
    return text.left(end);
}

QString SafeFileName(const QString& name, const QString& fallback)
{
    QString safe;
    safe.reserve(name.size());
    for (QChar c : name)
        safe += harmfulCharacter(c) ? QLatin1Char('_') : c;
    // Tested after the replacement, so a name of one control character is already "_" and needs no
    // fallback, and "../a" has become ".._a".
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String("..")) {
        const QString unnamed = QStringLiteral("unnamed");
        // The recursion ends because the inner call falls back on "unnamed", which is usable. With
        // name "." and fallback "..", the second call rejects ".." and the third returns
        // "unnamed".
        return fallback == name || fallback.isEmpty() ? unnamed : SafeFileName(fallback, unnamed);
    }
    if (utf8Bytes(safe) <= kMaxNameBytes)
        return safe;
    QString base;
    QString extension;
    splitExtension(safe, base, extension);
    return fitName(base, QString(), extension);
}

QString NumberedFileName(const QString& name, int number)
{
    if (number <= 1)
        return name;
    QString base;
    QString extension;
    splitExtension(name, base, extension);
    return fitName(base, QStringLiteral(" (%1)").arg(number), extension);
}

QString NumberedFolderName(const QString& name, int number)
{
    if (number <= 1)
        return name;
    return fitName(name, QStringLiteral(" (%1)").arg(number), QString());
}

QString FolderNameTable::takeFree(const QString& safeName, int firstNumber)
{
    int number = firstNumber;
    QString candidate = NumberedFileName(safeName, number);
    // Counting alone is not enough, since a file may itself be called "a (2).jpg". If that name is
    // taken, the second "a.jpg" becomes "a (3).jpg" and the next number to try is 4.
    while (m_taken.contains(candidate))
        candidate = NumberedFileName(safeName, ++number);
    m_nextNumber.insert(safeName, number + 1);
    m_taken.insert(candidate);
    return candidate;
}

QString FolderNameTable::Claim(const QString& sourceKey, const QString& wantedName,
                               bool* alreadyClaimed)
{
    const auto known = m_nameBySource.constFind(sourceKey);
    if (alreadyClaimed)
        *alreadyClaimed = known != m_nameBySource.constEnd();
    // A source that is already known keeps its first name, even if it now asks for a different
    // one.
    if (known != m_nameBySource.constEnd())
        return known.value();
    const QString safeName = SafeFileName(wantedName);
    const QString name = takeFree(safeName, m_nextNumber.value(safeName, 1));
    m_wantedBySource.insert(sourceKey, safeName);
    m_nameBySource.insert(sourceKey, name);
    return name;
}

QString FolderNameTable::ClaimNext(const QString& sourceKey)
{
    // A source without a claim, or one that was released, has no wanted name here, so its key is
    // made into one.
    const QString safeName = m_wantedBySource.value(sourceKey, SafeFileName(sourceKey));
    // Numbers start at 2 at the lowest, so the plain name is not offered again. The earlier name
    // stays in m_taken, and no other source receives it.
    const QString name = takeFree(safeName, qMax(2, m_nextNumber.value(safeName, 2)));
    m_wantedBySource.insert(sourceKey, safeName);
    m_nameBySource.insert(sourceKey, name);
    return name;
}

void FolderNameTable::Release(const QString& sourceKey)
{
    // m_taken and m_nextNumber are left alone, so a new claim after a failed "a.jpg" gets "a
    // (2).jpg".
    m_nameBySource.remove(sourceKey);
    m_wantedBySource.remove(sourceKey);
}
