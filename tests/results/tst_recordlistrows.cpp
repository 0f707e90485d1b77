// The record lists' layouts, their rows and the order they sort in.
#include "results/MyTreeWidgetItem.h"
#include "results/RecordListFill.h"
#include "results/RecordListLayout.h"
#include "views/ItemChecks.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

using Rows = QList<QStringList>;

// A list set up as the window makes it (sorting on, column 0 descending) and
// filled with `rows` as the fill puts them in.
std::unique_ptr<QTreeWidget> FilledList(const RecordListLayout& layout, const Rows& rows)
{
    auto list = std::make_unique<QTreeWidget>();
    // No sort call is needed to get the descending order on column 0: a header's sort indicator
    // starts at section 0, descending, and turning sorting on takes that up.
    list->setSortingEnabled(true);
    ApplyRecordListLayout(list.get(), layout);
    QList<QTreeWidgetItem*> items;
    // The look is worked out once for the layout and shared by the rows made below, so a long fill
    // does not repeat that work for each row.
    const RecordRowLook look = RecordRowLookOf(layout);
    for (const QStringList& fields : rows)
        items << NewRecordRow(layout, fields, look);
    // The rows go in together once all are made, in the order of `rows`. That order still shows
    // afterwards, because rows with equal sort keys are expected to keep it. From here on the list
    // owns the rows and frees them when the returned pointer lets it go.
    InsertRecordRows(list.get(), items);
    return list;
}

// Sorting a tree widget moves its top-level items, so walking them by index gives the texts in the
// order now on display and not in fill order. Hidden columns can be read the same way.
QStringList ColumnTexts(const QTreeWidget& list, int column)
{
    QStringList texts;
    for (int index = 0; index < list.topLevelItemCount(); ++index)
        texts << list.topLevelItem(index)->text(column);
    return texts;
}

// Icons cannot be compared by content, so each is drawn at one fixed size and turned into one
// pixel format. Two icons made from the same picture then give equal images even if they are
// separate objects.
QImage IconImage(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Qt Test runs each private slot. A slot ending in _data fills a table, and the slot of the same
// name without the ending then runs once per table row, reading the values with QFETCH by column
// name and type. The tests build their own lists and share nothing, so they may run in any order
// or alone.
class TestRecordListRows : public QObject
{
    Q_OBJECT

private slots:
    void layoutOfEachList_data();
    void layoutOfEachList();
    void layoutAppliedTwiceChangesNothing();
    void rowTexts_data();
    void rowTexts();
    void deletedRowLook_data();
    void deletedRowLook();
    void unknownCategoryHasNoLayout();
    void fillOrderPutsDeletedRowsFirst();
    void sortOrders_data();
    void sortOrders();
    void sortKeys_data();
    void sortKeys();
    void filterFlagsHideRows();
    void valuesSetOnAMadeRow_data();
    void valuesSetOnAMadeRow();
    void walksReadWhatTheRowsShow_data();
    void walksReadWhatTheRowsShow();
};

// One row per list. `columnCount` includes the hidden columns, while `shownHeaders` and
// `shownWidths` run side by side over the visible ones from left to right. Contacts, for example,
// has 9 columns and 4 headers, so 5 columns must be hidden.
void TestRecordListRows::layoutOfEachList_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("columnCount");
    QTest::addColumn<QStringList>("shownHeaders");
    QTest::addColumn<QList<int>>("shownWidths"); // 0: the default width
    QTest::addColumn<int>("categoryColumn");
    QTest::addColumn<QString>("categoryText");
    QTest::addColumn<int>("iconSide");

    // A plain tree widget supplies the icon width for the lists whose layout sets none of its own,
    // so the test does not depend on the platform's style. Only Contacts expects a fixed 16.
    const int other = QTreeWidget().iconSize().width();
    QTest::newRow("Contacts") << "Contacts" << 9 << QStringList{"Name", "Phone", "Company", "Email"}
                              << QList<int>{150, 150, 150, 200} << 8 << "4" << 16;
    // All nine widths are 0 here, so each header is held to the default section width, and the two
    // with "Date" in their name to the date width if that is larger.
    QTest::newRow("Calendar") << "Calendar" << 13
                              << QStringList{"Title",       "Location", "Starts Date",
                                             "Ends Date",   "Notes",    "Url",
                                             "Travel Time", "Invitees", "Show As"}
                              << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0} << 12 << "11" << other;
    QTest::newRow("Notes") << "Notes" << 7 << QStringList{"Title", "Date", "Notes"}
                           << QList<int>{250, 150, 250} << 5 << "10" << other;
    QTest::newRow("Reminders") << "Reminders" << 10
                               << QStringList{"Title",    "List",     "Status", "Date",
                                              "Location", "Priority", "Notes"}
                               << QList<int>{100, 100, 100, 100, 100, 100, 0} << 9 << "12" << other;
    QTest::newRow("Safari Bookmarks") << "Safari Bookmarks" << 5 << QStringList{"Title", "URL"}
                                      << QList<int>{250, 350} << 4 << "13" << other;
    QTest::newRow("Voice Memos") << "Voice Memos" << 7
                                 << QStringList{"File Name", "Duration", "Created Date", "Label"}
                                 << QList<int>{250, 150, 250, 250} << 6 << "14" << other;
    QTest::newRow("Call History") << "Call History" << 9
                                  << QStringList{"Name", "Phone",    "Date",
                                                 "Type", "Duration", "Attribution"}
                                  << QList<int>{150, 110, 150, 110, 110, 110} << 7 << "5" << other;
    QTest::newRow("Messages") << "Messages" << 6 << QStringList{"Name", "Phone/Email"}
                              << QList<int>{350, 350} << 5 << "6" << other;
    QTest::newRow("WhatsApp") << "WhatsApp" << 7 << QStringList{"Chats", "Name", "Phone"}
                              << QList<int>{150, 225, 225} << 5 << "8" << other;
}

