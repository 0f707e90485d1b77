// The name and version of the running operating system.
#pragma once

#include <QString>

// For example "Debian GNU/Linux 12 (bookworm)".
QString OsName();
// For example "12"; empty when the system does not say.
QString OsVersion();
