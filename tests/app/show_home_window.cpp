// Shows the home window (with no device, with one fake device, or with the
// keyboard focus on its backup button) or the About dialog and saves a
// picture of it:
//   show_home_window nodevice|device|focus|about <picture.png> [resources folder]
#include "app/AboutDlg.h"
#include "app/AppStyle.h"
#include "app/DeviceNotifications.h"
#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "platform/FakeDeviceBackend.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    UseLayoutFontResolution();
    QApplication application(argc, argv);
    ApplyApplicationStyle();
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
    if (mode == QLatin1String("focus")) {
        // As after pressing Tab: the focus moved there by the keyboard.
        window.activateWindow();
        if (auto* button = window.findChild<QWidget*>(QStringLiteral("backupButton")))
            button->setFocus(Qt::TabFocusReason);
    }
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