void TestRecordListRows::layoutOfEachList()
{
    QFETCH(QString, category);
    QFETCH(int, columnCount);
    QFETCH(QStringList, shownHeaders);
    QFETCH(QList<int>, shownWidths);
    QFETCH(int, categoryColumn);
    QFETCH(QString, categoryText);
    QFETCH(int, iconSide);

    // The lookup gives a null pointer for a name it does not know, and a failed QVERIFY leaves the
    // test at once, so the layout is followed only when there is one.
    const RecordListLayout* layout = FindRecordListLayout(category);
    QVERIFY(layout);
    // The row carries nothing but its marker. The category text checked below must therefore come
    // from the layout and not from a field.
    auto list = FilledList(*layout, {QStringList{"N"}});
    QCOMPARE(list->columnCount(), columnCount);
    QStringList headers;
    const int defaultWidth = QTreeWidget().header()->defaultSectionSize();
    int shown = 0;
    for (int column = 0; column < columnCount; ++column) {
        if (list->isColumnHidden(column))
            continue;
        headers << list->headerItem()->text(column);
        const int width = list->header()->sectionSize(column);
        // `value` gives 0 for an index past the end, so a column shown by mistake is measured
        // against the default width instead of reading outside the list. For Notes the widths
        // expected are 250, then the larger of 150 and the date width, then at least 250 for the
        // last section.
        int expected = shownWidths.value(shown) > 0 ? shownWidths.value(shown) : defaultWidth;
        // A date column has at least the room of a whole date and time.
        if (headers.last().contains(QLatin1String("Date")))
            expected = std::max(expected, DateColumnWidth(*list));
        // The last shown section stretches to the list's edge.
        if (++shown == shownHeaders.size())
            QVERIFY2(width >= expected, qPrintable(headers.last()));
        else
            QCOMPARE(width, expected);
    }
    QCOMPARE(headers, shownHeaders);
    // Column 0 holds the "Y" or "N" marker and the category column a number as text. Other code
    // reads both from the row, so they must be present but out of sight.
    QVERIFY(list->isColumnHidden(0));
    QVERIFY(list->isColumnHidden(categoryColumn));
    QCOMPARE(list->topLevelItem(0)->text(categoryColumn), categoryText);
    QCOMPARE(list->iconSize().width(), iconSide);
    QVERIFY(!list->header()->sectionsMovable());
    QVERIFY(list->alternatingRowColors());
    QCOMPARE(list->font().family(), QStringLiteral("Lucida Grande"));
    QCOMPARE(list->font().pointSize(), 12);
    // The height of a row can be read only once the view has laid it out, so the list gets a size
    // and is shown first. The 35 agrees with the size hint that valuesSetOnAMadeRow reads from a
    // made row.
    list->resize(900, 400);
    list->show();
    QCOMPARE(list->visualItemRect(list->topLevelItem(0)).height(), 35);
}

