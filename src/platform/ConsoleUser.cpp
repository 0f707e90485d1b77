// The console user on Linux: the running user, or the user behind sudo/pkexec.
#include "platform/ConsoleUser.h"

#include <QByteArray>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {
QString userNameOf(uid_t uid)
{
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? size_t(bufferSize) : size_t(16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return QString::fromLocal8Bit(found->pw_name);
}
} // namespace

QString ChooseConsoleUser(bool runningAsSuperuser, const QString& sudoUser,
                          const QString& pkexecUser, const QString& runningUser)
{
    // The environment names the asking user only for a program raised to the
    // superuser; an ordinary process works for itself whatever it inherited.
    if (runningAsSuperuser) {
        if (!sudoUser.isEmpty() && sudoUser != QLatin1String("root"))
            return sudoUser;
        if (!pkexecUser.isEmpty() && pkexecUser != QLatin1String("root"))
            return pkexecUser;
    }
    return runningUser;
}

QString ConsoleUserName()
{
    QString pkexecUser;
    bool uidIsNumber = false;
    const uint pkexecUid = qEnvironmentVariable("PKEXEC_UID").toUInt(&uidIsNumber);
    if (uidIsNumber)
        pkexecUser = userNameOf(uid_t(pkexecUid));
    QString runningUser = userNameOf(getuid());
    if (runningUser.isEmpty())
        runningUser = qEnvironmentVariable("USER");
    return ChooseConsoleUser(geteuid() == 0, qEnvironmentVariable("SUDO_USER"), pkexecUser,
                             runningUser);
}
