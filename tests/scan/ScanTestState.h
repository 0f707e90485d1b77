// The process-wide state a whole-scan test starts each case from: the
// window's and the recovery's values reset, empty result lists and skipped
// files, and the work folders in the test's own temporary folder.
#pragma once

#include "app/state/AppState.h"
#include "dbreader/ResultLists.h"
#include "recovery/state/RecoveryState.h"
#include "scan/state/ScanResultState.h"

#include <QTemporaryDir>
#include <QTest>

// For init(); a failure (no temporary folder) fails the case before it runs.
inline void StartScanTest(const QTemporaryDir& workRoot)
{
    ResetAppState();
    ResetRecoveryState();
    ClearResultLists();
    ResetSkippedFiles();
    QVERIFY(workRoot.isValid());
    InitWorkFolderPaths(workRoot.path());
}