// Applying a layout must set the state and not add to it: a second call may neither append columns
// nor change a width. Both widgets are fresh, so the comparison needs no numbers of its own and
// covers a newly added layout without a change here.
void TestRecordListRows::layoutAppliedTwiceChangesNothing()
{
    for (const RecordListLayout& layout : RecordListLayouts()) {
        QTreeWidget once;
        ApplyRecordListLayout(&once, layout);
        QTreeWidget twice;
        ApplyRecordListLayout(&twice, layout);
        ApplyRecordListLayout(&twice, layout);
        QCOMPARE(twice.columnCount(), once.columnCount());
        for (int column = 0; column < once.columnCount(); ++column) {
            QCOMPARE(twice.headerItem()->text(column), once.headerItem()->text(column));
            QCOMPARE(twice.isColumnHidden(column), once.isColumnHidden(column));
            QCOMPARE(twice.header()->sectionSize(column), once.header()->sectionSize(column));
        }
    }
}

// `fields` is what goes into a row and `columns` is what all its columns must then read, hidden
// ones included. The two lists differ in length and sometimes in order, since a layout also has
// columns that no field feeds.
void TestRecordListRows::rowTexts_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("columns");

    // Eight fields fill columns 0 to 7, and column 8 takes the category number "4". The empty
    // fields 2, 4 and 5 each read as "--".
    QTest::newRow("contact without a phone")
        << "Contacts" << QStringList{"N", "Anna", "", "Firm", "", "", "3", "12"}
        << QStringList{"N", "Anna", "--", "Firm", "--", "--", "3", "12", "4"};
    // The dash replaces a text of length zero only; a single space is kept as it was recovered.
    QTest::newRow("a blank field is not empty")
        << "Safari Bookmarks" << QStringList{"N", " ", "http://a.example", "9"}
        << QStringList{"N", " ", "http://a.example", "9", "13"};
    // Field and column numbers part here: field 6, the attribution, goes to column 8, field 7, the
    // serial number, to column 6, and column 7 holds the category. An empty name becomes "--"
    // while an empty attribution stays empty.
    QTest::newRow("call: attribution stays empty, serial to column 6")
        << "Call History"
        << QStringList{"Y", "", "5551234", "01-02-2016 10:00:00", "Outgoing", "00:07", "", "44"}
        << QStringList{"Y",  "--", "5551234", "01-02-2016 10:00:00", "Outgoing", "00:07",
                       "44", "5",  ""};
    // The last field, number 5, goes to column 6 because column 5 holds the category number. Left
    // empty, it shows nothing, unlike the empty fields 2 and 3.
    QTest::newRow("WhatsApp: members to column 6, never a dash")
        << "WhatsApp" << QStringList{"N", "Team", "", "", "7", ""}
        << QStringList{"N", "Team", "--", "--", "7", "8", ""};
    // The eleven fields reach columns 0 to 10. Column 11 is fed by none of them and stays empty
    // instead of showing a dash, and the category follows in column 12.
    QTest::newRow("Calendar: column 11 stays empty")
        << "Calendar" << QStringList{"N", "Dentist", "", "", "", "", "", "", "", "Busy", "2"}
        << QStringList{"N",  "Dentist", "--",   "--", "--", "--", "--",
                       "--", "--",      "Busy", "2",  "",   "11"};
    QTest::newRow("Notes: a non-Latin title intact")
        << "Notes" << QStringList{"N", "Заметка über 東京", "", "Текст", "5"}
        << QStringList{"N", "Заметка über 東京", "--", "Текст", "5", "10", ""};
}

