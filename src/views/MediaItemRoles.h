// Data roles every media item carries, so that the views, the check
// propagation and the save find an item's file by its path: phones reuse
// names such as IMG_0001.JPG in every camera folder, so the shown text never
// identifies a file.
#pragma once

#include <Qt>

// Path of the file the item stands for: StructFile::filePath for pictures and
// documents, StructFile::sourcePath for videos (the scan maps' keys).
inline constexpr int kMediaFilePathRole = Qt::UserRole + 1;
// Path of a playable or viewable copy the scan made (StructFile::copyPath),
// empty when there is none.
inline constexpr int kMediaCopyPathRole = Qt::UserRole + 2;
