// One scan of a backup folder (see ScanRun.h).
#include "ScanRun.h"

#include "app/state/AppState.h"
#include "recovery/state/RecoveryState.h"
#include "scan/QThreadIPhoneRecovery.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>

#include <cstdio>

// Sets the process-wide values for a scan, starts the scan thread and waits in an event loop for
// its end. The backup folder goes to the cloud or the local variable and the other one is emptied,
// so no folder of an earlier run is left there.
bool RunScan(const ScanRunOptions& options)
{
    InitWorkFolderPaths(options.workRoot);
    QDir().mkpath(gDeviceWorkFolder);
    gCloudMode = options.cloud;
    gBackupFolder = options.cloud ? QString() : options.backupFolder;
    gCloudBackupFolder = options.cloud ? options.backupFolder : QString();
    gBackupEncrypted = !options.decryptedFolder.isEmpty();
    if (gBackupEncrypted)
        gDecryptFolder = options.decryptedFolder + QLatin1Char('/');
    gStopRequested = false;
    gProgressValue = 0;

    QThreadIPhoneRecovery scan;
    bool completed = false;
    QEventLoop loop;
    QObject::connect(&scan, &QThreadIPhoneRecovery::SetProgressValue, [&options](int increment) {
        gProgressValue += increment;
        if (options.printProgress)
            std::fprintf(stderr, "%d%% completed.\n", gProgressValue);
    });
    QObject::connect(&scan, &QThreadIPhoneRecovery::ScanProcessComplete,
                     [&completed] { completed = true; });
    // The loop ends with the thread, whether or not the scan completed, so a scan that stops early
    // returns false instead of leaving the caller waiting.
    QObject::connect(&scan, &QThread::finished, &loop, &QEventLoop::quit);
    scan.StartScanThread(options.cloud ? 2 : 1);
    loop.exec();
    return completed;
}
