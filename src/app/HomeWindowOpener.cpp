// Opening the home window and starting to follow devices once it shows.
#include "app/HomeWindowOpener.h"

#include "app/DeviceNotifications.h"
#include "app/MainWindow.h"

QWidget* OpenHomeWindow()
{
    auto* window = new MainWindow;
    window->show();
    StartDeviceNotifications();
    return window;
}
