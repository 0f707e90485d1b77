// Whole-list check writes, counts, the marker filter and the row selection on
// small record lists and media lists.
#include "views/CheckKeyClicks.h"
#include "views/ItemChecks.h"
#include "views/MediaSelectionIndex.h"

#include <QApplication>
#include <QListWidget>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// Rows from markers such as "YNNY"; column 1 checked where `checks` has 'c',
// partial where 'p', else unchecked. The list sorts on column 2 descending,
// so rows move away from their insertion order.
QTreeWidget* NewList(const QString& markers, const QString& checks)
{
    auto* list = new QTreeWidget;
    list->setColumnCount(3);
    list->setSortingEnabled(true);
    // Sorting is on before any row exists, so the finished list is in descending order of column
    // 2: with three markers, the one at index 2 ends up at row 0 and the one at index 0 at row 2.
    // Tests that address rows by position have to count from that end.
    list->sortByColumn(2, Qt::DescendingOrder);
    QList<QTreeWidgetItem*> rows;
    for (int index = 0; index < markers.size(); ++index) {
        // The row is filled while it belongs to no list. Once in a sorted list, a change to its
        // sort column could move it, and its changes would be reported through the list's signals.
        auto* row = new QTreeWidgetItem;
        row->setText(0, markers.mid(index, 1));
        // The index is padded to three digits because cells compare as text: "010" sorts after
        // "009", while "10" would sort before "9".
        row->setText(2, QStringLiteral("%1").arg(index, 3, 10, QLatin1Char('0')));
        // `checks` needs at least one character per marker, since at() does not accept an index
        // past the end.
        const QChar check = checks.at(index);
        row->setCheckState(1, check == QLatin1Char('c')   ? Qt::Checked
                              : check == QLatin1Char('p') ? Qt::PartiallyChecked
                                                          : Qt::Unchecked);
        rows << row;
    }
    // The list owns the rows from here on and deletes them with itself.
    list->addTopLevelItems(rows);
    return list;
}

} // namespace

// Each test builds its own list, so no state passes between tests. A slot whose name ends in _data
// fills a table, and Qt Test runs the slot of the same name once for each row of it.
class TestItemChecks : public QObject
{
    Q_OBJECT

private slots:
    void filterByMarker_data();
    void filterByMarker();
    void writeReachesHiddenRowsQuietly();
    void selectOnlyRow();
    void mediaItems();
    void keyToggleIsAClick_data();
    void keyToggleIsAClick();
};

void TestItemChecks::filterByMarker_data()
{
    QTest::addColumn<QString>("markers"); // in insertion order; the list shows them reversed
    QTest::addColumn<QString>("checks");
    QTest::addColumn<QString>("hiddenMarker");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("unchecked");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("firstShown");
    // The partly checked row counts as shown but as neither checked nor unchecked, so 2 + 2 stays
    // one below the 5 rows shown. The deleted count is the number of shown rows marked "Y".
    QTest::newRow("all shown") << "NYNNY"
                               << "ccuup"
                               << "" << 5 << 2 << 2 << 2 << 0;
    // Shown reversed: Y N N Y N; the first shown deleted row is at 0.
    QTest::newRow("deleted only") << "NYNNY"
                                  << "ccuup"
                                  << "N" << 2 << 1 << 0 << 2 << 0;
    // Hiding "Y" leaves the rows inserted at 0, 2 and 3 with checks c, u and u, hence 1 checked
    // and 2 unchecked. In the reversed order Y N N Y N the top row is hidden, so the first shown
    // row is 1.
    QTest::newRow("existing only") << "NYNNY"
                                   << "ccuup"
                                   << "Y" << 3 << 1 << 2 << 0 << 1;
    // With no row shown, the first shown row is -1, the same as for an empty list.
    QTest::newRow("every row hidden") << "NN"
                                      << "cc"
                                      << "N" << 0 << 0 << 0 << 0 << -1;
    // Only the exact markers are hidden or counted as deleted.
    QTest::newRow("other markers stay") << "yX"
                                        << "cu"
                                        << "Y" << 2 << 1 << 1 << 0 << 0;
    QTest::newRow("empty list") << ""
                                << ""
                                << "N" << 0 << 0 << 0 << 0 << -1;
}

