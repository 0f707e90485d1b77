// The save slots the window carries; the export code fills them. For now Save
// only shows the destination dialog.
#include "recovery/QScanIPhoneRecovery.h"

#include "recovery/QSaveDialog.h"
#include "recovery/state/RecoveryState.h"

void QScanIPhoneRecovery::SaveData()
{
    gStopRequested = false;
    saveDialog->show();
}
void QScanIPhoneRecovery::OpenSaveDialg() {}
void QScanIPhoneRecovery::StartSavingData() {}
void QScanIPhoneRecovery::CopyKeynoteFile(StructAppsLibrary document, QString sourceFolder,
                                          QString targetFolder)
{
    Q_UNUSED(document);
    Q_UNUSED(sourceFolder);
    Q_UNUSED(targetFolder);
}
