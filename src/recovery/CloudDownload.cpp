// The cloud page's download, scan and deletion: downloading a listed backup
// through the helper's "Download" run, scanning a downloaded backup, deleting
// downloaded backups from the disk, signing out, leaving the page, and the
// page's Apple ID link.
#include "recovery/QScanIPhoneRecovery.h"

#include "app/HelpLinks.h"
#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "dbreader/ResultLists.h"
#include "platform/PrivateFolder.h"
#include "recovery/CloudBackupList.h"
#include "recovery/CloudPageStates.h"
#include "recovery/CloudSignIn.h"
#include "recovery/QCloudWidget.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QIPhoneProgressWdgt.h"
#include "recovery/QProgressWait.h"
#include "recovery/ScanStart.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "scan/FolderRemoval.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QMovie>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>

namespace {
const QString kCloudMessageTitle = QStringLiteral("Kestrune");
// The second quit request after the first one, for an event loop that missed it.
constexpr int kSecondQuitDelayMs = 10;

bool UserAgrees(QWidget* parent, const QString& question)
{
    return QMessageBox::warning(parent, kCloudMessageTitle, question,
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

void ShowBusy(QProgressWait* busy, QMovie* movie, bool modal)
{
    movie->start();
    busy->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    busy->setModal(modal);
    busy->label_Movie->setMovie(movie);
    busy->show();
}

void HideBusy(QProgressWait* busy, QMovie* movie)
{
    movie->stop();
    busy->hide();
}

// The page's controls that stay off while a download runs.
void SetDownloadControlsEnabled(QCloudWidget& page, bool enabled)
{
    page.BackButton->setEnabled(enabled);
    page.treeWidget->setEnabled(enabled);
    page.SignOutButton->setEnabled(enabled);
}

void SetMenuActionsEnabled(bool enabled)
{
    if (gMainWindow)
        gMainWindow->SetMenuActionsEnabled(enabled);
}

// A downloaded folder leaves the lists: its entries and its details file.
void ForgetDownloadedFolder(const QString& folder)
{
    gICloudBackups.removeIf([&folder](const StructiCloudBackup& backup) {
        return backup.State == QLatin1String(kCloudBackupDownloaded) && backup.Location == folder;
    });
    gDownloadedDetailFiles.removeIf(
        [&folder](const QString& path) { return QFileInfo(path).absolutePath() == folder; });
}
} // namespace

void QScanIPhoneRecovery::OnStartDownloadingiCloud()
{
    QTreeWidgetItem* row = FirstSelectedRow(*cloudPage);
    if (!gCloudSignedIn || RowKindOf(row) != CloudRowKind::Listed)
        return;
    gScanStarted = true;
    gCloudDownloadRunning = true;
    gSelectedCloudBackupId = row->text(kCloudBackupIdColumn);

    ShowBusy(progressWait, scanMovie, false);
    QFile::remove(CloudAnswerFilePath());

    cloudPage->Delete_Button->setEnabled(false);
    cloudPage->ScanDownloadedButton->setEnabled(false);
    cloudPage->ScanDownloadedButton->hide();
    cloudPage->DownloadScanButton->show();
    cloudPage->DownloadScanButton->setEnabled(false);
    SetDownloadControlsEnabled(*cloudPage, false);
    SetMenuActionsEnabled(false);
    // The download folder is owner-only like every work folder, so nothing
    // downloaded into it can be read by another user, also where the folders
    // above it had to be made first.
    if (!gCloudDownloadFolder.isEmpty())
        EnsurePrivateFolder(QDir::cleanPath(gCloudDownloadFolder));

    if (!iCloudThread.StartICloudThread(gAppleId, gApplePassword, QStringLiteral("Download"),
                                        gSelectedCloudBackupId)) {
        // The previous cloud job still runs; nothing was started.
        gCloudDownloadRunning = false;
        HideBusy(progressWait, scanMovie);
        SetDownloadControlsEnabled(*cloudPage, true);
        SetRowButtons(*cloudPage, CloudRowKind::Listed);
        SetMenuActionsEnabled(true);
    }
}

void QScanIPhoneRecovery::OnStartScanningIcloudBackUp()
{
    // A cancelled download ends here too: it starts no scan.
    if (!gCloudDownloadRunning)
        return;
    gCloudDownloadRunning = false;
    resultPage->frame->show();
    resultPage->frame2->hide();
    cloudPage->Delete_Button->setEnabled(false);
    cloudPage->ScanDownloadedButton->setEnabled(false);
    cloudPage->ScanDownloadedButton->show();
    cloudPage->DownloadScanButton->hide();
    cloudPage->DownloadScanButton->setEnabled(false);
    SetDownloadControlsEnabled(*cloudPage, true);
    gProgressValue = 0;

    QTreeWidgetItem* row = FirstSelectedRow(*cloudPage);
    FindDownloadedBackups(gCloudDownloadFolder);
    const QString folder = row ? DownloadedBackupFolder(BackupOfRow(row)) : QString();
    iCloudThread.StopJob();
    HideBusy(progressWait, scanMovie);

    if (folder.isEmpty()) {
        // The helper wrote no details for this backup: nothing to scan.
        SetRowButtons(*cloudPage, RowKindOf(row));
        SetMenuActionsEnabled(true);
        QMessageBox::information(this, kCloudMessageTitle,
                                 QStringLiteral("The backup could not be downloaded from iCloud."),
                                 QMessageBox::Ok);
        return;
    }
    row->setText(kCloudLocationColumn, folder);
    row->setText(kCloudStateColumn, QLatin1String(kCloudBackupDownloaded));
    row->setIcon(kCloudDeviceColumn, QIcon(QStringLiteral(":/images/iphone.png")));

    if (gRecoveryPageMode == kRecoveryPageCloud)
        emit StartScanningBackUpOnICloud();
    SetMenuActionsEnabled(true);
}

void QScanIPhoneRecovery::StartScanIcloudBackUp()
{
    QTreeWidgetItem* row = FirstSelectedRow(*cloudPage);
    if (row) {
        gCloudBackupFolder = row->text(kCloudLocationColumn);
        gScanSourceName = row->text(kCloudDeviceColumn);
        gSaveFolderName = gScanSourceName;
    }
    // A scan of an empty path would read the current folder.
    if (RowKindOf(row) != CloudRowKind::Downloaded || gCloudBackupFolder.isEmpty() ||
        !QFileInfo(gCloudBackupFolder).isDir()) {
        QMessageBox::information(this, kCloudMessageTitle,
                                 QStringLiteral("The downloaded backup could not be found."),
                                 QMessageBox::Ok);
        return;
    }

    gProgressValue = 0;
    // Every media list, flag, counter and group list of the last scan goes,
    // the Notes Attachment list included.
    ResetMediaViewsForScan();
    gDeviceBackupRunning = false;
    gStopRequested = false;
    gNotesCollected = false;
    EmptyRecordPanesForScan(*textEditPreview,
                            {treeWidgetContacts, treeWidgetCalendar, treeWidgetNotes,
                             treeWidgetReminders, treeWidgetSafariBookmarks, treeWidgetVoiceMemos,
                             treeWidgetCallHistory, treeWidgetMessages, treeWidgetWhatsApp});
    resultPage->InfoLabel->setText(QString());
    resultPage->SelectedItemsLabel->setText(QString());
    resultPage->DeletedItemsLabel->hide();
    resultPage->ListView_Button->setChecked(true);
    resultPage->AlbumView_Button->setChecked(false);
    resultPage->TimeView_Button->setChecked(false);
    resultPage->StopButton->setEnabled(true);

    scanMovie->start();
    sourceMovie->start();
    progressPanel->ProgressDialog->setMovie(sourceMovie);
    ScanProcessStarted();
    cloudPage->hide();
    ShowResultPageForScan(*resultPage, *progressPanel);
    QCoreApplication::processEvents();
    emit StartScanningDevice();
}

void QScanIPhoneRecovery::DeleteSelectedItem()
{
    if (UserAgrees(this, QStringLiteral("Are you sure you want to delete selected iCloud "
                                        "backup?"))) {
        ShowBusy(progressWait, scanMovie, true);
        QList<QTreeWidgetItem*> chosen;
        for (QTreeWidgetItem* row : cloudPage->treeWidget->selectedItems()) {
            if (RowKindOf(row) == CloudRowKind::Downloaded)
                chosen.append(row);
        }
        bool signedInAccountsBackupDeleted = false;
        bool refused = false;
        for (QTreeWidgetItem* row : chosen) {
            const QString folder = row->text(kCloudLocationColumn);
            // An empty path would name the current folder; only a folder of a
            // download found below the download folder may go.
            if (!IsDeletableDownloadFolder(folder)) {
                refused = true;
                continue;
            }
            RemoveFolderRecursively(folder);
            QDir().rmdir(folder);
            ForgetDownloadedFolder(folder);
            if (gCloudSignedIn && row->text(kCloudAppleIdColumn) == gAppleId)
                signedInAccountsBackupDeleted = true;
            delete row;
        }
        if (signedInAccountsBackupDeleted) {
            // The account's backup comes back as a backup in the cloud.
            LoadDownloadedICloudBackups();
            LoadIcloudBackUpListInTreeWidget();
        }
        SetRowButtons(*cloudPage, RowKindOf(FirstSelectedRow(*cloudPage)));
        HideBusy(progressWait, scanMovie);
        if (refused)
            QMessageBox::information(this, kCloudMessageTitle,
                                     QStringLiteral("The selected backup could not be deleted."),
                                     QMessageBox::Ok);
    }
    cloudPage->setFocus();
    cloudPage->activateWindow();
    cloudPage->treeWidget->setFocus();
}

void QScanIPhoneRecovery::OnSignOutICloud()
{
    ForgetCloudAccount();
    cloudPage->lineEdit_AppleId->clear();
    cloudPage->lineEdit_Password->clear();
    SetSignInControls(*cloudPage, false);
    LoadDownloadedICloudBackups();
}

void QScanIPhoneRecovery::OnCanceliCloud()
{
    if (!UserAgrees(this, QStringLiteral("Are you sure you want to close?")))
        return;
    gCloudDownloadRunning = false;
    iCloudThread.StopJob();
    HideBusy(progressWait, scanMovie);
    cloudPage->hide();
    SetMenuActionsEnabled(true);
    LeaveForHomeWindow();
}

void QScanIPhoneRecovery::OpenAppleIdLink(QString link)
{
    const QUrl address(link);
    if (address.scheme() == QLatin1String("https") || address.scheme() == QLatin1String("http"))
        OpenUrlWithLaunchServices(link);
}

void QScanIPhoneRecovery::QuitIcloudProcess()
{
    gCloudDownloadRunning = false;
    HideBusy(progressWait, scanMovie);
    ForgetCloudAccount();
    QCoreApplication::quit();
    QTimer::singleShot(kSecondQuitDelayMs, qApp, &QCoreApplication::quit);
}
