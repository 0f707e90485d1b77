// The command lines of the tool jobs.
#include "scan/ToolArguments.h"

namespace {
constexpr int kMaxDeviceIdentifierLength = 64;

bool IsHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

QStringList HelperArguments(const QString& answerFolder, const QStringList& positional)
{
    QStringList arguments{QStringLiteral("--answers"), answerFolder, QStringLiteral("--")};
    arguments += positional;
    arguments += QString::fromLatin1(kHelperMarkerWord);
    return arguments;
}
} // namespace

bool IsValidDeviceIdentifier(const QString& udid)
{
    if (udid.isEmpty() || udid.size() > kMaxDeviceIdentifierLength || !IsHexDigit(udid.front()))
        return false;
    for (QChar c : udid) {
        if (!IsHexDigit(c) && c != QLatin1Char('-'))
            return false;
    }
    return true;
}

QStringList DeviceBackupArguments(const QString& udid, const QString& backupRoot)
{
    // idevicebackup2 [OPTIONS] CMD [CMDOPTIONS] DIRECTORY writes into DIRECTORY/<udid>/;
    // a full backup, so that the folder never mixes two backups' states.
    return {QStringLiteral("--udid"), udid, QStringLiteral("backup"), QStringLiteral("--full"),
            backupRoot};
}

QStringList DecryptArguments(const QString& answerFolder, const QString& backupFolder,
                             const QString& decryptFolder)
{
    return HelperArguments(answerFolder, {backupFolder, decryptFolder});
}

QStringList CloudArguments(const QString& answerFolder, const QString& downloadFolder,
                           const QString& verb, const QString& argument)
{
    return HelperArguments(answerFolder,
                           {QStringLiteral("icloud"), downloadFolder, verb, argument});
}

QByteArray PasswordInput(const QString& password)
{
    // The helper takes everything up to the end of its input, less one final
    // line feed, so a password may hold any character.
    QByteArray input = password.toUtf8();
    input.append('\n');
    return input;
}

QByteArray CloudAccountInput(const QString& appleId, const QString& password)
{
    QString oneLineId = appleId;
    oneLineId.remove(QLatin1Char('\r'));
    oneLineId.remove(QLatin1Char('\n'));
    QByteArray input = oneLineId.toUtf8();
    input.append('\n');
    input.append(PasswordInput(password));
    return input;
}
