// The help pages and the support links.
#include "app/HelpLinks.h"

#include "app/state/AppState.h"
#include "platform/PropertyList.h"

#include <QDesktopServices>
#include <QUrl>

QString LinkValue(const char* key)
{
    return ReadPropertyListTexts(gLinkPlistPath).value(QLatin1String(key));
}

QString ResourceFileUrl(const QString& page)
{
    return QUrl::fromLocalFile(gResourcesFolder + page).toString(QUrl::FullyEncoded);
}

void OpenUrlWithLaunchServices(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (url.isEmpty() || !parsed.isValid())
        return;
    QDesktopServices::openUrl(parsed);
}

void OpenInDefaultBrowser(const QString& url)
{
    OpenUrlWithLaunchServices(url);
}
