// Saved pages as a user's browser shows them: a page opened in headless
// Chromium, the document after every script that could run has run
// (--dump-dom), and the text and links read back from it.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// The browser the tests use; empty when none is installed.
inline QString BrowserProgram()
{
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

// The document of the page at `path` after the browser loaded it, serialized;
// empty (with `error`) when the browser did not answer within a minute.
inline QString DumpDom(const QString& path, QString* error = nullptr)
{
    QTemporaryDir profile;
    QProcess browser;
    browser.setProgram(BrowserProgram());
    browser.setArguments({QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                          QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                          QStringLiteral("--user-data-dir=") + profile.path(),
                          QStringLiteral("--dump-dom"),
                          QUrl::fromLocalFile(QDir(path).absolutePath()).toString()});
    browser.start();
    if (!browser.waitForFinished(60000) || browser.exitCode() != 0) {
        browser.kill();
        if (error)
            *error = QString::fromLocal8Bit(browser.readAllStandardError());
        return QString();
    }
    return QString::fromUtf8(browser.readAllStandardOutput());
}

// Text of serialized markup as the browser wrote it: the tags dropped and the
// references the serializer writes (&amp; &lt; &gt; &quot; &nbsp;) resolved.
inline QString UnescapeDomText(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&nbsp;"), QString(QChar(0xA0)))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

// The rendered text of a serialized document: the body's text nodes, in order,
// with <br> as a line break. Script and style contents are left out.
inline QString DomBodyText(const QString& dom)
{
    QString body = dom;
    const qsizetype bodyStart = body.indexOf(QStringLiteral("<body"));
    if (bodyStart >= 0)
        body = body.mid(bodyStart);
    const qsizetype bodyEnd = body.lastIndexOf(QStringLiteral("</body>"));
    if (bodyEnd >= 0)
        body.truncate(bodyEnd);
    static const QRegularExpression scripts(QStringLiteral("<(script|style)[^>]*>.*?</\\1>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression lineBreaks(QStringLiteral("<br[^>]*>"));
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    body.remove(scripts);
    body.replace(lineBreaks, QStringLiteral("\n"));
    body.remove(tags);
    return UnescapeDomText(body);
}

// One element of a serialized document: its tag and attribute names in lower
// case, and the attribute values as written.
struct DomElement
{
    QString tag;
    QList<std::pair<QString, QString>> attributes;
};

// Every element of the serialized document, read as the serializer wrote
// it: "<" in text and '"' in attribute values are escaped, so every "<"
// outside a value opens a tag the browser built, and a recovered text can
// never pass for one. Script and style contents are passed over.
inline QList<DomElement> DomElements(const QString& dom)
{
    QList<DomElement> elements;
    static const QRegularExpression tagName(QStringLiteral("\\G<([A-Za-z][A-Za-z0-9-]*)"));
    static const QRegularExpression attribute(
        QStringLiteral("\\G\\s+([^\\s=>/\"]+)(?:=\"([^\"]*)\")?"));
    qsizetype at = 0;
    while ((at = dom.indexOf(QLatin1Char('<'), at)) >= 0) {
        const QRegularExpressionMatch name = tagName.match(dom, at);
        if (!name.hasMatch()) {
            ++at;
            continue;
        }
        DomElement element{name.captured(1).toLower(), {}};
        at = name.capturedEnd();
        for (QRegularExpressionMatch match = attribute.match(dom, at); match.hasMatch();
             match = attribute.match(dom, at)) {
            element.attributes.append(
                {match.captured(1).toLower(), UnescapeDomText(match.captured(2))});
            at = match.capturedEnd();
        }
        if (element.tag == QLatin1String("script") || element.tag == QLatin1String("style")) {
            const qsizetype end = dom.indexOf(QStringLiteral("</") + element.tag, at);
            at = end < 0 ? dom.size() : end;
        }
        elements.append(element);
    }
    return elements;
}

// Every href and src value of the serialized document, unescaped.
inline QStringList DomLinks(const QString& dom)
{
    // Read from the elements the browser built: a recovered text that reads
    // like an attribute ("<img src=...>" shown as text) is no link.
    QStringList found;
    for (const DomElement& element : DomElements(dom)) {
        for (const auto& [name, value] : element.attributes) {
            if (name == QLatin1String("href") || name == QLatin1String("src"))
                found.append(value);
        }
    }
    return found;
}
