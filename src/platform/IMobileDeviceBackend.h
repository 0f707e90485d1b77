// The device back end over libimobiledevice: cable-connected devices reported
// by usbmuxd, connections (idevice), lockdown sessions and property values.
#pragma once

#include "platform/DeviceBackend.h"

#include <QHash>

struct idevice_private;
struct lockdownd_client_private;

class IMobileDeviceBackend : public DeviceBackend
{
    Q_OBJECT

public:
    explicit IMobileDeviceBackend(QObject* parent = nullptr);
    // Ends the subscription and frees every connection still open.
    ~IMobileDeviceBackend() override;

    int Subscribe() override;
    int Connect(DeviceHandle handle) override;
    int Disconnect(DeviceHandle handle) override;
    int StartSession(DeviceHandle handle) override;
    int StopSession(DeviceHandle handle) override;
    std::optional<QString> CopyValue(DeviceHandle handle, const QString& key) override;
    // Asks usbmuxd for the device's pairing record.
    bool HasPairRecord(const QString& udid) override;

    // Turns one usbmuxd event into a DeviceEvent; runs on the GUI thread.
    void HandleEvent(const QString& udid, int event);

private:
    struct AttachedDevice
    {
        QString udid;
        idevice_private* connection = nullptr;
        lockdownd_client_private* session = nullptr;
    };

    AttachedDevice* Find(DeviceHandle handle);
    DeviceHandle HandleOf(const QString& udid) const;
    static void Close(AttachedDevice& device);

    bool mSubscribed = false;
    DeviceHandle mNextHandle = 1;
    QHash<DeviceHandle, AttachedDevice> mDevices;
};
