// Stand-in scan thread: reports the start and end increments and the end signal.
#include "recovery/standin/QThreadIPhoneRecovery.h"

#include "recovery/state/RecoveryState.h"

#include <QMutexLocker>

// Runs a job that emits two progress increments and then exactly one end signal, chosen by the
// stop flag.
QThreadIPhoneRecovery::QThreadIPhoneRecovery(QObject* parent) : QThread(parent) {}

QThreadIPhoneRecovery::~QThreadIPhoneRecovery()
{
    jobCondition.wakeAll();
    // Destroying a QThread that still runs is fatal, so this blocks until run() has returned.
    wait();
}

void QThreadIPhoneRecovery::StartScanThread(int sourceKind)
{
    Q_UNUSED(sourceKind);
    QMutexLocker locker(&jobMutex);
    if (isRunning()) {
        jobCondition.wakeOne();
        return;
    }
    start(QThread::LowPriority);
}

void QThreadIPhoneRecovery::run()
{
    QMutexLocker locker(&jobMutex);
    emit SetProgressValue(4);
    // The increments add up to 102; ScanProgressText caps the percentage at 100.
    emit SetProgressValue(98);
    if (gStopRequested)
        emit ProcessStopped();
    else
        emit ScanProcessComplete();
}
