// The help pages and the support links.
#include "app/HelpLinks.h"

#include "app/state/AppState.h"
#include "platform/DesktopOpen.h"
#include "platform/PropertyList.h"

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
    // Only a well-formed address is opened: a damaged link opens nothing
    // rather than being taken for a file name.
    const QUrl parsed(url, QUrl::StrictMode);
    if (url.isEmpty() || !parsed.isValid() || parsed.scheme().isEmpty())
        return;
    OpenWithDefaultApplication(url);
}

void OpenInDefaultBrowser(const QString& url)
{
    OpenUrlWithLaunchServices(url);
}
