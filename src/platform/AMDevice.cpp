// One attached device: connections, sessions and property values.
#include "platform/AMDevice.h"

#include <QDebug>

// Wraps one device handle of the back end and keeps its connection and session balanced. The
// factory connects once to read the name and identifier, then disconnects; later reads go through
// deviceValueForKey, which opens what is missing and closes only that. _connected and _insession
// change only after the back end reports success, so they tell what is still to be closed. Status
// codes pass through checkStatus, which keeps the last failure as text.
std::shared_ptr<AMDevice> AMDevice::deviceFrom(DeviceBackend& backend, DeviceHandle device,
                                               JobRunningCheck jobRunning)
{
    auto object = std::make_shared<AMDevice>(backend, std::move(jobRunning));
    QString errorText;
    if (!object->initWithDevice(device, &errorText)) {
        qWarning().noquote() << QStringLiteral("Failed to create AMDevice: %1").arg(errorText);
        return nullptr;
    }
    return object;
}

AMDevice::AMDevice(DeviceBackend& backend, JobRunningCheck jobRunning)
    : _backend(backend), _jobRunning(std::move(jobRunning))
{
}

AMDevice::~AMDevice()
{
    applicationWillTerminate();
}

bool AMDevice::initWithDevice(DeviceHandle device, QString* errorText)
{
    _device = device;
    // The handle is stored first because deviceConnect uses it. On failure it goes back to 0, so
    // isDevice matches nothing and the destructor makes no back end call.
    if (!deviceConnect()) {
        if (errorText)
            *errorText = _lasterror.value_or(QString());
        _device = 0;
        return false;
    }
    // The name and identifier are read straight from the device, with no session.
    _deviceName = _backend.CopyValue(_device, QStringLiteral("DeviceName")).value_or(QString());
    _udid = _backend.CopyValue(_device, QStringLiteral("UniqueDeviceID")).value_or(QString());
    deviceDisconnect();
    return true;
}

bool AMDevice::deviceConnect()
{
    if (_jobRunning && _jobRunning())
        return true;
    if (!checkStatus(_backend.Connect(_device), "AMDeviceConnect"))
        return false;
    _connected = true;
    clearLastError();
    return true;
}

bool AMDevice::deviceDisconnect()
{
    // _connected and the last error stay as they were, so an open connection is still recorded as
    // open.
    if (_jobRunning && _jobRunning())
        return false;
    if (!checkStatus(_backend.Disconnect(_device), "AMDeviceDisconnect"))
        return false;
    _connected = false;
    return true;
}

bool AMDevice::startSession()
{
    if (!checkStatus(_backend.StartSession(_device), "AMDeviceStartSession"))
        return false;
    _insession = true;
    return true;
}

bool AMDevice::stopSession()
{
    if (!checkStatus(_backend.StopSession(_device), "AMDeviceStopSession"))
        return false;
    _insession = false;
    return true;
}

bool AMDevice::checkStatus(int status, const char* functionName)
{
    if (status == 0) {
        clearLastError();
        return true;
    }
    // The cast prints a negative status as its 32-bit pattern: -1 from Connect gives
    // "AMDeviceConnect failed: ffffffff".
    setLastError(QStringLiteral("%1 failed: %2")
                     .arg(QLatin1String(functionName))
                     .arg(static_cast<uint>(status), 0, 16));
    return false;
}

std::optional<QString> AMDevice::deviceValueForKey(const QString& key)
{
    bool openedConnection = false;
    if (!_connected) {
        if (!deviceConnect())
            return std::nullopt;
        // While a job runs deviceConnect answers yes without connecting.
        openedConnection = _connected;
    }
    bool openedSession = false;
    // A session that was already open is reused and left open for whoever started it.
    if (!_insession) {
        if (!startSession()) {
            if (openedConnection)
                deviceDisconnect();
            return std::nullopt;
        }
        openedSession = true;
    }
    std::optional<QString> value = _backend.CopyValue(_device, key);
    // Closes in reverse order, session before connection. The results of closing are ignored, so a
    // value already read is still returned.
    if (openedSession)
        stopSession();
    if (openedConnection)
        deviceDisconnect();
    return value;
}

void AMDevice::applicationWillTerminate()
{
    // The handle is 0 after a failed init or forgetDevice. Otherwise the flags guard each step, so
    // the destructor repeats nothing that an earlier call closed.
    if (_device == 0)
        return;
    if (_insession)
        stopSession();
    if (_connected)
        deviceDisconnect();
}
