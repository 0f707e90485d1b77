// The vCard text of one contact and its file name.
#include "ContactTestLists.h"
#include "contacts/ContactFields.h"
#include "contacts/VCardText.h"

#include <QtTest>

namespace {

// The text's lines with the photo's data cut off.
QStringList Lines(const QByteArray& text)
{
    // Every line ends with CRLF.
    if (!text.endsWith("\r\n") || text.count('\n') != text.count("\r\n"))
        return {QStringLiteral("not every line ends with CRLF")};
    // The last CRLF is cut off first, or the split would add an empty line at the end.
    QStringList lines = QString::fromLatin1(text.chopped(2)).split(QStringLiteral("\r\n"));
    for (QString& line : lines) {
        if (line.startsWith(QLatin1String("PHOTO;")))
            line = line.section(QLatin1Char(':'), 0, 0);
    }
    // What remains of the photo line is the part before its first colon, the same text as
    // kPhotoLine.
    return lines;
}

// Undoes quoted-printable: soft breaks ("=" at a line's end) joined, "=XX" decoded.
QByteArray DecodeQuotedPrintable(const QByteArray& encoded)
{
    QByteArray joined = encoded;
    // Soft breaks have to go before the decoding, or their "=" would be taken for the start of an
    // escape and the line break for its two hex digits.
    joined.replace("=\r\n", "");
    QByteArray decoded;
    for (qsizetype index = 0; index < joined.size(); ++index) {
        // An "=" without two characters behind it is copied as it is, so mid() below always gets a
        // full pair.
        if (joined[index] == '=' && index + 2 < joined.size()) {
            decoded += char(joined.mid(index + 1, 2).toInt(nullptr, 16));
            // Skips the two hex digits; the loop's own step passes the "=". "=C3=BC" thus gives
            // the two bytes C3 and BC, which are "ü" in UTF-8.
            index += 2;
        } else {
            decoded += joined[index];
        }
    }
    return decoded;
}

// The line is expected in every card of lines(), which passes the same picture bytes each time,
// even where the contact has no Image row.
const QString kPhotoLine = QStringLiteral("PHOTO;ENCODING=BASE64;TYPE=JPEG");

} // namespace

// lines() checks whole cards, quotedPrintable() the encoding of a single line, fileNames() and
// photo() the names and the picture. VCardText, VCardLine and VCardFileName return their results,
// so nothing is written to disk.
class VCardTextTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { ResetContactLists(); }
    void cleanupTestCase() { ResetContactLists(); }

    void lines_data();
    void lines();
    void quotedPrintable_data();
    void quotedPrintable();
    void fileNames_data();
    void fileNames();
    void photo();
};

