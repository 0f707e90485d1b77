// Reading saved pages back in the tests: the text of a Windows-1252 page
// with its character references resolved, as a browser shows it.
#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

// The characters of Windows-1252 bytes (0x80-0x9F as the code page has them).
inline QString DecodeWindows1252(const QByteArray& bytes)
{
    static const char16_t high[32] = {
        0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    QString text;
    for (char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        text += value >= 0x80 && value < 0xA0 ? QChar(high[value - 0x80]) : QChar(value);
    }
    return text;
}

// `html` with its five named and every numeric character reference resolved.
inline QString ResolveReferences(const QString& html)
{
    static const QRegularExpression reference(QStringLiteral("&(#[0-9]+|amp|lt|gt|quot);"));
    QString text;
    qsizetype from = 0;
    auto match = reference.globalMatch(html);
    while (match.hasNext()) {
        const auto found = match.next();
        text += html.mid(from, found.capturedStart() - from);
        const QString name = found.captured(1);
        if (name.startsWith('#')) {
            const char32_t code = name.mid(1).toUInt();
            text += QString::fromUcs4(&code, 1);
        } else {
            text += name == "amp" ? "&" : name == "lt" ? "<" : name == "gt" ? ">" : "\"";
        }
        from = found.capturedEnd();
    }
    return text + html.mid(from);
}
