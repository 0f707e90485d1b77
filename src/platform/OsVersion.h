// The name and version of the running operating system, from /etc/os-release.
#pragma once

#include <QString>

// For example "Debian GNU/Linux" (NAME); "Linux" when the system does not say.
QString OsName();
// For example "12" (VERSION_ID); empty when the system does not say.
QString OsVersion();

// One value ("NAME", "VERSION_ID") of an os-release text; quotes removed.
QString OsReleaseValue(const QString& osRelease, const QString& key);
