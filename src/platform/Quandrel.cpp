// The device notifier: arrivals and removals into AMDevice objects.
#include "platform/Quandrel.h"

#include "platform/IMobileDeviceBackend.h"

#include <QCoreApplication>
#include <QDebug>

// Only connects to the back end; events start once setListener subscribes, so Notify is already in
// place for attachments reported during Subscribe itself.
Quandrel::Quandrel(DeviceBackend* backend, AMDevice::JobRunningCheck jobRunning)
    : _backend(backend), _jobRunning(std::move(jobRunning))
{
    connect(_backend, &DeviceBackend::DeviceEvent, this, &Quandrel::Notify);
    // Both this signal and the destructor end in applicationWillTerminate, so a device still
    // listed can be told twice and must tolerate it.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &Quandrel::applicationWillTerminate);
}

Quandrel::~Quandrel()
{
    applicationWillTerminate();
}

namespace {
Quandrel* replacementNotifier = nullptr;
}

Quandrel* Quandrel::singleton()
{
    // Checked before the static below, so a replacement set ahead of the first call keeps the
    // libimobiledevice back end from being created.
    if (replacementNotifier)
        return replacementNotifier;
    // A function-local static is created once, thread-safely; it lives until
    // the process ends (the back end is never freed before the notifier).
    static Quandrel* instance = new Quandrel(new IMobileDeviceBackend);
    return instance;
}

void Quandrel::setSingleton(Quandrel* notifier)
{
    replacementNotifier = notifier;
}

bool Quandrel::setListener(DeviceListener* listener)
{
    _listener = listener;
    // A failed subscription leaves _subscribed false, so the next non-null listener tries again. A
    // null listener only stops the messages: events keep updating _devices.
    if (_listener && !_subscribed) {
        const int result = _backend->Subscribe();
        if (result == 0)
            _subscribed = true;
        else
            qWarning().noquote()
                << QStringLiteral("AMDeviceNotificationSubscribe failed: %1").arg(result);
    }
    return true;
}

void Quandrel::Notify(DeviceHandle device, unsigned code)
{
    switch (code) {
    case DeviceAttached: {
        std::shared_ptr<AMDevice> object = AMDevice::deviceFrom(*_backend, device, _jobRunning);
        // Without an object the arrival is neither listed nor announced, and a later detach for it
        // matches nothing.
        if (!object)
            return;
        _devices.append(object);
        if (_listener)
            _listener->deviceConnected(object);
        return;
    }
    case DeviceDetached:
        for (qsizetype index = 0; index < _devices.size(); ++index) {
            if (!_devices.at(index)->isDevice(device))
                continue;
            // Kept alive here: the listener may drop its own reference.
            const std::shared_ptr<AMDevice> object = _devices.at(index);
            object->forgetDevice();
            if (_listener)
                _listener->deviceDisconnected(object);
            // Removed by pointer, not by index, because the listener may have changed the list
            // during the call. Returning at once keeps the loop from going on over the altered
            // list.
            _devices.removeOne(object);
            return;
        }
        return;
    case DeviceSubscriptionEnded:
        return;
    default:
        qWarning().noquote() << QStringLiteral("Ignoring unknown message: %1").arg(code);
        return;
    }
}

void Quandrel::applicationWillTerminate()
{
    for (const std::shared_ptr<AMDevice>& device : std::as_const(_devices))
        device->applicationWillTerminate();
}
