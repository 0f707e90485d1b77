// A device back end for tests.
#include "platform/FakeDeviceBackend.h"

// Stands in for real devices with a table of property values per handle and reports attach and
// detach as events. The interface calls are logged in order in `calls`, and the connection and
// session calls return preset statuses, so a test can force a failure and check the sequence.
// Values are stored before the attach event, so a directly connected slot can already read them.
DeviceHandle FakeDeviceBackend::AttachDevice(const QHash<QString, QString>& values)
{
    const DeviceHandle handle = mNextHandle++;
    mDevices.insert(handle, values);
    emit DeviceEvent(handle, DeviceAttached);
    return handle;
}

void FakeDeviceBackend::DetachDevice(DeviceHandle handle)
{
    // Emitted before the removal, so a directly connected slot can still read the device's values.
    emit DeviceEvent(handle, DeviceDetached);
    mDevices.remove(handle);
}

int FakeDeviceBackend::Subscribe()
{
    calls << QStringLiteral("Subscribe");
    return subscribeStatus;
}

int FakeDeviceBackend::Connect(DeviceHandle handle)
{
    calls << QStringLiteral("Connect %1").arg(handle);
    // Only successes count, so balanced use brings the counter back to 0; a preset failure leaves
    // it alone.
    if (connectStatus == 0)
        ++openConnections;
    return connectStatus;
}

int FakeDeviceBackend::Disconnect(DeviceHandle handle)
{
    calls << QStringLiteral("Disconnect %1").arg(handle);
    if (disconnectStatus == 0)
        --openConnections;
    return disconnectStatus;
}

int FakeDeviceBackend::StartSession(DeviceHandle handle)
{
    calls << QStringLiteral("StartSession %1").arg(handle);
    if (startSessionStatus == 0)
        ++openSessions;
    return startSessionStatus;
}

int FakeDeviceBackend::StopSession(DeviceHandle handle)
{
    calls << QStringLiteral("StopSession %1").arg(handle);
    if (stopSessionStatus == 0)
        --openSessions;
    return stopSessionStatus;
}

std::optional<QString> FakeDeviceBackend::CopyValue(DeviceHandle handle, const QString& key)
{
    calls << QStringLiteral("CopyValue %1 %2").arg(handle).arg(key);
    const auto device = mDevices.constFind(handle);
    // An unknown handle and a missing key both give none, while a stored empty text comes back as
    // an empty string.
    if (device == mDevices.cend() || !device->contains(key))
        return std::nullopt;
    return device->value(key);
}

bool FakeDeviceBackend::HasPairRecord(const QString& udid)
{
    calls << QStringLiteral("HasPairRecord %1").arg(udid);
    return pairedDevices.contains(udid);
}
