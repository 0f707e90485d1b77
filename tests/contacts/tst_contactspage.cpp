// The contacts page of a save: its head, the tables of the contacts, their
// pictures, escaping and the page's encoding.
#include "ContactTestLists.h"
#include "contacts/ContactFields.h"
#include "contacts/ContactState.h"
#include "contacts/ContactsPage.h"

#include <QtTest>

namespace {

// AppendContactToPage gets no rows as an argument, so gContactDetails has to be filled before the
// call. The apostrophe in the device name lets headOncePerSave check that the title is escaped
// too.
void SaveContact(const TestSaveFolder& save, const QStringList& rows, bool live)
{
    gContactDetails = Rows(rows);
    AppendContactToPage(save.savePath, QStringLiteral("Anna's iPhone"), live);
}

} // namespace

// The tests go from small to large: secondLine and tableStyles compare returned strings, while the
// later tests write a page through SaveContact and read it back from a temporary save folder. A
// page on disk can be read only after FinishContactsPage.
class ContactsPageTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and again before each data row. The contact
    // lists are global, so without the reset the rows, labels and pictures of one test would reach
    // the next.
    void init() { ResetContactLists(); }
    void cleanupTestCase() { ResetContactLists(); }

    void secondLine_data();
    void secondLine();
    void tableStyles_data();
    void tableStyles();
    void fieldRows();
    void headOncePerSave();
    void escapedAndEncoded();
    void pictures();
};

// Blanks matter in the expected texts: a part is followed by one blank, and a phonetic name also
// by a comma and a blank. "An Bä " already ends in a blank, hence two before the comma. The third
// row gives its parts in reverse to show that the order is job, department, organization, whatever
// the order of the rows.
void ContactsPageTest::secondLine_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("expected");
    QTest::newRow("phonetic name and job title")
        << QStringList{"Phonetic Name=An Bä ", "Job Title=Pilot", "Organization="}
        << "An Bä  , Pilot ";
    QTest::newRow("organization alone")
        << QStringList{"Phonetic Name=", "Organization=Acme"} << "Acme ";
    QTest::newRow("job, department, organization")
        << QStringList{"Organization=O", "Department=D", "Job Title=J"} << "J D O ";
    QTest::newRow("nothing") << QStringList{"Contact Name=A"} << "";
}

void ContactsPageTest::secondLine()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, expected);
    QCOMPARE(ContactSecondLine(Rows(rows)), expected);
}

// The four rows are all combinations of live or recovered with or without a picture. The delete
// icon follows from live alone, the default picture from the empty picture name alone.
void ContactsPageTest::tableStyles_data()
{
    QTest::addColumn<bool>("live");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("deletedIcon");
    QTest::addColumn<bool>("defaultPicture");
    QTest::newRow("live without picture") << true << "" << false << true;
    QTest::newRow("recovered without picture") << false << "" << true << true;
    QTest::newRow("live with picture") << true << "7.jpg" << false << false;
    QTest::newRow("recovered with picture: marked too") << false << "7.jpg" << true << false;
}

void ContactsPageTest::tableStyles()
{
    QFETCH(bool, live);
    QFETCH(QString, picture);
    QFETCH(bool, deletedIcon);
    QFETCH(bool, defaultPicture);
    const QString table =
        ContactPageTable(Rows({"Contact Name=Anna", "Note=n"}), gContactFieldKeys, live, picture);
    QVERIFY(table.startsWith("<table align=\"center\""));
    QVERIFY(table.endsWith("</table><p></p><p></p></table>"));
    // Comparing contains() with a bool checks both ways: the marked name has to be there for a
    // recovered contact and has to be missing for a live one.
    QCOMPARE(table.contains("<IMG src=Images/delete.png><font color=\"#FF6100\"><Font "
                            "size=5>Anna</Font><br><Font size=2>"),
             deletedIcon);
    QCOMPARE(table.contains("<IMG src=Images/contact.png></th>"), defaultPicture);
    QCOMPARE(table.contains("<img src='Images/7.jpg' height=\"100\" width=\"100\"></th>"),
             !defaultPicture);
    // The colour applies to the field's key and its value alike. The two checks below also tell
    // the cells apart: the value's cell closes the table row, the key's cell does not.
    const QString fieldFont = live ? "<font color=\"#000000\">" : "<font color=\"#FF6100\">";
    QVERIFY(table.contains(fieldFont + "Note&nbsp;</font></th>"));
    QVERIFY(table.contains(fieldFont + "n&nbsp;</font></th></tr>"));
}

