// The three loader threads of the media views (list, timeline, album). Each
// run asks the recovery window, through its one signal, to fill its view on
// the GUI thread. Minimal for now: the media views fill them.
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>

// What the three loaders share: the mutex held by run and the wait condition
// that each destructor wakes before it waits for run to return.
class MediaViewLoaderThread : public QThread
{
    Q_OBJECT

public:
    using QThread::QThread;

    QMutex jobMutex;
    QWaitCondition jobCondition;

protected:
    // Called by each loader's own destructor, while its signal still exists.
    void WakeAndWait();
};

class QThreadListView : public MediaViewLoaderThread
{
    Q_OBJECT

public:
    explicit QThreadListView(QObject* parent = nullptr) : MediaViewLoaderThread(parent) {}
    ~QThreadListView() override { WakeAndWait(); }

signals:
    void StartLoadingItemsInListView();

protected:
    void run() override
    {
        QMutexLocker locker(&jobMutex);
        emit StartLoadingItemsInListView();
    }
};

class QThreadTimeLineView : public MediaViewLoaderThread
{
    Q_OBJECT

public:
    explicit QThreadTimeLineView(QObject* parent = nullptr) : MediaViewLoaderThread(parent) {}
    ~QThreadTimeLineView() override { WakeAndWait(); }

signals:
    void StartLoadingItemsInTimeLineView();

protected:
    void run() override
    {
        QMutexLocker locker(&jobMutex);
        emit StartLoadingItemsInTimeLineView();
    }
};

class QThreadAlbumView : public MediaViewLoaderThread
{
    Q_OBJECT

public:
    explicit QThreadAlbumView(QObject* parent = nullptr) : MediaViewLoaderThread(parent) {}
    ~QThreadAlbumView() override { WakeAndWait(); }

signals:
    void StartLoadingItemsInAlbumView();

protected:
    void run() override
    {
        QMutexLocker locker(&jobMutex);
        emit StartLoadingItemsInAlbumView();
    }
};
