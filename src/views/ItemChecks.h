// Check states and counts of whole lists: the record lists' rows (column 0 the
// deleted marker, column 1 the check box) and the media lists' items.
//
// Lists hold up to hundreds of thousands of rows, so every operation here is
// one walk at a constant cost per row: rows are addressed by their index (an
// item's own calls search the list for the item once it has been sorted), and
// bulk check writes hold the list model's notifications and repaint once, so
// no item-changed signal, re-sort or repaint runs per row. A write made here
// therefore never reaches a handler of the lists' itemChanged signal.
#pragma once

#include <QList>
#include <QString>
#include <Qt>

class QListWidget;
class QTreeWidget;

// Over the rows a record list shows (hidden rows count nowhere).
struct ShownRowCounts
{
    int shown = 0;
    int checked = 0;     // column-1 box checked
    int unchecked = 0;   // column-1 box unchecked (partial counts in neither)
    int deleted = 0;     // column-0 text exactly "Y"
    int firstShown = -1; // index of the first shown row; -1 when none
};

ShownRowCounts CountShownRows(const QTreeWidget* list);

// Writes `state` into column 1 of every row, hidden rows included, and
// returns the counts of the shown rows afterwards.
ShownRowCounts WriteRowChecks(QTreeWidget* list, Qt::CheckState state);

// Shows every row, then hides the rows whose column-0 text equals
// `hiddenMarker` exactly (none when it is empty); returns the shown rows' counts.
ShownRowCounts ShowRowsByMarker(QTreeWidget* list, const QString& hiddenMarker);

// Index of the first row the list shows, in list order; -1 when none.
int FirstShownRow(const QTreeWidget* list);

// Makes the row at `index` the only selected row and the current one (none
// when `index` is -1), without a signal of the list itself; the caller
// previews or recounts as it needs.
void SelectOnlyRow(QTreeWidget* list, int index);

// Writes `state` into every item of a media list; returns how many items
// changed. (CountListItems in views/MediaSelectionIndex.h counts them.)
int WriteItemChecks(QListWidget* list, Qt::CheckState state);
