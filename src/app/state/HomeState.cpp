// Definitions of the home window's and the device list's process-wide values.
#include "app/state/HomeState.h"

QList<iOSStruct> gDeviceList;
MainWindow* gMainWindow = nullptr;
bool gHomeWindowReady = false;

void ResetHomeState()
{
    gDeviceList.clear();
    gMainWindow = nullptr;
    gHomeWindowReady = false;
}