void TestRecordListRows::rowTexts()
{
    QFETCH(QString, category);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, columns);
    const RecordListLayout* layout = FindRecordListLayout(category);
    QVERIFY(layout);
    auto list = FilledList(*layout, {fields});
    QTreeWidgetItem* row = list->topLevelItem(0);
    QStringList texts;
    for (int column = 0; column < list->columnCount(); ++column)
        texts << row->text(column);
    QCOMPARE(texts, columns);
    // A row starts with its box in column 1 checked.
    QCOMPARE(row->checkState(1), Qt::Checked);
}

void TestRecordListRows::deletedRowLook_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QList<int>>("redColumns");

    // The red covers the columns from the name up to column 5. The marker, the two number columns
    // 6 and 7 and the category column 8 keep their ordinary colour.
    QTest::newRow("deleted contact") << "Contacts"
                                     << "Y" << true << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("live contact") << "Contacts"
                                  << "N" << false << QList<int>{};
    // The marker is compared as a whole and with its case, so only exactly "Y" means deleted. The
    // lower-case letter here and the "Y " further down both leave the row live.
    QTest::newRow("lower-case y is live") << "Contacts"
                                          << "y" << false << QList<int>{};
    QTest::newRow("Y with a blank is live") << "Notes"
                                            << "Y " << false << QList<int>{};
    QTest::newRow("deleted note") << "Notes"
                                  << "Y" << true << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("deleted call, attribution too")
        << "Call History"
        << "Y" << true << QList<int>{1, 2, 3, 4, 5, 6, 8};
    QTest::newRow("deleted bookmark") << "Safari Bookmarks"
                                      << "Y" << true << QList<int>{1, 2, 3, 4};
}

void TestRecordListRows::deletedRowLook()
{
    QFETCH(QString, category);
    QFETCH(QString, marker);
    QFETCH(bool, deleted);
    QFETCH(QList<int>, redColumns);
    const RecordListLayout* layout = FindRecordListLayout(category);
    QVERIFY(layout);
    // The same eight fields serve each category, even Safari Bookmarks, whose row in rowTexts
    // takes four. Only the marker matters to the look.
    auto list = FilledList(*layout, {QStringList{marker, "a", "b", "c", "d", "e", "f", "g"}});
    QTreeWidgetItem* row = list->topLevelItem(0);
    QList<int> red;
    for (int column = 0; column < list->columnCount(); ++column) {
        // A column without a colour of its own gives an empty brush, which reads as black, so it
        // never counts as red.
        if (row->foreground(column).color() == QColor(Qt::red))
            red << column;
    }
    QCOMPARE(red, redColumns);
    const QIcon expected =
        deleted ? QIcon(QStringLiteral(":/images/thumbnail_deleted.png")) : QIcon(layout->icon);
    // Two null icons would draw as equal empty images, and the comparison below would pass without
    // proving anything.
    QVERIFY(!expected.isNull());
    QCOMPARE(IconImage(row->icon(1)), IconImage(expected));
}

// Names are matched exactly, so a different case finds no layout. The count of 9 goes with the
// nine rows of layoutOfEachList_data: a new layout needs a row there and a new number here.
void TestRecordListRows::unknownCategoryHasNoLayout()
{
    QVERIFY(!FindRecordListLayout(QStringLiteral("contacts")));
    QVERIFY(!FindRecordListLayout(QStringLiteral("Safari bookmarks")));
    QVERIFY(!FindRecordListLayout(QStringLiteral("Camera Roll")));
    QCOMPARE(RecordListLayouts().size(), 9);
}

