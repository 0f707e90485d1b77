// The device-backup thread: runs the device backup program for one device
// into the device backup root and tells the recovery window when it has ended.
#pragma once

#include "scan/ToolJobControl.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

class QThreadStartAnalysing : public QThread
{
    Q_OBJECT

public:
    explicit QThreadStartAnalysing(QObject* parent = nullptr);
    ~QThreadStartAnalysing() override;

    // Stores `udid` as gBackupTargetUdid and starts the idle thread at low
    // priority. While a job still runs nothing changes and false comes back.
    bool StartBackupThread(const QString& udid);
    // Ends the running backup program (any thread); the job then ends as after
    // a normal end of the program, end signal included.
    void StopJob() { control.stopRequested = true; }
    // How the last job's program ended; read after StartScanningDevice.
    ToolOutcome LastOutcome() const { return control.Outcome(); }

    QMutex jobMutex;
    QWaitCondition jobCondition;

signals:
    // After the backup program has ended (or could not run): the device identifier.
    void StartScanningDevice(QString udid);

protected:
    void run() override;

private:
    ToolJobControl control;
};
