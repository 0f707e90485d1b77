// The record table pages and the bookmark file: their exact fragments, the
// row rule, a list saved in its order with its filters, a stop, a page that
// cannot be written, the encoding of recovered texts, and the bookmark
// entries read back line by line as an importer reads them.
#include "PageText.h"
#include "RecordingProgress.h"
#include "TestFiles.h"
#include "dbreader/FileRecords.h"
#include "export/BookmarkPage.h"
#include "export/NotesPage.h"
#include "export/RecordPageSave.h"
#include "export/SaveRunContext.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {
// Everything a Call History page holds before its first data row, for the save name "Phone". The
// name goes into both the title and the heading. Of the five header cells only the first has a
// left border. Tests that compare whole pages put their rows after this text, so their saves must
// use the same name.
const QString kCallStart =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
    "charset=windows-1252\"><title style=\"font-family:Lucida Sans Unicode;\">Phone Call "
    "History</title></head><p align=center "
    "style=\"word-break:break-all;word-wrap:break-word\"><font "
    "style=\"font-size:30px; font-family:Lucida Sans Unicode;color:#484848;\">Phone Call "
    "History</font></p><table align=\"center\" style=\"font-family:Lucida Sans Unicode; "
    "word-break:break-all;word-wrap:break-word;font-size:14px; color:#484848;\"><tr "
    "align=center><th bgcolor=#C2CDD8 height = \"40\" style=\"BORDER-top:rgb(255,255,255) 0px "
    "groove; BORDER-bottom:rgb(255,255,255) 1px groove; BORDER-left: rgb(255,255,255) 0px groove; "
    "BORDER-right: rgb(255,255,255) 1px groove\"><font color=\"#474747\">Name</font></th><th "
    "bgcolor=#C2CDD8 height = \"40\" style=\"BORDER-top:rgb(255,255,255) 0px groove; "
    "BORDER-bottom:rgb(255,255,255) 1px groove; BORDER-right: rgb(255,255,255) 1px "
    "groove\"><font color=\"#474747\">Phone</font></th><th bgcolor=#C2CDD8 height = \"40\" "
    "style=\"BORDER-top:rgb(255,255,255) 0px groove; BORDER-bottom:rgb(255,255,255) 1px groove; "
    "BORDER-right: rgb(255,255,255) 1px groove\"><font color=\"#474747\">Date</font></th><th "
    "bgcolor=#C2CDD8 height = \"40\" style=\"BORDER-top:rgb(255,255,255) 0px groove; "
    "BORDER-bottom:rgb(255,255,255) 1px groove; BORDER-right: rgb(255,255,255) 1px "
    "groove\"><font color=\"#474747\">Type</font></th><th bgcolor=#C2CDD8 height = \"40\" "
    "style=\"BORDER-top:rgb(255,255,255) 0px groove; BORDER-bottom:rgb(255,255,255) 1px groove; "
    "BORDER-right: rgb(255,255,255) 1px groove\"><font "
    "color=\"#474747\">Duration</font></th></tr>";

// One data cell as the pages write it.
QString Cell(int width, int size, const QString& colour, bool first, const QString& icon,
             const QString& text)
{
    // The first three values are filled in one at a time. The last three go in with a single call,
    // so a "%" followed by a digit in a recovered text is not taken for another placeholder. The
    // first cell of a row differs from the others by its left border, and the two style attributes
    // stand side by side because the pages are compared character by character.
    return QString("<td bgcolor=#EEF1F4 width=\"%1\" style=\"%2BORDER-bottom:rgb(255,255,255) 1px "
                   "groove; BORDER-right: rgb(255,255,255) 1px groove\"style=\"color:#484848; "
                   "font-size:%3px; \">%4<font color=\"%5\">%6</font>&nbsp;</td>")
        .arg(width)
        .arg(first ? "BORDER-left: rgb(255,255,255) 0px groove; " : "")
        .arg(size)
        .arg(icon, colour, text);
}

// The column titles of a page's header row, joined by "|".
QString HeaderTitles(const QString& page)
{
    QStringList titles;
    // The colour #474747 together with the closing th picks out header cells only, since data
    // cells use other colours and end in td.
    auto match =
        QRegularExpression("<font color=\"#474747\">([^<]*)</font></th>").globalMatch(page);
    while (match.hasNext())
        titles.append(match.next().captured(1));
    return titles.join('|');
}

