// The steps of the scan that follow the readers: the result assembly and the
// cloud photo collection, both plain functions over the result lists.
#include "scan/QThreadIPhoneRecovery.h"

#include "scan/ResultAssembly.h"
#include "scan/ResultAssemblyCloud.h"

void QThreadIPhoneRecovery::FinishScanResults()
{
    ::FinishScanResults();
}

void QThreadIPhoneRecovery::CollectCloudPhotoFiles()
{
    ::CollectCloudPhotoFiles();
}
