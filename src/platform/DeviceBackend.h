// The device back end: the narrow interface over the platform's access to
// attached iPhones and iPads (arrival and removal events, connections,
// lockdown sessions and property values). The libimobiledevice back end
// serves the program; FakeDeviceBackend serves the tests.
#pragma once

#include <QObject>
#include <QString>

#include <optional>

// Names one attached device for as long as the back end knows it; the same
// value arrives with the device's attach and detach events. 0 names nothing.
using DeviceHandle = quint64;

// Message codes of a device event.
enum DeviceEventCode : unsigned
{
    DeviceAttached = 1,
    DeviceDetached = 2,
    // Nothing for this program to do (the end of a subscription, or a device
    // that has just been paired).
    DeviceSubscriptionEnded = 3,
};

class DeviceBackend : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~DeviceBackend() override = default;

    // Starts delivering DeviceEvent; 0 on success, the platform's error code
    // otherwise (a later call may try again).
    virtual int Subscribe() = 0;
    // Each of these returns 0 on success and a non-zero platform status otherwise.
    virtual int Connect(DeviceHandle handle) = 0;
    virtual int Disconnect(DeviceHandle handle) = 0;
    virtual int StartSession(DeviceHandle handle) = 0;
    virtual int StopSession(DeviceHandle handle) = 0;
    // One property value of the device in the default domain, as text; none
    // when the device gives none or cannot be asked.
    virtual std::optional<QString> CopyValue(DeviceHandle handle, const QString& key) = 0;
    // Whether this computer holds a pairing record for the device with this
    // unique identifier, i.e. the device has trusted the computer.
    virtual bool HasPairRecord(const QString& udid) = 0;

signals:
    // Always emitted on the thread the back end lives on (the GUI thread).
    void DeviceEvent(DeviceHandle handle, unsigned code);
};
