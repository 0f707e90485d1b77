// Note body texts.
#include "results/NoteBodyFormatting.h"

QString StripHtmlFromText(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), position);
        if (open < 0) {
            plain += QStringView(text).mid(position);
            break;
        }
        plain += QStringView(text).mid(position, open - position);
        const qsizetype close = text.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0)
            break;
        position = close + 1;
    }
    plain.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    return plain;
}
