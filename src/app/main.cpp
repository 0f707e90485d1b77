// Kestrune's entry point: creates the application object and opens the home window.
#include "app/state/AppState.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kestrune"));
    QApplication::setApplicationName(QStringLiteral("Kestrune"));

    InitWorkFolderPaths(DefaultAppDataFolder());

    QMainWindow homeWindow;
    homeWindow.setWindowTitle(QStringLiteral("Kestrune"));
    homeWindow.resize(800, 560);
    homeWindow.show();
    return application.exec();
}
