// The steps of the scan that follow the readers: the result assembly and the
// cloud photo collection.
#include "scan/QThreadIPhoneRecovery.h"

void QThreadIPhoneRecovery::FinishScanResults()
{
    // The result assembly fills this: completing, linking and counting the records.
}

void QThreadIPhoneRecovery::CollectCloudPhotoFiles()
{
    // The photo album assembly fills this: the photos of a downloaded cloud backup.
}
