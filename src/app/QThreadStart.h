// The start-up thread that empties and re-creates the work folders.
#pragma once

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

class QThreadStart : public QThread
{
    Q_OBJECT

public:
    explicit QThreadStart(QObject* parent = nullptr);
    // Wakes a waiter and waits for the run to end.
    ~QThreadStart() override;

    // Starts the thread at low priority, or wakes it when it already runs.
    void StartWorkFolderThread();
    // Why the work folders could not be prepared; empty when they are ready.
    // Blocks while the run is still going on.
    QString FailureMessage();

signals:
    // Emitted at the end of the run.
    void ShowMainWindow();

protected:
    void run() override;

private:
    QMutex mutex;
    QWaitCondition condition;
    QString failureMessage;
};