// The rows are short texts read by Rows(). Braces after "Contact Name" hold the parts of the name
// in the order of the N line, and "#" with a number behind a key gives the property of a
// multi-value. Every card starts with the two lines in head.
void VCardTextTest::lines_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("expected");
    const QStringList head = {"BEGIN:VCARD", "VERSION:2.1"};
    // Without parts in braces the whole name goes into the second field of N.
    QTest::newRow("only a name: one FN")
        << QStringList{"Contact Name=Anna", "Image="}
        << head + QStringList{"N:;Anna;;;", "FN:Anna", kPhotoLine, "END:VCARD"};
    // The name shown ends in the nickname in brackets. FN is expected without it, since the
    // nickname has a line of its own.
    QTest::newRow("a person's name in its parts, the nickname apart")
        << QStringList{"Contact Name{Berg|Anna|||}=Anna Berg (Annie)", "NickName=Annie"}
        << head + QStringList{"N:Berg;Anna;;;", "FN:Anna Berg", "NICKNAME:Annie", kPhotoLine,
                              "END:VCARD"};
    QTest::newRow("every part of a name")
        << QStringList{"Contact Name{Oelmann|Juergen|K.|Dr.|Jr.}=Dr. Juergen K. Oelmann Jr."}
        << head + QStringList{"N:Oelmann;Juergen;K.;Dr.;Jr.", "FN:Dr. Juergen K. Oelmann Jr.",
                              kPhotoLine, "END:VCARD"};
    // All parts are empty, so N is too, but FN still carries the row's text.
    QTest::newRow("an organization alone keeps its name row")
        << QStringList{"Contact Name{||||}=Noname", "Organization=Plumbing & Sons"}
        << head +
               QStringList{"N:;;;;", "FN:Noname", "ORG:Plumbing & Sons", kPhotoLine, "END:VCARD"};
    QTest::newRow("colons kept")
        << QStringList{"Contact Name{Back:slash|Dr: Who|||}=Dr: Who Back:slash"}
        << head + QStringList{"N:Back:slash;Dr: Who;;;", "FN:Dr: Who Back:slash", kPhotoLine,
                              "END:VCARD"};
    QTest::newRow("the last non-empty name row names the card")
        << QStringList{"Contact Name=First", "Contact Name=", "Contact Name=Second"}
        << head + QStringList{"N:;Second;;;", "FN:Second", kPhotoLine, "END:VCARD"};
    // The department is the second field of ORG behind the organization, although its row comes
    // first. "&" stays as it is, unlike on the contacts page.
    QTest::newRow("nickname, title, organization with department")
        << QStringList{"Contact Name=A", "NickName=Al", "Job Title=Boss", "Department=R&D",
                       "Organization=Acme"}
        << head + QStringList{"N:;A;;;",      "FN:A",     "NICKNAME:Al", "TITLE:Boss",
                              "ORG:Acme;R&D", kPhotoLine, "END:VCARD"};
    // The empty field before the semicolon has to stay, or Sales would be read as the
    // organization's name.
    QTest::newRow("a department alone")
        << QStringList{"Contact Name=A", "Department=Sales", "Organization="}
        << head + QStringList{"N:;A;;;", "FN:A", "ORG:;Sales", kPhotoLine, "END:VCARD"};
    // A semicolon separates fields and a backslash starts an escape, so both get a backslash in
    // front: a;b\c becomes a\;b\\c, in N as well as in FN.
    QTest::newRow("semicolons and backslashes escaped")
        << QStringList{"Contact Name=a;b\\c", "Note=x;y"}
        << head + QStringList{"N:;a\\;b\\\\c;;;", "FN:a\\;b\\\\c", kPhotoLine, "NOTE:x\\;y",
                              "END:VCARD"};
    // The note is given second and written last: the field lines follow the key list, not the
    // rows. The date is rewritten as well, May 1 1985 to 1985-05-01.
    QTest::newRow("field lines in key order, mobile a cell phone")
        << QStringList{"Contact Name=A", "Note=n",         "Mobile_Phone=1",
                       "Home_Phone=2",   "Work_Email=w@x", "Birthday=May 1 1985",
                       "HomePage=h",     "Main_Phone=3"}
        << head + QStringList{"N:;A;;;",
                              "FN:A",
                              kPhotoLine,
                              "TEL;type=HOME;type=VOICE:2",
                              "TEL;type=CELL;type=VOICE:1",
                              "TEL;type=MAIN:3",
                              "EMAIL;type=INTERNET;type=WORK:w@x",
                              "URL;type=HOME:h",
                              "BDAY:1985-05-01",
                              "NOTE:n",
                              "END:VCARD"};
    // Two hyphens stand in for the missing year, and the blank behind the day is dropped.
    QTest::newRow("a birthday without a year")
        << QStringList{"Contact Name=A", "Birthday=Dec 12 "}
        << head + QStringList{"N:;A;;;", "FN:A", kPhotoLine, "BDAY:--12-12", "END:VCARD"};
    QTest::newRow("a birthday text that is no date keeps its text")
        << QStringList{"Contact Name=A", "Birthday=soon"}
        << head + QStringList{"N:;A;;;", "FN:A", kPhotoLine, "X-BIRTHDAY:soon", "END:VCARD"};
    // Both rows have the label iPhone, and the property decides: 22 makes a URL that keeps the
    // label in an X-ABLabel line, 3 makes a phone of the type IPHONE.
    QTest::newRow("a web address labelled iPhone is a URL")
        << QStringList{"Contact Name=A", "iPhone#22=https://example.com/~jk", "iPhone#3=555"}
        << head + QStringList{"N:;A;;;",
                              "FN:A",
                              kPhotoLine,
                              "item1.URL:https://example.com/~jk",
                              "item1.X-ABLabel:iPhone",
                              "TEL;type=IPHONE;type=CELL;type=VOICE:555",
                              "END:VCARD"};
    // Property 12 is a date, so the key Mobile_Phone must not turn its value into a TEL line.
    // Anniversary has a line of its own and needs no label.
    QTest::newRow("a date labelled as a phone is no phone")
        << QStringList{"Contact Name=A", "Mobile_Phone#12=01-02-2016", "Anniversary#12=06-02"}
        << head + QStringList{"N:;A;;;",
                              "FN:A",
                              kPhotoLine,
                              "item1.X-ABDATE:01-02-2016",
                              "item1.X-ABLabel:Mobile_Phone",
                              "X-ANNIVERSARY:06-02",
                              "END:VCARD"};
    // The property picks the kind of line: 3 a phone, 4 a mail, 5 an address. The item number ties
    // a value to its label and goes up by one with each such pair, so that two labels in a card
    // cannot be mixed up.
    QTest::newRow("custom labels written as their kind with the label")
        << QStringList{"Contact Name=A", "Boat phone#3=1", "Old mail#4=a@b", "Cabin#5=x"}
        << head + QStringList{"N:;A;;;",
                              "FN:A",
                              kPhotoLine,
                              "item1.TEL:1",
                              "item1.X-ABLabel:Boat phone",
                              "item2.EMAIL;type=INTERNET:a@b",
                              "item2.X-ABLabel:Old mail",
                              "item3.ADR:;;x;;;;",
                              "item3.X-ABLabel:Cabin",
                              "END:VCARD"};
    // The pronunciation is given tenth but comes first, again by key order. An address is one
    // text, put whole into the third of the seven ADR fields, the street; its trailing blank is
    // kept.
    QTest::newRow("rows the old writer dropped")
        << QStringList{"Contact Name=A",
                       "Home_Fax=1",
                       "Pager=2",
                       "Phone=3",
                       "Url=u",
                       "Home_Address=Main St 1 ",
                       "Other_Address=x",
                       "Anniversary=Jun 2",
                       "Link_Contact=Bob",
                       "First Pronunciation=ah",
                       "Skype=a.s",
                       "Organization="}
        << head + QStringList{"N:;A;;;",
                              "FN:A",
                              kPhotoLine,
                              "X-FIRST-PRONUNCIATION:ah",
                              "TEL;type=HOME;type=FAX:1",
                              "TEL;type=PAGER:2",
                              "TEL:3",
                              "URL:u",
                              "ADR;type=HOME:;;Main St 1 ;;;;",
                              "ADR;type=OTHER:;;x;;;;",
                              "X-ANNIVERSARY:Jun 2",
                              "X-SKYPE:a.s",
                              "X-LINK-CONTACT:Bob",
                              "END:VCARD"};
    QTest::newRow("empty values give no line")
        << QStringList{"Contact Name=A", "Home_Phone=", "Note="}
        << head + QStringList{"N:;A;;;", "FN:A", kPhotoLine, "END:VCARD"};
}

