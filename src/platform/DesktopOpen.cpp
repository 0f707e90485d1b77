// Opening addresses and files through Qt's desktop services (xdg-open on Linux).
#include "platform/DesktopOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

bool OpenWithDefaultApplication(const QString& target)
{
    if (target.isEmpty())
        return false;
    // An absolute path is always a file, even when it contains a colon.
    const QUrl address = QDir::isAbsolutePath(target) ? QUrl() : QUrl(target, QUrl::StrictMode);
    if (address.isValid() && !address.scheme().isEmpty())
        return QDesktopServices::openUrl(address);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(target).absolutePath()));
}
