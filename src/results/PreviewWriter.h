// Writing the preview pane's document: paragraphs, aligned, with text runs
// in named formats and inline images.
//
// Recovered texts enter the document only as plain text (QTextCursor::
// insertText): never as HTML, which the toolkit would interpret, down to
// loading a local file an "<img>" names. Images are named by the program
// itself: a compiled-in ":/images/" icon or a file the scan found.
#pragma once

#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextDocument;

// The most characters of one recovered text the pane shows; the rest is
// counted in a grey line (the save writes the text in full).
inline constexpr qsizetype kPaneTextLimit = 100000;
// A run this long without white space gets a line break in the pane (a
// paragraph without a break point is laid out at great cost).
inline constexpr qsizetype kPaneRunLimit = 1000;

// The part of `text` the pane shows: at most kPaneTextLimit characters (never
// half a surrogate pair) with a line feed after every kPaneRunLimit characters
// without white space; `remaining` receives how many characters were left out.
QString PaneText(const QString& text, qsizetype& remaining);

// The formats of the pane, built for each preview.
struct PreviewFormats
{
    QTextCharFormat greyText;
    QTextCharFormat greyHeading;
    QTextCharFormat blackText;
    QTextCharFormat greenText;
    QTextCharFormat title;
};
PreviewFormats MakePreviewFormats();

// A "Lucida Grande" format of `points`, bold or italic as asked, in `colour`
// (an invalid colour: the text's default).
QTextCharFormat PreviewFont(int points, bool bold, bool italic, const QColor& colour);

class PreviewWriter
{
public:
    // Writes at the end of `document`.
    explicit PreviewWriter(QTextDocument* document);

    // Opens `count` new paragraphs; each takes the alignment of the one before.
    void Break(int count = 1);
    // The alignment of the current paragraph (and of the ones opened after it).
    void Centre();
    void Left();
    void Right();
    // A text in `format`; a line feed in it opens a new paragraph. Longer
    // texts are cut as PaneText says, with the grey line after them.
    void Text(const QString& text, const QTextCharFormat& format);
    // The grey line that counts the characters of a text left out.
    void LeftOutLine(qsizetype count);
    // A text in the format of the text before it.
    void Text(const QString& text);
    // An inline image of the given size: a ":/images/" icon or a picture file.
    void Image(const QString& name, int width, int height);

    QTextCursor& Cursor() { return cursor; }

private:
    void Align(Qt::Alignment alignment);

    QTextCursor cursor;
};
