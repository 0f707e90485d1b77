// Process-wide values of the results presentation.
#include "results/ResultsState.h"

QList<QString> gRecordRowFields;
bool gScanResultsShown = false;
bool gScanWasStopped = false;

void ResetResultsState()
{
    gRecordRowFields.clear();
    gScanResultsShown = false;
    gScanWasStopped = false;
}
