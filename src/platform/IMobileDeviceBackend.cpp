// The device back end over libimobiledevice.
//
// usbmuxd reports devices on a thread of its own; each event is handed to
// the GUI thread through a queued call before anything else sees it, so the
// device list changes only between GUI events. Only cable connections are
// followed: a device also reachable over the network would otherwise be
// listed twice.
#include "platform/IMobileDeviceBackend.h"

#include <libimobiledevice/libimobiledevice.h>
#include <libimobiledevice/lockdown.h>
#include <usbmuxd.h>

#include <QMetaObject>

#include <cstdlib>

namespace {
// The label lockdownd shows for our connections.
const char kClientLabel[] = "kestrune";

void OnDeviceEvent(const idevice_event_t* event, void* userData)
{
    if (!event || !event->udid || event->conn_type != CONNECTION_USBMUXD)
        return;
    auto* backend = static_cast<IMobileDeviceBackend*>(userData);
    const QString udid = QString::fromUtf8(event->udid);
    const int code = event->event;
    // Runs on the back end's (GUI) thread; dropped if the back end is gone.
    QMetaObject::invokeMethod(
        backend, [backend, udid, code] { backend->HandleEvent(udid, code); }, Qt::QueuedConnection);
}

std::optional<QString> StringValue(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return std::nullopt;
    char* text = nullptr;
    plist_get_string_val(node, &text);
    if (!text)
        return std::nullopt;
    QString value = QString::fromUtf8(text);
    std::free(text);
    return value;
}
} // namespace

IMobileDeviceBackend::IMobileDeviceBackend(QObject* parent) : DeviceBackend(parent) {}

IMobileDeviceBackend::~IMobileDeviceBackend()
{
    if (mSubscribed)
        idevice_event_unsubscribe();
    for (AttachedDevice& device : mDevices)
        Close(device);
}

int IMobileDeviceBackend::Subscribe()
{
    const int result = idevice_event_subscribe(&OnDeviceEvent, this);
    mSubscribed = result == IDEVICE_E_SUCCESS;
    return result;
}

void IMobileDeviceBackend::HandleEvent(const QString& udid, int event)
{
    switch (event) {
    case IDEVICE_DEVICE_ADD: {
        const DeviceHandle handle = mNextHandle++;
        mDevices.insert(handle, AttachedDevice{udid});
        emit DeviceEvent(handle, DeviceAttached);
        return;
    }
    case IDEVICE_DEVICE_REMOVE: {
        const DeviceHandle handle = HandleOf(udid);
        emit DeviceEvent(handle, DeviceDetached);
        if (AttachedDevice* device = Find(handle)) {
            Close(*device);
            mDevices.remove(handle);
        }
        return;
    }
    case IDEVICE_DEVICE_PAIRED:
        emit DeviceEvent(HandleOf(udid), DeviceSubscriptionEnded);
        return;
    default:
        emit DeviceEvent(HandleOf(udid), static_cast<unsigned>(event));
        return;
    }
}

IMobileDeviceBackend::AttachedDevice* IMobileDeviceBackend::Find(DeviceHandle handle)
{
    auto found = mDevices.find(handle);
    return found == mDevices.end() ? nullptr : &found.value();
}

DeviceHandle IMobileDeviceBackend::HandleOf(const QString& udid) const
{
    // The oldest handle of the identifier: usbmuxd reports one removal per arrival.
    DeviceHandle oldest = 0;
    for (auto entry = mDevices.cbegin(); entry != mDevices.cend(); ++entry) {
        if (entry.value().udid == udid && (oldest == 0 || entry.key() < oldest))
            oldest = entry.key();
    }
    return oldest;
}

void IMobileDeviceBackend::Close(AttachedDevice& device)
{
    if (device.session) {
        lockdownd_client_free(device.session);
        device.session = nullptr;
    }
    if (device.connection) {
        idevice_free(device.connection);
        device.connection = nullptr;
    }
}

int IMobileDeviceBackend::Connect(DeviceHandle handle)
{
    AttachedDevice* device = Find(handle);
    if (!device)
        return IDEVICE_E_INVALID_ARG;
    if (device->connection)
        return IDEVICE_E_SUCCESS;
    const QByteArray udid = device->udid.toUtf8();
    return idevice_new_with_options(&device->connection, udid.constData(), IDEVICE_LOOKUP_USBMUX);
}

int IMobileDeviceBackend::Disconnect(DeviceHandle handle)
{
    AttachedDevice* device = Find(handle);
    if (!device)
        return IDEVICE_E_INVALID_ARG;
    Close(*device);
    return IDEVICE_E_SUCCESS;
}

int IMobileDeviceBackend::StartSession(DeviceHandle handle)
{
    AttachedDevice* device = Find(handle);
    if (!device || !device->connection)
        return LOCKDOWN_E_INVALID_ARG;
    if (device->session)
        return LOCKDOWN_E_SUCCESS;
    return lockdownd_client_new_with_handshake(device->connection, &device->session, kClientLabel);
}

int IMobileDeviceBackend::StopSession(DeviceHandle handle)
{
    AttachedDevice* device = Find(handle);
    if (!device || !device->session)
        return LOCKDOWN_E_INVALID_ARG;
    const int result = lockdownd_client_free(device->session);
    device->session = nullptr;
    return result;
}

std::optional<QString> IMobileDeviceBackend::CopyValue(DeviceHandle handle, const QString& key)
{
    AttachedDevice* device = Find(handle);
    if (!device)
        return std::nullopt;
    // usbmuxd already told us the identifier; no need to ask the device.
    if (key == QLatin1String("UniqueDeviceID"))
        return device->udid;
    if (!device->connection)
        return std::nullopt;

    // Outside a session lockdownd still answers the public values (name,
    // product type, version) to a client without a handshake.
    lockdownd_client_t client = device->session;
    lockdownd_client_t ownClient = nullptr;
    if (!client) {
        if (lockdownd_client_new(device->connection, &ownClient, kClientLabel) !=
            LOCKDOWN_E_SUCCESS)
            return std::nullopt;
        client = ownClient;
    }
    plist_t node = nullptr;
    const QByteArray keyBytes = key.toUtf8();
    std::optional<QString> value;
    if (lockdownd_get_value(client, nullptr, keyBytes.constData(), &node) == LOCKDOWN_E_SUCCESS)
        value = StringValue(node);
    if (node)
        plist_free(node);
    if (ownClient)
        lockdownd_client_free(ownClient);
    return value;
}

bool IMobileDeviceBackend::HasPairRecord(const QString& udid)
{
    if (udid.isEmpty())
        return false;
    const QByteArray id = udid.toUtf8();
    char* record = nullptr;
    uint32_t recordSize = 0;
    const int result = usbmuxd_read_pair_record(id.constData(), &record, &recordSize);
    // Only whether it exists matters; its keys are never kept.
    std::free(record);
    return result == 0 && recordSize > 0;
}
