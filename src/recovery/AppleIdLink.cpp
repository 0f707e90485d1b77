// The Apple ID recovery address, from the settings.
#include "recovery/AppleIdLink.h"

#include <QSettings>
#include <QUrl>
#include <QUrlQuery>

// Lays a query built from the settings over the configured base address, and the overload without
// arguments does the same with the program's default QSettings.
QString AppleIdRecoveryAddress(const QSettings& settings)
{
    QUrl address(settings
                     .value(QStringLiteral("AppleIdRecovery/Address"),
                            QStringLiteral("https://iforgot.apple.com/password/verify/appleid"))
                     .toString());
    QUrlQuery query;
    const struct
    {
        const char* key;
        const char* defaultValue;
    } parts[] = {{"appIdKey", ""}, {"path", "/"}, {"sslEnabled", "true"}};
    for (const auto& part : parts) {
        const QString value =
            settings
                .value(QStringLiteral("AppleIdRecovery/") + QLatin1String(part.key),
                       QLatin1String(part.defaultValue))
                .toString();
        // A default stands in only for a missing key, so a key stored as empty text drops its part
        // from the query.
        if (!value.isEmpty())
            query.addQueryItem(QLatin1String(part.key), value);
    }
    // This replaces the whole query, so one written into the configured address itself is lost.
    address.setQuery(query);
    return address.toString(QUrl::FullyEncoded);
}

QString AppleIdRecoveryAddress()
{
    return AppleIdRecoveryAddress(QSettings());
}
