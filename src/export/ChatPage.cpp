// The frame, style and shared pieces of the chat pages.
#include "export/ChatPage.h"

#include "export/HtmlPage.h"

#include <QUrl>

namespace {

// One rule of the style block: its selector and its declarations in order.
QString Rule(const char* selector, const QStringList& declarations)
{
    // Every declaration gets its semicolon, the last one too: "hr" with "height:1px" and
    // "border:0" becomes hr{height:1px;border:0;}.
    QString rule = QLatin1String(selector) + QLatin1Char('{');
    for (const QString& declaration : declarations)
        rule += declaration + QLatin1Char(';');
    return rule + QLatin1Char('}');
}

// A speech bubble of colour `color` and width `width`, shifted 170 px to the
// right when `shifted`, and its tail under the left or the right end.
QString BubbleRules(const char* selector, const QString& color, const char* width, bool shifted)
{
    QStringList bubble{QStringLiteral("background:") + color,
                       QStringLiteral("word-break:break-all"),
                       QStringLiteral("width:") + QLatin1String(width)};
    // With its padding of 10 px on both sides, a shifted bubble of 200 px ends at 170 + 200 + 20 =
    // 390 px, inside the 400 px content column. One of 220 px ends at 410 px, past the column but
    // inside the 500 px container.
    if (shifted)
        bubble << QStringLiteral("left:170px");
    // The background is given several times on purpose. A browser drops the forms it does not know
    // and keeps the last one it does, so the plain colour must come first and the standard
    // gradient last. Both ends of each gradient have the same colour, because arg replaces every
    // %1 at once.
    bubble << QStringLiteral("position:relative") << QStringLiteral("padding:10px")
           << QStringLiteral("margin:1em 0 3em")
           << QStringLiteral("background:-webkit-gradient(linear, 0 0, 0 100%, from(%1), to(%1))")
                  .arg(color)
           << QStringLiteral("background:-moz-linear-gradient(%1, %1)").arg(color)
           << QStringLiteral("background:-o-linear-gradient(%1, %1)").arg(color)
           << QStringLiteral("background:linear-gradient(%1, %1)").arg(color)
           << QStringLiteral("-webkit-border-radius:10px")
           << QStringLiteral("-moz-border-radius:10px") << QStringLiteral("border-radius:10px");
    // The tail is an empty box of no width whose borders draw a triangle: 15 px left and right
    // make it 30 px wide, the 15 px top border makes it 15 px high, and the transparent sides
    // leave only the point. The bottom offset of -15px hangs it just below the bubble, so it has
    // to follow the border height.
    const QStringList tail{QStringLiteral("content:''"),
                           QStringLiteral("position:absolute"),
                           QStringLiteral("bottom:-15px"),
                           (shifted ? QStringLiteral("right") : QStringLiteral("left")) +
                               QStringLiteral(":30px"),
                           QStringLiteral("border-width:15px 15px 0"),
                           QStringLiteral("border-style:solid"),
                           QStringLiteral("border-color:%1 transparent").arg(color),
                           QStringLiteral("display:block"),
                           QStringLiteral("width:0")};
    // The joined selector is a temporary that lives until the end of this statement, long enough
    // because Rule copies it into its result.
    return Rule(selector, bubble) + Rule((QByteArray(selector) + ":after").constData(), tail);
}

// Each colour is used for a 200 px bubble and its 220 px map counterpart, and within each for both
// the body and the tail, so changing it here keeps them matched.
const QString kGrey = QStringLiteral("#E1E3E6");
const QString kGreen = QStringLiteral("#76D73C");
const QString kBlue = QStringLiteral("#4DA6F3");

} // namespace

