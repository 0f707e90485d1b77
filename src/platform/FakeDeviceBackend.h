// A device back end for tests: devices are attached and detached by the test,
// every call is recorded, and each operation's status can be set.
#pragma once

#include "platform/DeviceBackend.h"

#include <QHash>
#include <QStringList>

class FakeDeviceBackend : public DeviceBackend
{
    Q_OBJECT

public:
    using DeviceBackend::DeviceBackend;

    // Makes a device with these property values (key -> text) and sends its
    // attach event at once; returns its handle.
    DeviceHandle AttachDevice(const QHash<QString, QString>& values);
    // Sends the detach event of the handle (known or not) and forgets it.
    void DetachDevice(DeviceHandle handle);
    // Sends any event, as the platform might.
    void SendEvent(DeviceHandle handle, unsigned code) { emit DeviceEvent(handle, code); }

    // Statuses the next calls return (0 = success).
    int subscribeStatus = 0;
    int connectStatus = 0;
    int disconnectStatus = 0;
    int startSessionStatus = 0;
    int stopSessionStatus = 0;

    // "Subscribe", "Connect <handle>", "CopyValue <handle> <key>" ... in call order.
    QStringList calls;
    // Connections and sessions that are open now.
    int openConnections = 0;
    int openSessions = 0;

    int Subscribe() override;
    int Connect(DeviceHandle handle) override;
    int Disconnect(DeviceHandle handle) override;
    int StartSession(DeviceHandle handle) override;
    int StopSession(DeviceHandle handle) override;
    std::optional<QString> CopyValue(DeviceHandle handle, const QString& key) override;
    // True for the identifiers in pairedDevices.
    bool HasPairRecord(const QString& udid) override;

    // Identifiers of the devices that have trusted this computer.
    QStringList pairedDevices;

private:
    DeviceHandle mNextHandle = 1;
    QHash<DeviceHandle, QHash<QString, QString>> mDevices;
};
