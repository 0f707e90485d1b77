// Showing a start-up message, or printing it for unattended runs.
#include "app/StartupMessage.h"

#include <cstdio>

void ShowStartupMessage(QMessageBox::Icon icon, const QString& text)
{
    if (!qEnvironmentVariableIsEmpty("KESTRUNE_UNATTENDED")) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    QMessageBox box(icon, QStringLiteral("Kestrune"), text, QMessageBox::Ok);
    box.exec();
}
