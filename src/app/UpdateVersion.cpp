// The version rule, the update record and the update settings.
#include "app/UpdateVersion.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStringList>

#include <array>
#include <cstring>

namespace {

// The store of the installed update: organisation "brontal", application "Kestrune.db".
const char* const kUpdateOrganisation = "brontal";
// Together with the organisation this selects the settings store; after a change to either,
// IsKnownVersion() would no longer find the earlier record.
const char* const kUpdateApplication = "Kestrune.db";

using VersionParts = std::array<quint64, 4>;

// Reads up to four numbers, each up to its first character that is not a digit. Missing parts are
// 0 and parts after the fourth are dropped: "2.1" gives 2, 1, 0, 0 and "3.4b.7" gives 3, 4, 7, 0.
VersionParts versionParts(const QString& text)
{
    VersionParts parts{0, 0, 0, 0};
    const QStringList pieces = text.trimmed().split(QLatin1Char('.'));
    for (int i = 0; i < 4 && i < pieces.size(); ++i) {
        quint64 value = 0;
        for (const QChar c : pieces[i]) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                break;
            // Absurdly long numbers saturate instead of wrapping around.
            value = value > 100000000000ULL ? value : value * 10 + quint64(c.unicode() - '0');
        }
        parts[i] = value;
    }
    return parts;
}

void fillField(char (&field)[32], const QString& text)
{
    // Clears the tail of a longer earlier text and provides the closing zero that fieldText()
    // looks for.
    std::memset(field, 0, sizeof field);
    // The last byte stays zero, so a long version text is cut to 31 characters.
    const QByteArray bytes = text.toLatin1().left(int(sizeof field) - 1);
    std::memcpy(field, bytes.constData(), std::size_t(bytes.size()));
}

QString fieldText(const char (&field)[32])
{
    return QString::fromLatin1(field, int(qstrnlen(field, sizeof field)));
}

} // namespace

UpdateKind CompareOfferedVersion(const QString& offered, const QString& current)
{
    const VersionParts v = versionParts(offered);
    const VersionParts p = versionParts(current);
    for (int i = 0; i < 4; ++i) {
        if (v[i] < p[i])
            return UpdateKind::None;
        if (v[i] > p[i])
            return i == 0 ? UpdateKind::Major : UpdateKind::Minor;
    }
    return UpdateKind::None;
}

// Known means not newer than the stored version: with 2.3 stored, 2.2 and 2.3 are known and 2.4 is
// not. An empty record makes nothing known, and the decision is left to the comparison with the
// program's own version.
bool IsKnownVersionText(const QString& offered, const QString& stored)
{
    if (stored.trimmed().isEmpty())
        return false;
    return CompareOfferedVersion(offered, stored) == UpdateKind::None;
}

bool IsKnownVersion(const QString& offered)
{
    const QSettings settings(QString::fromLatin1(kUpdateOrganisation),
                             QString::fromLatin1(kUpdateApplication));
    return IsKnownVersionText(offered, settings.value(QStringLiteral("VNo")).toString());
}

// Any kind other than Major is recorded as Minor, so None has to be ruled out before the call, as
// httpRequestFinished() does.
void FillUpdateRecord(UpdateKind kind, const QString& offeredVersion)
{
    const bool major = kind == UpdateKind::Major;
    fillField(gUpdateRecord.VInfoType, major
                                           ? QCoreApplication::translate("QCheckUpdate", "Major")
                                           : QCoreApplication::translate("QCheckUpdate", "Minor"));
    fillField(gUpdateRecord.VNo, offeredVersion);
    fillField(gUpdateRecord.VUpdate,
              major ? QCoreApplication::translate("QCheckUpdate", "Major Update")
                    : QCoreApplication::translate("QCheckUpdate", "Minor Update"));
}

void StoreUpdateRecord()
{
    QSettings settings(QString::fromLatin1(kUpdateOrganisation),
                       QString::fromLatin1(kUpdateApplication));
    // Empties the whole store and not just the three keys below, so other values kept there would
    // be lost at each install.
    settings.clear();
    settings.setValue(QStringLiteral("VInfoType"), fieldText(gUpdateRecord.VInfoType));
    settings.setValue(QStringLiteral("VNo"), fieldText(gUpdateRecord.VNo));
    settings.setValue(QStringLiteral("VUpdate"), fieldText(gUpdateRecord.VUpdate));
    // Writes the values out now, because OnOk() ends the program right after this call.
    settings.sync();
}

QString ReadOfferedVersion()
{
    QFile file(gVersionFilePath);
    // Text mode turns a "\r\n" ending into "\n", so cutting one character below is enough. A
    // missing file gives an empty version and no error.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QByteArray line = file.readLine(4096);
    if (line.endsWith('\n'))
        line.chop(1);
    return QString::fromLatin1(line);
}

QString ReadUpdateLink(const QString& linksFilePath)
{
    // Reads the file in the platform's own settings format. A missing file or key gives an empty
    // link, which StartVersionCheck() reports as not valid.
    const QSettings links(linksFilePath, QSettings::NativeFormat);
    return links.value(QStringLiteral("UpdateLink")).toString();
}
