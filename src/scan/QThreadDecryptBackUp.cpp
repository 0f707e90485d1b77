// The decryption thread.
#include "scan/QThreadDecryptBackUp.h"

#include "dbreader/state/ScanInputs.h"
#include "scan/ToolArguments.h"
#include "scan/ToolProcess.h"
#include "scan/state/ToolJobState.h"

QThreadDecryptBackUp::QThreadDecryptBackUp(QObject* parent) : QThread(parent) {}

QThreadDecryptBackUp::~QThreadDecryptBackUp()
{
    // A QThread must not be destroyed while it runs, so wait() blocks until run has returned.
    jobCondition.wakeAll();
    wait();
}

bool QThreadDecryptBackUp::StartDecryptThread(const QString& password)
{
    return StartIdleToolThread(*this, jobMutex, jobCondition, control,
                               [&] { gBackupPassword = password; });
}

void QThreadDecryptBackUp::run()
{
    QMutexLocker locker(&jobMutex);
    // The password lives only until the helper has read it.
    QByteArray passwordInput = PasswordInput(gBackupPassword);
    // From here on only passwordInput carries the password to the helper.
    WipeSecret(gBackupPassword);
    const ToolOutcome outcome = RunToolProcess(
        gHelperToolPath, DecryptArguments(gErrorFolder, gBackupFolder, gDecryptFolder),
        passwordInput, control.stopRequested);
    // Stored before the signal, so a receiver that calls LastOutcome gets this job's result. The
    // signal is sent after a failure too, so its arrival alone does not mean the backup was
    // decrypted.
    control.SetOutcome(outcome);
    emit StartScanningDevice(gDecryptFolder);
    control.jobActive = false;
}
