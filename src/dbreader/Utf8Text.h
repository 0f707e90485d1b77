// A text kept as UTF-8 bytes instead of UTF-16: the texts of device records
// are mostly ASCII, so a record's texts take about half the memory of
// QStrings, and a text read from a database keeps the bytes it was stored
// with instead of being decoded at once. It is decoded where it is shown.
//
// Every QString is kept exactly: a text that UTF-8 cannot carry (a lone
// surrogate) is kept as its UTF-16 code units behind a 0xFF byte, a byte
// UTF-8 never holds. A null QString stays null, an empty one empty. Copies
// share their bytes, as QStrings do.
//
// The bytes are always in one form per text, so two texts are equal exactly
// when their bytes are.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>
#include <QString>

class Utf8Text
{
public:
    Utf8Text() = default;
    // Implicit, so a QString can be given wherever a Utf8Text is kept.
    Utf8Text(const QString& text);
    Utf8Text(QLatin1StringView text) : Utf8Text(QString(text)) {}

    // The text QString::fromUtf8 makes of these bytes: valid UTF-8 is kept
    // as it stands; anything else is kept as the text it decodes to. A null
    // view gives a null text.
    static Utf8Text FromUtf8(QByteArrayView bytes);

    QString toString() const;
    // Implicit, so a Utf8Text reads wherever a QString is expected; each use
    // decodes, so a loop that reads a text often should decode it once.
    operator QString() const { return toString(); }

    bool isNull() const { return m_bytes.isNull(); }
    bool isEmpty() const { return m_bytes.isEmpty(); }
    // The UTF-8 bytes when the text is held as UTF-8, else nothing.
    bool isUtf8() const { return m_bytes.isEmpty() || m_bytes.front() != kUtf16Mark; }
    QByteArrayView utf8() const { return isUtf8() ? QByteArrayView(m_bytes) : QByteArrayView(); }
    // The heap bytes this text holds alone or with its copies.
    qsizetype storedBytes() const { return m_bytes.capacity(); }

    // As with QStrings, a null text equals an empty one.
    friend bool operator==(const Utf8Text& a, const Utf8Text& b) { return a.m_bytes == b.m_bytes; }
    friend bool operator!=(const Utf8Text& a, const Utf8Text& b) { return !(a == b); }
    friend bool operator==(const Utf8Text& a, const QString& b) { return a.toString() == b; }
    friend bool operator!=(const Utf8Text& a, const QString& b) { return !(a == b); }
    friend bool operator==(const QString& a, const Utf8Text& b) { return b == a; }
    friend bool operator!=(const QString& a, const Utf8Text& b) { return !(b == a); }
    friend size_t qHash(const Utf8Text& text, size_t seed = 0) { return qHash(text.m_bytes, seed); }

private:
    static constexpr char kUtf16Mark = '\xff';
    QByteArray m_bytes;
};
Q_DECLARE_TYPEINFO(Utf8Text, Q_RELOCATABLE_TYPE);

// Whether these bytes are UTF-8 that QString::fromUtf8 decodes without a
// replacement character and that its text encodes back to byte for byte.
bool IsCanonicalUtf8(QByteArrayView bytes);
