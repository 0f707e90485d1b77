#include "dbreader/Utf8Text.h"

#include <algorithm>
#include <cstring>

namespace {

// Whether a QString comes back from its UTF-8 bytes: it must be well-formed
// UTF-16, and not start with U+FEFF, which QString::fromUtf8 takes for a
// byte order mark and drops.
bool CarriedByUtf8(const QString& text)
{
    return text.front() != QChar::ByteOrderMark && text.isValidUtf16();
}

bool IsAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar character) { return character.unicode() < 0x80; });
}

} // namespace

bool IsCanonicalUtf8(QByteArrayView bytes)
{
    if (bytes.startsWith("\xef\xbb\xbf"))
        return false;
    const auto* byte = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = byte + bytes.size();
    while (byte < end) {
        // Eight ASCII bytes at a time.
        if (end - byte >= 8) {
            uint64_t word;
            std::memcpy(&word, byte, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                byte += 8;
                continue;
            }
        }
        const unsigned char lead = *byte;
        if (lead < 0x80) {
            ++byte;
            continue;
        }
        // The sequence length and the range of its second byte (which
        // rules out overlong forms, surrogates and points past U+10FFFF).
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            if (lead == 0xe0)
                low = 0xa0;
            else if (lead == 0xed)
                high = 0x9f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            if (lead == 0xf0)
                low = 0x90;
            else if (lead == 0xf4)
                high = 0x8f;
        } else {
            return false;
        }
        if (end - byte < length || byte[1] < low || byte[1] > high)
            return false;
        for (int next = 2; next < length; ++next) {
            if (byte[next] < 0x80 || byte[next] > 0xbf)
                return false;
        }
        byte += length;
    }
    return true;
}

Utf8Text::Utf8Text(const QString& text)
{
    if (text.isNull())
        return;
    if (text.isEmpty()) {
        m_bytes = QByteArray("");
    } else if (IsAscii(text)) {
        // One byte per character, written into a buffer of the exact size.
        m_bytes = QByteArray(text.size(), Qt::Uninitialized);
        char* byte = m_bytes.data();
        for (const QChar character : text)
            *byte++ = char(character.unicode());
    } else if (CarriedByUtf8(text)) {
        m_bytes = text.toUtf8();
        // The encoder reserves room for the longest encoding; keep only
        // what the text takes.
        m_bytes.squeeze();
    } else {
        const auto units = QByteArrayView(reinterpret_cast<const char*>(text.constData()),
                                          text.size() * qsizetype(sizeof(QChar)));
        m_bytes.reserve(1 + units.size());
        m_bytes.append(kUtf16Mark).append(units);
    }
}

Utf8Text Utf8Text::FromUtf8(QByteArrayView bytes)
{
    if (bytes.isNull())
        return {};
    if (!IsCanonicalUtf8(bytes))
        return Utf8Text(QString::fromUtf8(bytes));
    Utf8Text text;
    text.m_bytes = bytes.isEmpty() ? QByteArray("") : bytes.toByteArray();
    return text;
}

QString Utf8Text::toString() const
{
    if (m_bytes.isNull())
        return {};
    if (m_bytes.isEmpty())
        return QStringLiteral("");
    if (!isUtf8()) {
        return QString(reinterpret_cast<const QChar*>(m_bytes.constData() + 1),
                       (m_bytes.size() - 1) / qsizetype(sizeof(QChar)));
    }
    return QString::fromUtf8(m_bytes);
}
