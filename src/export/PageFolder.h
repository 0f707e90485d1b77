// The folder of a saved page: made in the dated folder with its folder
// "Images" and the icons the page refers to.
#pragma once

#include <QList>
#include <QString>

class SaveRunContext;

// Makes (or reuses) `folder` in the run's dated folder and "Images" in it,
// and writes `icons` (PageIconResource names) into "Images" unless a file of
// that name is there. Returns the folder's path ending in "/", or an empty
// text when it could not be made (the run's report says why). A missing
// "Images" folder or icon is passed over: the page shows a broken picture.
QString PreparePageFolder(SaveRunContext& run, const QString& folder,
                          const QList<const char*>& icons);

// Writes the compiled-in icon `name` as the new file `path` (0600). False when
// it could not be written or the name is taken.
bool WritePageIcon(const QString& name, const QString& path);
