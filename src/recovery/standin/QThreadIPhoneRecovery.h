// Stand-in for the scan thread until the scan engine's QThreadIPhoneRecovery
// is part of the build (recovery/ScanThread.h picks the real one when it
// exists): it runs no scan and only reports its end like the real thread.
#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

class QThreadIPhoneRecovery : public QThread
{
    Q_OBJECT

public:
    explicit QThreadIPhoneRecovery(QObject* parent = nullptr);
    ~QThreadIPhoneRecovery() override;

    void StartScanThread(int sourceKind);

    QMutex jobMutex;
    QWaitCondition jobCondition;

signals:
    void ScanProcessStart();
    void setMaximumProgress(int maximum);
    void SetProgressValue(int increment);
    void ScanProcessComplete();
    void ProcessStopped();

protected:
    void run() override;
};
