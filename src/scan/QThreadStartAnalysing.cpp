// The device-backup thread.
#include "scan/QThreadStartAnalysing.h"

#include "dbreader/state/ScanInputs.h"
#include "scan/ToolArguments.h"
#include "scan/ToolProcess.h"
#include "scan/state/ToolJobState.h"

// Runs one backup per thread start: StartBackupThread passes the identifier through a global, and
// run() checks it, runs the tool and signals the end.
QThreadStartAnalysing::QThreadStartAnalysing(QObject* parent) : QThread(parent) {}

QThreadStartAnalysing::~QThreadStartAnalysing()
{
    jobCondition.wakeAll();
    // Qt aborts the program if a running QThread is destroyed, so this blocks until run() returns.
    wait();
}

bool QThreadStartAnalysing::StartBackupThread(const QString& udid)
{
    // Passed as a callback so that a refused start leaves the identifier a running job still
    // reads.
    return StartIdleToolThread(*this, jobMutex, jobCondition, control,
                               [&] { gBackupTargetUdid = udid; });
}

void QThreadStartAnalysing::run()
{
    QMutexLocker locker(&jobMutex);
    ToolOutcome outcome;
    if (!IsValidDeviceIdentifier(gBackupTargetUdid)) {
        // The identifier names the backup's folder: nothing else may get there.
        outcome.errorText = QStringLiteral("The device identifier is not valid.");
    } else {
        const QString program =
            gBackupToolPath.isEmpty() ? QString::fromLatin1(kDefaultBackupTool) : gBackupToolPath;
        QByteArray noInput;
        outcome =
            RunToolProcess(program, DeviceBackupArguments(gBackupTargetUdid, gDeviceBackupRoot),
                           noInput, control.stopRequested);
    }
    // Stored before the signal, whose receiver may call LastOutcome() at once.
    control.SetOutcome(outcome);
    // Also sent for a rejected identifier, with errorText set.
    emit StartScanningDevice(gBackupTargetUdid);
    control.jobActive = false;
}
