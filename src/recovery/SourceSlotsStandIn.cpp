// Slots and members of the source pages, the scan start and the cloud pages,
// in the window's slot table and wiring already; their bodies come with the
// device source, local backup, scan start and cloud code.
#include "recovery/QScanIPhoneRecovery.h"

#include "recovery/state/RecoveryState.h"

// Device source: the device cards, device changes, a card click.
void QScanIPhoneRecovery::ShowDeviceList() {}
void QScanIPhoneRecovery::RefreshiDeviceList() {}
void QScanIPhoneRecovery::iOSDisconnected(QString udid)
{
    Q_UNUSED(udid);
}
void QScanIPhoneRecovery::StartRecovery(QListWidgetItem* item)
{
    Q_UNUSED(item);
}

// Starts the scan of the backup folder that is ready.
void QScanIPhoneRecovery::OnStartScanIosDevice()
{
    gJobRunning = true;
    scanThread.StartScanThread(gRecoveryPageMode == kRecoveryPageDeviceOrBackup ? 1 : 2);
}

// Local backup source: the backup list, a row click, Add Backup, the password prompt.
void QScanIPhoneRecovery::ShowBackupList() {}
void QScanIPhoneRecovery::OnBackUpSelected(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(item);
    Q_UNUSED(column);
}
void QScanIPhoneRecovery::OnAddSelectedBackUp() {}
void QScanIPhoneRecovery::OnTextChangedLineEdit(QString text)
{
    Q_UNUSED(text);
}
void QScanIPhoneRecovery::OnOkEncPassDlg() {}

// Scan start, progress and stop.
void QScanIPhoneRecovery::OnStartScan() {}
void QScanIPhoneRecovery::OnSetProgressValue(int increment)
{
    Q_UNUSED(increment);
}
void QScanIPhoneRecovery::OnStopProcess() {}
void QScanIPhoneRecovery::StartAnalysingDevice(QString folderOrUdid)
{
    Q_UNUSED(folderOrUdid);
}
void QScanIPhoneRecovery::OpenHelp() {}

// Cloud sign-in and backup list.
void QScanIPhoneRecovery::LoadDownloadedICloudBackups() {}
void QScanIPhoneRecovery::LoadIcloudBackUpListInTreeWidget() {}
void QScanIPhoneRecovery::OnReturnPressed() {}
void QScanIPhoneRecovery::OnTextChangedLineEditPassword() {}
void QScanIPhoneRecovery::OnTextChangedLineEditAppleId() {}
void QScanIPhoneRecovery::OnTextChangedLineEditPassword(QString text)
{
    Q_UNUSED(text);
}
void QScanIPhoneRecovery::OnTextChangedLineEditAppleId(QString text)
{
    Q_UNUSED(text);
}
void QScanIPhoneRecovery::StartSignInToIcloud() {}
void QScanIPhoneRecovery::iCloudTreeItemSelected(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(item);
    Q_UNUSED(column);
}
void QScanIPhoneRecovery::OnItemSelectionChangedTreeWidgetiCloud() {}
void QScanIPhoneRecovery::slotLabelIdClicked() {}
void QScanIPhoneRecovery::slotLabelPassClicked() {}

// Cloud download, scan and deletion.
void QScanIPhoneRecovery::StartScanIcloudBackUp() {}
void QScanIPhoneRecovery::OnStartDownloadingiCloud() {}
void QScanIPhoneRecovery::OnSignOutICloud() {}
void QScanIPhoneRecovery::DeleteSelectedItem() {}
void QScanIPhoneRecovery::OnCanceliCloud() {}
void QScanIPhoneRecovery::OnStartScanningIcloudBackUp() {}
void QScanIPhoneRecovery::QuitIcloudProcess() {}
void QScanIPhoneRecovery::OpenAppleIdLink(QString link)
{
    Q_UNUSED(link);
}
