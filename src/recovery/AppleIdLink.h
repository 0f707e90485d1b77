// The address behind the cloud page's "Forgot Apple Id or Password?" link.
#pragma once

#include <QString>

class QSettings;

// The vendor's Apple ID recovery page with its query (appIdKey, path,
// sslEnabled). Each part is a setting under "AppleIdRecovery/" with a
// built-in default; an empty key is left out of the query.
QString AppleIdRecoveryAddress(const QSettings& settings);
// The same from the program's settings.
QString AppleIdRecoveryAddress();
