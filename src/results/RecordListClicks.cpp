// Clicks and selection changes in the record lists: a row of a list with a
// preview is shown in the preview pane, a row of Call History, Voice Memos or
// Safari Bookmarks only recounts its list. A mouse press on a new row changes
// the selection, which previews it; the click that ends the same press does
// not preview it again. A row box toggled from the keyboard arrives as a
// click on it (views/CheckKeyClicks.h).
#include "recovery/QScanIPhoneRecovery.h"

#include "results/CategoryTree.h"
#include "results/RecordListFilters.h"

#include <QItemSelectionModel>
#include <QTreeWidget>

void QScanIPhoneRecovery::PreviewRecordRow(QTreeWidgetItem* row, int column)
{
    emit RecordPreviewRequested(row, column);
    ShowRecordPreview(row, column);
}

void QScanIPhoneRecovery::OnItemClicked(QTreeWidgetItem* item, int column)
{
    if (!item)
        return;
    const int id = RecordListCategoryId(item->treeWidget());
    if (id == 0)
        return;
    if (!HasRecordPreview(id)) {
        RefreshCategoryCounts(item, column);
        return;
    }
    if (item == rowPreviewedBySelection) {
        // Previewed when the press selected it; the preview's recount came
        // before the release toggled a box.
        rowPreviewedBySelection = nullptr;
        if (item->checkState(1) != rowPreviewedCheck)
            RefreshCategoryCounts(item, column);
        return;
    }
    rowPreviewedBySelection = nullptr;
    PreviewRecordRow(item, column);
}

void QScanIPhoneRecovery::OnItemSelectionChanged()
{
    // The lists on display decide, not the sender.
    for (QTreeWidget* list : {treeWidgetContacts, treeWidgetNotes, treeWidgetCalendar,
                              treeWidgetReminders, treeWidgetMessages, treeWidgetWhatsApp}) {
        if (!list->isVisible())
            continue;
        const QModelIndexList selected = list->selectionModel()->selectedRows();
        int first = -1;
        for (const QModelIndex& index : selected) {
            if (first < 0 || index.row() < first)
                first = index.row();
        }
        if (first < 0)
            continue;
        QTreeWidgetItem* row = list->topLevelItem(first);
        rowPreviewedBySelection = row;
        rowPreviewedCheck = row->checkState(1);
        PreviewRecordRow(row, 0);
    }
}
