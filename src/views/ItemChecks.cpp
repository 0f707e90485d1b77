// Whole-list check writes, counts and the marker filter of the record lists
// and media lists.
#include "views/ItemChecks.h"

#include "views/CheckedListRow.h"

#include <QItemSelectionModel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

// Walks whole lists by row index to write check boxes, hide rows by marker, find the first shown
// row and set a lone selection. The counting walks over record lists share one tally: a shown row
// goes through CountRow, which adds it to the ShownRowCounts the walk returns, so a write or a
// filter needs no second pass to count. The media list variant returns the number of changed items
// instead.
constexpr int kCheckColumn = 1;

// A partly checked box counts in neither.
void AddCheckState(Qt::CheckState state, int& checked, int& unchecked)
{
    if (state == Qt::Checked)
        ++checked;
    else if (state == Qt::Unchecked)
        ++unchecked;
}

// Must be called with rising indexes and for shown rows only: firstShown keeps the first index it
// is given. After rows 3 and 5, shown is 2 and firstShown stays 3.
void CountRow(int index, const QTreeWidgetItem* row, ShownRowCounts& counts)
{
    if (counts.firstShown < 0)
        counts.firstShown = index;
    ++counts.shown;
    AddCheckState(CheckedListRow::BoxOf(row), counts.checked, counts.unchecked);
    static const QString deletedMarker = QStringLiteral("Y");
    if (CheckedListRow::MarkerIs(row, deletedMarker))
        ++counts.deleted;
}

// How many rows ahead a walk asks for (CheckedListRow::Prefetch).
constexpr int kFetchAhead = 8;

void FetchAhead(const QTreeWidget* list, int index, int rows)
{
    // Near the end there is nothing left to fetch: with 10 rows, index 1 prefetches row 9 and
    // index 2 prefetches none.
    if (index + kFetchAhead < rows)
        CheckedListRow::Prefetch(list->topLevelItem(index + kFetchAhead));
}

} // namespace

ShownRowCounts CountShownRows(const QTreeWidget* list)
{
    ShownRowCounts counts;
    const int rows = list->topLevelItemCount();
    for (int index = 0; index < rows; ++index) {
        FetchAhead(list, index, rows);
        if (!list->isRowHidden(index, QModelIndex()))
            CountRow(index, list->topLevelItem(index), counts);
    }
    return counts;
}

ShownRowCounts WriteRowChecks(QTreeWidget* list, Qt::CheckState state)
{
    ShownRowCounts counts;
    {
        // Declared in an inner block so that the model's signals are restored before the repaint
        // below and before the caller goes on.
        const QSignalBlocker held(list->model());
        const int rows = list->topLevelItemCount();
        for (int index = 0; index < rows; ++index) {
            FetchAhead(list, index, rows);
            QTreeWidgetItem* row = list->topLevelItem(index);
            row->setCheckState(kCheckColumn, state);
            // Hidden rows have been written by now; they are only left out of the counts.
            if (!list->isRowHidden(index, QModelIndex()))
                CountRow(index, row, counts);
        }
    }
    // The view was told of no change while the model was held, so it has to be asked to repaint.
    list->viewport()->update();
    return counts;
}

ShownRowCounts ShowRowsByMarker(QTreeWidget* list, const QString& hiddenMarker)
{
    ShownRowCounts counts;
    const int rows = list->topLevelItemCount();
    for (int index = 0; index < rows; ++index) {
        FetchAhead(list, index, rows);
        const QTreeWidgetItem* row = list->topLevelItem(index);
        const bool hide = !hiddenMarker.isEmpty() && CheckedListRow::MarkerIs(row, hiddenMarker);
        // Written without asking first: the view's own call looks the row up
        // once, and asking would look it up twice more.
        list->setRowHidden(index, QModelIndex(), hide);
        if (!hide)
            CountRow(index, row, counts);
    }
    return counts;
}

int FirstShownRow(const QTreeWidget* list)
{
    const int rows = list->topLevelItemCount();
    for (int index = 0; index < rows; ++index) {
        if (!list->isRowHidden(index, QModelIndex()))
            return index;
    }
    return -1;
}

void SelectOnlyRow(QTreeWidget* list, int index)
{
    QItemSelectionModel* selection = list->selectionModel();
    // Silences the tree widget only. The selection model's own signals still go out, and the view
    // needs them to follow the new selection.
    const QSignalBlocker quiet(list);
    if (index < 0) {
        selection->clear();
        return;
    }
    selection->setCurrentIndex(list->model()->index(index, kCheckColumn),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int WriteItemChecks(QListWidget* list, Qt::CheckState state)
{
    int changed = 0;
    {
        const QSignalBlocker held(list->model());
        const int items = list->count();
        for (int index = 0; index < items; ++index) {
            QListWidgetItem* item = list->item(index);
            // Items already in the state are not touched, so a list that agrees throughout returns
            // 0 and is not repainted.
            if (item->checkState() != state) {
                item->setCheckState(state);
                ++changed;
            }
        }
    }
    if (changed > 0)
        list->viewport()->update();
    return changed;
}
