// Note bodies and message texts turned into the texts the record lists, the
// preview pane and the saved Notes page show.
//
// The old note store keeps a note's text as an HTML fragment; an attachment
// in it is an object tag whose data names a content identifier, for example
//   <div>Shopping</div><div>milk &amp; eggs<br></div>
//   <object type="image/jpeg" data="cid:4C1A...@home"></object>
// Every operation here makes one pass over its text, so a body of megabytes
// costs no more than reading it.
#pragma once

#include <QList>
#include <QString>

#include <functional>

// Which text FormatNoteBody makes of a body.
enum class NoteBodyForm
{
    // Plain text with the marks below, which the preview splits into
    // paragraphs and pictures (NoteBodyPieces).
    Preview,
    // HTML for the saved Notes page: no tag of the note survives; paragraph
    // breaks are "<br><br>" and each picture a "main-pic" block.
    Page,
};

// Marks of the preview form. They are private-use characters: a note that
// holds them, literally or as a character reference, has them turned into
// U+FFFD, so no note text can forge or move a paragraph or a picture.
constexpr char16_t kNoteBreakMark = 0xE000;    // a paragraph break
constexpr char16_t kNoteDivMark = 0xE001;      // a "<div>" starts a paragraph
constexpr char16_t kNotePictureStart = 0xE002; // a picture's file path follows
constexpr char16_t kNotePictureEnd = 0xE003;   // it ends here

// The picture of an attachment, given its content identifier: the preview
// form wants the picture's file path, the page form its address relative to
// the page (FormatNoteBody escapes it). An empty result still gives the
// picture its place, which then shows nothing.
using NotePictureLookup = std::function<QString(const QString& contentId)>;

// The body without its tags: "<br>" makes a paragraph break (two in the
// text), "<div>" starts a paragraph in the preview form (a blank in the page
// form), an object tag naming a content identifier makes a picture (after a
// paragraph break), every other tag a blank, and an unclosed "<" ends the
// body with a blank. "&nbsp;" is a blank; a run of blanks becomes one. The
// preview form shows character references as their characters; the page form
// keeps them, as the page is HTML.
QString FormatNoteBody(const QString& body, NoteBodyForm form, const NotePictureLookup& picture);

// One paragraph of a preview-form body: a text, or a picture's file path.
struct NoteBodyPiece
{
    bool picture = false;
    QString text;

    bool operator==(const NoteBodyPiece& other) const = default;
};

// The paragraphs of a preview-form body in order: split at every break, a
// picture apart from the text around it, a text split at every div mark;
// texts of nothing but white space are dropped, a picture with an empty path
// is kept.
QList<NoteBodyPiece> NoteBodyPieces(const QString& previewForm);

// The text without its markup, for titles and list cells: every tag becomes
// a blank (an unclosed "<" ends the text with a blank), "&nbsp;" a blank, a
// run of blanks one blank, and character references their characters
// ("R&amp;D" gives "R&D"; HTML made of it must escape it again).
QString StripHtmlFromText(const QString& text);

// The text with a line feed inside every run of more than 30 characters
// without white space, after each 30 (a character outside the basic plane,
// two UTF-16 units, is never cut): message texts in the preview.
QString WrapText(const QString& text);

// The character references of text turned into their characters: "&amp;",
// "&lt;", "&gt;", "&quot;", "&apos;", "&nbsp;" (a blank) and numeric ones.
// A number that is no character (0, a surrogate, beyond U+10FFFF) or is one
// of the preview form's marks gives U+FFFD; an unknown name stays as it is.
QString DecodeCharacterReferences(const QString& text);