// A Call History row as the record list holds it: marker, the five shown
// texts, the number, the category, the attribution.
QTreeWidgetItem* CallRow(QTreeWidget* list, const QString& marker, const QString& name,
                         Qt::CheckState state = Qt::Checked)
{
    // The nine texts fill columns 0 to 8. The phone text is derived from the name, so rows stay
    // distinguishable and a test can tell the name cell from the phone cell. The list passed as
    // parent owns the row and deletes it.
    auto* row = new QTreeWidgetItem(list, {marker, name, "555-" + name, "01-02-2016 10:00:00",
                                           "Outgoing", "00:12", "7", "5", ""});
    // The check box belongs to column 1, the name, and not to column 0, which holds the marker.
    row->setCheckState(1, state);
    return row;
}

// Builds the five cells of a call row with the widths 180, 180, 200, 200 and 130. The state of the
// record shows in two places: the colour applies to all five cells, while the icon stands in the
// first one only.
QString CallCells(const QString& name, bool deleted)
{
    const QString colour = deleted ? "#FF6100" : "#000000";
    return Cell(180, 16, colour, true, deleted ? "<IMG src=Images/delete.png>" : "", name) +
           Cell(180, 16, colour, false, "", "555-" + name) +
           Cell(200, 16, colour, false, "", "01-02-2016 10:00:00") +
           Cell(200, 16, colour, false, "", "Outgoing") + Cell(130, 16, colour, false, "", "00:12");
}

QString CallRowHtml(const QString& name, bool deleted)
{
    return "<tr align=left>" + CallCells(name, deleted) + "</tr>";
}

// A run over `dated` whose stop test is `stop`.
struct Run
{
    // The folder is passed on with a slash at its end. Without a stop test the function object
    // stays empty, which is how the tests run a save that nobody stops.
    explicit Run(const QString& dated, std::function<bool()> stop = {})
        : context(dated + "/", progress, std::move(stop))
    {
    }
    // Has to stay above context: members are built in the order of their declaration, and the
    // constructor hands progress to context.
    RecordingProgress progress;
    SaveRunContext context;
};

// Fills a save of the Call History page. The structure only points to the style and the list, so
// the list has to live until SaveRecordTable has returned. The name "Phone" matches the one in
// kCallStart.
RecordTableSave CallSave(QTreeWidget* list, bool deletedOnly = false)
{
    RecordTableSave save;
    save.style = &CallHistoryPageStyle();
    save.list = list;
    save.saveName = "Phone";
    save.deletedOnly = deletedOnly;
    return save;
}

// The entries of a bookmark file as an importer that reads it line by line
// finds them: a line starting "<DT><A HREF=\"" gives the address up to the
// next double quote and the title between the link's ">" and "</A>".
QList<QPair<QString, QString>> ImportLineByLine(const QString& page)
{
    QList<QPair<QString, QString>> bookmarks;
    for (const QString& line : page.split('\n')) {
        const QString start = "<DT><A HREF=\"";
        // Entries whose address is not made a link start with the font or the icon after "<DT>"
        // and are skipped here, just as an importer would not see them.
        if (!line.startsWith(start))
            continue;
        // The next quote really ends the address, because a double quote inside an address is
        // written as &quot;. The search for ">" starts behind it and so passes over the class
        // attribute.
        const qsizetype quote = line.indexOf('"', start.size());
        const qsizetype open = line.indexOf('>', quote);
        const qsizetype close = line.indexOf("</A>", open);
        QString title = line.mid(open + 1, close - open - 1);
        // The icon of a deleted bookmark stands inside the link and is not part of the title. It
        // is removed before the references are resolved, so a title that itself contains this
        // markup as text would keep it.
        title.remove("<IMG src=Images/delete.png>");
        bookmarks.append({ResolveReferences(line.mid(start.size(), quote - start.size())),
                          ResolveReferences(title)});
    }
    return bookmarks;
}
} // namespace

// Tests the pages from the smallest piece upwards: single fragments and the row rule first, then
// whole saves from a QTreeWidget into a temporary folder. RecordPageStart and RecordPageRow are
// checked as pure text, TakeRecordRow as a pure decision, and SaveRecordTable with both combined,
// including the files it leaves behind. Bookmarks and notes have their own row formats and
// therefore their own tables. Each save test builds a fresh list and Run, so no report carries
// over to another test.
class RecordPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void fragments_data();
    void fragments();
    void rowRule_data();
    void rowRule();
    void savesCheckedShownRowsInListOrder_data();
    void savesCheckedShownRowsInListOrder();
    void stopEndsThePageAfterTheRowTaken();
    void pageThatCannotBeWrittenIsReported();
    void recoveredTextsEncodeAndReadBack_data();
    void recoveredTextsEncodeAndReadBack();
    void bookmarkEntries_data();
    void bookmarkEntries();
    void bookmarkFileImportsEveryCheckedBookmark();
    void noteRows_data();
    void noteRows();
    void noteAttachmentsByIdentifier_data();
    void noteAttachmentsByIdentifier();
};

