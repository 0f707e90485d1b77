// Which files of a partly checked media category the user checked. The media
// lists' items carry the path of their file (MediaItemRoles.h), so the save
// gathers the checked paths in one pass over a list and then asks per file,
// instead of comparing every file with every item by its shown name (phones
// reuse names such as IMG_0001.JPG, and a checked photo must not save the
// same-named video).
#pragma once

#include <QList>
#include <QSet>
#include <QString>

class QListWidget;

struct CheckedMedia
{
    // kMediaFilePathRole and kMediaCopyPathRole of every checked item.
    QSet<QString> paths;
    // Shown text of checked items that carry no path (matched by name).
    QSet<QString> namesWithoutPath;

    // Whether a file is checked: one of its paths, or its shown name when
    // the item carries no path.
    bool Contains(const QStringList& filePaths, const QString& shownName) const;
    bool IsEmpty() const { return paths.isEmpty() && namesWithoutPath.isEmpty(); }
};

// The items of `lists` whose check state is Qt::Checked.
CheckedMedia CollectCheckedMedia(const QList<QListWidget*>& lists);
