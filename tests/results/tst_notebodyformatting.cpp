// Note bodies in their preview and page forms, stripped texts, wrapped
// message texts and the note pictures' backup names.
#include "dbreader/RecordList.h"
#include "dbreader/ResultLists.h"
#include "results/NoteAttachments.h"
#include "results/NoteBodyFormatting.h"

#include <QtTest>

namespace {

// The preview form's marks, written readably in the tables.
QString Preview(QString text)
{
    // The argument is a copy, so the replacements leave the caller's text alone. Their order is
    // free, because no placeholder is contained in another.
    text.replace(QLatin1String("{B}"), QString(QChar(kNoteBreakMark)));
    text.replace(QLatin1String("{D}"), QString(QChar(kNoteDivMark)));
    text.replace(QLatin1String("{P}"), QString(QChar(kNotePictureStart)));
    text.replace(QLatin1String("{/P}"), QString(QChar(kNotePictureEnd)));
    return text;
}

// U+FFFD, expected wherever a note holds a character or reference that must not reach the result
// as it is.
const QString kReplacement = QString(QChar(0xFFFD));

} // namespace

// Checks the path of a note body from its stored HTML to what is shown. FormatNoteBody gives
// either a preview form, where private mark characters stand for breaks, divs and pictures, or a
// page form in HTML, and NoteBodyPieces splits the preview form into paragraphs and pictures. The
// other slots cover plain stripping, wrapping of long words and the lookup of a picture's backup
// name. Only attachmentNames touches global lists, and it clears them before and after its checks.
class TestNoteBodyFormatting : public QObject
{
    Q_OBJECT

private slots:
    void previewForm_data();
    void previewForm();
    void pageForm_data();
    void pageForm();
    void pieces_data();
    void pieces();
    void strip_data();
    void strip();
    void wrap_data();
    void wrap();
    void longTexts();
    void attachmentNames_data();
    void attachmentNames();
};

void TestNoteBodyFormatting::previewForm_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");
    // The picture ids the formatter is expected to ask for, in order; an empty list means that it
    // must not ask at all.
    QTest::addColumn<QStringList>("askedIds");
    // An opening div becomes a mark and its closing tag a blank, which is why each word is
    // followed by one.
    QTest::newRow("two divs") << "<div>one</div><div>two</div>" << Preview("{D}one {D}two ")
                              << QStringList();
    QTest::newRow("div in capitals") << "<DIV>one</DIV>" << Preview("{D}one ") << QStringList();
    // Only the bare tag starts a paragraph; with an attribute it is treated like other tags and
    // leaves a blank.
    QTest::newRow("div with attributes is a blank") << "<div class=\"x\">one</div>"
                                                    << " one " << QStringList();
    QTest::newRow("br is two breaks")
        << "a<br>b<BR/>c" << Preview("a{B}{B}b{B}{B}c") << QStringList();
    // The closing tag's blank and the typed one after it merge, as do the two blanks before
    // "here".
    QTest::newRow("blank runs leave one blank") << "<b>bold</b> text  here"
                                                << " bold text here" << QStringList();
    QTest::newRow("nbsp only") << "&nbsp;&nbsp;&nbsp;"
                               << " " << QStringList();
    QTest::newRow("greater-than before a tag stays") << "a > b<i>c</i>"
                                                     << "a > b c " << QStringList();
    // Without a closing bracket the rest cannot be told from the tag, so everything from "<b" on
    // is replaced by one blank.
    QTest::newRow("unclosed tag ends the body") << "keep<b never closed"
                                                << "keep " << QStringList();
    // The object tag gives a blank, a break and the path between two marks. The blank left by the
    // closing tag stays in front of the y.
    QTest::newRow("picture in its place")
        << "x<object type=\"image/jpeg\" data=\"cid:ABC\"></object>y"
        << Preview("x {B}{P}/pics/ABC{/P} y") << QStringList{"ABC"};
    // The id of "x:cid:two" is "two", so the text up to the first colon is not simply cut off. Tag
    // and attribute names are matched in either case.
    QTest::newRow("two pictures in tag order")
        << "<OBJECT TYPE=\"a\" data=\"cid:one\"><object type=\"b\" data=\"x:cid:two\">"
        << Preview(" {B}{P}/pics/one{/P} {B}{P}/pics/two{/P} ") << QStringList{"one", "two"};
    QTest::newRow("object without colon is a blank") << "a<object type=\"image\">b"
                                                     << "a b" << QStringList();
    // When the callback returns an empty path, both marks are still written with nothing between
    // them, so the later split into pieces still finds a picture there.
    QTest::newRow("unknown picture keeps its place")
        << "<object type=\"i\" data=\"cid:missing\">" << Preview(" {B}{P}{/P} ")
        << QStringList{"missing"};
    QTest::newRow("references shown as characters")
        << "R&amp;D &lt;b&gt; &#233;&#x4E2D; &quot;q&apos;"
        << "R&D <b> é中 \"q'" << QStringList();
    // References are decoded without the result being read as tags again, so text that looks like
    // markup stays text.
    QTest::newRow("escaped tags stay text")
        << "&lt;Image Path&gt;/etc/passwd&lt;/Image Path&gt; :NL: Image$0"
        << "<Image Path>/etc/passwd</Image Path> :NL: Image$0" << QStringList();
    // Mark characters in the note itself must not be taken for the formatter's own. The two typed
    // ones and the three references, of which 57344 is 0xE000 in decimal, each become U+FFFD,
    // which makes five replacements in all.
    QTest::newRow("marks cannot be forged")
        << QString("a") + QChar(kNotePictureStart) + "/etc/passwd" + QChar(kNotePictureEnd) +
               "&#57344;&#xE001;&#xe002;"
        << "a" + kReplacement + "/etc/passwd" + kReplacement + kReplacement + kReplacement +
               kReplacement
        << QStringList();
    // A control character is dropped whether typed or written as a reference, but the tab is kept.
    // The blank after \x07 also ends the escape, which would otherwise take in the "e" of "esc" as
    // a hex digit.
    QTest::newRow("control characters left out")
        << QString::fromUtf8("bell\x07 esc\x1b &#1;k\x7f\tend") << "bell esc k\tend"
        << QStringList();
    QTest::newRow("Image$0 does not take a picture")
        << "Image$0 x<object type=\"i\" data=\"cid:Q\">" << Preview("Image$0 x {B}{P}/pics/Q{/P} ")
        << QStringList{"Q"};
}

