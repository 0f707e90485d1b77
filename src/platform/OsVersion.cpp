// Operating system name and version, read from /etc/os-release.
#include "platform/OsVersion.h"

#include <QFile>
#include <QStringList>

namespace {
// A file that cannot be opened gives an empty text, in which OsReleaseValue finds no key.
QString osReleaseText()
{
    QFile file(QStringLiteral("/etc/os-release"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // The limit bounds the memory taken, whatever the file's length.
    return QString::fromUtf8(file.read(64 * 1024));
}
} // namespace

QString OsName()
{
    const QString name = OsReleaseValue(osReleaseText(), QStringLiteral("NAME"));
    return name.isEmpty() ? QStringLiteral("Linux") : name;
}

QString OsVersion()
{
    return OsReleaseValue(osReleaseText(), QStringLiteral("VERSION_ID"));
}

QString OsReleaseValue(const QString& osRelease, const QString& key)
{
    // With "=" in the prefix and the match tied to the line's start, NAME finds neither
    // PRETTY_NAME= nor a longer key that begins with NAME.
    const QString prefix = key + QLatin1Char('=');
    const QStringList lines = osRelease.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (!line.startsWith(prefix))
            continue;
        QString value = line.mid(prefix.size()).trimmed();
        // The size test keeps a lone quote from counting as both ends; "12" in quotes has four
        // characters and gives the middle two.
        if (value.size() >= 2 &&
            (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))) &&
            value.endsWith(value.front()))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return QString();
}