// Both columns hold finished texts, so the calls under test run while the table is filled and
// fragments() only compares. Where a row checks just part of a fragment, section() cuts that part
// out of the produced text.
void RecordPagesTest::fragments_data()
{
    QTest::addColumn<QString>("produced");
    QTest::addColumn<QString>("expected");
    QTest::newRow("call history start")
        << RecordPageStart(CallHistoryPageStyle(), "Phone") << kCallStart;
    // The text before the first "<tr" is compared, which leaves the title, the heading and the
    // seven col elements with the widths 50, five times 30, and 170.
    QTest::newRow("reminders start: seven columns, header row not closed")
        << RecordPageStart(RemindersPageStyle(), "P").section("</table", 0, 0).section("<tr", 0, 0)
        << "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
           "charset=windows-1252\"><title style=\"font-family:Lucida Sans Unicode;\">P "
           "Reminder</title></head><p align=center "
           "style=\"word-break:break-all;word-wrap:break-word\"><font style=\"font-size:30px; "
           "font-family:Lucida Sans Unicode;color:#484848;\">P Reminder</font></p><table "
           "align=\"center\" style=\"font-family:Lucida Sans Unicode; "
           "word-break:break-all;word-wrap:break-word;font-size:14px; color:#484848;\"><col "
           "width= \"50\"><col width= \"30\"><col width= \"30\"><col width= \"30\"><col width= "
           "\"30\"><col width= \"30\"><col width= \"170\">";
    // The yes-or-no answer is turned into a word so that it fits the text columns of this table
    // and a failure stays readable.
    QTest::newRow("reminders header ends without a row end")
        << QString(RecordPageStart(RemindersPageStyle(), "P")
                           .endsWith("<font color=\"#474747\">Notes</font></th>")
                       ? "not closed"
                       : "closed")
        << "not closed";
    QTest::newRow("calendar headings") << HeaderTitles(RecordPageStart(CalendarPageStyle(), "P"))
                                       << "Title|Location|Starts Date|Ends Date|Note|Url|Travel_"
                                          "time|Invitees|Show As";
    QTest::newRow("existing call")
        << RecordPageRow(CallHistoryPageStyle(),
                         {"Ann", "555-Ann", "01-02-2016 10:00:00", "Outgoing", "00:12"}, false)
        << CallRowHtml("Ann", false);
    // Spelled out in full instead of using Cell, so that the helper's own markup is checked
    // against a fixed text too. Only one text is passed, and only the first cell is compared. The
    // separator that section() drops is added again.
    QTest::newRow("deleted call, exact first cell")
        << RecordPageRow(CallHistoryPageStyle(), {"Bo"}, true).section("</td>", 0, 0) + "</td>"
        << "<tr align=left><td bgcolor=#EEF1F4 width=\"180\" style=\"BORDER-left: "
           "rgb(255,255,255) 0px groove; BORDER-bottom:rgb(255,255,255) 1px groove; BORDER-right: "
           "rgb(255,255,255) 1px groove\"style=\"color:#484848; font-size:16px; \"><IMG "
           "src=Images/delete.png><font color=\"#FF6100\">Bo</font>&nbsp;</td>";
    // The second cell is taken, which has neither a left border nor an icon. The colour of
    // existing records depends on the page: #424242 here, #000000 for calls.
    QTest::newRow("calendar existing colour")
        << RecordPageRow(CalendarPageStyle(), {"a", "b"}, false).section("</td>", 1, 1) + "</td>"
        << Cell(180, 16, "#424242", false, "", "b");
    // These rows end after the last cell without a closing tr, unlike the call rows. The expected
    // text must not gain one.
    QTest::newRow("voice memo row: 15 px, not closed")
        << RecordPageRow(VoiceMemosPageStyle(), {"m.m4a", "00:05", "d", "--"}, false)
        << "<tr align=left>" + Cell(250, 15, "#000000", true, "", "m.m4a") +
               Cell(120, 15, "#000000", false, "", "00:05") +
               Cell(200, 15, "#000000", false, "", "d") + Cell(250, 15, "#000000", false, "", "--");
    QTest::newRow("deleted note: lower-case icon")
        << RecordPageRow(NotesPageStyle(), {"t", "d", "n"}, true)
        << "<tr align=left>" + Cell(300, 16, "#FF6100", true, "<img src=Images/delete.png>", "t") +
               Cell(200, 16, "#FF6100", false, "", "d") + Cell(300, 16, "#FF6100", false, "", "n");
    // The first "\">" ends the td tag and the second the font tag, so the part with index 2 starts
    // with the text of the cell. Cutting at the closing font tag leaves just the escaped text.
    QTest::newRow("texts escaped") << RecordPageRow(VoiceMemosPageStyle(), {"<b>&'\""}, false)
                                          .section("\">", 2, 2)
                                          .section("</font>", 0, 0)
                                   << "&lt;b&gt;&amp;&#39;&quot;";
}

