// The recovery window's start modes and the way home: which page opens first
// for each source, the start of the only trusted device's backup, the reset of
// an abandoned recovery, and leaving the recovery for the home window.
#include "recovery/QScanIPhoneRecovery.h"

#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "recovery/DeviceSourceChecks.h"
#include "recovery/QCloudWidget.h"
#include "recovery/QEncPassDialog.h"
#include "recovery/QIPhoneDetailWdgt.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QIPhoneProgressWdgt.h"
#include "recovery/QProgressWait.h"
#include "recovery/QSaveDialog.h"
#include "recovery/QSaveProgressDialog.h"
#include "recovery/QTrustDialog.h"
#include "recovery/ScanStart.h"
#include "recovery/ScanStateResets.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/RecordPreview.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMovie>
#include <QScrollArea>
#include <QTextEdit>

// Picks the recovery's first page and leads back to the home window. InitializeScanMode clears the
// scan state shared through globals, then takes one road: the cloud page, the local backups, the
// device list for two or more devices, the trust page for a single untrusted one, or
// StartDeviceBackup for a single trusted one. With no device it opens no page. The source movie is
// made before that choice, because StartDeviceBackup starts it. On the way back, GoToHomePage
// hands visible results to ReturnToSourcePage once the user agrees; otherwise it runs
// ResetScanResults and LeaveForHomeWindow, which also deletes the window.
void QScanIPhoneRecovery::InitializeScanMode()
{
    gFillingMediaList = false;
    gBackupEncrypted = false;
    gCloudDownloadRunning = false;
    ResetMediaViewState();
    ClearRecordListFilters();
    gDeviceBackupRunning = false;
    gStopRequested = false;
    gBackupFolder = QString();

    StartScanButton->hide();
    NextButton->setEnabled(false);

    gCategoriesWithItems = gCategoriesWithoutItems = 0;
    gProgressValue = 0;

    sourceMovie = new QMovie(gRecoveryPageMode == kRecoveryPageCloud
                                 ? QStringLiteral(":/images/Animation-iCloud.gif")
                                 : QStringLiteral(":/images/Animation-iPhone.gif"));

    // Cloud mode is decided first, so neither gRecoverFromDevice nor the device list matters in
    // it.
    if (gRecoveryPageMode == kRecoveryPageCloud) {
        if (gCloudSignedIn)
            LoadIcloudBackUpListInTreeWidget();
        else
            LoadDownloadedICloudBackups();
        cloudPage->show();
        return;
    }
    if (!gRecoverFromDevice) {
        // The home window shows this window, the local backup page.
        ShowBackupList();
        return;
    }
    if (gDeviceList.size() >= 2) {
        ShowDeviceList();
        deviceListPage->show();
        return;
    }
    if (gDeviceList.isEmpty())
        return;
    // Held as a copy, so the name and id stay the same even if the list changes while
    // StartDeviceBackup runs pending events.
    const iOSStruct device = gDeviceList.first();
    if (!DeviceHasTrustedComputer(device.uniqueId)) {
        gScanSourceName = device.name;
        trustPage->show();
        return;
    }
    StartDeviceBackup(device);
}

void QScanIPhoneRecovery::StartDeviceBackup(const iOSStruct& device)
{
    // Set before the first processEvents, so that a click or close request handled there already
    // counts as made during a backup.
    gDeviceBackupRunning = true;
    QCoreApplication::processEvents();
    scanMovie->start();
    sourceMovie->start();
    progressPanel->ProgressDialog->setMovie(sourceMovie);
    gScanSourceName = device.name;
    // The name becomes the save's folder: it must stay one folder.
    gSaveFolderName = SafeFolderName(device.name);
    ScanProcessStarted();
    ShowResultPageForScan(*resultPage, *progressPanel);
    QCoreApplication::processEvents();
    // Must be in place before the next call, which builds the backup folder's path from it and
    // passes it to the backup thread.
    gSelectedDeviceUdid = device.uniqueId;
    StartBackupOfSelectedDevice();
}

void QScanIPhoneRecovery::ResetScanResults()
{
    // A transcript still being written ends when its pane is emptied.
    ClearPreviewPane(textEditPreview);
    gScanStarted = false;
    gCloudDownloadRunning = false;
    progressPanel->ProgressPercentLabel->setText(QStringLiteral(" "));
    EmptyMediaMaps();
    gTimelineItemCount = gAlbumItemCount = gAppsItemCount = 0;
    gCategoriesWithItems = gCategoriesWithoutItems = 0;
    ClearRecordListFilters();
}

void QScanIPhoneRecovery::GoToHomePage()
{
    // Only a visible result page has something to lose; with the trust page showing, the window is
    // left without a question.
    if (resultPage->isVisible() && !trustPage->isVisible()) {
        QMessageBox question(QMessageBox::Warning, QStringLiteral("Kestrune"),
                             QStringLiteral("Closing this window will clear scan results"),
                             QMessageBox::Yes | QMessageBox::No, this);
        question.setInformativeText(QStringLiteral(
            "You will have to rescan to save data if you go back from this window. Do you "
            "want to proceed?"));
        // Enter alone keeps the results; they are given up only on an explicit Yes.
        question.setDefaultButton(QMessageBox::No);
        if (question.exec() == QMessageBox::Yes)
            ReturnToSourcePage();
        return;
    }
    ResetScanResults();
    LeaveForHomeWindow();
}

void QScanIPhoneRecovery::LeaveForHomeWindow()
{
    for (QWidget* page : std::initializer_list<QWidget*>{
             this, deviceListPage, resultPage, cloudPage, trustPage, progressWait, encPassDialog,
             saveDialog, saveProgressDialog, scrollAreaTimeLine, scrollAreaAlbum, scrollAreaApps})
        page->hide();
    if (gMainWindow)
        gMainWindow->ShowHomePage();
    EndRunningJobs();
    // Deletion waits for the event loop, so the slot that led here can still return through a
    // living object.
    deleteLater();
}
