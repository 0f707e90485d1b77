// What a double click on a media item previews.
#include "views/MediaPreviewRules.h"

#include "views/MediaItemRoles.h"

#include <QFileInfo>
#include <QListWidgetItem>
#include <QStringList>

// Decides from a media item's shown name whether it gets a preview, and from the paths stored on
// the item which file to use.
QString PreviewExtensionOf(const QString& shownName)
{
    // "a.b.txt" gives "txt", and "notes." gives "notes".
    const QStringList parts = shownName.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last();
}

bool HasNoPreview(const QString& shownName)
{
    const QString extension = PreviewExtensionOf(shownName);
    return extension == QLatin1String("vcf") || extension == QLatin1String("loc") ||
           extension == QLatin1String("key") || extension == QLatin1String("txt");
}

QString PreviewSourceOf(const QListWidgetItem* item)
{
    const QString copy = item->data(kMediaCopyPathRole).toString();
    // A recorded copy may have been deleted since.
    if (!copy.isEmpty() && QFileInfo(copy).isFile())
        return copy;
    return item->data(kMediaFilePathRole).toString();
}
