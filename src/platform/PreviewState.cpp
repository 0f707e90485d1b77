// Definitions of the file preview's process-wide values.
#include "platform/PreviewState.h"

QString gPreviewFilePath;
QString gPreviewFolder;
bool gPreviewActive = false;
bool gPreviewTempRemoved = false;

void ResetPreviewState()
{
    gPreviewFilePath.clear();
    gPreviewFolder.clear();
    gPreviewActive = false;
    gPreviewTempRemoved = false;
}