// "Y" sorts after "N", so descending order on the marker puts the deleted rows on top. Within each
// group the fill order must survive, which needs a stable sort: "deleted 1" was filled third and
// "deleted 2" fifth, and they come out first and second.
void TestRecordListRows::fillOrderPutsDeletedRowsFirst()
{
    const RecordListLayout* layout = FindRecordListLayout(QStringLiteral("Reminders"));
    auto list = FilledList(*layout, {{"N", "live 1"},
                                     {"N", "live 2"},
                                     {"Y", "deleted 1"},
                                     {"N", "live 3"},
                                     {"Y", "deleted 2"}});
    QCOMPARE(ColumnTexts(*list, 1),
             (QStringList{"deleted 1", "deleted 2", "live 1", "live 2", "live 3"}));
}

void TestRecordListRows::sortOrders_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("texts"); // in fill order
    QTest::addColumn<QStringList>("ascending");

    // The keys in fill order are 15559750985, 5550100, -1, 123, 5550100200 and 5550100. A text
    // without digits goes first, and "555-0100" and "5550100" tie and stay as they were filled.
    QTest::newRow("contact phones by their digits")
        << "Contacts" << 2
        << QStringList{"+15559750985", "555-0100", "--", "123", "(555) 010-0200", "5550100"}
        << QStringList{"--", "123", "555-0100", "5550100", "(555) 010-0200", "+15559750985"};
    QTest::newRow("call phones by their digits")
        << "Call History" << 2 << QStringList{"+4930123456", "110", "Unknown"}
        << QStringList{"Unknown", "110", "+4930123456"};
    // The three spellings of "alpha" count as equal and keep their fill order, while "beta",
    // filled first, moves behind them.
    QTest::newRow("titles without regard to case keep their order")
        << "Calendar" << 1 << QStringList{"beta", "Alpha", "alpha", "ALPHA"}
        << QStringList{"Alpha", "alpha", "ALPHA", "beta"};
    // The texts begin with the month, so plain text order would put January 2017 before December
    // 2016. The year has to count first, and a dash comes before any date.
    QTest::newRow("dates across a year")
        << "Notes" << 2
        << QStringList{"01-05-2017 08:00:00", "12-24-2016 09:30:00", "--", "12-24-2016 09:00:00"}
        << QStringList{"--", "12-24-2016 09:00:00", "12-24-2016 09:30:00", "01-05-2017 08:00:00"};
    QTest::newRow("reminder dates without time")
        << "Reminders" << 4 << QStringList{"02-01-2015", "01-31-2016", "12-31-2014"}
        << QStringList{"12-31-2014", "02-01-2015", "01-31-2016"};
    // In seconds the texts are 3600, none, 3599, 7 and 360000. Text order would put "100:00:00"
    // ahead of "59:59"; a text that is no clock time goes first.
    QTest::newRow("durations by seconds")
        << "Call History" << 5 << QStringList{"01:00:00", "Missed", "59:59", "00:07", "100:00:00"}
        << QStringList{"Missed", "00:07", "59:59", "01:00:00", "100:00:00"};
    // An order that minds case would put "C" before both small letters.
    QTest::newRow("voice memo labels")
        << "Voice Memos" << 4 << QStringList{"b", "C", "a"} << QStringList{"a", "b", "C"};
}

void TestRecordListRows::sortOrders()
{
    QFETCH(QString, category);
    QFETCH(int, column);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, ascending);
    const RecordListLayout* layout = FindRecordListLayout(category);
    QVERIFY(layout);
    Rows rows;
    for (const QString& text : texts) {
        // Every other field is the same "x" and every marker the same "N", so the first sort on
        // column 0 leaves the rows in fill order and only the tested column can tell them apart.
        // The text is placed through the layout's field number because it can differ from the
        // column number.
        QStringList fields(layout->fieldCount, QStringLiteral("x"));
        fields[0] = QStringLiteral("N");
        // The field shown in `column`.
        fields[layout->columns[column].field] = text;
        rows << fields;
    }
    auto list = FilledList(*layout, rows);
    list->sortByColumn(column, Qt::AscendingOrder);
    QCOMPARE(ColumnTexts(*list, column), ascending);
    // The descending order is not compared with the ascending list read backwards, because tied
    // rows such as "555-0100" and "5550100" need not swap. It is enough that no row is less than
    // the one after it.
    list->sortByColumn(column, Qt::DescendingOrder);
    QStringList descending = ColumnTexts(*list, column);
    QCOMPARE(descending.size(), ascending.size());
    // Descending reverses the order of rows that differ.
    for (int index = 1; index < descending.size(); ++index)
        QVERIFY(!(list->topLevelItem(index - 1)->operator<(*list->topLevelItem(index))));
}

