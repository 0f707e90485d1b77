// The home folder of a user.
#pragma once

#include <QString>

// Home folder of the named user from the user database, without a trailing
// slash; empty when the user is unknown.
QString HomeFolderOfUser(const QString& userName);
