// The page writer's texts as a browser shows them: recovered texts that try
// to break out of the page (markup, script, attribute quotes, javascript:
// links), non-Latin letters, emoji, line breaks, right-to-left marks and
// control characters, escaped and encoded as the save writes its UTF-8 and
// Windows-1252 pages, opened in headless Chromium. Every character must come
// back as text and no script may run.
#include "BrowserDom.h"
#include "export/HtmlPage.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A script that ran would leave this attribute on the body.
const QString kScriptRan = QStringLiteral("data-ran=\"1\"");
const QString kRun = QStringLiteral("document.body.setAttribute('data-ran','1')");

// Texts that try to break out of the page, and texts that are easy to lose.
const QList<std::pair<const char*, QString>>& HostileTexts()
{
    static const QList<std::pair<const char*, QString>> texts = {
        {"script element", QStringLiteral("<script>%1</script>").arg(kRun)},
        {"attribute break-out",
         QStringLiteral("\"><img src=x onerror=\"%1\">' onmouseover='%1'").arg(kRun)},
        {"javascript and file links", QStringLiteral("javascript:%1 file:///etc/passwd").arg(kRun)},
        {"references typed as text", QStringLiteral("&lt;b&gt; &amp;amp; &#60; &#x3C;")},
        {"non-Latin letters", QStringLiteral("Zoë Łódź Ελένη 東京 Москва ß")},
        {"emoji", QStringLiteral("👍🏽 😀 👨‍👩‍👧 ❤️")},
        {"Windows-1252 letters", QStringLiteral("€ „Zitat“ ‘x’ – — … ™ Š œ Ÿ")},
        {"line breaks", QStringLiteral("one\ntwo\r\nthree\rfour")},
        {"right-to-left marks", QStringLiteral("a\u202Egpj.exe\u202C b\u200F c\u200E")},
        {"C0 controls", QStringLiteral("bell\u0007 esc\u001B unit\u001F")},
        {"C1 controls", QStringLiteral("x\u0080 y\u0081 z\u0085 w\u009F")},
    };
    return texts;
}

// One page holding every text twice, as a link (its address and its text)
// and as a paragraph, each element numbered.
QString PageOfTexts(PageEncoding encoding)
{
    const QString charset =
        encoding == PageEncoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("windows-1252");
    QString page =
        QStringLiteral("<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" "
                       "content=\"text/html; charset=%1\"><title>t</title></head>\n<body>")
            .arg(charset);
    for (qsizetype index = 0; index < HostileTexts().size(); ++index) {
        const QString escaped = HtmlEscape(HostileTexts().at(index).second);
        page += QStringLiteral("<p id=\"link%1\"><a href=\"%2\">%2</a></p><p id=\"text%1\">%2</p>")
                    .arg(index)
                    .arg(escaped);
    }
    return page + QStringLiteral("</body></html>");
}

// The text of the element with the id in the serialized document.
QString ElementText(const QString& dom, const QString& id)
{
    const QRegularExpression element(QStringLiteral("<p id=\"%1\">(.*?)</p>").arg(id),
                                     QRegularExpression::DotMatchesEverythingOption);
    return DomBodyText(QStringLiteral("<body>") + element.match(dom).captured(1));
}

// What the browser shows for `text`: the HTML parser turns CR and CR LF into
// LF; a character a Windows-1252 page cannot hold and no reference can name
// (the C1 controls whose byte the code page gives a letter) shows as U+FFFD.
QString ShownText(QString text, PageEncoding encoding)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), '\n');
    // A control character is no part of a recovered text: the page leaves it out.
    text.removeIf([](QChar c) {
        return (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n')) ||
               c.unicode() == 0x7f;
    });
    if (encoding == PageEncoding::Windows1252) {
        for (QChar& c : text) {
            const char16_t code = c.unicode();
            const bool undefinedInCodePage =
                code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D;
            if (code >= 0x80 && code <= 0x9F && !undefinedInCodePage)
                c = QChar::ReplacementCharacter;
        }
    }
    return text;
}

} // namespace

class TestPagesInBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (BrowserProgram().isEmpty())
            QSKIP("no browser installed (scripts/install-deps installs chromium)");
    }

    void recoveredTextShowsAsItselfAndRunsNothing_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::newRow("UTF-8") << int(PageEncoding::Utf8);
        QTest::newRow("Windows-1252") << int(PageEncoding::Windows1252);
    }

    void recoveredTextShowsAsItselfAndRunsNothing()
    {
        QFETCH(int, encoding);
        const auto pageEncoding = PageEncoding(encoding);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString page = folder.filePath(QStringLiteral("page.html"));
        QCOMPARE(WritePageFile(page, PageOfTexts(pageEncoding), pageEncoding), QString());

        QString error;
        const QString dom = DumpDom(page, &error);
        QVERIFY2(dom.contains(QStringLiteral("<body")), qPrintable(error));
        QVERIFY2(!dom.contains(kScriptRan), qPrintable(dom));
        QVERIFY(!dom.contains(QStringLiteral("<script")));
        QVERIFY(!dom.contains(QStringLiteral("<img")));
        const QStringList links = DomLinks(dom);
        QCOMPARE(links.size(), HostileTexts().size());
        QStringList wrong;
        for (qsizetype index = 0; index < HostileTexts().size(); ++index) {
            const auto& [name, text] = HostileTexts().at(index);
            const QString shown = ShownText(text, pageEncoding);
            const QString linkText = ElementText(dom, QStringLiteral("link%1").arg(index));
            const QString paragraph = ElementText(dom, QStringLiteral("text%1").arg(index));
            if (linkText != shown || paragraph != shown || links.at(index) != shown)
                wrong.append(QStringLiteral("%1: shown as \"%2\", link to \"%3\"")
                                 .arg(QLatin1String(name), paragraph, links.at(index)));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestPagesInBrowser)
#include "tst_pagesinbrowser.moc"
