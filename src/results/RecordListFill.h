// What the record-list fill of the window is made of.
#pragma once

#include "results/RecordRows.h"

#include <QList>

class QTreeWidget;
class QTreeWidgetItem;

// Milliseconds between two event passes while rows are made.
inline constexpr int kFillEventInterval = 50;

// Appends detached rows to a list at once and sorts the list once, stably,
// on its current sort column and order (deleted rows first until the user
// sorts on a header).
void InsertRecordRows(QTreeWidget* list, const QList<QTreeWidgetItem*>& rows);

// Hides the live rows when `deletedOnly`, else the deleted rows when
// `existingOnly`; rows are hidden, never left out.
void HideFilteredRows(QTreeWidget* list, bool deletedOnly, bool existingOnly);

// The contact services the window's rows use.
RecordRowLookups WindowRecordRowLookups();
