// The decryption thread: runs our helper executable to decrypt the selected
// encrypted backup into the decryption folder and tells the recovery window
// when it has ended.
#pragma once

#include "scan/ToolJobControl.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

class QThreadDecryptBackUp : public QThread
{
    Q_OBJECT

public:
    explicit QThreadDecryptBackUp(QObject* parent = nullptr);
    ~QThreadDecryptBackUp() override;

    // Stores `password` as gBackupPassword and starts the idle thread at low
    // priority. While a job still runs nothing changes and false comes back.
    bool StartDecryptThread(const QString& password);
    // Ends the running helper (any thread); the end signal follows as usual.
    void StopJob() { control.stopRequested = true; }
    // How the last job's helper ended; read after StartScanningDevice.
    ToolOutcome LastOutcome() const { return control.Outcome(); }

    QMutex jobMutex;
    QWaitCondition jobCondition;

signals:
    // After the helper has ended (or could not run): the decryption folder.
    void StartScanningDevice(QString decryptFolder);

protected:
    void run() override;

private:
    ToolJobControl control;
};