void RecordPagesTest::fragments()
{
    QFETCH(QString, produced);
    QFETCH(QString, expected);
    QCOMPARE(produced, expected);
}

void RecordPagesTest::rowRule_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<bool>("deletedOnly");
    QTest::addColumn<int>("take");
    // The outcomes are kept as int because the column has that type, which needs no registration
    // of the enum with Qt's type system. rowRule() converts the result in the same way.
    const int passed = int(RecordRowTake::PassedOver);
    const int notWritten = int(RecordRowTake::NotWritten);
    const int existing = int(RecordRowTake::Existing);
    const int deleted = int(RecordRowTake::Deleted);
    QTest::newRow("checked live") << int(Qt::Checked) << false << "N" << false << existing;
    QTest::newRow("checked deleted") << int(Qt::Checked) << false << "Y" << false << deleted;
    // The check state comes before the marker: a deleted record that is not checked is passed over
    // like any other. The hidden row below shows the same for the filter.
    QTest::newRow("unchecked") << int(Qt::Unchecked) << false << "Y" << false << passed;
    QTest::newRow("partly checked is not checked")
        << int(Qt::PartiallyChecked) << false << "N" << false << passed;
    QTest::newRow("hidden") << int(Qt::Checked) << true << "Y" << false << passed;
    // The row is checked and shown, so it is taken into account, but its marker keeps it off the
    // page. This gives NotWritten and not PassedOver.
    QTest::newRow("live under show-deleted")
        << int(Qt::Checked) << false << "N" << true << notWritten;
    QTest::newRow("deleted under show-deleted")
        << int(Qt::Checked) << false << "Y" << true << deleted;
    // Only the exact markers "N" and "Y" lead to a row on the page. A lower-case "y" counts as
    // neither, although the row is checked and shown.
    QTest::newRow("other marker") << int(Qt::Checked) << false << "y" << false << notWritten;
}

void RecordPagesTest::rowRule()
{
    QFETCH(int, state);
    QFETCH(bool, hidden);
    QFETCH(QString, marker);
    QFETCH(bool, deletedOnly);
    QFETCH(int, take);
    QCOMPARE(int(TakeRecordRow(Qt::CheckState(state), hidden, marker, deletedOnly)), take);
}

void RecordPagesTest::savesCheckedShownRowsInListOrder_data()
{
    QTest::addColumn<bool>("deletedOnly");
    QTest::addColumn<bool>("existingOnly");
    QTest::addColumn<QString>("rows");
    // Rows sorted by name descending: Eve, Dan, Cat, Bob, Ann, Al.
    QTest::newRow("all shown") << false << false
                               << CallRowHtml("Eve", true) + CallRowHtml("Cat", false) +
                                      CallRowHtml("Ann", true);
    // Cat is live and is left out. Bob is unchecked, Dan only partly checked and Al has the marker
    // "Z", so these three are missing from every result.
    QTest::newRow("deleted only") << true << false
                                  << CallRowHtml("Eve", true) + CallRowHtml("Ann", true);
    QTest::newRow("existing only") << false << true << CallRowHtml("Cat", false);
}

void RecordPagesTest::savesCheckedShownRowsInListOrder()
{
    QFETCH(bool, deletedOnly);
    QFETCH(bool, existingOnly);
    QFETCH(QString, rows);
    QTemporaryDir dated;
    QTreeWidget list;
    list.setColumnCount(9);
    // The rows are added in another order than the sorted one, so a save that followed the order
    // of insertion would fail the comparison.
    CallRow(&list, "Y", "Ann");
    CallRow(&list, "N", "Bob", Qt::Unchecked);
    CallRow(&list, "N", "Cat");
    CallRow(&list, "N", "Dan", Qt::PartiallyChecked);
    CallRow(&list, "Y", "Eve");
    CallRow(&list, "Z", "Al");
    list.sortItems(1, Qt::DescendingOrder);
    // Plays the part of the filters on screen by hiding the rows they would hide. Al is never
    // hidden, as his marker is neither "N" nor "Y", so only the marker rule keeps him off the
    // page. The existing-only filter reaches the save through hidden rows alone, while deletedOnly
    // is also passed as a flag.
    for (int index = 0; index < list.topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = list.topLevelItem(index);
        row->setHidden((deletedOnly && row->text(0) == "N") ||
                       (existingOnly && row->text(0) == "Y"));
    }
    Run run(dated.path());
    SaveRecordTable(run.context, CallSave(&list, deletedOnly));

    const QString page = dated.filePath("Call History/Callhistory.html");
    // The expected page is pure ASCII, so reading the bytes as Latin-1 changes nothing, and the
    // comparison covers the file from its first to its last byte.
    QCOMPARE(QString::fromLatin1(ReadTestFile(page)), kCallStart + rows + "</table></html>");
    QCOMPARE(EntriesOf(dated.filePath("Call History")),
             (QStringList{"Callhistory.html", "Images"}));
    QCOMPARE(EntriesOf(dated.filePath("Call History/Images")), QStringList{"delete.png"});
    // The page is readable and writable by its owner only, and the folder may be entered by its
    // owner only.
    QCOMPARE(ModeOf(page), 0600);
    QCOMPARE(ModeOf(dated.filePath("Call History")), 0700);
    QVERIFY(run.context.Report().NotSaved().isEmpty());
}

