// The device list and the device notifications.
#include "app/DeviceNotifications.h"

#include "app/MainWindow.h"
#include "app/ModelNames.h"
#include "platform/AMDevice.h"
#include "recovery/state/RecoveryState.h"

#include <QDebug>

iOSStruct DeviceRecordFrom(AMDevice& device)
{
    iOSStruct record;
    record.name = device.deviceName();
    // Not stored in the record; it only serves to find modelName below.
    const QString productType = device.productType().value_or(QString());
    record.serial = device.serialNumber().value_or(QString());
    record.uniqueId = device.udid();
    record.hardwareModel = device.modelNumber().value_or(QString());
    record.osVersion = device.productVersion().value_or(QString());
    record.imei = device.IMEI().value_or(QString());
    record.modelName = ModelNameFromProductType(productType);
    return record;
}

bool RemoveFirstDeviceWithId(QList<iOSStruct>& devices, const QString& uniqueId)
{
    for (qsizetype index = 0; index < devices.size(); ++index) {
        if (devices.at(index).uniqueId == uniqueId) {
            // Removing shifts the later entries down, so the loop ends here. If the same
            // identifier was added twice, the second entry stays.
            devices.removeAt(index);
            return true;
        }
    }
    return false;
}

void ConnectClass::ShowDeviceConnected(AMDevice& device)
{
    // The list is updated even when the home window is not ready yet, so devices that arrive early
    // are already in it later. It changes before the window is told, so a refresh finds the new
    // record.
    gDeviceList.append(DeviceRecordFrom(device));
    if (gHomeWindowReady && gMainWindow) {
        gMainWindow->SetRecoveryButtonStyles();
        gMainWindow->EmitStartRefreshingDeviceList();
    }
}

void ConnectClass::ShowDeviceDisConnected(AMDevice& device)
{
    const QString uniqueId = device.udid();
    // The result is not needed: for an unknown identifier the list stays as it is and the window
    // is still notified.
    RemoveFirstDeviceWithId(gDeviceList, uniqueId);
    if (gHomeWindowReady && gMainWindow) {
        // The button styles are set again only when the last device has gone; with two devices
        // listed, removing one skips this.
        if (gDeviceList.isEmpty())
            gMainWindow->SetRecoveryButtonStyles();
        gMainWindow->EmitDeviceDisconnected(uniqueId);
        gMainWindow->EmitStartRefreshingDeviceList();
    }
}

DeviceAdapter::DeviceAdapter(Quandrel* notifier)
{
    notifier->setListener(this);
}

void DeviceAdapter::deviceConnected(const std::shared_ptr<AMDevice>& device)
{
    // Sharing ownership keeps the device object alive until the next message replaces it, even
    // after the device was unplugged.
    iosDevice = device;
    ConnectObject.ShowDeviceConnected(*device);
}

void DeviceAdapter::deviceDisconnected(const std::shared_ptr<AMDevice>& device)
{
    iosDevice = device;
    ConnectObject.ShowDeviceDisConnected(*device);
    qInfo().noquote() << QStringLiteral("Device disconnected: %1").arg(device->deviceName());
}

void StartDeviceNotifications()
{
    Quandrel* notifier = Quandrel::singleton();
    // Set before the adapter is created, because its constructor registers the listener and
    // thereby subscribes to events. The lambda reads gJobRunning at the moment of each check, not
    // its value now.
    notifier->setJobRunningCheck([] { return gJobRunning; });
    // Lives until the process ends, like the notifier.
    static DeviceAdapter* adapter = new DeviceAdapter(notifier);
    // As a function-local static the adapter is created once, however often this function runs.
    Q_UNUSED(adapter);
}
