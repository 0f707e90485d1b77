// Media items as the views make them, for the selection tests: a checkable
// item with its shown text and the path of its file.
#pragma once

#include "views/MediaItemRoles.h"

#include <QFile>
#include <QListWidget>
#include <QString>

struct ItemSpec
{
    QString text;
    QString path;
};

// Appends a checked item; an empty path leaves the path role unset.
inline QListWidgetItem* AddItem(QListWidget* list, const ItemSpec& spec)
{
    auto* item = new QListWidgetItem(spec.text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    if (!spec.path.isEmpty())
        item->setData(kMediaFilePathRole, spec.path);
    return item;
}

// Writes `bytes` as the whole of `path`; false when it cannot.
inline bool WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
