// What a double click on a media item previews: which shown names get no
// preview at all, and which file the preview copies.
#pragma once

#include <QString>

class QListWidgetItem;

// The last non-empty part of `shownName` split at "." (the whole name when it
// has no "."; empty when it has no such part).
QString PreviewExtensionOf(const QString& shownName);

// Contact cards, places, Keynote packages and notes' texts ("vcf", "loc",
// "key", "txt", exactly and in lower case) are not previewed.
bool HasNoPreview(const QString& shownName);

// The file a media item is previewed from: the scan's playable copy of a
// video when it is there, else the item's own file; empty when the item
// carries neither.
QString PreviewSourceOf(const QListWidgetItem* item);
