// Device source and scan start, progress and stop; stand-ins until that code lands.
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

// Scan start, progress and stop.
void QScanIPhoneRecovery::OnStartScan()
{
    // An encrypted backup is decrypted first (its end reaches StartAnalysingDevice).
    if (gBackupEncrypted) {
        OpenBackupPasswordDialog();
        return;
    }
}
void QScanIPhoneRecovery::OnSetProgressValue(int increment)
{
    Q_UNUSED(increment);
}
void QScanIPhoneRecovery::OnStopProcess() {}
void QScanIPhoneRecovery::StartAnalysingDevice(QString folderOrUdid)
{
    Q_UNUSED(folderOrUdid);
    // With an encrypted backup selected, the decryption has ended.
    if (gBackupEncrypted) {
        FinishDecryption();
        return;
    }
}
void QScanIPhoneRecovery::OpenHelp() {}
