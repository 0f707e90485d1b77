// Putting made rows into a record list, and hiding the filtered ones.
#include "results/RecordListFill.h"

#include "views/ItemChecks.h"

#include <QTreeWidget>

void InsertRecordRows(QTreeWidget* list, const QList<QTreeWidgetItem*>& rows)
{
    // Switching sorting on sorts once on the header's column and order; the
    // toolkit's sort is stable, so rows that compare equal keep the fill's order.
    const bool sorting = list->isSortingEnabled();
    list->setSortingEnabled(false);
    list->addTopLevelItems(rows);
    list->setSortingEnabled(sorting);
}

void HideFilteredRows(QTreeWidget* list, bool deletedOnly, bool existingOnly)
{
    if (!deletedOnly && !existingOnly)
        return;
    // By row index: a row's own setHidden searches the sorted list for it.
    ShowRowsByMarker(list, deletedOnly ? QStringLiteral("N") : QStringLiteral("Y"));
}
