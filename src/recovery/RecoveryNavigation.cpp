// The recovery window's start modes and the way home: which page opens first
// for each source, the start of the only trusted device's backup, the reset of
// an abandoned recovery, and leaving the recovery for the home window.
#include "recovery/QScanIPhoneRecovery.h"

#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "platform/Quandrel.h"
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
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "scan/FolderRemoval.h"

#include <QCoreApplication>
#include <QDir>
#include <QMovie>
#include <QScrollArea>

#include <algorithm>

namespace {

// Whether the device has trusted this computer: the device back end knows its
// pairing record.
bool DeviceHasTrustedComputer(const QString& udid)
{
    DeviceBackend* backend = Quandrel::singleton()->backend();
    return backend && backend->HasPairRecord(udid);
}

void ClearRecordListFilters()
{
    std::fill(std::begin(gShowDeletedOnly), std::end(gShowDeletedOnly), false);
    std::fill(std::begin(gShowExistingOnly), std::end(gShowExistingOnly), false);
}

} // namespace

void QScanIPhoneRecovery::InitializeScanMode()
{
    gFillingMediaList = false;
    gBackupEncrypted = false;
    gCloudDownloadRunning = false;
    gMediaViewMode = 0;
    gListViewFilled = gTimelineViewFilled = gAlbumViewFilled = gAppsViewFilled = false;
    std::fill(std::begin(gMediaListFilled), std::end(gMediaListFilled), false);
    ClearRecordListFilters();
    gDeviceBackupRunning = false;
    gStopRequested = false;
    EmptyMediaMaps();
    gTimelineLists.clear();
    gAlbumLists.clear();
    gAppsLists.clear();
    gTimelineItemCount = gAlbumItemCount = gAppsItemCount = 0;
    gBackupFolder = QString();

    StartScanButton->hide();
    NextButton->setEnabled(false);

    gCategoriesWithItems = gCategoriesWithoutItems = 0;
    gProgressValue = 0;

    sourceMovie = new QMovie(gRecoveryPageMode == kRecoveryPageCloud
                                 ? QStringLiteral(":/images/Animation-iCloud.gif")
                                 : QStringLiteral(":/images/Animation-iPhone.gif"));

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
    gDeviceBackupRunning = true;
    QCoreApplication::processEvents();
    scanMovie->start();
    sourceMovie->start();
    progressPanel->ProgressDialog->setMovie(sourceMovie);
    gScanSourceName = device.name;
    gSaveFolderName = device.name;
    ScanProcessStarted();
    ShowResultPageForScan(*resultPage, *progressPanel);
    QCoreApplication::processEvents();
    gSelectedDeviceUdid = device.uniqueId;
    const QString previousBackup = gDeviceBackupRoot + gSelectedDeviceUdid;
    if (QDir(previousBackup).exists())
        RemoveFolderRecursively(previousBackup);
    progressPanel->ProgressPercentLabel->setText(QStringLiteral("Analysing your iPhone..."));
    if (gMainWindow)
        gMainWindow->SetMenuActionsEnabled(false);
    backupThread.StartBackupThread(gSelectedDeviceUdid);
    QCoreApplication::processEvents();
}

void QScanIPhoneRecovery::ResetScanResults()
{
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
    // Back on the result page (its question and the way back to the source
    // page) is added by the scan start and stop code.
    if (resultPage->isVisible() && !trustPage->isVisible())
        return;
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
    deleteLater();
}