// Name, phonetic name, nickname, job, department, organization and image get no field row of their
// own, and neither does the empty note. The three labels left come in the order of the key list:
// Boat is given before Home_Phone but expected last.
void ContactsPageTest::fieldRows()
{
    AddLabel(1, QStringLiteral("Boat"));
    // Called for its effect on the keys, as the result is dropped. It has to run after AddLabel,
    // which supplies the text of label 1, and before the table is built from gContactFieldKeys.
    ContactLabelKey(3, 1);
    const QString table =
        ContactPageTable(Rows({"Contact Name=Anna (Ann)", "Phonetic Name=P", "NickName=Ann",
                               "Job Title=J", "Department=D", "Organization=O", "Boat=1",
                               "Home_Phone=2", "Link_Contact=Bob", "Image=/x.jpg", "Note="}),
                         gContactFieldKeys, true, QString());
    QStringList labels;
    // A key's cell is followed by another cell, a value's cell by the end of the row, so this text
    // finds keys only.
    const QString keyCellEnd = QStringLiteral("&nbsp;</font></th><th");
    for (qsizetype at = table.indexOf(keyCellEnd); at >= 0;
         at = table.indexOf(keyCellEnd, at + 1)) {
        // The match starts at the "&" behind the label, so the nearest ">" before it ends the font
        // tag and the label lies between the two.
        const qsizetype start = table.lastIndexOf(QLatin1Char('>'), at) + 1;
        labels.append(table.mid(start, at - start));
    }
    QCOMPARE(labels, (QStringList{"Home_Phone", "Link_Contact", "Boat"}));
}

void ContactsPageTest::headOncePerSave()
{
    TestSaveFolder first;
    SaveContact(first, {"Contact Name=Anna"}, true);
    SaveContact(first, {"Contact Name=Bert"}, false);
    QVERIFY(gContactsHtmlStarted);
    // Two contacts are appended, yet no page can be read until FinishContactsPage has run. The
    // flag gContactsHtmlStarted spans the same time.
    QVERIFY(first.Page().isEmpty());
    FinishContactsPage();
    QVERIFY(!gContactsHtmlStarted);
    const QByteArray page = first.Page();
    QCOMPARE(page.count("<html><head>"), 1);
    QCOMPARE(page.count("<table align=\"center\""), 2);
    QVERIFY(page.startsWith(
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
        "charset=windows-1252\"><title style=\"font-family:Lucida Sans Unicode;\">Anna&#39;s "
        "iPhone Contacts</title></head>"));
    // Hidden files are listed as well, so a working file left behind by the writer would fail the
    // comparison.
    QCOMPARE(QDir(first.savePath + "Contacts").entryList(QDir::Files | QDir::Hidden),
             QStringList{"Contact.html"});

    // The second save shows that finishing the first one reset the state: its page gets a head of
    // its own again.
    TestSaveFolder second;
    SaveContact(second, {"Contact Name=Carl"}, true);
    FinishContactsPage();
    QCOMPARE(second.Page().count("<html><head>"), 1);
    QVERIFY(second.Page().contains("Carl"));
    QVERIFY(gContactSaveFailures.isEmpty());
}

void ContactsPageTest::escapedAndEncoded()
{
    TestSaveFolder save;
    SaveContact(save,
                {"Contact Name=<script>alert(1)</script>", "Note=<img src=file:x.png> & \"q\"",
                 "Home_Phone=Jürgen 李 😀"},
                true);
    FinishContactsPage();
    const QByteArray page = save.Page();
    QVERIFY(!page.contains("<script>"));
    QVERIFY(!page.contains("<img src=file"));
    QVERIFY(page.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
    QVERIFY(page.contains("&lt;img src=file:x.png&gt; &amp; &quot;q&quot;"));
    // The page is windows-1252, where "ü" is the single byte FC. Characters outside that set
    // become decimal references: U+674E is 26446. The emoji is two UTF-16 units in a QString but
    // has to give one reference, 128512, not one for each half.
    QVERIFY(page.contains("J\xfcrgen &#26446; &#128512;"));
}

void ContactsPageTest::pictures()
{
    TestSaveFolder save;
    const QString scanPicture = save.root.path() + QStringLiteral("/ContactImg/7.jpg");
    QDir().mkpath(save.root.path() + QStringLiteral("/ContactImg"));
    QFile picture(scanPicture);
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write("jpeg bytes");
    picture.close();
    // This registers the path that contact A names in its Image row. The path of contact B,
    // written below, is not registered.
    AddPicture(7, scanPicture);
    // A recovered text naming a file is no picture: it is neither copied nor shown.
    const QString privateFile = save.root.path() + QStringLiteral("/secret.txt");
    QFile secret(privateFile);
    // The file really exists, so its absence from the save cannot come from a copy that failed to
    // find it.
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.close();

    SaveContact(save, {"Contact Name=A", "Image=" + scanPicture}, true);
    SaveContact(save, {"Contact Name=B", "Image=" + privateFile}, true);
    FinishContactsPage();
    const QByteArray page = save.Page();
    QVERIFY(page.contains("<img src='Images/7.jpg'"));
    // Exactly one default picture: B falls back to it, A does not.
    QCOMPARE(page.count("<IMG src=Images/contact.png>"), 1);
    QVERIFY(!page.contains("secret"));
    QFile copy(save.savePath + QStringLiteral("Contacts/Images/7.jpg"));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("jpeg bytes"));
    QVERIFY(!QFile::exists(save.savePath + QStringLiteral("Contacts/Images/secret.txt")));
}

// No widget is used, so the test runs without a GUI application and needs no display.
QTEST_GUILESS_MAIN(ContactsPageTest)
#include "tst_contactspage.moc"