void RecordPagesTest::stopEndsThePageAfterTheRowTaken()
{
    QTemporaryDir dated;
    QTreeWidget list;
    list.setColumnCount(9);
    // An unchecked row comes first to show that passing over a row does not end the page. Bob is
    // the first row taken and is written, the stop then takes effect, and Cat is missing.
    CallRow(&list, "N", "Ann", Qt::Unchecked);
    CallRow(&list, "N", "Bob");
    CallRow(&list, "N", "Cat");
    // Stop is pressed before the save; the first row taken is still written.
    Run run(dated.path(), [] { return true; });
    SaveRecordTable(run.context, CallSave(&list));
    // A stopped page still gets its closing tags, so what was saved up to then can be opened as a
    // complete page.
    QCOMPARE(QString::fromLatin1(ReadTestFile(dated.filePath("Call History/Callhistory.html"))),
             kCallStart + CallRowHtml("Bob", false) + "</table></html>");
    QVERIFY(run.context.Report().Stopped());
}

void RecordPagesTest::pageThatCannotBeWrittenIsReported()
{
    // A folder stands where the page goes (tests may run as the superuser,
    // for whom a read-only folder is writable).
    QTemporaryDir dated;
    // Creates a folder with the name of the page, along with the folder around it, so the finished
    // page cannot be moved into place.
    QVERIFY(QDir(dated.path()).mkpath("Call History/Callhistory.html"));
    QTreeWidget list;
    list.setColumnCount(9);
    CallRow(&list, "N", "Ann");
    Run run(dated.path());
    SaveRecordTable(run.context, CallSave(&list));
    QCOMPARE(run.context.Report().NotSaved().size(), 1);
    // The report names the page by its path inside the dated folder, not by its full path.
    QCOMPARE(run.context.Report().NotSaved().first().item,
             QString("Call History/Callhistory.html"));
    // The failed write must leave alone what stood in its way.
    QVERIFY(QFileInfo(dated.filePath("Call History/Callhistory.html")).isDir());
    // Nothing half-written stays behind, and the next page of the run is saved.
    QCOMPARE(EntriesOf(dated.filePath("Call History")),
             (QStringList{"Callhistory.html", "Images"}));
    RecordTableSave calendar;
    calendar.style = &CalendarPageStyle();
    calendar.list = &list;
    calendar.saveName = "Phone";
    // Uses the same context on purpose: the failure of the first page must neither stop the run
    // nor be lost from its report. The list was built for calls, but only the end of the calendar
    // page and its icons are checked.
    SaveRecordTable(run.context, calendar);
    QVERIFY(
        ReadTestFile(dated.filePath("Calendar/Calendar.html")).endsWith("</tr></table></html>"));
    // The calendar page brings a second icon, draft.png, whereas the Call History folder above
    // holds delete.png alone.
    QCOMPARE(EntriesOf(dated.filePath("Calendar/Images")),
             (QStringList{"delete.png", "draft.png"}));
    // Still the one failure from the first page, so the calendar save added none.
    QCOMPARE(run.context.Report().NotSaved().size(), 1);
}

// The bytes are the result of two steps in a fixed order: escaping first, then encoding as
// Windows-1252. In the other order the ampersand of a reference such as &#20013; would be escaped,
// and the page would show the reference instead of the character.
void RecordPagesTest::recoveredTextsEncodeAndReadBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ampersand") << "a&b" << QByteArray("a&amp;b");
    QTest::newRow("less-than") << "<i>" << QByteArray("&lt;i&gt;");
    QTest::newRow("double quote") << "\"q\"" << QByteArray("&quot;q&quot;");
    QTest::newRow("apostrophe") << "it's" << QByteArray("it&#39;s");
    QTest::newRow("e acute") << QString::fromUtf8("é") << QByteArray("\xe9");
    QTest::newRow("euro") << QString::fromUtf8("€") << QByteArray("\x80");
    QTest::newRow("chinese") << QString::fromUtf8("中") << QByteArray("&#20013;");
    QTest::newRow("emoji") << QString::fromUtf8("😀") << QByteArray("&#128512;");
    QTest::newRow("lone surrogate") << QString(QChar(0xD83D)) << QByteArray("&#65533;");
}

