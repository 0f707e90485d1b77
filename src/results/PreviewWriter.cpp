// The preview pane's document writer.
#include "results/PreviewWriter.h"

#include <QColor>
#include <QTextBlockFormat>
#include <QTextDocument>
#include <QTextImageFormat>

// Builds the preview document at one text cursor, which moves on with every paragraph, text and
// image, so the order of calls is the order on the page. Alignment belongs to the current
// paragraph and is inherited by the next, while character formats travel with the cursor. Long
// texts pass through PaneText first, which bounds both their length and their unbroken runs, and
// what it leaves out is reported in a line of its own.
QString PaneText(const QString& text, qsizetype& remaining)
{
    qsizetype shown = std::min(text.size(), kPaneTextLimit);
    // A pair straddling the limit is left out whole: with its first half at index 99,999, 99,999
    // characters are shown.
    if (shown < text.size() && shown > 0 && text.at(shown - 1).isHighSurrogate())
        --shown;
    remaining = text.size() - shown;
    QString pane;
    pane.reserve(shown + shown / kPaneRunLimit);
    qsizetype run = 0;
    for (qsizetype index = 0; index < shown; ++index) {
        const QChar character = text.at(index);
        if (character.isSpace()) {
            // White space starts the count afresh. An unbroken text of 2,500 characters gets line
            // feeds before indexes 1,000 and 2,000; a low surrogate there delays the break by one
            // character, keeping its pair together.
            run = 0;
        } else if (run >= kPaneRunLimit && !character.isLowSurrogate()) {
            pane += u'\n';
            run = 0;
        }
        if (!character.isSpace())
            ++run;
        pane += character;
    }
    return pane;
}

QTextCharFormat PreviewFont(int points, bool bold, bool italic, const QColor& colour)
{
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Lucida Grande")});
    format.setFontPointSize(points);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(italic);
    if (colour.isValid())
        format.setForeground(colour);
    return format;
}

PreviewFormats MakePreviewFormats()
{
    // The values are matched to the fields of PreviewFormats by position, so both orders must
    // change together.
    return {PreviewFont(11, false, false, QColor(Qt::darkGray)),
            PreviewFont(11, true, false, QColor(Qt::darkGray)),
            PreviewFont(11, false, false, QColor(Qt::black)),
            PreviewFont(11, false, false, QColor(Qt::green)),
            PreviewFont(13, true, false, QColor())};
}

PreviewWriter::PreviewWriter(QTextDocument* document) : cursor(document)
{
    cursor.movePosition(QTextCursor::End);
}

void PreviewWriter::Break(int count)
{
    for (int index = 0; index < count; ++index)
        cursor.insertBlock();
}

void PreviewWriter::Align(Qt::Alignment alignment)
{
    // Starts from the paragraph's present format, so that only its alignment changes.
    QTextBlockFormat block = cursor.blockFormat();
    block.setAlignment(alignment);
    cursor.setBlockFormat(block);
}

void PreviewWriter::Centre()
{
    Align(Qt::AlignHCenter);
}

void PreviewWriter::Left()
{
    Align(Qt::AlignLeft);
}

void PreviewWriter::Right()
{
    Align(Qt::AlignRight);
}

void PreviewWriter::Text(const QString& text, const QTextCharFormat& format)
{
    qsizetype remaining = 0;
    // A text of up to 1,000 characters can break neither limit and goes in as it is, with
    // `remaining` at 0. One of 100,250 characters normally leaves 250 to be counted below.
    cursor.insertText(text.size() <= kPaneRunLimit ? text : PaneText(text, remaining), format);
    if (remaining > 0) {
        cursor.insertBlock();
        LeftOutLine(remaining);
        // What follows keeps the text's own format.
        cursor.setCharFormat(format);
    }
}

void PreviewWriter::LeftOutLine(qsizetype count)
{
    cursor.insertText(QStringLiteral("… %1 more characters (saved in full)").arg(count),
                      PreviewFont(11, false, true, QColor(Qt::darkGray)));
}

void PreviewWriter::Text(const QString& text)
{
    Text(text, cursor.charFormat());
}

void PreviewWriter::Image(const QString& name, int width, int height)
{
    // Only the name and size are stored; PreviewPictures reads them back when it paints, and needs
    // both dimensions above zero.
    QTextImageFormat image;
    image.setName(name);
    image.setWidth(width);
    image.setHeight(height);
    const QTextCharFormat before = cursor.charFormat();
    cursor.insertImage(image);
    // Text after the image takes the format of the text before it.
    cursor.setCharFormat(before);
}
