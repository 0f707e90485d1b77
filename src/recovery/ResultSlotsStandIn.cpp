// The result-list slots the window carries. The results presentation fills
// them; for now the start of a scan shows the source in the category tree and
// its end hands the window back to the user.
#include "recovery/QScanIPhoneRecovery.h"

#include "app/MainWindow.h"
#include "app/state/HomeState.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"

#include <QMessageBox>
#include <QTreeWidget>

namespace {

QString SourceRootText()
{
    if (gRecoverFromDevice)
        return QStringLiteral("iPhone");
    if (gRecoveryPageMode == kRecoveryPageCloud)
        return QStringLiteral("iCloud backup");
    return QStringLiteral("iTunes backup");
}

} // namespace

void QScanIPhoneRecovery::ScanProcessStarted()
{
    gCategoriesWithItems = gCategoriesWithoutItems = 0;
    gCompletingScan = false;
    QTreeWidget* tree = resultPage->treeWidget;
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, {SourceRootText()});
    new QTreeWidgetItem(root, {gScanSourceName});
    root->setExpanded(true);
    if (gMainWindow)
        gMainWindow->SetMenuActionsEnabled(false);
}

void QScanIPhoneRecovery::ScanProcessCompleted()
{
    if (gStopRequested || gStopConfirmPending) {
        if (gStopConfirmBox && gStopConfirmBox->isVisible())
            gStopConfirmBox->close();
        gStopRequested = false;
        gStopConfirmPending = false;
    }
    gCompletingScan = true;
    gProgressValue = 0;
    gJobRunning = false;
    if (gMainWindow)
        gMainWindow->SetMenuActionsEnabled(true);
    gCompletingScan = false;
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
