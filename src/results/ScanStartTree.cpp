// The category tree and the result page at the start of a scan.
#include "recovery/QScanIPhoneRecovery.h"

#include "app/MainWindow.h"
#include "app/state/HomeState.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/ScanTexts.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/CategoryTree.h"
#include "results/ResultsState.h"
#include "results/ScanStoppedNotice.h"

#include <QCoreApplication>
#include <QTreeWidget>

void QScanIPhoneRecovery::ScanProcessStarted()
{
    gCompletingScan = false;
    gCategoriesWithItems = gCategoriesWithoutItems = 0;
    gScanResultsShown = false;
    gScanWasStopped = false;
    ShowScanStoppedNotice(resultPage, false);
    // No click of the last results is still to be handled.
    rowPreviewedBySelection = nullptr;
    if (gMainWindow)
        gMainWindow->SetMenuActionsEnabled(false);

    QTreeWidget* tree = resultPage->treeWidget;
    tree->clear();
    resultPage->SaveButton->setEnabled(false);
    resultPage->NextButton->setEnabled(false);
    QCoreApplication::processEvents();
    // Whatever a queued action did meanwhile, the start state is built on an empty tree.
    tree->clear();
    tree->setEnabled(false);
    resultPage->InfoLabel->hide();
    resultPage->InfoLabel->setText(QString());
    QCoreApplication::processEvents();

    BuildStartCategoryTree(tree, CurrentScanSource(), gScanSourceName);
}
