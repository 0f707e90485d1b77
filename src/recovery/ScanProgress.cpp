// The start of a scan and what follows it: the start button of the device and
// local-backup sources, the end of a device backup or a decryption, the
// progress line and the help page of each source.
#include "recovery/QScanIPhoneRecovery.h"

#include "app/HelpLinks.h"
#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "recovery/DeviceSourceChecks.h"
#include "recovery/QEncPassDialog.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QIPhoneProgressWdgt.h"
#include "recovery/QProgressWait.h"
#include "recovery/ScanStart.h"
#include "recovery/ScanStateResets.h"
#include "recovery/ScanTexts.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "scan/FolderRemoval.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QMovie>
#include <QScrollArea>
#include <QTextEdit>
#include <QTextStream>
#include <QTreeWidget>

void QScanIPhoneRecovery::OnStartScan()
{
    gScanStarted = true;
    resultPage->frame->show();
    resultPage->frame2->hide();
    resultPage->NextButton->setEnabled(false);

    const ScanSource source = CurrentScanSource();
    if (source == ScanSource::Device && !DeviceHasTrustedComputer(gSelectedDeviceUdid))
        return;

    ResetMediaViewsForScan();
    ClearRecordListFilters();
    gDeviceBackupRunning = false;
    gStopRequested = false;
    EmptyRecordPanesForScan(*textEditPreview,
                            {treeWidgetContacts, treeWidgetCalendar, treeWidgetNotes,
                             treeWidgetReminders, treeWidgetSafariBookmarks, treeWidgetVoiceMemos,
                             treeWidgetCallHistory, treeWidgetMessages, treeWidgetWhatsApp});
    resultPage->ListView_Button->setChecked(true);
    resultPage->TimeView_Button->setChecked(false);
    resultPage->AlbumView_Button->setChecked(false);
    gProgressValue = 0;
    resultPage->SelectedItemsLabel->clear();
    resultPage->DeletedItemsLabel->hide();

    if (gBackupEncrypted) {
        // The scan starts once the backup has been decrypted (FinishDecryption).
        OpenBackupPasswordDialog();
        return;
    }

    ShowResultPageScanning();

    if (source == ScanSource::LocalBackup) {
        gJobRunning = true;
        ScanProcessStarted();
        if (gRecoveryPageMode == kRecoveryPageDeviceOrBackup)
            scanThread.StartScanThread(1);
        return;
    }
    if (source != ScanSource::Device)
        return;

    // The flag is in place before the first pause, so that a Stop or a
    // progress signal handled there sees the backup phase.
    gDeviceBackupRunning = true;
    QCoreApplication::processEvents();
    ScanProcessStarted();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    StartBackupOfSelectedDevice();
}

void QScanIPhoneRecovery::StartBackupOfSelectedDevice()
{
    for (QWidget* button :
         std::initializer_list<QWidget*>{resultPage->BackButton, resultPage->HelpButton,
                                         resultPage->AboutButton, resultPage->NextButton})
        button->setEnabled(false);
    resultPage->StopButton->show();
    for (QWidget* widget : std::initializer_list<QWidget*>{
             resultPage->SaveButton, resultPage->frame_Buttons, resultPage->radioShowAll,
             resultPage->radioShowDeleted, resultPage->radioShowExisting})
        widget->hide();
    resultPage->frame->setGeometry(271, 42, 779, 551);
    QCoreApplication::processEvents();
    // A backup left from an earlier run must not pass for this one; whether
    // the new one is encrypted is known once it is written.
    gBackupEncrypted = false;
    const QString backupFolder = gDeviceBackupRoot + gSelectedDeviceUdid;
    if (QDir(backupFolder).exists())
        RemoveFolderRecursively(backupFolder);
    progressPanel->ProgressPercentLabel->setText(QStringLiteral("Analysing your iPhone..."));
    if (gMainWindow)
        gMainWindow->SetMenuActionsEnabled(false);
    backupThread.StartBackupThread(gSelectedDeviceUdid);
    QCoreApplication::processEvents();
}

void QScanIPhoneRecovery::ShowResultPageScanning()
{
    resultPage->StopButton->setEnabled(true);
    resultPage->SaveButton->setEnabled(true);
    resultPage->BackButton->setEnabled(false);
    scanMovie->start();
    sourceMovie->start();
    progressPanel->ProgressDialog->setMovie(sourceMovie);
    progressPanel->show();
    // The result page opens where the page the scan started from stands,
    // not wherever the window manager puts a new window.
    if (!resultPage->isVisible()) {
        const QWidget* from = QApplication::activeWindow();
        if (from && from != resultPage)
            resultPage->move(from->pos());
    }
    resultPage->show();
    resultPage->SaveButton->hide();
    resultPage->StopButton->show();
    for (QWidget* widget : std::initializer_list<QWidget*>{
             resultPage->frame_Buttons, resultPage->radioShowAll, resultPage->radioShowDeleted,
             resultPage->radioShowExisting, resultPage->InfoLabel})
        widget->hide();
    resultPage->frame->setGeometry(271, 42, 779, 551);
    hide();
}

void QScanIPhoneRecovery::StartAnalysingDevice(QString folderOrUdid)
{
    if (gBackupEncrypted) {
        FinishDecryption();
        return;
    }
    EndToolProcess(QStringLiteral("AppleMobileBackup"));
    gBackupFolder = gDeviceBackupRoot + folderOrUdid;
    gDeviceBackupRunning = false;
    const ToolOutcome outcome = backupThread.LastOutcome();
    if (outcome.stopped && !gStopRequested) {
        // Ended by closing the window or leaving the recovery, not by Stop:
        // there is nothing left to show.
        gJobRunning = false;
        return;
    }
    // A backup that was stopped, failed or left nothing readable is not
    // scanned as if it were whole.
    const QString problem = DeviceBackupProblem(outcome, gBackupFolder);
    if (!problem.isEmpty()) {
        QMessageBox::warning(resultPage, QStringLiteral("Kestrune"),
                             problem + QStringLiteral("\nNothing has been scanned."),
                             QMessageBox::Ok);
        ReturnToSourcePage();
        return;
    }
    // A device set to encrypt its backups wrote an encrypted one: it takes
    // the road of an encrypted local backup (password, decryption, then the
    // scan of the decrypted files), which ends here again.
    if (DeviceBackupIsEncrypted(gBackupFolder)) {
        gBackupEncrypted = true;
        OpenBackupPasswordDialog();
        return;
    }
    emit StartScanningDevice();
}

void QScanIPhoneRecovery::OnSetProgressValue(int increment)
{
    // No pending events are run here: the scan runs on its own thread, so the
    // window stays responsive, and a nested run would handle later steps and
    // the scan's completion inside this one, leaving an older figure shown.
    // After a confirmed Stop the line keeps "Stopping Process..." and the
    // steps the scan still sends on its way out are not counted.
    if (gStopRequested && !gCompletingScan)
        return;
    gProgressValue += increment;
    progressPanel->ProgressPercentLabel->setText(ScanProgressText(
        gDeviceBackupRunning, gCompletingScan, CurrentScanSource(), gProgressValue));
}

void QScanIPhoneRecovery::OpenHelp()
{
    OpenInDefaultBrowser(ResourceFileUrl(ScanHelpPage(CurrentScanSource())));
}
