// Note bodies and message texts: one pass over the text each.
#include "results/NoteBodyFormatting.h"

#include "export/HtmlPage.h"

#include <optional>

namespace {

constexpr qsizetype kWrapWidth = 30;
constexpr char16_t kReplacementCharacter = 0xFFFD;

// The range test relies on the four marks having consecutive codes, with kNoteBreakMark the lowest
// and kNotePictureEnd the highest.
bool IsPreviewMark(char32_t code)
{
    return code >= kNoteBreakMark && code <= kNotePictureEnd;
}

// Appends one character reference's character; false when `name` (the text
// between "&" and ";") is no reference this decoder knows.
bool AppendReference(QStringView name, QString& out)
{
    static const struct
    {
        const char* name;
        char16_t character;
    } kNamed[] = {{"amp", u'&'},  {"lt", u'<'},    {"gt", u'>'},
                  {"quot", u'"'}, {"apos", u'\''}, {"nbsp", u' '}};
    // Names match with regard to case, so "AMP" is no reference and stays in the text as written.
    for (const auto& entry : kNamed) {
        if (name == QLatin1String(entry.name)) {
            out += QChar(entry.character);
            return true;
        }
    }
    if (name.size() < 2 || name.front() != u'#')
        return false;
    const bool hex = name.at(1) == u'x' || name.at(1) == u'X';
    const QStringView digits = name.mid(hex ? 2 : 1);
    // At most eight digits are taken, so the number fits the 64-bit value with room to spare.
    if (digits.isEmpty() || digits.size() > 8)
        return false;
    bool ok = false;
    const qulonglong code = digits.toULongLong(&ok, hex ? 16 : 10);
    if (!ok)
        return false;
    // A number that fails this test still counts as a reference: the function returns true and the
    // whole "&#0;" is replaced by one U+FFFD, not left in the text.
    const bool character = code != 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF) &&
                           !IsPreviewMark(char32_t(code));
    const char32_t value = character ? char32_t(code) : char32_t(kReplacementCharacter);
    // A code above U+FFFF is appended as two UTF-16 units, which is why it goes through fromUcs4
    // and not a single QChar.
    out += QString::fromUcs4(&value, 1);
    return true;
}

// Longest reference name looked at ("#x10FFFF" and the named ones fit).
constexpr qsizetype kLongestReference = 10;

// Appends text to out with its references decoded.
void AppendDecoded(QStringView text, QString& out)
{
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype ampersand = text.indexOf(u'&', position);
        if (ampersand < 0) {
            out += text.mid(position);
            return;
        }
        out += text.mid(position, ampersand - position);
        // The search for ";" covers only a reference's length. Without that bound, a long text
        // full of "&" and without ";" would be read to its end once per "&".
        const qsizetype semicolon = text.mid(ampersand + 1, kLongestReference + 1).indexOf(u';');
        if (semicolon > 0 && AppendReference(text.mid(ampersand + 1, semicolon), out)) {
            // The 2 steps over "&" and ";": for "&amp;" at 3, semicolon is 3 and the next position
            // is 3 + 3 + 2 = 8. Decoded output is not read again, so "&amp;lt;" gives "&lt;" and
            // not "<".
            position = ampersand + semicolon + 2;
        } else {
            // Only the "&" itself is passed over, as a reference may start right behind it:
            // "&&lt;" gives "&<".
            out += u'&';
            position = ampersand + 1;
        }
    }
}

// What the markup pass makes of a body.
enum class MarkupTarget
{
    Plain,   // StripHtmlFromText
    Preview, // FormatNoteBody's preview form
    Page,    // FormatNoteBody's page form
};

// Builds the result text: every blank goes through AddBlank, so that a run
// of blanks, whatever made them, leaves one.
class MarkupWriter
{
public:
    MarkupWriter(MarkupTarget target, qsizetype sizeHint) : target(target)
    {
        out.reserve(sizeHint);
    }

