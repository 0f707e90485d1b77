// The start-up thread: prepares the work folders off the GUI thread.
#include "app/QThreadStart.h"

#include "app/WorkFolders.h"

#include <QMutexLocker>

// The run holds the mutex from start to end, so a reader of the failure text waits for the result
// instead of getting an old one.
QThreadStart::QThreadStart(QObject* parent) : QThread(parent) {}

QThreadStart::~QThreadStart()
{
    condition.wakeOne();
    wait();
}

void QThreadStart::StartWorkFolderThread()
{
    QMutexLocker locker(&mutex);
    if (isRunning())
        condition.wakeOne();
    else
        start(QThread::LowPriority);
}

QString QThreadStart::FailureMessage()
{
    QMutexLocker locker(&mutex);
    return failureMessage;
}

void QThreadStart::run()
{
    QMutexLocker locker(&mutex);
    failureMessage = PrepareWorkFolders();
    // The mutex is still held here; FailureMessage() returns after run() ends.
    emit ShowMainWindow();
}