void RecordPagesTest::recoveredTextsEncodeAndReadBack()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dated;
    QTreeWidget list;
    list.setColumnCount(9);
    CallRow(&list, "N", text);
    Run run(dated.path());
    RecordTableSave save = CallSave(&list);
    // The same text serves as save name and as record name, so a single save tests the title, the
    // heading and a cell.
    save.saveName = text;
    SaveRecordTable(run.context, save);
    const QByteArray page = ReadTestFile(dated.filePath("Call History/Callhistory.html"));
    // In the title, the heading and the first cell.
    QVERIFY(page.startsWith(
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
        "charset=windows-1252\"><title style=\"font-family:Lucida Sans Unicode;\">" +
        bytes + " Call History</title>"));
    // Exactly one cell matches although the phone cell holds the text too, because there it
    // follows "555-" and not the font tag directly.
    QCOMPARE(page.count("<font color=\"#000000\">" + bytes + "</font>"), 1);
    // Once in the title and once in the heading.
    QCOMPARE(page.count(bytes + " Call History"), 2);
    // Goes the way a browser goes: bytes to characters first, references to characters second. The
    // recovered text must come out again unchanged.
    const QString shown = ResolveReferences(DecodeWindows1252(page));
    // A lone surrogate is the one text here that cannot come back. It was replaced when the page
    // was encoded and reads as U+FFFD.
    const QString expected =
        text.size() == 1 && text.at(0).isSurrogate() ? QString(QChar(0xFFFD)) : text;
    QVERIFY(shown.contains("<font color=\"#000000\">" + expected + "</font>"));
}

void RecordPagesTest::bookmarkEntries_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("entry");
    // Existing bookmarks get the class a1 and deleted ones a2, which the style sheet of the page
    // colours differently. The ampersand and the apostrophes of the address are escaped inside the
    // attribute, and a reader has to resolve them to get the address back.
    QTest::newRow("http") << "http://a.example/?x=1&y='2'" << false
                          << "<DT><A HREF=\"http://a.example/?x=1&amp;y=&#39;2&#39;\" "
                             "class=\"a1\">T &amp; &lt;b&gt;</A>\n";
    // The scheme is recognised in any letter case, and the address keeps the spelling it was
    // recovered with.
    QTest::newRow("HTTPS, deleted") << "HTTPS://b.example/" << true
                                    << "<DT><A HREF=\"HTTPS://b.example/\" class=\"a2\"><IMG "
                                       "src=Images/delete.png>T &amp; &lt;b&gt;</A>\n";
    QTest::newRow("ftp")
        << "ftp://c.example/f" << false
        << "<DT><A HREF=\"ftp://c.example/f\" class=\"a1\">T &amp; &lt;b&gt;</A>\n";
    // An address with a scheme other than the accepted ones is shown as escaped text behind the
    // title. There is no A element, so nothing on the page can be clicked to run it.
    QTest::newRow("javascript: is text") << "javascript:alert(\"x\")" << false
                                         << "<DT><font color=\"#000000\">T &amp; &lt;b&gt;</font> "
                                            "javascript:alert(&quot;x&quot;)\n";
    QTest::newRow("file: is text, deleted")
        << "file:///etc/passwd" << true
        << "<DT><IMG src=Images/delete.png><font color=\"#FF6100\">T &amp; &lt;b&gt;</font> "
           "file:///etc/passwd\n";
    QTest::newRow("data: is text") << "data:text/html,<script>" << false
                                   << "<DT><font color=\"#000000\">T &amp; &lt;b&gt;</font> "
                                      "data:text/html,&lt;script&gt;\n";
    // The address is not trimmed before its scheme is tested, so the blank makes it plain text. Of
    // the two blanks in the result, one separates title and address and the other belongs to the
    // address.
    QTest::newRow("leading blank is no link") << " http://d.example/" << false
                                              << "<DT><font color=\"#000000\">T &amp; "
                                                 "&lt;b&gt;</font>  http://d.example/\n";
}