void VCardTextTest::lines()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);
    // A multi-value's custom label joins the key list as the contact rows
    // add it when they meet it.
    for (const ContactDetailsToShow& row : Rows(rows)) {
        // Rows without "#" have property 0 and rely on the keys that are there from the start. A
        // custom key such as "Boat phone" has to be added before VCardText runs, which goes by the
        // key list. The reset in init takes it out again for the next data row.
        if (row.property != 0)
            AddContactFieldKey(row.key);
    }
    QCOMPARE(Lines(VCardText(Rows(rows), gContactFieldKeys, "jpeg")), expected);
}

// An empty expected value means that the exact line is not compared; the checks of length and
// decoding still apply.
void VCardTextTest::quotedPrintable_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("expected");
    // An equals sign alone does not call for encoding. It is written as "=3D" only in a value that
    // is encoded for another reason, as in the third row.
    QTest::newRow("printable ASCII as it is") << "Anna = Berg" << QByteArray("NOTE:Anna = Berg");
    QTest::newRow("umlaut") << "Jürgen"
                            << QByteArray(
                                   "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=BCrgen");
    QTest::newRow("equals sign and line break inside an encoded value")
        << "ü=1\nx" << QByteArray("NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=BC=3D1=0Ax");
    // A blank at the end of a line could be lost on the way, so it becomes "=20".
    QTest::newRow("a trailing blank is encoded")
        << "é " << QByteArray("NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=A9=20");
    // The start of the line takes 45 characters, "é" six, and then come 70 blanks, so the limit of
    // 76 falls among the blanks and forces a soft break there.
    QTest::newRow("a blank before a soft break stays literal")
        << QString(QStringLiteral("é") + QString(70, QLatin1Char(' ')) + QStringLiteral("x"))
        << QByteArray();
    // Each character is three bytes in UTF-8 and nine characters when encoded, 2700 in all, so the
    // value needs many soft breaks.
    QTest::newRow("300 CJK characters") << QString(300, QChar(0x674e)) << QByteArray();
}

