// The end of a scan: the category tree with its counts, the record lists, the
// end of the job and the first category with results on display.
#include "recovery/QScanIPhoneRecovery.h"

#include "app/MainWindow.h"
#include "app/state/HomeState.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QIPhoneProgressWdgt.h"
#include "recovery/ScanTexts.h"
#include "recovery/SkippedFilesNotice.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/CategoryTree.h"
#include "results/ResultsState.h"
#include "results/ScanStoppedNotice.h"
#include "scan/state/ScanResultState.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QMovie>
#include <QScrollArea>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

constexpr int kCompletionProgressStep = 9;

} // namespace

void QScanIPhoneRecovery::ScanProcessCompleted()
{
    // A confirmed stop leaves the flag set; a question still open does not.
    const bool stopped = gStopRequested;
    if (gStopConfirmPending || gStopRequested) {
        // Closing the box answers it with No, so the Stop handler returns
        // without stopping a scan that has already ended.
        if (gStopConfirmBox && gStopConfirmBox->isVisible())
            gStopConfirmBox->close();
        gStopRequested = false;
        gStopConfirmPending = false;
    }
    // The second end signal of a scan that was stopped as it ended: the
    // results are built (or being built) already.
    if (gScanResultsShown)
        return;
    gScanResultsShown = true;
    gScanWasStopped = stopped;

    gCompletingScan = true;
    gScanStarted = true;
    QTreeWidget* tree = resultPage->treeWidget;
    tree->clear();
    tree->setEnabled(false);
    resultPage->StopButton->setEnabled(false);
    QCoreApplication::processEvents();
    gProgressValue = 0;
    gCategoriesWithItems = gCategoriesWithoutItems = 0;

    const CategoryTreeFrame frame =
        BuildCompletedTreeFrame(tree, CurrentScanSource(), gScanSourceName);
    QCoreApplication::processEvents();
    OnSetProgressValue(kCompletionProgressStep);
    for (const CategoryLeaf& leaf : CategoryLeaves()) {
        const int32_t count = gCategoryCounts[leaf.countSlot];
        AddCompletedLeaf(frame, leaf, count);
        if (count > 0) {
            ++gCategoriesWithItems;
            if (leaf.recordList)
                FillRecordList(QString::fromLatin1(leaf.name));
        } else {
            ++gCategoriesWithoutItems;
        }
        switch (leaf.after) {
        case LeafAfter::Nothing:
            break;
        case LeafAfter::Events:
            QCoreApplication::processEvents();
            break;
        case LeafAfter::Progress:
            OnSetProgressValue(kCompletionProgressStep);
            break;
        case LeafAfter::EventsThenProgress:
            QCoreApplication::processEvents();
            OnSetProgressValue(kCompletionProgressStep);
            break;
        case LeafAfter::ProgressThenEvents:
            OnSetProgressValue(kCompletionProgressStep);
            QCoreApplication::processEvents();
            break;
        }
    }

    // The end of the job. The tree, Back, Next and Save wait for the first
    // category (EnableResultControls), so nothing is chosen while it is shown.
    scanMovie->stop();
    sourceMovie->stop();
    gJobRunning = false;
    resultPage->SaveButton->show();
    resultPage->StopButton->hide();
    resultPage->HelpButton->setEnabled(true);
    resultPage->AboutButton->setEnabled(true);
    progressPanel->hide();
    resultPage->show();
    resultPage->frame->setGeometry(271, 80, 779, 511);

    PresentFirstCategory();
    ShowScanStoppedNotice(resultPage, gScanWasStopped);
    // Files of the backup the scan went past are named, over the results.
    ShowSkippedFilesNotice(this);
}

void QScanIPhoneRecovery::EnableResultControls(bool saveable)
{
    resultPage->treeWidget->setEnabled(true);
    resultPage->BackButton->setEnabled(true);
    resultPage->NextButton->setEnabled(saveable);
    resultPage->SaveButton->setEnabled(saveable);
}