    // Takes text between tags. The page form changes only "&nbsp;" and leaves other references for
    // the browser, while the other forms decode first. The filter below therefore also sees
    // decoded characters: "&#32;" joins a run of blanks and "&#1;" is dropped.
    void AddText(QStringView text)
    {
        QString piece;
        if (target == MarkupTarget::Page) {
            piece = text.toString();
            piece.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
        } else {
            AppendDecoded(text, piece);
        }
        for (QChar character : piece) {
            const char16_t code = character.unicode();
            if (character == u' ') {
                AddBlank();
            } else if ((code < 0x20 && code != u'\t' && code != u'\n' && code != u'\r') ||
                       code == 0x7f) {
                // A control character is no text the user wrote: left out.
            } else if (target == MarkupTarget::Preview && IsPreviewMark(code)) {
                // This catches marks that stand literally in the note; AppendReference has already
                // replaced those written as references.
                out += QChar(kReplacementCharacter);
            } else {
                out += character;
            }
        }
    }

    void AddBlank()
    {
        // Only the last character counts, so a blank at the very start of the text is kept, and a
        // tab, line feed, break or mark between two blanks lets both stand.
        if (!out.endsWith(u' '))
            out += u' ';
    }

    void AddBreak()
    {
        if (target == MarkupTarget::Page)
            out += QLatin1String("<br>");
        else
            out += QChar(kNoteBreakMark);
    }

    // Reached for the preview and page forms only, because ConvertMarkup turns every tag of the
    // plain form into a blank before it looks at the tag's kind.
    void AddDiv()
    {
        if (target == MarkupTarget::Preview)
            out += QChar(kNoteDivMark);
        else
            AddBlank();
    }

    void AddPicture(const QString& location)
    {
        // The break closes the paragraph in front, so NoteBodyPieces never joins its text to the
        // picture's path.
        AddBreak();
        if (target == MarkupTarget::Page) {
            // The location stands inside a quoted attribute; unescaped, a quotation mark in it
            // would end the attribute early.
            out += QLatin1String("<div class=\"main-pic\"><img src=\"") + HtmlEscape(location) +
                   QLatin1String("\" height=\"100\" width=\"100\" /></div>");
            return;
        }
        out += QChar(kNotePictureStart);
        // A mark inside the path would end the picture too soon or split it, so marks are replaced
        // here as they are in text.
        for (QChar character : location)
            out += IsPreviewMark(character.unicode()) ? QChar(kReplacementCharacter) : character;
        out += QChar(kNotePictureEnd);
    }

    // Moves the text out, so it is called once, after the last Add call.
    QString Take() { return std::move(out); }

private:
    MarkupTarget target;
    QString out;
};

bool IsLineBreakTag(QStringView tag)
{
    return tag.compare(QLatin1String("<br>"), Qt::CaseInsensitive) == 0 ||
           tag.compare(QLatin1String("<br/>"), Qt::CaseInsensitive) == 0 ||
           tag.compare(QLatin1String("<br />"), Qt::CaseInsensitive) == 0;
}

// The content identifier of an object tag: what follows its last ":" up to
// the closing quotation mark or ">"; nothing when the tag has no ":".
std::optional<QString> ObjectContentId(QStringView tag)
{
    // The last colon counts: a tag ending in data="cid:4C1A@home"> gives "4C1A@home". The tag
    // passed in includes its ">", so an unquoted identifier ends there too.
    const qsizetype colon = tag.lastIndexOf(u':');
    if (colon < 0)
        return std::nullopt;
    QStringView identifier = tag.mid(colon + 1);
    for (qsizetype index = 0; index < identifier.size(); ++index) {
        if (identifier.at(index) == u'"' || identifier.at(index) == u'>') {
            identifier = identifier.left(index);
            break;
        }
    }
    return identifier.toString();
}

