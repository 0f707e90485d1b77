// The checked items of the media lists, by the path each carries.
#include "export/CheckedMedia.h"

#include "views/MediaItemRoles.h"

#include <QListWidget>

// Turns the checked rows of several lists into two sets in one pass, so that later questions about
// a file need no widget. A file is looked up by its paths first, and its shown name is compared
// only with items that had no path at all.
bool CheckedMedia::Contains(const QStringList& filePaths, const QString& shownName) const
{
    for (const QString& path : filePaths) {
        if (!path.isEmpty() && paths.contains(path))
            return true;
    }
    return namesWithoutPath.contains(shownName);
}

CheckedMedia CollectCheckedMedia(const QList<QListWidget*>& lists)
{
    CheckedMedia checked;
    for (const QListWidget* list : lists) {
        if (!list)
            continue;
        for (int row = 0; row < list->count(); ++row) {
            const QListWidgetItem* item = list->item(row);
            if (item->checkState() != Qt::Checked)
                continue;
            const QString filePath = item->data(kMediaFilePathRole).toString();
            const QString copyPath = item->data(kMediaCopyPathRole).toString();
            if (!filePath.isEmpty())
                checked.paths.insert(filePath);
            if (!copyPath.isEmpty())
                checked.paths.insert(copyPath);
            // One known path is enough to keep the name out: otherwise a different file with the
            // same name would count as checked.
            if (filePath.isEmpty() && copyPath.isEmpty())
                checked.namesWithoutPath.insert(item->text());
        }
    }
    return checked;
}
