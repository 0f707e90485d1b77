// HTML escaping, the two page encodings and the all-or-nothing page write.
#include "export/HtmlPage.h"

#include "export/PageFileWriter.h"

namespace {
// The code points of the bytes 0x80 to 0x9F in Windows-1252; 0 where the code
// page leaves the byte undefined.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The Windows-1252 byte of `code`, or -1 when the code page lacks it.
int windows1252Byte(char32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<int>(code);
    for (int index = 0; index < 32; ++index) {
        if (kWindows1252High[index] != 0 && kWindows1252High[index] == code)
            return 0x80 + index;
    }
    return -1;
}

QByteArray encodeWindows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar c = text.at(index);
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text.at(index + 1));
            ++index;
        } else if (c.isSurrogate()) {
            code = QChar::ReplacementCharacter;
        }
        const int byte = windows1252Byte(code);
        if (byte >= 0)
            bytes.append(static_cast<char>(byte));
        else if (code >= 0x80 && code <= 0x9F && kWindows1252High[code - 0x80] != 0)
            // A browser reads "&#128;" to "&#159;" as the code page's letter of
            // that byte ("&#128;" shows a euro sign), never as the control
            // character, which no reference can name: the replacement
            // character stands in for it rather than a letter that was not there.
            bytes.append("&#65533;");
        else
            bytes.append("&#" + QByteArray::number(static_cast<quint32>(code)) + ';');
    }
    return bytes;
}
} // namespace

QString HtmlEscape(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            escaped += QLatin1String("&amp;");
            break;
        case u'<':
            escaped += QLatin1String("&lt;");
            break;
        case u'>':
            escaped += QLatin1String("&gt;");
            break;
        case u'"':
            escaped += QLatin1String("&quot;");
            break;
        case u'\'':
            escaped += QLatin1String("&#39;");
            break;
        case u'\t':
        case u'\n':
        case u'\r':
            escaped += c;
            break;
        default:
            // A control character (a length byte of a damaged record read as
            // text) is no part of what the user wrote: it is left out.
            if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
                escaped += c;
        }
    }
    return escaped;
}

QByteArray EncodePageText(const QString& text, PageEncoding encoding)
{
    return encoding == PageEncoding::Utf8 ? WithoutLoneSurrogates(text).toUtf8()
                                          : encodeWindows1252(text);
}

QString WithoutLoneSurrogates(const QString& text)
{
    // QString::toUtf8 would write a lone surrogate as "?".
    QString whole = text;
    for (qsizetype index = 0; index < whole.size(); ++index) {
        const QChar c = whole.at(index);
        if (c.isHighSurrogate() && index + 1 < whole.size() && whole.at(index + 1).isLowSurrogate())
            ++index;
        else if (c.isSurrogate())
            whole[index] = QChar(QChar::ReplacementCharacter);
    }
    return whole;
}

QString WritePageFile(const QString& path, const QString& text, PageEncoding encoding)
{
    PageFileWriter page(path, encoding);
    if (page.Open()) {
        page.Append(text);
        page.Finish();
    }
    return page.Problem();
}
