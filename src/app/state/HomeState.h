// Process-wide values of the home window and the connected devices. The
// device notifications write the device list on the GUI thread; the home
// window and the recovery window read it there. Nothing here is locked.
#pragma once

#include <QList>
#include <QString>

class MainWindow;

// One connected device; every text as the device reported it (UTF-8), empty
// when the device gave none.
struct iOSStruct
{
    QString name;
    QString serial;
    QString modelName;
    QString uniqueId;
    QString hardwareModel;
    QString osVersion;
    QString imei;
};

// The connected devices in arrival order; written only by the device
// notifications, read by the home window and the recovery window.
extern QList<iOSStruct> gDeviceList;
// The one home window; set by its constructor, read by the device
// notifications and the recovery window.
extern MainWindow* gMainWindow;
// Set by the home window's constructor once its buttons are styled; the
// device notifications touch the window only when it is set.
extern bool gHomeWindowReady;

// Restores every value above to its program-start state (tests use it).
void ResetHomeState();