void TestRecordListRows::sortKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("digits");
    QTest::addColumn<qint64>("duration");
    // Without a colon the number is taken as it is by both keys.
    QTest::newRow("plain") << "5551234" << qint64(5551234) << qint64(5551234);
    // Both keys give -1 for a text they cannot read, which sorts it before a true 0.
    QTest::newRow("no digits") << "--" << qint64(-1) << qint64(-1);
    // A number too large for 64 bits is held at the largest value as a digits key, so it sorts
    // last and does not wrap to a negative one. The duration key treats it as unreadable.
    QTest::newRow("past 64 bits") << "99999999999999999999999" << qint64(INT64_MAX) << qint64(-1);
    // The digits key joins the digits to 010205, that is 10205. The duration key counts 1 * 3600 +
    // 2 * 60 + 5 = 3725 seconds.
    QTest::newRow("clock") << "01:02:05" << qint64(10205) << qint64(3725);
    // The digits key skips the minus sign and reads 005 as 5, but a part with a sign makes the
    // text no clock time.
    QTest::newRow("negative clock") << "00:-5" << qint64(5) << qint64(-1);
}

void TestRecordListRows::sortKeys()
{
    QFETCH(QString, text);
    QFETCH(qint64, digits);
    QFETCH(qint64, duration);
    QCOMPARE(DigitsSortKey(text), digits);
    QCOMPARE(DurationSortKey(text), duration);
}

void TestRecordListRows::filterFlagsHideRows()
{
    const RecordListLayout* layout = FindRecordListLayout(QStringLiteral("Calendar"));
    // The list sorts the marker downwards, so the deleted row stands at index 0 although it was
    // filled second. With the first flag set the live row at index 1 is hidden; with the second
    // flag set, further down, the deleted one is.
    auto list = FilledList(*layout, {{"N", "live"}, {"Y", "deleted"}});
    HideFilteredRows(list.get(), true, false);
    // Hiding does not take a row out of the list, so the count stays 2.
    QCOMPARE(list->topLevelItemCount(), 2);
    QVERIFY(!list->topLevelItem(0)->isHidden());
    QVERIFY(list->topLevelItem(1)->isHidden());
    // A new list makes sure that nothing hidden by the first call is still hidden for the second.
    auto other = FilledList(*layout, {{"N", "live"}, {"Y", "deleted"}});
    HideFilteredRows(other.get(), false, true);
    QVERIFY(other->topLevelItem(0)->isHidden());
    QVERIFY(!other->topLevelItem(1)->isHidden());
}

void TestRecordListRows::valuesSetOnAMadeRow_data()
{
    // What is set on a row after it was made, the column and role read back,
    // the value expected there and how many itemChanged signals it gives
    // (an unchanged value gives none, as for any item of the toolkit).
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<int>("signalCount");
    QTest::newRow("box cleared through the list's model")
        << "model uncheck" << 1 << int(Qt::CheckStateRole) << QVariant(int(Qt::Unchecked)) << 1;
    QTest::newRow("box cleared and cleared again")
        << "uncheck twice" << 1 << int(Qt::CheckStateRole) << QVariant(int(Qt::Unchecked)) << 1;
    QTest::newRow("box checked as it already is")
        << "check" << 1 << int(Qt::CheckStateRole) << QVariant(int(Qt::Checked)) << 0;
    QTest::newRow("text replaced")
        << "text" << 2 << int(Qt::DisplayRole) << QVariant(QStringLiteral("replaced")) << 1;
    QTest::newRow("same text again")
        << "same text" << 2 << int(Qt::DisplayRole) << QVariant(QStringLiteral("+15550001")) << 0;
    // The change writes column 2 but this row reads column 3, which must still show the date from
    // the fields.
    QTest::newRow("neighbouring text kept")
        << "text" << 3 << int(Qt::DisplayRole) << QVariant(QStringLiteral("03-04-2016")) << 1;
    QTest::newRow("live row turned red")
        << "red" << 2 << int(Qt::ForegroundRole) << QVariant(QBrush(Qt::red)) << 1;
    // Nothing is changed in this case. It leaves the checks at both ends of the test: the column
    // count, no signal, and the name, size hint and icon as made.
    QTest::newRow("column count as the layout's")
        << "none" << 1 << int(Qt::DisplayRole) << QVariant(QStringLiteral("Ann")) << 0;
}

