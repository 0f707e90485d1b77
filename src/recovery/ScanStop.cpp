// Stopping a job of the recovery window: the Stop button with its question,
// the end of a tool process this program started, and the way from the
// result page back to the page the source was chosen on.
#include "recovery/QScanIPhoneRecovery.h"

#include "app/MainWindow.h"
#include "app/state/HomeState.h"
#include "recovery/QCloudWidget.h"
#include "recovery/QIPhoneDetailWdgt.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QIPhoneProgressWdgt.h"
#include "recovery/QSaveProgressDialog.h"
#include "recovery/ScanStateResets.h"
#include "recovery/ScanTexts.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"

#include <QMessageBox>
#include <QMovie>

void QScanIPhoneRecovery::OnStopProcess()
{
    if (saveProgressDialog->isVisible()) {
        // The save loop runs on this thread and ends itself at its next test
        // of the flag; it reports a stopped save, not a finished one.
        gStopRequested = true;
        return;
    }
    gStopConfirmPending = true;
    gStopConfirmBox =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("Kestrune"),
                        QStringLiteral("Process cannot be resumed from the current stage."),
                        QMessageBox::Yes | QMessageBox::No);
    gStopConfirmBox->setAttribute(Qt::WA_DeleteOnClose);
    gStopConfirmBox->setInformativeText(QStringLiteral("Do you want to abort current process?"));
    gStopConfirmBox->setDefaultButton(QMessageBox::No);
    const int answer = gStopConfirmBox->exec();
    gStopConfirmBox = nullptr;
    if (answer != QMessageBox::Yes)
        return;
    // The job may have ended while the question was open.
    if (!gDeviceBackupRunning && !gJobRunning) {
        gStopConfirmPending = false;
        return;
    }
    resultPage->StopButton->setEnabled(false);
    progressPanel->ProgressPercentLabel->setText(QStringLiteral("Stopping Process..."));
    if (CurrentScanSource() == ScanSource::Device && gDeviceBackupRunning) {
        EndToolProcess(QStringLiteral("AppleMobileBackup"));
        gDeviceBackupRunning = false;
    }
    gStopRequested = true;
    gJobRunning = false;
    gStopConfirmPending = false;
}

void QScanIPhoneRecovery::EndToolProcess(const QString& toolName)
{
    // Each tool thread knows the one process it runs and ends it itself; no
    // other process is touched.
    if (toolName == QLatin1String("AppleMobileBackup")) {
        if (backupThread.isRunning())
            backupThread.StopJob();
    } else if (toolName == QLatin1String("backup_tool")) {
        if (decryptThread.isRunning())
            decryptThread.StopJob();
        if (iCloudThread.isRunning())
            iCloudThread.StopJob();
    }
}

void QScanIPhoneRecovery::ReturnToSourcePage()
{
    // Whatever job led here has ended or never started.
    if (gStopConfirmBox && gStopConfirmBox->isVisible())
        gStopConfirmBox->close();
    gStopConfirmPending = false;
    gDeviceBackupRunning = false;
    gJobRunning = false;
    gStopRequested = false;
    scanMovie->stop();
    sourceMovie->stop();
    resultPage->StopButton->setEnabled(true);
    if (gMainWindow)
        gMainWindow->SetMenuActionsEnabled(true);

    ResetScanResults();
    StopMediaViews();
    ClearMediaViewBookkeeping();
    resultPage->hide();
    progressPanel->hide();
    const ScanSource source = CurrentScanSource();
    if (source == ScanSource::Device && gDeviceList.size() < 2) {
        LeaveForHomeWindow();
    } else if (source == ScanSource::CloudBackup) {
        cloudPage->show();
    } else if (source == ScanSource::Device) {
        ShowDeviceList();
        deviceListPage->show();
    } else {
        ShowBackupList();
        show();
    }
}
