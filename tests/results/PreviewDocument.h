// Reading back what the preview pane's document holds, for the preview tests.
#pragma once

#include <QImage>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

// The document's text, one line per paragraph.
inline QString DocumentText(const QTextEdit* pane)
{
    QString text = pane->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

// The names of the document's images, in order.
inline QStringList ImageNames(const QTextEdit* pane)
{
    QStringList names;
    for (QTextBlock block = pane->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                names << format.toImageFormat().name();
        }
    }
    return names;
}

// The ":/images/" names of the document that name no compiled-in picture.
inline QStringList MissingIcons(const QTextEdit* pane)
{
    QStringList missing;
    for (const QString& name : ImageNames(pane)) {
        if (name.startsWith(QLatin1String(":/images/")) && QImage(name).isNull())
            missing << name;
    }
    return missing;
}

// The first of `lines` that `text` does not hold after the lines before it;
// empty when it holds them all in this order.
inline QString FirstLineOutOfOrder(const QString& text, const QStringList& lines)
{
    qsizetype from = 0;
    for (const QString& line : lines) {
        const qsizetype at = text.indexOf(line, from);
        if (at < 0)
            return line;
        from = at + line.size();
    }
    return QString();
}