void RecordPagesTest::bookmarkEntries()
{
    QFETCH(QString, url);
    QFETCH(bool, deleted);
    QFETCH(QString, entry);
    // The title is the same in all rows and contains an ampersand and a tag, so each row also
    // shows that titles are escaped, as a link and as text.
    QCOMPARE(BookmarkEntry("T & <b>", url, deleted), entry);
}

void RecordPagesTest::bookmarkFileImportsEveryCheckedBookmark()
{
    QTemporaryDir dated;
    QTreeWidget list;
    list.setColumnCount(5);
    // Each row holds marker, title and address. Together they cover a query with an ampersand, a
    // title with Chinese characters and double quotes, a placeholder title, an unchecked row and
    // an address that must not become a link.
    const QList<QStringList> rows = {
        {"N", "Example", "https://example.com/a?b=1&c=2"},
        {"Y", QString::fromUtf8("中文 \"書籤\""), "http://x.example/'q'"},
        {"N", "--", "ftp://files.example/"},
        {"N", "Unchecked", "http://no.example/"},
        {"Y", "Script", "javascript:alert(1)"}};
    for (const QStringList& texts : rows) {
        // Two more texts fill the columns 3 and 4. As in CallRow, the list owns the row and the
        // check box is in column 1.
        auto* row = new QTreeWidgetItem(&list, texts + QStringList{"1", "13"});
        row->setCheckState(1, texts.at(1) == "Unchecked" ? Qt::Unchecked : Qt::Checked);
    }
    Run run(dated.path());
    SaveBookmarksPage(run.context, &list, "Phone & Co", false);
    // This page is read as UTF-8, as its head declares, while the record tables are Windows-1252.
    const QString page =
        QString::fromUtf8(ReadTestFile(dated.filePath("Safari BookMarks/Safari BookMark.html")));
    QVERIFY(
        page.startsWith("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<HTML><META "
                        "HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                        "charset=UTF-8\">\n<Title>Phone &amp; Co Safari Bookmark</Title>\n<style "
                        "type=\"text/css\">body{ font-family:Lucida Sans Unicode; "
                        "font-size:14px;color:#484848;}.a1:link { color: #000000;}.a2:link { "
                        "color: #FF6100;}</style>\n<H1 style=\"font-size:30px;\">Phone &amp; Co "
                        "Safari Bookmark</H1>\n"));
    // The script bookmark is the last row, so the page ends with its text entry, directly after
    // the link of the row before it.
    QVERIFY(
        page.endsWith("</A>\n<DT><IMG src=Images/delete.png><font color=\"#FF6100\">Script</font> "
                      "javascript:alert(1)\n</table></html>"));
    // Four of the five bookmarks are checked, but the script one is text, which leaves three links
    // for an importer. Addresses and titles are the original ones, so escaping and encoding lost
    // nothing on the way through the file.
    const QList<QPair<QString, QString>> expected = {
        {"https://example.com/a?b=1&c=2", "Example"},
        {"http://x.example/'q'", QString::fromUtf8("中文 \"書籤\"")},
        {"ftp://files.example/", "--"}};
    QCOMPARE(ImportLineByLine(page), expected);
    QCOMPARE(EntriesOf(dated.filePath("Safari BookMarks/Images")),
             (QStringList{"delete.png", "draft.png"}));
}