QString ChatPageStyle()
{
    // The selectors are a contract with the markup: the bubble constants in the header,
    // ChatDateLine and ChatPageStart name these classes and ids, so a rename here must be made
    // there as well.
    QString style;
    style += Rule("body", {QStringLiteral("padding:0"), QStringLiteral("margin:0"),
                           QStringLiteral("font:1em/1.4 Helvetica,Cambria, Georgia, sans-serif"),
                           QStringLiteral("color:#333"), QStringLiteral("font-size:12px"),
                           QStringLiteral("background:#fff")});
    style += Rule(".date", {QStringLiteral("text-align:center")});
    style += Rule("#container", {QStringLiteral("width:500px"), QStringLiteral("padding:0 0 50px"),
                                 QStringLiteral("margin:0 auto")});
    style += Rule("h3", {QStringLiteral("font-size:14px"), QStringLiteral("font-weight:bold"),
                         QStringLiteral("font-style:normal"), QStringLiteral("text-align:left"),
                         QStringLiteral("color:#272727")});
    style += BubbleRules(".triangle-isosceles", kGrey, "200px", false);
    style += Rule(".content", {QStringLiteral("width:400px"), QStringLiteral("position:relative"),
                               QStringLiteral("z-index:1")});
    style += BubbleRules(".triangle-isosceles2", kGreen, "200px", true);
    style += BubbleRules(".triangle-isosceles3", kBlue, "200px", true);
    style += Rule("hr",
                  {QStringLiteral("height:1px"), QStringLiteral("border:0"),
                   QStringLiteral("border-bottom:1px dotted #cccccc"), QStringLiteral("margin:0")});
    // The same 170 px shift as the right-hand bubbles, so that these elements line up with them.
    style += Rule(".imgdic", {QStringLiteral("left:170px"), QStringLiteral("position:relative")});
    style += BubbleRules(".triangle-isosceles-map", kGrey, "220px", false);
    style += BubbleRules(".triangle-isosceles-map2", kGreen, "220px", true);
    style += BubbleRules(".triangle-isosceles-map3", kBlue, "220px", true);
    return style;
}

QString ChatPageStart(const QString& name, const QString& kindWord)
{
    // Only the name is escaped. The kind word goes in as it is, so callers must pass fixed text
    // that needs no escaping.
    const QString title = HtmlEscape(name) + QLatin1Char(' ') + kindWord;
    // Built on the first call and kept, since the style is the same for every page.
    static const QString style = ChatPageStyle();
    // Leaves the container and the content column open. Whatever is written next lands in that
    // column until ChatPageEnd closes both.
    return QStringLiteral("<!DOCTYPE html><html lang='en'><head><meta charset='utf-8'><title>") +
           title + QStringLiteral("</title><style>") + style +
           QStringLiteral("</style></head><body><h1 align=center>") + title +
           QStringLiteral("</h1><div id='container'><div class='content'>");
}

QString ChatPageEnd()
{
    return QStringLiteral("</div></div></body></html>");
}

QString ChatImageSource(const QString& fileName)
{
    // Percent-encoding leaves only ASCII, so the Latin-1 conversion loses nothing: "a b#1.jpg"
    // becomes a%20b%231.jpg. A slash is encoded too, so the name stays a single path part, and so
    // is an apostrophe, which would otherwise end the single-quoted attributes this value is put
    // into.
    return HtmlEscape(QString::fromLatin1(QUrl::toPercentEncoding(fileName)));
}

QString ChatDateLine(const QString& date)
{
    return QStringLiteral("<p class='date'>Date:") + HtmlEscape(date);
}

QString ChatBubbleImage(const QString& fileName)
{
    // The closing font tag pairs with the one opened by the bubble constants, so this piece
    // belongs after one of them and only once in a bubble.
    return QStringLiteral("<img src='Images/") + ChatImageSource(fileName) +
           QStringLiteral("' height=\"75\" width=\"90\" style='vertical-align:middle'/></font>");
}

bool IsPictureFileName(const QString& fileName)
{
    static const char* const kPictureExtensions[] = {"jpg",  "jpeg", "png",  "gif",  "bmp",
                                                     "webp", "tif",  "tiff", "heic", "heif"};
    // Without a dot, section returns the whole name, and the equal length below shows it: a file
    // called just "png" has no extension and is no picture. Only the part after the last dot
    // counts, so "a.jpg.mov" is judged by "mov". An empty name is refused as well.
    const QString extension = fileName.section(QLatin1Char('.'), -1);
    if (extension.size() == fileName.size())
        return false;
    for (const char* picture : kPictureExtensions) {
        if (extension.compare(QLatin1String(picture), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString ChatBubbleLinkedIcon(const QString& fileName, const QString& iconName)
{
    // Closes the link before the font that the bubble opened. Both names are encoded separately,
    // as each is a file of its own in the folder.
    return QStringLiteral("<a href='Images/") + ChatImageSource(fileName) +
           QStringLiteral("'><img src='Images/") + ChatImageSource(iconName) +
           QStringLiteral(
               "' height=\"75\" width=\"90\" style='vertical-align:middle'/></a></font>");
}
