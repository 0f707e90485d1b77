// Folders only the running user may use: the work folders, the updater's
// folder and the helper's answer and output folders. Each is checked with
// lstat before anything is emptied or written there, so a planted symbolic
// link or another user's folder in a shared place such as /var/tmp is never used.
#pragma once

#include <QString>

// Checks that `folder` (an absolute path) is a real folder, not a symbolic
// link, owned by the running user. Nothing is created or changed. Returns an
// empty text when it is, otherwise a sentence that names the folder and says
// what is wrong with it.
QString CheckOwnedFolder(const QString& folder);
// The same check for the user with the id `ownerId`.
QString CheckFolderOwnedBy(const QString& folder, uint ownerId);

// Where the user `userId` keeps the folder `name` of a place every user
// shares (such as /var/tmp): `name` itself when it is already that user's own
// folder, so that nothing kept there is lost; else `name` + "-" + the user id
// when that is the user's own folder or is missing from a folder the program
// may create it in; else `fallback` (a folder of the user's own, such as the
// cache folder). Nothing is created. No trailing slash is added.
QString SharedPlaceFolder(const QString& sharedParent, const QString& name, uint userId,
                          const QString& fallback);

// Creates `folder` when it is missing (with any missing parents, each
// owner-only 0700), then checks it as CheckOwnedFolder does. An existing
// folder keeps its permissions.
QString EnsureOwnedFolder(const QString& folder);

// EnsureOwnedFolder, then gives the folder mode 0700 (owner-only) when it has
// another mode.
QString EnsurePrivateFolder(const QString& folder);