void TestNoteBodyFormatting::previewForm()
{
    QFETCH(QString, body);
    QFETCH(QString, expected);
    QFETCH(QStringList, askedIds);
    QStringList asked;
    // Stands in for the picture lookup: it records each id before answering, so the order and
    // number of calls can be compared as well as the text.
    const QString result = FormatNoteBody(body, NoteBodyForm::Preview, [&](const QString& id) {
        asked.append(id);
        return id == QLatin1String("missing") ? QString() : QStringLiteral("/pics/") + id;
    });
    QCOMPARE(result, expected);
    QCOMPARE(asked, askedIds);
}

void TestNoteBodyFormatting::pageForm_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");
    // The page form has no div marks: opening and closing tags alike become blanks, and the two
    // that meet merge into one.
    QTest::newRow("divs are blanks") << "<div>one</div><div>two</div>"
                                     << " one two ";
    QTest::newRow("br") << "a<br>b"
                        << "a<br><br>b";
    // The result is HTML again, so references must stay encoded; decoding them would turn the
    // escaped script text into a real tag. Only &nbsp; is changed, to a blank.
    QTest::newRow("references kept") << "R&amp;D &lt;script&gt;&nbsp;x"
                                     << "R&amp;D &lt;script&gt; x";
    QTest::newRow("picture block")
        << "x<object type=\"image/png\" data=\"cid:P1\"></object>"
        << "x <br><div class=\"main-pic\"><img src=\"Images/P1.jpg\" height=\"100\" width=\"100\" "
           "/></div> ";
    // The name goes into a quoted attribute, so the quote, ampersand, less-than sign and
    // apostrophe must be written as references, or the attribute would end early.
    QTest::newRow("picture name escaped")
        << "<object type=\"i\" data=\"cid:odd\">"
        << " <br><div class=\"main-pic\"><img src=\"Images/a&quot;b&amp;c&lt;&#39;.jpg\" "
           "height=\"100\" width=\"100\" /></div> ";
    // The tags go but the text between them stays, even that of script and style. Neighbouring
    // tags, such as the closing script, the img and the a, leave a single blank together.
    QTest::newRow("no tag of the note survives")
        << "<script>alert(1)</script><img src=x onerror=alert(1)><a "
           "href=\"javascript:x()\">link</a><style>p{}</style>"
        << " alert(1) link p{} ";
    QTest::newRow("Image$0 stays text") << "Image$0 and :NL:"
                                        << "Image$0 and :NL:";
    QTest::newRow("control characters left out")
        << QString::fromUtf8("bell\x07 esc\x1b unit\x1f") << "bell esc unit";
}

