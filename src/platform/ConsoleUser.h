// The user the program works for: the one running it, or under sudo/pkexec the one who asked.
#pragma once

#include <QString>

// Name of the user whose home the program works in. When the program runs as
// the superuser through sudo or pkexec, the user who started sudo or pkexec;
// otherwise the user running the program. Empty when no name can be found.
QString ConsoleUserName();

// The choice behind ConsoleUserName, from the values it reads: the
// environment's SUDO_USER, the user named by PKEXEC_UID, and the running user.
QString ChooseConsoleUser(bool runningAsSuperuser, const QString& sudoUser,
                          const QString& pkexecUser, const QString& runningUser);
