// Process-wide values of the recovery window: the page mode, the progress sum
// and the job flags. The recovery window writes them before it starts a job
// and after the job's end signal. The backup values and the stop flag it
// writes for the scan are declared with the scan's inputs
// (dbreader/state/ScanInputs.h), the media-view maps with the scan's state
// (scan/state/MediaGroups.h); ResetRecoveryState resets them too.
#pragma once

#include "dbreader/state/ScanInputs.h"
#include "scan/state/MediaGroups.h"

#include <QString>

// 1 for a device or a local backup, 2 for a cloud backup; set by the window.
extern int gRecoveryPageMode;
// The percentage shown; the window adds the scan's increments to it.
extern int gProgressValue;
// True while a scan or a save runs; written by the recovery window, the
// results display and the save; read by the device wrapper (no connection is
// opened or closed meanwhile) and the home window.
extern bool gJobRunning;
// True while a finished scan's results are put into the lists; written by the
// results display, read by the home window's update entry.
extern bool gCompletingScan;
// True for a recovery from a connected device; written by the home window's
// start slots, read by the recovery window.
extern bool gRecoverFromDevice;
// Set by the recovery window once it has handled a device removal; cleared by
// the home window's device start.
extern bool gDisconnectHandled;
// How many files of the encrypted backup being scanned its decryption left
// out (-1: some, uncounted); written by the recovery window when a
// decryption ends, read by the notice at the end of that backup's scan.
extern int gFilesNotDecrypted;

// Restores every value above to its program-start state.
void ResetRecoveryState();
