// Keeps the process-wide device list gDeviceList in step with the device
// arrivals and removals of the device notifier and tells the home window
// after every change.
#pragma once

#include "app/state/HomeState.h"
#include "platform/Quandrel.h"

#include <memory>

class AMDevice;

// The record of one device: its values read in the order name, product type,
// serial number, identifier, hardware model, OS version, IMEI; a value the
// device does not give is empty.
iOSStruct DeviceRecordFrom(AMDevice& device);

// Removes the first entry with exactly this identifier; false when none has it.
bool RemoveFirstDeviceWithId(QList<iOSStruct>& devices, const QString& uniqueId);

// Updates gDeviceList and calls the home window.
class ConnectClass
{
public:
    void ShowDeviceConnected(AMDevice& device);
    void ShowDeviceDisConnected(AMDevice& device);
};

// The notifier's listener.
class DeviceAdapter : public DeviceListener
{
public:
    // Registers itself as the notifier's listener, which subscribes to events.
    explicit DeviceAdapter(Quandrel* notifier);

    void deviceConnected(const std::shared_ptr<AMDevice>& device) override;
    void deviceDisconnected(const std::shared_ptr<AMDevice>& device) override;

private:
    // The device of the most recent message.
    std::shared_ptr<AMDevice> iosDevice;
    ConnectClass ConnectObject;
};

// Starts following devices with the libimobiledevice notifier; called once
// on the GUI thread after the home window has been shown. The notifier
// refuses to touch a device while gJobRunning is set.
void StartDeviceNotifications();
