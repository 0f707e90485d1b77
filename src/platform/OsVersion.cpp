// Operating system name and version; Qt reads them from /etc/os-release.
#include "platform/OsVersion.h"

#include <QSysInfo>

QString OsName()
{
    return QSysInfo::prettyProductName();
}

QString OsVersion()
{
    return QSysInfo::productVersion() == QLatin1String("unknown") ? QString()
                                                                  : QSysInfo::productVersion();
}