void VCardTextTest::quotedPrintable()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, expected);
    const QByteArray line = VCardLine("NOTE", value);
    if (!expected.isEmpty())
        QCOMPARE(line, expected);
    // The split leaves the CR of a soft break at the end of the piece. It does not count towards
    // the 76 characters, but the "=" before it does.
    for (const QByteArray& physical : line.split('\n'))
        QVERIFY(physical.size() - (physical.endsWith('\r') ? 1 : 0) <= 76);
    // A plain ASCII value is not encoded and has nothing to decode. The value starts behind the
    // first colon, as the parameters before it contain none.
    if (line.contains("QUOTED-PRINTABLE"))
        QCOMPARE(QString::fromUtf8(DecodeQuotedPrintable(line.mid(line.indexOf(':') + 1))), value);
}

// Slashes and control characters are removed, not replaced, so "a/b", a tab, "c" and a control
// character give "abc". If nothing or just dots remain, the name reads "unknown", the same as for
// a group of values without a person.
void VCardTextTest::fileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Anna Berg"
                           << "Anna Berg_12.vcf";
    QTest::newRow("slashes and control characters removed") << "a/b\tc\x01"
                                                            << "abc_12.vcf";
    QTest::newRow("dots alone read unknown") << ".."
                                             << "unknown_12.vcf";
    QTest::newRow("nothing left reads unknown") << "/\n"
                                                << "unknown_12.vcf";
    QTest::newRow("dots inside a name stay") << "A. B."
                                             << "A. B._12.vcf";
    QTest::newRow("unknown group") << "unknown"
                                   << "unknown_12.vcf";
}

void VCardTextTest::fileNames()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(VCardFileName(name, QStringLiteral("12")), expected);
}

void VCardTextTest::photo()
{
    // A 300-character CJK name is cut at a character boundary so that the
    // file name, numbered or not, fits 255 bytes.
    const QString longName(300, QChar(0x674e));
    const QString fileName = VCardFileName(longName, QStringLiteral("40"));
    QVERIFY(fileName.endsWith(QLatin1String("_40.vcf")));
    // The 4 bytes are room for a number such as " (2)", which WriteVCardFile adds when a name is
    // taken.
    QVERIFY(fileName.toUtf8().size() + 4 <= 255);
    // The lower bound makes sure that the name is not cut much shorter than it has to be.
    QVERIFY(fileName.toUtf8().size() > 230);
    // A cut inside a character's three bytes would show up here as the replacement character.
    QVERIFY(!fileName.contains(QChar(QChar::ReplacementCharacter)));

    // The photo's bytes in Base64 on one line.
    const QByteArray text = VCardText(Rows({"Contact Name=A"}), gContactFieldKeys, "\xff\xd8xyz");
    // Five bytes give eight Base64 characters: FF D8 78 becomes "/9h4", and 79 7A becomes "eXo"
    // with one "=" to fill up.
    QVERIFY(text.contains("\r\nPHOTO;ENCODING=BASE64;TYPE=JPEG:/9h4eXo=\r\n"));
}

// Only texts are built and compared, so no GUI application is needed.
QTEST_GUILESS_MAIN(VCardTextTest)
#include "tst_vcardtext.moc"
