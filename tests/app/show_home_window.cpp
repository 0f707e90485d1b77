// Shows the home window (with no device or with one fake device) or the
// About dialog and saves a picture of it:
//   show_home_window nodevice|device|about <picture.png> [resources folder]
#include "app/AboutDlg.h"
#include "app/DeviceNotifications.h"
#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "platform/FakeDeviceBackend.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc < 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString picture = QString::fromLocal8Bit(argv[2]);
    gResourcesFolder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    gLinkPlistPath = gResourcesFolder + QStringLiteral("/KestruneLink.plist");

    MainWindow window;
    window.show();
    FakeDeviceBackend backend;
    Quandrel notifier(&backend);
    DeviceAdapter adapter(&notifier);
    if (mode == QLatin1String("device"))
        backend.AttachDevice({{QStringLiteral("DeviceName"), QStringLiteral("Test iPhone")},
                              {QStringLiteral("UniqueDeviceID"), QStringLiteral("0000-TEST")},
                              {QStringLiteral("ProductType"), QStringLiteral("iPhone7,2")}});
    QWidget* shown = &window;
    if (mode == QLatin1String("about")) {
        auto* dialog = new AboutDlg(&window);
        dialog->show();
        shown = dialog;
    }
    QTimer::singleShot(500, [shown, picture] {
        shown->grab().save(picture);
        QApplication::exit(0);
    });
    return application.exec();
}
