// The device notifier: follows device arrivals and removals from the device
// back end, keeps one AMDevice per attached device in arrival order and tells
// one listener about each change. Everything runs on the GUI thread.
#pragma once

#include "platform/AMDevice.h"
#include "platform/DeviceBackend.h"

#include <QList>
#include <QObject>

#include <memory>

// Told about arrivals and removals; both messages are optional.
class DeviceListener
{
public:
    virtual ~DeviceListener() = default;
    // After the new device has been added to the notifier's list.
    virtual void deviceConnected(const std::shared_ptr<AMDevice>& device) { Q_UNUSED(device); }
    // After the device's handle has been cleared and before it leaves the
    // list: only deviceName() and udid() may still be used.
    virtual void deviceDisconnected(const std::shared_ptr<AMDevice>& device) { Q_UNUSED(device); }
};

class Quandrel : public QObject
{
    Q_OBJECT

public:
    // A notifier over the given back end (not owned), for tests and for the
    // shared instance.
    Quandrel(DeviceBackend* backend, AMDevice::JobRunningCheck jobRunning = {});
    ~Quandrel() override;

    // The one notifier of the program, over libimobiledevice; made on first use.
    static Quandrel* singleton();

    // Answers whether a scan or a save runs; given to every device made later.
    void setJobRunningCheck(AMDevice::JobRunningCheck jobRunning)
    {
        _jobRunning = std::move(jobRunning);
    }

    // Stores the listener (replacing any earlier one) and, the first time a
    // listener is given, subscribes to the back end's events. Always true.
    bool setListener(DeviceListener* listener);
    bool isSubscribed() const { return _subscribed; }

    // One event of the back end: attach (1), detach (2), end (3) or unknown.
    void Notify(DeviceHandle device, unsigned code);

    // Closes what every device holds open (at application end).
    void applicationWillTerminate();

    const QList<std::shared_ptr<AMDevice>>& devices() const { return _devices; }
    // The back end the notifier follows (the recovery window asks it about pairing).
    DeviceBackend* backend() const { return _backend; }
    // Makes `notifier` the one returned by singleton() from now on (tests give
    // one over a fake back end); null returns to the libimobiledevice notifier.
    static void setSingleton(Quandrel* notifier);

private:
    DeviceBackend* _backend;
    AMDevice::JobRunningCheck _jobRunning;
    DeviceListener* _listener = nullptr;
    bool _subscribed = false;
    QList<std::shared_ptr<AMDevice>> _devices;
};
