// HTML escaping, the page encodings, the all-or-nothing page write and the
// end message of a save.
#include "TestFiles.h"
#include "export/HtmlPage.h"
#include "export/SaveReport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Checks the path a page takes from text to disk and the message shown after a save. HtmlEscape
// makes recovered text harmless as markup, EncodePageText turns the finished text into the bytes
// of the chosen encoding, and WritePageFile encodes and stores a page, returning an empty string
// on success and a problem text otherwise. ComposeSaveEndMessage reads a SaveReport, so failures
// and a stop have to be recorded in the report before it is called. The file tests work in
// temporary folders that are removed with their QTemporaryDir.
class HtmlPageTest : public QObject
{
    Q_OBJECT

private slots:
    void escape_data();
    void escape();
    void encode_data();
    void encode();
    void writesWholePages();
    void failedWriteLeavesNothing();
    void endMessage_data();
    void endMessage();
    void endMessageOfAStoppedScan_data();
    void endMessageOfAStoppedScan();
};

void HtmlPageTest::escape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Hello"
                           << "Hello";
    QTest::newRow("all five") << "<a href=\"x\">Tom & Jerry's</a>"
                              << "&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&#39;s&lt;/a&gt;";
    // Text that looks like a reference has its ampersand escaped as well, so a browser shows the
    // characters of the text and not a lone "&".
    QTest::newRow("reference stays text") << "&amp;"
                                          << "&amp;amp;";
    QTest::newRow("script") << "<script>alert(1)</script>"
                            << "&lt;script&gt;alert(1)&lt;/script&gt;";
    QTest::newRow("non-ASCII untouched") << "Grüße 😀"
                                         << "Grüße 😀";
}

void HtmlPageTest::escape()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(HtmlEscape(text), expected);
}

void HtmlPageTest::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("windows1252");
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("ASCII") << "abc <p>" << QByteArray("abc <p>") << QByteArray("abc <p>");
    QTest::newRow("Latin-1 range")
        << "ü é ÿ" << QByteArray("\xfc \xe9 \xff") << QByteArray("\xc3\xbc \xc3\xa9 \xc3\xbf");
    QTest::newRow("code page's own high bytes")
        << QString::fromUtf16(u"\u20ac \u2019 \u0178") << QByteArray("\x80 \x92 \x9f")
        << QByteArray("\xe2\x82\xac \xe2\x80\x99 \xc5\xb8");
    // A character without a Windows-1252 byte becomes a decimal reference: U+0394 is 916 and
    // U+4E2D is 20013. UTF-8 can hold both directly and needs no reference.
    QTest::newRow("characters the code page lacks")
        << QString::fromUtf16(u"\u0394 \u4e2d") << QByteArray("&#916; &#20013;")
        << QByteArray("\xce\x94 \xe4\xb8\xad");
    QTest::newRow("C1 control is not a code page byte")
        << QString::fromUtf16(u"\u0081") << QByteArray("&#129;") << QByteArray("\xc2\x81");
    // HTML reads references from 128 to 159 as Windows-1252 characters where the code page has
    // one, so &#128; would show a euro sign. These controls therefore become U+FFFD, which is
    // 65533. U+0081 in the row above keeps its number because the code page assigns nothing there.
    QTest::newRow("C1 controls a browser would read as letters")
        << QString::fromUtf16(u"\u0080 \u0085 \u009f") << QByteArray("&#65533; &#65533; &#65533;")
        << QByteArray("\xc2\x80 \xc2\x85 \xc2\x9f");
    // The emoji is two QChars but one character, U+1F600, so it must give the single reference
    // 128512. The UTF-8 literal is split before "b", which would otherwise be read as another hex
    // digit of \x80.
    QTest::newRow("one reference per emoji")
        << QString::fromUtf8("a😀b") << QByteArray("a&#128512;b")
        << QByteArray("a\xf0\x9f\x98\x80"
                      "b");
    QTest::newRow("lone surrogates")
        << QString::fromUtf16(u"x\xd800y\xdc00", 4) << QByteArray("x&#65533;y&#65533;")
        << QByteArray("x\xef\xbf\xbdy\xef\xbf\xbd");
}

void HtmlPageTest::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, windows1252);
    QFETCH(QByteArray, utf8);
    QCOMPARE(EncodePageText(text, PageEncoding::Windows1252), windows1252);
    QCOMPARE(EncodePageText(text, PageEncoding::Utf8), utf8);
}

