// Process-wide values of the results presentation.
#include "results/ResultsState.h"

QList<QString> gRecordRowFields;
bool gScanResultsShown = false;

void ResetResultsState()
{
    gRecordRowFields.clear();
    gScanResultsShown = false;
}
