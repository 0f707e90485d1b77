// Making sure a fixed folder is the running user's own before anything is written there.
#pragma once

#include <QString>

// Creates the folder when it is missing (with any missing parents, each
// owner-only 0700), then checks that it is a real folder, not a symbolic link,
// owned by the running user, and takes group and other permissions away.
// Returns an empty text when the folder is fit for use, otherwise a sentence
// that names the folder and says what is wrong with it.
QString EnsureOwnedFolder(const QString& folder);