void TestItemChecks::filterByMarker()
{
    QFETCH(QString, markers);
    QFETCH(QString, checks);
    QFETCH(QString, hiddenMarker);
    QFETCH(int, shown);
    QFETCH(int, checked);
    QFETCH(int, unchecked);
    QFETCH(int, deleted);
    QFETCH(int, firstShown);
    QScopedPointer<QTreeWidget> list(NewList(markers, checks));
    // A filter applied over another one gives what it gives alone.
    ShowRowsByMarker(list.data(), hiddenMarker == "N" ? QStringLiteral("Y") : QStringLiteral("N"));
    // The second filter must also show again what the first one hid. With an empty marker, the
    // rows hidden by "N" just before have to come back, giving 5 shown.
    const ShownRowCounts counts = ShowRowsByMarker(list.data(), hiddenMarker);
    QCOMPARE(counts.shown, shown);
    QCOMPARE(counts.checked, checked);
    QCOMPARE(counts.unchecked, unchecked);
    QCOMPARE(counts.deleted, deleted);
    QCOMPARE(counts.firstShown, firstShown);
    QCOMPARE(FirstShownRow(list.data()), firstShown);
    // A separate count of the filtered list has to agree with what the filter call returned.
    const ShownRowCounts again = CountShownRows(list.data());
    QCOMPARE(again.shown, shown);
    QCOMPARE(again.checked, checked);
    QCOMPARE(again.deleted, deleted);
    for (int index = 0; index < list->topLevelItemCount(); ++index) {
        const QTreeWidgetItem* row = list->topLevelItem(index);
        QCOMPARE(row->isHidden(), !hiddenMarker.isEmpty() && row->text(0) == hiddenMarker);
    }
}

void TestItemChecks::writeReachesHiddenRowsQuietly()
{
    // Hiding "N" leaves the rows inserted at 1 and 3 in view, both unchecked. The hidden ones
    // start checked, partial and checked, so the writes have to replace all three states out of
    // sight.
    QScopedPointer<QTreeWidget> list(NewList(QStringLiteral("NYNYN"), QStringLiteral("cupuc")));
    ShowRowsByMarker(list.data(), QStringLiteral("N"));
    QSignalSpy changed(list.data(), &QTreeWidget::itemChanged);
    const QString orderBefore = list->topLevelItem(0)->text(2);

    // The write covers all five rows, but the returned counts cover just the two in view.
    ShownRowCounts counts = WriteRowChecks(list.data(), Qt::Checked);
    QCOMPARE(counts.shown, 2);
    QCOMPARE(counts.checked, 2);
    QCOMPARE(counts.deleted, 2);
    for (int index = 0; index < list->topLevelItemCount(); ++index)
        QCOMPARE(list->topLevelItem(index)->checkState(1), Qt::Checked);
    counts = WriteRowChecks(list.data(), Qt::Unchecked);
    QCOMPARE(counts.checked, 0);
    QCOMPARE(counts.unchecked, 2);
    for (int index = 0; index < list->topLevelItemCount(); ++index)
        QCOMPARE(list->topLevelItem(index)->checkState(1), Qt::Unchecked);
    // No handler of the list's signal runs, and the order stays.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(list->topLevelItem(0)->text(2), orderBefore);
    // The top row is the last "N" inserted. It is still hidden, so writing checks leaves the
    // filter in place.
    QVERIFY(list->topLevelItem(0)->isHidden());
}

void TestItemChecks::selectOnlyRow()
{
    QScopedPointer<QTreeWidget> list(NewList(QStringLiteral("NYN"), QStringLiteral("ccc")));
    QSignalSpy selection(list.data(), &QTreeWidget::itemSelectionChanged);
    list->topLevelItem(0)->setSelected(true);
    list->topLevelItem(2)->setSelected(true);
    SelectOnlyRow(list.data(), 1);
    QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(1)});
    QCOMPARE(list->currentItem(), list->topLevelItem(1));
    // The count is taken after the first call because selecting rows may emit the signal; only the
    // clearing with -1 has to be silent.
    const int before = selection.count();
    SelectOnlyRow(list.data(), -1);
    QVERIFY(list->selectedItems().isEmpty());
    QCOMPARE(selection.count(), before);
}

