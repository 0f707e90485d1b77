// The media views' maps, filled once by the scan's album and app-document
// assembly while a scan ends and emptied by the recovery window (through
// ResetRecoveryState) before the next one; the media views read them.
#pragma once

#include <QHash>
#include <QMultiHash>
#include <QString>

// Date key -> path of each photo of that date (several per key, latest first).
extern QMultiHash<QString, QString> gPhotoDateGroups;
extern QHash<QString, QString> gPhotoDateIndex;
// Album title -> path of each photo of that album (several per key, latest first).
extern QMultiHash<QString, QString> gAlbumPhotoGroups;
extern QHash<QString, QString> gMediaNameIndex;
// App name -> backup file path of each of its documents (several per app).
extern QMultiHash<QString, QString> gAppDocumentGroups;
// Backup file path -> display name of an app document.
extern QHash<QString, QString> gAppDocumentIndex;

// Empties every map above.
void ResetMediaGroups();
