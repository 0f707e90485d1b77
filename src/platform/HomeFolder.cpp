// The home folder of a user from the system's user database.
#include "platform/HomeFolder.h"

#include <QDir>

#include <pwd.h>
#include <unistd.h>

#include <vector>

QString HomeFolderOfUser(const QString& userName)
{
    if (userName.isEmpty())
        return {};
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit; 16384 bytes are used then.
    std::vector<char> buffer(bufferSize > 0 ? size_t(bufferSize) : size_t(16384));
    passwd entry{};
    passwd* found = nullptr;
    const QByteArray name = userName.toLocal8Bit();
    // An unknown user is no error: the call returns 0 and leaves found null. The strings found
    // points to live in buffer.
    if (getpwnam_r(name.constData(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir || !*found->pw_dir)
        return {};
    return QDir::cleanPath(QString::fromLocal8Bit(found->pw_dir));
}