void TestRecordListRows::valuesSetOnAMadeRow()
{
    QFETCH(QString, change);
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(QVariant, expected);
    QFETCH(int, signalCount);
    const RecordListLayout* layout = FindRecordListLayout(QStringLiteral("Call History"));
    auto list = FilledList(*layout, {{"N", "Ann", "+15550001", "03-04-2016", "Outgoing"}});
    QTreeWidgetItem* row = list->topLevelItem(0);
    // The row was given five fields, yet it must answer for as many columns as the list has.
    QCOMPARE(row->columnCount(), list->columnCount());
    // The spy starts after the fill, so signals from making or inserting rows are not counted.
    QSignalSpy changed(list.get(), &QTreeWidget::itemChanged);
    if (change == "model uncheck") {
        // A click on the box sets the state through the model, as an enum.
        const QModelIndex index = list->model()->index(0, 1);
        QVERIFY(
            list->model()->setData(index, QVariant::fromValue(Qt::Unchecked), Qt::CheckStateRole));
    } else if (change == "uncheck twice") {
        row->setCheckState(1, Qt::Unchecked);
        row->setCheckState(1, Qt::Unchecked);
    } else if (change == "check") {
        row->setCheckState(1, Qt::Checked);
    } else if (change == "text") {
        row->setText(2, QStringLiteral("replaced"));
    } else if (change == "same text") {
        row->setText(2, QStringLiteral("+15550001"));
    } else if (change == "red") {
        row->setForeground(2, QBrush(Qt::red));
    }
    QCOMPARE(changed.size(), signalCount);
    // The second argument of itemChanged is the column: 2 for a text or a colour, 1 for the box.
    // Cases without a signal skip the loop.
    for (const QList<QVariant>& arguments : std::as_const(changed))
        QCOMPARE(arguments.at(1).toInt(), change == "text" ? 2 : change == "red" ? 2 : 1);
    // Colours and check states are compared by value because the stored variant may hold another
    // type than the table's, for example an enum where the table has an int.
    if (role == Qt::ForegroundRole)
        QCOMPARE(row->foreground(column).color(), expected.value<QBrush>().color());
    else if (role == Qt::CheckStateRole)
        QCOMPARE(int(row->checkState(column)), expected.toInt());
    else
        QCOMPARE(row->data(column, role), expected);
    // What was not changed still reads as the fields give it.
    QCOMPARE(row->text(1), QStringLiteral("Ann"));
    QCOMPARE(row->sizeHint(1), QSize(35, 35));
    QVERIFY(!row->icon(1).isNull());
}