void TestNoteBodyFormatting::pageForm()
{
    QFETCH(QString, body);
    QFETCH(QString, expected);
    // The id "odd" yields a file name full of characters with a meaning in HTML, to show that the
    // formatter escapes what the callback returns.
    const QString result = FormatNoteBody(body, NoteBodyForm::Page, [](const QString& id) {
        return id == QLatin1String("odd") ? QStringLiteral("Images/a\"b&c<'.jpg")
                                          : QStringLiteral("Images/") + id + ".jpg";
    });
    QCOMPARE(result, expected);
}

void TestNoteBodyFormatting::pieces_data()
{
    QTest::addColumn<QString>("previewForm");
    QTest::addColumn<QList<NoteBodyPiece>>("expected");
    // A mark at the start makes no empty piece in front of it, and the blank at the end of a
    // paragraph is kept.
    QTest::newRow("div paragraphs")
        << Preview("{D}one {D}two ") << QList<NoteBodyPiece>{{false, "one "}, {false, "two "}};
    QTest::newRow("picture between texts")
        << Preview("x {B}{P}/p.jpg{/P} y")
        << QList<NoteBodyPiece>{{false, "x "}, {true, "/p.jpg"}, {false, " y"}};
    // A picture piece is kept even when its path is empty, unlike a blank text piece, so the
    // caller can still tell that a picture belongs there.
    QTest::newRow("picture without file")
        << Preview("{B}{P}{/P}") << QList<NoteBodyPiece>{{true, ""}};
    QTest::newRow("breaks alone") << Preview("{B}{B}{D}") << QList<NoteBodyPiece>{};
    QTest::newRow("break and div in a row")
        << Preview("a{D}{B}b") << QList<NoteBodyPiece>{{false, "a"}, {false, "b"}};
    // Between the marks stand " " and a line feed; both are only white space and give no piece,
    // which leaves "a" and "b".
    QTest::newRow("blank paragraphs dropped")
        << Preview("a{D} {D}b{B}\n{B}") << QList<NoteBodyPiece>{{false, "a"}, {false, "b"}};
    QTest::newRow("text after a picture is its own paragraph")
        << Preview("{P}/a{/P}{P}/b{/P}c")
        << QList<NoteBodyPiece>{{true, "/a"}, {true, "/b"}, {false, "c"}};
}

void TestNoteBodyFormatting::pieces()
{
    QFETCH(QString, previewForm);
    QFETCH(QList<NoteBodyPiece>, expected);
    const QList<NoteBodyPiece> result = NoteBodyPieces(previewForm);
    // A failed QCOMPARE leaves the function, so the sizes must be compared first: the loop indexes
    // both lists by the length of the result.
    QCOMPARE(result.size(), expected.size());
    for (qsizetype index = 0; index < result.size(); ++index) {
        QCOMPARE(result.at(index).picture, expected.at(index).picture);
        QCOMPARE(result.at(index).text, expected.at(index).text);
    }
}

