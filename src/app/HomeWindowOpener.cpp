// Opening the home window. A plain main window stands in until the home window
// with its three start buttons joins the program.
#include "app/HomeWindowOpener.h"

#include <QMainWindow>

QWidget* OpenHomeWindow()
{
    auto* window = new QMainWindow;
    window->setWindowTitle(QStringLiteral("Kestrune"));
    window->resize(800, 560);
    window->show();
    return window;
}