void HtmlPageTest::writesWholePages()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Calendar.html");
    QCOMPARE(WritePageFile(path, QStringLiteral("<p>\u00fc\u0394</p>"), PageEncoding::Windows1252),
             QString());
    QFile page(path);
    QVERIFY(page.open(QIODevice::ReadOnly));
    QCOMPARE(page.readAll(), QByteArray("<p>\xfc&#916;</p>"));
    // Only the owner may read or write a saved page.
    QCOMPARE(ModeOf(path), 0600);

    // Writing again replaces the page whole; no temporary file stays.
    QCOMPARE(WritePageFile(path, QStringLiteral("second"), PageEncoding::Utf8), QString());
    // The page is opened anew because the second write puts another file under the same path,
    // while a handle that is still open would go on reading the first one.
    page.close();
    QVERIFY(page.open(QIODevice::ReadOnly));
    QCOMPARE(page.readAll(), QByteArray("second"));
    QCOMPARE(EntriesOf(dir.path()), QStringList{"Calendar.html"});
}

void HtmlPageTest::failedWriteLeavesNothing()
{
    QTemporaryDir dir;
    // A folder in the page's place: the rename fails, the temporary goes.
    QVERIFY(QDir(dir.path()).mkdir("Notes.html"));
    const QString problem =
        WritePageFile(dir.filePath("Notes.html"), QStringLiteral("x"), PageEncoding::Utf8);
    QVERIFY(problem.contains("Notes.html"));
    QCOMPARE(EntriesOf(dir.path()), QStringList{"Notes.html"});
    // A missing folder.
    QVERIFY(!WritePageFile(dir.filePath("absent/page.html"), "x", PageEncoding::Utf8).isEmpty());
}

void HtmlPageTest::endMessage_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<int>("failures");
    QTest::addColumn<bool>("warning");
    // Compared with the whole text of the message, not just with its beginning.
    QTest::addColumn<QString>("textStart");
    QTest::newRow("finished") << false << 0 << false << "The save finished.";
    QTest::newRow("one not saved")
        << false << 1 << true << "The save finished, but 1 item was not saved.";
    QTest::newRow("three not saved")
        << false << 3 << true << "The save finished, but 3 items were not saved.";
    QTest::newRow("stopped") << true << 0 << true << "The save was stopped.";
    // A stop decides the text even when items failed. The failures still appear in the detailed
    // text.
    QTest::newRow("stopped with failures") << true << 2 << true << "The save was stopped.";
}

void HtmlPageTest::endMessage()
{
    QFETCH(bool, stopped);
    QFETCH(int, failures);
    QFETCH(bool, warning);
    QFETCH(QString, textStart);
    SaveReport report;
    for (int index = 0; index < failures; ++index)
        report.AddNotSaved(QStringLiteral("IMG_%1.JPG").arg(index), QStringLiteral("gone."));
    if (stopped)
        report.MarkStopped();
    const SaveEndMessage message = ComposeSaveEndMessage(report, "/home/u/Desktop/x/");
    QCOMPARE(message.warning, warning);
    QCOMPARE(message.text, textStart);
    QVERIFY(message.informativeText.contains("/home/u/Desktop/x/"));
    // A stopped save never claims to have finished.
    if (stopped)
        QVERIFY(!message.text.contains("finished") &&
                !message.informativeText.contains("finished"));
    // The details hold one line per failed item with no line break after the last, so three
    // failures give two breaks and none gives zero.
    QCOMPARE(message.detailedText.count('\n'), qMax(0, failures - 1));
    if (failures > 0)
        QVERIFY(message.detailedText.startsWith("IMG_0.JPG: gone."));
}

void HtmlPageTest::endMessageOfAStoppedScan_data()
{
    QTest::addColumn<bool>("saveStopped");
    QTest::addColumn<int>("failures");
    QTest::newRow("finished") << false << 0;
    QTest::newRow("not everything saved") << false << 2;
    QTest::newRow("save stopped too") << true << 0;
}

void HtmlPageTest::endMessageOfAStoppedScan()
{
    QFETCH(bool, saveStopped);
    QFETCH(int, failures);
    SaveReport report;
    for (int index = 0; index < failures; ++index)
        report.AddNotSaved(QStringLiteral("IMG_%1.JPG").arg(index), QStringLiteral("gone."));
    if (saveStopped)
        report.MarkStopped();
    const QString notice = QStringLiteral("The scan was stopped: these results are incomplete.");
    // The same report without the notice serves as the baseline: the notice may change nothing but
    // the warning flag and the start of the informative text.
    const SaveEndMessage plain = ComposeSaveEndMessage(report, "/home/u/Desktop/x/");
    const SaveEndMessage message = ComposeSaveEndMessage(report, "/home/u/Desktop/x/", notice);
    // An incomplete scan makes the message a warning even in the row where the save finished with
    // no failures.
    QVERIFY(message.warning);
    QCOMPARE(message.text, plain.text);
    QCOMPARE(message.informativeText, notice + ' ' + plain.informativeText);
    QCOMPARE(message.detailedText, plain.detailedText);
    QVERIFY(!plain.informativeText.contains(notice));
}

QTEST_GUILESS_MAIN(HtmlPageTest)
#include "tst_htmlpage.moc"