void TestRecordListRows::walksReadWhatTheRowsShow_data()
{
    // The whole-list walks read a made row's box and marker from the row
    // itself; after a change of either they must read what the row shows.
    // The rows are "N", "Y", "N" (Call History, sorted on the name); the
    // change is made on the middle one.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("hiddenMarker");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("unchecked");
    QTest::addColumn<int>("deleted");
    QTest::newRow("as made, all shown") << "none"
                                        << "" << 3 << 3 << 0 << 1;
    // The counts cover shown rows only. With the "Y" row hidden, 2 rows are shown, both checked,
    // and no deleted row is counted.
    QTest::newRow("as made, deleted hidden") << "none"
                                             << "Y" << 2 << 2 << 0 << 0;
    QTest::newRow("as made, live hidden") << "none"
                                          << "N" << 1 << 1 << 0 << 1;
    QTest::newRow("box cleared through the model") << "model uncheck"
                                                   << "" << 3 << 2 << 1 << 1;
    // A partly checked box counts as neither checked nor unchecked, so the two numbers add up to 2
    // of the 3 shown rows.
    QTest::newRow("box partly checked") << "partial"
                                        << "" << 3 << 2 << 0 << 1;
    QTest::newRow("box taken away (reads unchecked)") << "no box"
                                                      << "" << 3 << 2 << 1 << 1;
    // After the change all three rows carry "N", so hiding that marker leaves nothing to count.
    QTest::newRow("marker rewritten live, live hidden") << "marker N"
                                                        << "N" << 0 << 0 << 0 << 0;
    QTest::newRow("marker rewritten live, all shown") << "marker N"
                                                      << "" << 3 << 3 << 0 << 0;
    // A marker of "y" is neither the hidden "Y" nor a deleted row, so all three rows stay and none
    // counts as deleted.
    QTest::newRow("marker rewritten, neither letter") << "marker y"
                                                      << "Y" << 3 << 3 << 0 << 0;
    QTest::newRow("marker rewritten, the rewritten one hidden") << "marker y"
                                                                << "y" << 2 << 2 << 0 << 0;
}

void TestRecordListRows::walksReadWhatTheRowsShow()
{
    QFETCH(QString, change);
    QFETCH(QString, hiddenMarker);
    QFETCH(int, shown);
    QFETCH(int, checked);
    QFETCH(int, unchecked);
    QFETCH(int, deleted);
    const RecordListLayout* layout = FindRecordListLayout(QStringLiteral("Call History"));
    auto list = FilledList(*layout, {{"N", "Ann", "+1"}, {"Y", "Bob", "+2"}, {"N", "Cy", "+3"}});
    // Sorting on the name gives Ann, Bob, Cy and puts the only "Y" row at index 1. Under the
    // marker order of a fresh list it would be at index 0.
    list->sortByColumn(1, Qt::AscendingOrder);
    QTreeWidgetItem* row = list->topLevelItem(1);
    QCOMPARE(row->text(1), QStringLiteral("Bob"));
    if (change == "model uncheck")
        list->model()->setData(list->model()->index(1, 1), Qt::Unchecked, Qt::CheckStateRole);
    else if (change == "partial")
        row->setCheckState(1, Qt::PartiallyChecked);
    else if (change == "no box")
        row->setData(1, Qt::CheckStateRole, QVariant());
    else if (change == "marker N")
        row->setText(0, QStringLiteral("N"));
    else if (change == "marker y")
        row->setText(0, QStringLiteral("y"));
    const ShownRowCounts counts = ShowRowsByMarker(list.get(), hiddenMarker);
    QCOMPARE(counts.shown, shown);
    QCOMPARE(counts.checked, checked);
    QCOMPARE(counts.unchecked, unchecked);
    QCOMPARE(counts.deleted, deleted);
    // The second walk only counts and must agree with the one that did the showing and hiding.
    const ShownRowCounts recounted = CountShownRows(list.get());
    QCOMPARE(recounted.shown, shown);
    QCOMPARE(recounted.checked, checked);
    QCOMPARE(recounted.deleted, deleted);
    // A write over the whole list reaches the changed row as any other.
    WriteRowChecks(list.get(), Qt::Unchecked);
    // The write has to reach rows the marker filter has hidden too: in the "deleted hidden" case
    // this row is out of sight and must still lose its check.
    QCOMPARE(row->checkState(1), Qt::Unchecked);
    // Each shown box is now unchecked, the partly checked and the missing one included, and the
    // write does not alter which rows are shown.
    QCOMPARE(CountShownRows(list.get()).unchecked, shown);
}

// The macro supplies a main function with a QApplication, which the widgets need. The class with
// Q_OBJECT is declared in a source file, so the generated moc code has to be included after it.
QTEST_MAIN(TestRecordListRows)
#include "tst_recordlistrows.moc"