// Walks from tag to tag: the text in front of each goes to the writer, then the tag becomes a
// blank, a break, a div mark or a picture. The position moves past each tag's ">", so no part is
// converted twice.
QString ConvertMarkup(const QString& body, MarkupTarget target, const NotePictureLookup* picture)
{
    MarkupWriter writer(target, body.size());
    const QStringView text(body);
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype open = text.indexOf(u'<', position);
        if (open < 0) {
            writer.AddText(text.mid(position));
            break;
        }
        writer.AddText(text.mid(position, open - position));
        const qsizetype close = text.indexOf(u'>', open + 1);
        if (close < 0) {
            // An unclosed tag swallows the rest of the text.
            writer.AddBlank();
            break;
        }
        const QStringView tag = text.mid(open, close - open + 1);
        position = close + 1;
        // Tested first so that the plain form gets no breaks, marks or pictures; it is also the
        // form called with a null picture lookup.
        if (target == MarkupTarget::Plain) {
            writer.AddBlank();
        } else if (IsLineBreakTag(tag)) {
            // Two breaks leave an empty line on the page. In the preview form the second one ends
            // an empty paragraph, which NoteBodyPieces drops.
            writer.AddBreak();
            writer.AddBreak();
        } else if (tag.startsWith(QLatin1String("<object type="), Qt::CaseInsensitive)) {
            const std::optional<QString> contentId = ObjectContentId(tag);
            writer.AddBlank();
            if (contentId) {
                // Calling an empty std::function throws, so both the pointer and the function are
                // tested. Without a lookup the picture keeps its place with an empty location.
                writer.AddPicture(picture && *picture ? (*picture)(*contentId) : QString());
                writer.AddBlank();
            }
        } else if (tag.compare(QLatin1String("<div>"), Qt::CaseInsensitive) == 0) {
            writer.AddDiv();
        } else {
            writer.AddBlank();
        }
    }
    return writer.Take();
}

} // namespace

QString FormatNoteBody(const QString& body, NoteBodyForm form, const NotePictureLookup& picture)
{
    return ConvertMarkup(
        body, form == NoteBodyForm::Page ? MarkupTarget::Page : MarkupTarget::Preview, &picture);
}

// Collects characters in one buffer that serves as text or as a picture's path, depending on
// inPicture. Each mark decides what the buffer held and empties it for the next piece.
QList<NoteBodyPiece> NoteBodyPieces(const QString& previewForm)
{
    QList<NoteBodyPiece> pieces;
    QString paragraph;
    const auto flushText = [&] {
        if (!paragraph.trimmed().isEmpty())
            pieces.append({false, paragraph});
        paragraph.clear();
    };
    bool inPicture = false;
    for (QChar character : previewForm) {
        switch (character.unicode()) {
        case kNoteBreakMark:
        case kNoteDivMark:
            // Between the picture marks a break does not split, so the path stays in one piece.
            if (!inPicture)
                flushText();
            break;
        case kNotePictureStart:
            flushText();
            inPicture = true;
            break;
        case kNotePictureEnd:
            // An end mark without a start adds no piece and drops the characters collected so far.
            // FormatNoteBody writes the two marks in pairs, so its results don't meet this case.
            if (inPicture)
                pieces.append({true, paragraph});
            paragraph.clear();
            inPicture = false;
            break;
        default:
            paragraph += character;
        }
    }
    // A text that ends inside a picture still gives that picture, with the path read so far.
    if (inPicture)
        pieces.append({true, paragraph});
    else
        flushText();
    return pieces;
}

QString StripHtmlFromText(const QString& text)
{
    return ConvertMarkup(text, MarkupTarget::Plain, nullptr);
}

QString WrapText(const QString& text)
{
    QString wrapped;
    // Room for the text and one line feed per full 30 units: 90 units reserve 94.
    wrapped.reserve(text.size() + text.size() / kWrapWidth + 1);
    qsizetype runLength = 0;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar character = text.at(index);
        if (character.isSpace()) {
            wrapped += character;
            runLength = 0;
            continue;
        }
        const bool pair = character.isHighSurrogate() && index + 1 < text.size() &&
                          text.at(index + 1).isLowSurrogate();
        const qsizetype width = pair ? 2 : 1;
        // The line feed is written only when another character follows, so a run of exactly 30
        // gets none and one of 65 becomes 30, 30 and 5. After 29 units a surrogate pair would make
        // 31, so it moves to the next line whole.
        if (runLength > 0 && runLength + width > kWrapWidth) {
            wrapped += u'\n';
            runLength = 0;
        }
        wrapped += character;
        // Takes the low half along with its high half and steps the index over it, or the loop
        // would count it again.
        if (pair)
            wrapped += text.at(++index);
        runLength += width;
    }
    return wrapped;
}

QString DecodeCharacterReferences(const QString& text)
{
    QString decoded;
    decoded.reserve(text.size());
    AppendDecoded(text, decoded);
    return decoded;
}