void RecordPagesTest::noteRows_data()
{
    QTest::addColumn<QString>("produced");
    QTest::addColumn<QString>("expected");
    const QString deletedIcon = "<img src=Images/delete.png>";
    // Title and date are plain texts and get escaped. The note arrives as HTML, here with its line
    // breaks, and has to go in as it is, so the caller must have escaped its text already.
    QTest::newRow("old-store note: title and date escaped, note inserted")
        << OldStoreNoteRow("R&D <x>", "01-02-2016", "<br><br>body", false)
        << "<tr align=left>" + Cell(300, 16, "#424242", true, "", "R&amp;D &lt;x&gt;") +
               Cell(200, 16, "#424242", false, "", "01-02-2016") +
               Cell(300, 16, "#424242", false, "", "<br><br>body");
    // An empty date still gets its cell, or the note would slip into the date column.
    QTest::newRow("deleted old-store note")
        << OldStoreNoteRow("t", "", "n", true)
        << "<tr align=left>" + Cell(300, 16, "#FF6100", true, deletedIcon, "t") +
               Cell(200, 16, "#FF6100", false, "", "") + Cell(300, 16, "#FF6100", false, "", "n");
    QTest::newRow("deleted iOS 9 note: notes cell as a first cell, no icon")
        << NoteIos9Row("New Note", "d", "p", true)
        << "<tr align=left>" + Cell(300, 16, "#FF6100", true, deletedIcon, "New Note") +
               Cell(200, 16, "#FF6100", false, "", "d") + Cell(300, 16, "#FF6100", true, "", "p");
    QTest::newRow("text part") << NoteTextPartHtml("a<b>&'") << "a&lt;b&gt;&amp;&#39;<br>";
    // A fragment for use inside a notes cell: the closing font and p tags at its end belong to
    // elements opened elsewhere. The file name appears twice, in the address and as a visible
    // caption.
    QTest::newRow("picture part") << NotePictureHtml("ABC123.png")
                                  << "<img src='Images/ABC123.png' height=\"100\" width=\"100\" "
                                     "style='vertical-align:middle'/></font>ABC123.png</p></p>";
    // Without a saved file the fragment keeps its form, with an empty name in both places.
    QTest::newRow("picture part, no file") << NotePictureHtml("")
                                           << "<img src='Images/' height=\"100\" width=\"100\" "
                                              "style='vertical-align:middle'/></font></p></p>";
    // The name is encoded differently in each place. In the address a blank, an apostrophe and "#"
    // become %20, %27 and %23, since an apostrophe would end the attribute and "#" would start a
    // fragment. The caption is only escaped as HTML and stays readable.
    QTest::newRow("picture name that is no plain address")
        << NotePictureHtml("a b'#.png")
        << "<img src='Images/a%20b%27%23.png' height=\"100\" width=\"100\" "
           "style='vertical-align:middle'/></font>a b&#39;#.png</p></p>";
    // Joined into one text so that seven results fit a single row. The last two kinds have no
    // extension, and their empty results show as the two bars at the end.
    QTest::newRow("extensions") << QStringList{NoteAttachmentExtension("image"),
                                               NoteAttachmentExtension("Sketch"),
                                               NoteAttachmentExtension("MOV"),
                                               NoteAttachmentExtension("Location"),
                                               NoteAttachmentExtension("audio"),
                                               NoteAttachmentExtension("Text"),
                                               NoteAttachmentExtension("Table")}
                                       .join('|')
                                << ".png|.png|.mov|.loc|.m4a||";
    // The arguments are the identifier, the type of the attachment itself and a fallback
    // extension. The type wins if there is one and is written in lower case, so "JPEG" gives
    // ".jpeg". Only the empty type in the last case leads to ".png" from the fallback.
    QTest::newRow("a copy keeps the attachment's own type")
        << QStringList{NoteAttachmentSavedName("3f2a", "jpg", ".png"),
                       NoteAttachmentSavedName("3f2b", "JPEG", ".png"),
                       NoteAttachmentSavedName("3f2c", "png", ".loc"),
                       NoteAttachmentSavedName("3f2d", "", ".png")}
               .join('|')
        << "3f2a.jpg|3f2b.jpeg|3f2c.png|3f2d.png";
}

void RecordPagesTest::noteRows()
{
    QFETCH(QString, produced);
    QFETCH(QString, expected);
    QCOMPARE(produced, expected);
}

void RecordPagesTest::noteAttachmentsByIdentifier_data()
{
    QTest::addColumn<QString>("identifier");
    // Positions in the list of attachments that the test builds, counted from 0.
    QTest::addColumn<QList<int>>("positions");
    QTest::newRow("one") << "B1C2" << QList<int>{1};
    // "A0F1-image", "a0-9.mov" and "A0.png" start with these characters when letter case is
    // ignored. They stand at 0, 3 and 4, and the result must keep this order.
    QTest::newRow("any letter case, list order") << "a0" << QList<int>{0, 3, 4};
    QTest::newRow("longer prefix") << "A0-9" << QList<int>{3};
    QTest::newRow("none") << "ZZ" << QList<int>{};
    // Each name starts with the empty text, so a plain prefix test would return all five. A note
    // without an identifier must not be given the attachments of others.
    QTest::newRow("empty identifier matches none") << "" << QList<int>{};
}

void RecordPagesTest::noteAttachmentsByIdentifier()
{
    QFETCH(QString, identifier);
    QFETCH(QList<int>, positions);
    QList<StructNotesAttachmentIOS9> attachments;
    // The names mix letter case and are not sorted, so an index that sorts them internally still
    // has to return positions of the original list.
    for (const char* name : {"A0F1-image", "b1c2.jpeg", "C3", "a0-9.mov", "A0.png"}) {
        StructNotesAttachmentIOS9 attachment;
        attachment.fileName = name;
        attachments.append(attachment);
    }
    QCOMPARE(NoteAttachmentPrefixIndex(attachments).Matching(identifier), positions);
}

// The lists are widgets and need a QApplication, which this macro creates. A main function without
// a GUI would not do here.
QTEST_MAIN(RecordPagesTest)
#include "tst_recordpages.moc"
