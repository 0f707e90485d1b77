// The cloud thread: runs our helper executable to sign in and list the cloud
// backups of an account ("List") or to download one of them ("Download"), and
// tells the recovery window when it has ended.
#pragma once

#include "scan/ToolJobControl.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

class QThreadICloud : public QThread
{
    Q_OBJECT

public:
    explicit QThreadICloud(QObject* parent = nullptr);
    ~QThreadICloud() override;

    // Stores the four values as gICloudAppleId, gICloudPassword, gICloudVerb
    // and gICloudArgument and starts the idle thread at low priority. While a
    // job still runs nothing changes and false comes back.
    bool StartICloudThread(const QString& appleId, const QString& password, const QString& verb,
                           const QString& argument);
    // Ends the running helper (any thread); the end signal follows as usual.
    void StopJob() { control.stopRequested = true; }
    // How the last job's helper ended; read after the end signal.
    ToolOutcome LastOutcome() const { return control.Outcome(); }

    QMutex jobMutex;
    QWaitCondition jobCondition;

signals:
    // After a "List" job.
    void LoadICloudBackUpList();
    // After a "Download" job.
    void StartScanningIcloudBackUp();

protected:
    void run() override;

private:
    ToolJobControl control;
};
