// The help pages and the support links.
#include "app/HelpLinks.h"

#include "app/state/AppState.h"
#include "platform/DesktopOpen.h"
#include "platform/PropertyList.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace {
const QString kHelpPage = QStringLiteral("/Help/Kestrune.htm");

// The host of an address; for an e-mail address the part after the "@".
QString hostOf(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (url.scheme() == QLatin1String("mailto") ||
        (url.scheme().isEmpty() && address.contains('@')))
        return address.section(QLatin1Char('@'), -1).section(QLatin1Char('?'), 0, 0).toLower();
    return url.host().toLower();
}
} // namespace

QString LinkValue(const char* key)
{
    return ReadPropertyListTexts(gLinkPlistPath).value(QLatin1String(key));
}

QString ResourceFileUrl(const QString& page)
{
    // Fully encoded because OpenUrlWithLaunchServices parses strictly: a space in the folder name
    // becomes %20. The page must begin with a slash, as none is added.
    return QUrl::fromLocalFile(gResourcesFolder + page).toString(QUrl::FullyEncoded);
}

bool IsPlaceholderAddress(const QString& address)
{
    const QString host = hostOf(address.trimmed());
    if (host.isEmpty())
        return true;
    // The names kept for documentation and tests never lead anywhere.
    for (const char* domain : {"example.com", "example.net", "example.org"}) {
        if (host == QLatin1String(domain) ||
            host.endsWith(QStringLiteral(".") + QLatin1String(domain)))
            return true;
    }
    // The last label of the host; a name without a dot, such as "localhost", is taken whole.
    const QString topLevel = host.section(QLatin1Char('.'), -1);
    for (const char* reserved : {"example", "invalid", "test", "localhost"}) {
        if (topLevel == QLatin1String(reserved))
            return true;
    }
    return false;
}

QString SupportEntryAddress(const char* key)
{
    const QString value = LinkValue(key).trimmed();
    // A missing, empty or placeholder entry leads to the local help page, so callers get an
    // address to open in each case.
    if (IsPlaceholderAddress(value))
        return ResourceFileUrl(kHelpPage);
    // A bare e-mail address needs the scheme added, since OpenUrlWithLaunchServices refuses
    // addresses without one.
    if (qstrcmp(key, kEmailToSupportKey) == 0 && !value.startsWith(QLatin1String("mailto:")))
        return QStringLiteral("mailto:") + value;
    return value;
}

QString OpenFailureText(const QString& url, bool fileMissing)
{
    const QUrl parsed(url);
    const QString shown = parsed.isLocalFile() ? parsed.toLocalFile() : url;
    const QString reason = fileMissing
                               ? QStringLiteral("The file does not exist.")
                               : QStringLiteral("No program to open it was found on this computer "
                                                "(such as xdg-open), or it could not be started.");
    return QStringLiteral("Kestrune could not open:\n%1\n\n%2").arg(shown, reason);
}

bool OpenUrlWithLaunchServices(const QString& url)
{
    // Only a well-formed address is opened: a damaged link opens nothing
    // rather than being taken for a file name.
    const QUrl parsed(url, QUrl::StrictMode);
    // Refused without a message; the warning below is for well-formed addresses that fail to open.
    if (url.isEmpty() || !parsed.isValid() || parsed.scheme().isEmpty())
        return false;
    // Tested before opening so that the message can tell a missing file from a missing program;
    // for a missing file no program is started.
    const bool fileMissing = parsed.isLocalFile() && !QFileInfo::exists(parsed.toLocalFile());
    if (!fileMissing && OpenWithDefaultApplication(url))
        return true;
    // Blocks until the user closes it, so the caller gets false only after the message was seen.
    QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Kestrune"),
                         OpenFailureText(url, fileMissing), QMessageBox::Ok);
    return false;
}

bool OpenInDefaultBrowser(const QString& url)
{
    return OpenUrlWithLaunchServices(url);
}
