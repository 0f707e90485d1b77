// One attached device: opens connections and lockdown sessions through the
// device back end and reads the device's property values. While a scan or a
// save runs (the job check answers true) it never opens or closes a
// connection, so that nothing disturbs the device during a job.
#pragma once

#include "platform/DeviceBackend.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AMDevice
{
public:
    // Answers true while a scan or a save runs.
    using JobRunningCheck = std::function<bool()>;

    // A new object for the device, or none when the first connection fails
    // (the failure goes to the log as "Failed to create AMDevice: ...").
    static std::shared_ptr<AMDevice> deviceFrom(DeviceBackend& backend, DeviceHandle device,
                                                JobRunningCheck jobRunning);
    AMDevice(DeviceBackend& backend, JobRunningCheck jobRunning);
    ~AMDevice();
    AMDevice(const AMDevice&) = delete;
    AMDevice& operator=(const AMDevice&) = delete;

    // Connects, reads the name and identifier, disconnects. False (with the
    // failure's text in errorText) when the connection cannot be opened.
    bool initWithDevice(DeviceHandle device, QString* errorText);

    bool deviceConnect();
    bool deviceDisconnect();
    bool startSession();
    bool stopSession();
    // Status 0: clears the last error, true. Otherwise the last error becomes
    // "<functionName> failed: <status in lower-case hex>", false.
    bool checkStatus(int status, const char* functionName);

    void setLastError(const QString& text) { _lasterror = text; }
    void clearLastError() { _lasterror.reset(); }
    std::optional<QString> lasterror() const { return _lasterror; }

    // Opens what is not open yet (connection, then session), reads the value
    // and closes again what it opened.
    std::optional<QString> deviceValueForKey(const QString& key);

    // Read once when the object is made.
    QString deviceName() const { return _deviceName; }
    QString udid() const { return _udid; }
    // Read from the device on every call.
    std::optional<QString> serialNumber()
    {
        return deviceValueForKey(QStringLiteral("SerialNumber"));
    }
    std::optional<QString> productType()
    {
        return deviceValueForKey(QStringLiteral("ProductType"));
    }
    std::optional<QString> modelNumber()
    {
        return deviceValueForKey(QStringLiteral("HardwareModel"));
    }
    std::optional<QString> productVersion()
    {
        return deviceValueForKey(QStringLiteral("ProductVersion"));
    }
    std::optional<QString> IMEI()
    {
        return deviceValueForKey(QStringLiteral("InternationalMobileEquipmentIdentity"));
    }

    bool isDevice(DeviceHandle device) const { return _device != 0 && _device == device; }
    void forgetDevice() { _device = 0; }
    bool isConnected() const { return _connected; }
    bool isInSession() const { return _insession; }

    // Closes the session and the connection this object holds open.
    void applicationWillTerminate();

private:
    DeviceBackend& _backend;
    JobRunningCheck _jobRunning;
    DeviceHandle _device = 0;
    std::optional<QString> _lasterror;
    QString _deviceName;
    QString _udid;
    bool _connected = false;
    bool _insession = false;
};