void TestItemChecks::mediaItems()
{
    QListWidget first;
    QListWidget second;
    for (int index = 0; index < 4; ++index) {
        auto* item = new QListWidgetItem(QStringLiteral("IMG_%1.JPG").arg(index), &first);
        item->setCheckState(index < 3 ? Qt::Checked : Qt::Unchecked);
    }
    // The list given as parent owns the item, so the pointer need not be kept.
    new QListWidgetItem(QStringLiteral("partial"), &second);
    second.item(0)->setCheckState(Qt::PartiallyChecked);
    // The spy starts after the setup, whose own setCheckState calls would otherwise be counted.
    QSignalSpy changed(&first, &QListWidget::itemChanged);

    // The null list is skipped. The partial item raises the item count to 5 but enters neither of
    // the other counts, which give 3 + 1.
    MediaCheckCounts counts = CountListItems({&first, &second, nullptr});
    QCOMPARE(counts.items, 5);
    QCOMPARE(counts.checked, 3);
    QCOMPARE(counts.unchecked, 1);
    // The return value is the number of items whose state changed: 1 for the single unchecked
    // item, then 0 when the same write is repeated, then 4 when all are cleared.
    QCOMPARE(WriteItemChecks(&first, Qt::Checked), 1);
    QCOMPARE(WriteItemChecks(&first, Qt::Checked), 0);
    QCOMPARE(CountListItems({&first}).checked, 4);
    QCOMPARE(WriteItemChecks(&first, Qt::Unchecked), 4);
    QCOMPARE(CountListItems({&first}).unchecked, 4);
    QCOMPARE(changed.count(), 0);
}

void TestItemChecks::keyToggleIsAClick_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("toggled");
    QTest::newRow("space on a box") << int(Qt::Key_Space) << 1 << true;
    QTest::newRow("select on a box") << int(Qt::Key_Select) << 1 << true;
    // Column 2 holds text but no check state, so the key has nothing to toggle there.
    QTest::newRow("space on a cell without a box") << int(Qt::Key_Space) << 2 << false;
    QTest::newRow("another key on a box") << int(Qt::Key_Down) << 1 << false;
}

void TestItemChecks::keyToggleIsAClick()
{
    QFETCH(int, key);
    QFETCH(int, column);
    QFETCH(bool, toggled);
    std::unique_ptr<QTreeWidget> list(NewList(QStringLiteral("NYN"), QStringLiteral("ccu")));
    // Declared after the list, so it is destroyed before the list it watches.
    CheckKeyClicks clicks;
    clicks.Watch(list.get());
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    QSignalSpy clicked(list.get(), &QTreeWidget::itemClicked);
    QTreeWidgetItem* row = list->topLevelItem(1);
    // Written by code: no click.
    row->setCheckState(1, Qt::Unchecked);
    // The row ends checked again, so a toggle by key must leave it unchecked.
    row->setCheckState(1, Qt::Checked);
    QCOMPARE(clicked.count(), 0);

    // The current cell, not just the row, decides whether the key meets a check box.
    list->setCurrentItem(row, column);
    QTest::keyClick(list.get(), Qt::Key(key));
    QCOMPARE(row->checkState(1), toggled ? Qt::Unchecked : Qt::Checked);
    QCOMPARE(clicked.count(), toggled ? 1 : 0);
    if (toggled) {
        // The click must name the toggled row and column 1, as a mouse click on that box would.
        QCOMPARE(clicked.first().at(0).value<QTreeWidgetItem*>(), row);
        QCOMPARE(clicked.first().at(1).toInt(), 1);
    }
}

QTEST_MAIN(TestItemChecks)
#include "tst_itemchecks.moc"