void TestNoteBodyFormatting::strip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    // Stripping writes no marks: unlike in the preview form, a div leaves just a blank.
    QTest::newRow("div title") << "<div>Title</div>"
                               << " Title ";
    QTest::newRow("words keep their blank") << "<div>one</div><div>two</div>"
                                            << " one two ";
    QTest::newRow("tag joins with a blank") << "<b>bold</b> text"
                                            << " bold text";
    QTest::newRow("nbsp and double blanks") << "a&nbsp;&nbsp;b  c"
                                            << "a b c";
    QTest::newRow("ampersand reference") << "R&amp;D"
                                         << "R&D";
    QTest::newRow("escaped markup shows as text") << "&lt;b&gt;x&lt;/b&gt;"
                                                  << "<b>x</b>";
    QTest::newRow("greater-than alone") << "x > y"
                                        << "x > y";
    QTest::newRow("unclosed tag") << "keep<b"
                                  << "keep ";
    // None of the three is a valid character: zero, half of a surrogate pair, and 1114112, which
    // is one past the last code point 0x10FFFF. Each gives one U+FFFD instead of vanishing.
    QTest::newRow("no character") << "&#0;&#xD800;&#1114112;"
                                  << kReplacement + kReplacement + kReplacement;
    // U+1F600 needs two UTF-16 units, so the decoder has to write a surrogate pair.
    QTest::newRow("outside the basic plane") << "&#x1F600;" << QString::fromUtf8("😀");
    // What cannot be read as a reference is left exactly as typed, including the ampersand.
    QTest::newRow("unknown and bare ampersands") << "&bogus; & &#; &#xZZ;"
                                                 << "&bogus; & &#; &#xZZ;";
    QTest::newRow("non-Latin text") << "<p>Grüße 東京</p>" << QString::fromUtf8(" Grüße 東京 ");
}

void TestNoteBodyFormatting::strip()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(StripHtmlFromText(text), expected);
}

void TestNoteBodyFormatting::wrap_data()
{
    const QString a29(29, u'a');
    const QString a30(30, u'a');
    const QString smile = QString::fromUtf8("😀");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    // The 24 characters contain blanks. Only the length of a run without a blank counts, not that
    // of the whole line.
    QTest::newRow("short words") << "hello world, how are you"
                                 << "hello world, how are you";
    QTest::newRow("30 without blank") << a30 << a30;
    // A break is added only when a 31st character follows, so the run of exactly 30 above gets
    // none at its end.
    QTest::newRow("31 without blank") << a30 + "b" << a30 + "\nb";
    QTest::newRow("70 without blank")
        << a30 + a30 + "0123456789" << a30 + "\n" + a30 + "\n0123456789";
    QTest::newRow("past 90 without blank")
        << a30 + a30 + a30 + a30 + "z" << a30 + "\n" + a30 + "\n" + a30 + "\n" + a30 + "\nz";
    // A blank further on does not spare the run: its first 40 characters are broken after 30, and
    // the remaining 10 keep their own blank.
    QTest::newRow("first blank at 40") << a30 + "0123456789 b" << a30 + "\n0123456789 b";
    // Counting starts anew after the blank, so "ab " does not shorten the first part of the
    // 32-character word.
    QTest::newRow("long middle word") << "ab " + a30 + "cc d"
                                      << "ab " + a30 + "\ncc d";
    QTest::newRow("long last word") << "ab " + a30 + "c"
                                    << "ab " + a30 + "\nc";
    // 58 letters in all, but the line feed restarts the count at 29, so no second break appears.
    QTest::newRow("line feed ends a run") << a29 + "\n" + a29 << a29 + "\n" + a29;
    // The pair would take places 30 and 31. It must not be split, so the break comes before it and
    // the line ends at 29.
    QTest::newRow("surrogate pair at 30") << a29 + smile + "b" << a29 + "\n" + smile + "b";
    // Here the pair takes places 29 and 30 and still fits, so the break follows it.
    QTest::newRow("surrogate pair ending at 30")
        << a29.left(28) + smile + "b" << a29.left(28) + smile + "\nb";
    // A high surrogate without its partner takes one place, so it is the 30th character and only
    // the "b" moves on.
    QTest::newRow("lone high surrogate counts one")
        << a29 + QChar(0xD83D) + "b" << a29 + QChar(0xD83D) + "\nb";
}

void TestNoteBodyFormatting::wrap()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(WrapText(text), expected);
}

