// The device source of the recovery window: one card per connected device on
// the device list page, the reaction to devices arriving and leaving, a click
// on a card with its pairing check, and the start of the scan thread once a
// backup folder is ready.
#include "recovery/QScanIPhoneRecovery.h"

#include "app/MainWindow.h"
#include "app/state/HomeState.h"
#include "recovery/DeviceSourceChecks.h"
#include "recovery/QIPhoneDescWdgt.h"
#include "recovery/QIPhoneDetailWdgt.h"
#include "recovery/QTrustDialog.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QMessageBox>

namespace {

const char* const kIPhonePictureSheet =
    "QLabel{border-image: url(:/images/iPhone_Gray.png);width: 227px; height:321px}"
    "QLabel:hover { border-image: url(:/images/iPhone_Blue.png);width: 227px; height:321px}";
const char* const kIPadPictureSheet =
    "QLabel{border-image: url(:/images/iPad_Gray.png);width: 227px; height:321px}"
    "QLabel:hover { border-image: url(:/images/iPad_Blue.png);width: 227px; height:321px}";

// The name a card shows when the device gave none: a click on it starts nothing.
const char* const kPlaceholderDeviceName = "Device Name";

void SetElidedText(QLabel* label, const QString& text)
{
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, label->width()));
}

void FillDeviceCard(QIPhoneDescWdgt* card, const iOSStruct& device)
{
    SetElidedText(card->labelDeviceName, device.name);
    SetElidedText(card->labelDeviceType, device.modelName);
    SetElidedText(card->labelSerialNo, device.serial);
    const bool iPad = device.modelName.contains(QLatin1String("iPad")) ||
                      device.name.contains(QLatin1String("iPad"));
    card->labelDevice->setStyleSheet(QLatin1String(iPad ? kIPadPictureSheet : kIPhonePictureSheet));
    card->labelDeviceUdid->setText(device.uniqueId);
}

} // namespace

void QScanIPhoneRecovery::ShowDeviceList()
{
    QListWidget* list = deviceListPage->listWidget_iDevice;
    list->clear();
    list->setUpdatesEnabled(true);
    // Devices may come and go while the cards are painted: the list's size is
    // read afresh after every card.
    for (int index = 0; index < gDeviceList.size(); ++index) {
        auto* item = new QListWidgetItem(list);
        item->setData(Qt::SizeHintRole, gDeviceList.size() < 3 ? QSize(340, 463) : QSize(275, 463));
        auto* card = new QIPhoneDescWdgt(list);
        FillDeviceCard(card, gDeviceList.at(index));
        list->setItemWidget(item, card);
        QCoreApplication::processEvents();
    }
}

void QScanIPhoneRecovery::RefreshiDeviceList()
{
    if (!gRecoverFromDevice)
        return;
    if (gScanStarted) {
        if (!gDeviceList.isEmpty())
            ShowDeviceList();
        return;
    }
    if (!deviceListPage->isVisible())
        return;
    if (gDeviceList.size() < 2) {
        ResetScanResults();
        deviceListPage->hide();
        LeaveForHomeWindow();
        return;
    }
    ShowDeviceList();
    deviceListPage->show();
}

void QScanIPhoneRecovery::iOSDisconnected(QString udid)
{
    if (gDisconnectHandled || !gRecoverFromDevice || udid != gSelectedDeviceUdid)
        return;
    gDisconnectHandled = true;
    QMessageBox::information(this, QStringLiteral("Kestrune"),
                             gSaveFolderName + QStringLiteral(" has been disconnected."),
                             QMessageBox::Ok);
}

void QScanIPhoneRecovery::StartRecovery(QListWidgetItem* item)
{
    gStopRequested = false;
    auto* card =
        item ? qobject_cast<QIPhoneDescWdgt*>(deviceListPage->listWidget_iDevice->itemWidget(item))
             : nullptr;
    if (!card)
        return;
    gSelectedDeviceUdid = card->labelDeviceUdid->text();
    gScanSourceName = card->labelDeviceName->text();
    // The name becomes the save's folder: it must stay one folder.
    gSaveFolderName = SafeFolderName(gScanSourceName);
    if (gScanSourceName == QLatin1String(kPlaceholderDeviceName))
        return;
    if (DeviceHasTrustedComputer(gSelectedDeviceUdid)) {
        trustPage->hide();
        deviceListPage->hide();
        gDeviceBackupRunning = true;
        OnStartScan();
    } else {
        deviceListPage->hide();
        trustPage->show();
    }
}

void QScanIPhoneRecovery::OnStartScanIosDevice()
{
    gJobRunning = true;
    scanThread.StartScanThread(gRecoveryPageMode == kRecoveryPageDeviceOrBackup ? 1 : 2);
}
