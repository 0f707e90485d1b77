// The selection slots the window carries, and the recount of a record list's
// labels; the selection code fills them.
#include "recovery/QScanIPhoneRecovery.h"

#include "recovery/QIPhonePreviewWdgt.h"

#include <QTreeWidget>

// Recounts a record list and writes its three totals to the result page. The row serves only to
// find its list; a null row, or one that is in no list, leaves the labels as they were. Only
// top-level rows that are not hidden count: of five rows with one hidden, two of the others
// checked and one marked "Y", the labels show 4 items, 2 selected and 1 deleted.
void QScanIPhoneRecovery::RefreshCategoryCounts(QTreeWidgetItem* row, int column)
{
    Q_UNUSED(column);
    QTreeWidget* list = row ? row->treeWidget() : nullptr;
    if (!list)
        return;
    int visible = 0;
    int selected = 0;
    int deleted = 0;
    for (int index = 0; index < list->topLevelItemCount(); ++index) {
        const QTreeWidgetItem* item = list->topLevelItem(index);
        if (item->isHidden())
            continue;
        ++visible;
        // A partly checked row does not count as selected.
        if (item->checkState(1) == Qt::Checked)
            ++selected;
        if (item->text(0) == QLatin1String("Y"))
            ++deleted;
    }
    resultPage->SelectedItemsLabel->setText(QStringLiteral("Total selected items : ") +
                                            QString::number(selected));
    resultPage->DeletedItemsLabel->setText(QStringLiteral("Total deleted items : ") +
                                           QString::number(deleted));
    resultPage->InfoLabel->setText(QStringLiteral("Total items : ") + QString::number(visible));
}

void QScanIPhoneRecovery::OnAddSelectedItemsInTree(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(item);
    Q_UNUSED(column);
}
void QScanIPhoneRecovery::OnItemSelectionChanged() {}
void QScanIPhoneRecovery::OnItemClicked(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(item);
    Q_UNUSED(column);
}
void QScanIPhoneRecovery::ShowAllData() {}
void QScanIPhoneRecovery::ShowDeletedData() {}
void QScanIPhoneRecovery::ShowExistingData() {}