// A megabyte of text goes through each operation in one pass: the results
// are checked whole, and a quadratic pass would not end within the test's time.
void TestNoteBodyFormatting::longTexts()
{
    const QString run(1000000, u'x');
    const QStringList lines = WrapText(run).split(u'\n');
    // 1000000 = 33333 * 30 + 10, so there are 33333 full lines and a last one of 10 characters.
    QCOMPARE(lines.size(), 33334);
    QVERIFY(std::all_of(lines.cbegin(), lines.cend() - 1,
                        [](const QString& line) { return line.size() == 30; }));
    QCOMPARE(lines.last().size(), 10);

    QString markup;
    for (int index = 0; index < 100000; ++index)
        markup += QLatin1String("<b>x</b>&amp;");
    const QString stripped = StripHtmlFromText(markup);
    // Each of the 100000 repeats shrinks to " x &", four characters. The blank of the closing tag
    // stays, because no other blank follows it.
    QCOMPARE(stripped.size(), 400000);
    QVERIFY(stripped.startsWith(QLatin1String(" x &")));
    const QString page = FormatNoteBody(markup, NoteBodyForm::Page, {});
    // The page form keeps "&amp;" encoded, which makes " x &amp;" eight characters per repeat.
    QCOMPARE(page.size(), 800000);
    const QString preview = FormatNoteBody(markup, NoteBodyForm::Preview, {});
    // Without divs, breaks or pictures there is nothing to mark, so the preview form equals the
    // stripped text. Having no object tag, the markup also needs no picture callback.
    QCOMPARE(preview, stripped);
}

void TestNoteBodyFormatting::attachmentNames_data()
{
    QTest::addColumn<QString>("contentId");
    QTest::addColumn<QString>("expected");
    QTest::newRow("identifier in other case") << "abc@home"
                                              << "HomeDomain-Library/Notes/p3.jpg";
    // Two rows match "DUP" when case is ignored, with keys 7 and 8; the earlier one decides.
    QTest::newRow("first row of an identifier wins") << "DUP"
                                                     << "HomeDomain-Library/Notes/p7.png";
    QTest::newRow("key in other case") << "low"
                                       << "HomeDomain-Library/Notes/p11.jpg";
    QTest::newRow("no attachment row") << "nothing"
                                       << "";
    // The key 13 has no entry of its own. "2Fp130" merely begins with the same characters and must
    // not be taken for it.
    QTest::newRow("row without picture") << "lonely"
                                         << "";
    QTest::newRow("empty identifier") << ""
                                      << "";
}

void TestNoteBodyFormatting::attachmentNames()
{
    QFETCH(QString, contentId);
    QFETCH(QString, expected);
    // The lists are global, and a failed comparison returns before the clearing at the end, so
    // rows left by an earlier data row are removed here too.
    ClearResultLists();
    const struct
    {
        int key;
        const char* contentId;
    } rows[] = {{3, "ABC@home"}, {7, "dup"}, {8, "Dup"}, {11, "LOW"}, {13, "lonely"}};
    for (const auto& row : rows) {
        // Nodes are appended at the tail, which keeps the order of the array; the rule that the
        // first matching row wins rests on it.
        ZNOTEATTACHMENT* attachment = AppendNode(gNoteAttachmentList, gNoteAttachmentListTail);
        attachment->Z_PK = row.key;
        attachment->ZCONTENTID = QString::fromUtf8(row.contentId);
    }
    // Each entry pairs a key, "2Fp" and the row's Z_PK, with a backup name. "2Fp3" occurs twice,
    // and the first name is the expected one; "2FP11" has a capital P, so the key must be matched
    // without regard to case.
    gNoteAttachmentKeys = {{"2Fp3", "HomeDomain-Library/Notes/p3.jpg"},
                           {"2Fp7", "HomeDomain-Library/Notes/p7.png"},
                           {"2Fp8", "HomeDomain-Library/Notes/p8.png"},
                           {"2Fp3", "HomeDomain-Library/Notes/other.jpg"},
                           {"2FP11", "HomeDomain-Library/Notes/p11.jpg"},
                           {"2Fp130", "HomeDomain-Library/Notes/p130.jpg"}};
    QCOMPARE(FindNoteAttachmentName(contentId), expected);
    // The index must agree with the single lookup in each case. It is created after the lists are
    // filled, so it can see these rows.
    QCOMPARE(NoteAttachmentIndex().Find(contentId), expected);
    ClearResultLists();
}

// Creates a core application without a GUI, so nothing tested here may need fonts, images or
// widgets.
QTEST_GUILESS_MAIN(TestNoteBodyFormatting)
#include "tst_notebodyformatting.moc"
