// Process-wide values of the results presentation. The record-list fill
// writes them on the GUI thread; nothing else touches them.
#pragma once

#include <QList>
#include <QString>

// Field texts of the one record row being prepared (field 0 the deleted marker).
extern QList<QString> gRecordRowFields;
// The tree and the lists of the running scan have been built: set by the
// scan's end, cleared by the scan's start. A stop confirmed just as a scan
// ends makes the scan thread send both end signals; the second finds it set.
extern bool gScanResultsShown;
// The results on display are those of a scan the user stopped: set by the
// scan's end when a stop was confirmed, cleared by the scan's start; the
// result page and the save's end message say the results are incomplete.
extern bool gScanWasStopped;

// Restores every value above to its program-start state (tests use it).
void ResetResultsState();
