// Definitions of the media views' maps.
#include "scan/state/MediaGroups.h"

// Holds the six media maps as process-wide globals and empties them in one call, so that no index
// outlives the groups filled along with it.
QMultiHash<QString, QString> gPhotoDateGroups;
QHash<QString, QString> gPhotoDateIndex;
QMultiHash<QString, QString> gAlbumPhotoGroups;
QHash<QString, QString> gMediaNameIndex;
QMultiHash<QString, QString> gAppDocumentGroups;
QHash<QString, QString> gAppDocumentIndex;

void ResetMediaGroups()
{
    gPhotoDateGroups.clear();
    gPhotoDateIndex.clear();
    gAlbumPhotoGroups.clear();
    gMediaNameIndex.clear();
    gAppDocumentGroups.clear();
    gAppDocumentIndex.clear();
}
