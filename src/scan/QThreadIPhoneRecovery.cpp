// The scan thread: start, run, reset of the previous results, progress.
#include "scan/QThreadIPhoneRecovery.h"

#include "dbreader/BackupFileName.h"
#include "dbreader/ResultLists.h"
#include "dbreader/state/ScanInputs.h"
#include "scan/state/ScanResultState.h"

QThreadIPhoneRecovery::QThreadIPhoneRecovery(QObject* parent) : QThread(parent) {}

QThreadIPhoneRecovery::~QThreadIPhoneRecovery()
{
    jobCondition.wakeAll();
    wait();
}

bool QThreadIPhoneRecovery::StartScanThread(int pageMode)
{
    return StartIdleToolThread(*this, jobMutex, jobCondition, control,
                               [&] { recoveryPageMode = pageMode; });
}

QString QThreadIPhoneRecovery::DeviceFilePath(const QString& relativePath)
{
    return LocateDownloadedFile(gCloudBackupFolder, relativePath);
}

void QThreadIPhoneRecovery::run()
{
    QMutexLocker locker(&jobMutex);
    ResetScanState();
    RunRecoveryScan(recoveryPageMode);
    // The last increment brings the sum to exactly 100.
    emit SetProgressValue(100 - progressSent);
    progressSent = 100;
    if (gStopRequested) {
        emit ProcessStopped();
    } else {
        emit ScanProcessComplete();
        // A stop that came while the results were being finished still
        // reaches the window.
        if (gStopRequested)
            emit ProcessStopped();
    }
    control.jobActive = false;
}

void QThreadIPhoneRecovery::ResetScanState()
{
    // A fresh reader: every scan-context value and page list at its start value.
    static_cast<DatabaseReader&>(*this) = DatabaseReader();
    progressSent = 0;
    stepCopiedBytes = 0;
    stepCopyPoints = 0;
    videoFolderReady = false;
    thumbnailFolderReady = false;
    manifestStopped = false;
    ResetResultCounters();
    ResetSkippedFiles();
    ClearResultLists();
}

void QThreadIPhoneRecovery::ClearResultLists()
{
    ::ClearResultLists();
}

void QThreadIPhoneRecovery::CountCopiedBytes(qint64 bytes)
{
    stepCopiedBytes += bytes;
    while (stepCopyPoints < kManifestStepPoints &&
           stepCopiedBytes >= (kFirstCopyPointBytes << stepCopyPoints)) {
        ++stepCopyPoints;
        SendProgress(1);
    }
}

void QThreadIPhoneRecovery::SendStepRest(int share)
{
    const int rest = share - stepCopyPoints;
    stepCopiedBytes = 0;
    stepCopyPoints = 0;
    if (rest > 0)
        SendProgress(rest);
}

void QThreadIPhoneRecovery::SendProgress(int increment)
{
    // Up to 99 during the scan; run sends what is left to 100 at the end.
    const int allowed = qMin(increment, 99 - progressSent);
    if (allowed <= 0)
        return;
    progressSent += allowed;
    emit SetProgressValue(allowed);
}
