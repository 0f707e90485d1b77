// The three loader threads of the media views (list, timeline, album). Each
// one does the slow work of its view off the GUI thread:
//  - a load: a job that plans the view from the thread's own copy of the
//    scan's entries (file tests, sorting), after which the thread emits its
//    view's signal so that the window builds the widgets on the GUI thread;
//  - thumbnails: the pictures of the items in view, decoded at their icon size
//    and handed back in queued batches as QImages (pixmaps are made on the
//    GUI thread).
// A thread lives from its first request until StopAndWait; it stops between
// two files. Results carry the scan number they were asked for, so that the
// window can drop what an earlier scan asked for.
#pragma once

#include <QImage>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>

// One decoded picture; a null image when the file gives none.
struct DecodedThumbnail
{
    QString path;
    QImage image;
};

class MediaViewLoaderThread : public QThread
{
    Q_OBJECT

public:
    // The planning work of a load; it returns early once `stop` is set.
    using LoadJob = std::function<void(const std::atomic<bool>& stop)>;

    explicit MediaViewLoaderThread(QObject* parent = nullptr);

    QMutex jobMutex;
    QWaitCondition jobCondition;

    // Runs `job` on the thread, then emits the view's signal. Only the first
    // request of a scan number does so: a second load of the same scan emits
    // nothing more.
    void RequestLoad(int scanNumber, LoadJob job);
    // Replaces the queue of pictures to decode with `paths`.
    void RequestThumbnails(int scanNumber, const QStringList& paths);
    // Asks the thread to stop after the file at hand and forgets its queue.
    void StopLoading();
    // StopLoading, then waits until run has returned.
    void StopAndWait();

    // Milliseconds added to every decoded file: lets tests and the benchmark
    // slow a load down on purpose.
    std::atomic<int> decodeDelayMs{0};

signals:
    void ThumbnailsDecoded(int scanNumber, QList<DecodedThumbnail> thumbnails);

protected:
    void run() override;
    // Emits the view's own signal.
    virtual void EmitViewSignal() = 0;
    // Called by each loader's own destructor, while its signal still exists.
    void WakeAndWait();

private:
    // Starts the thread when it does not run, else wakes it; jobMutex held.
    void StartOrWake();

    LoadJob pendingJob;
    int lastLoadScan = -1;
    QStringList thumbnailQueue;
    int thumbnailScan = 0;
    std::atomic<bool> stopRequested{false};
};

class QThreadListView : public MediaViewLoaderThread
{
    Q_OBJECT

public:
    explicit QThreadListView(QObject* parent = nullptr) : MediaViewLoaderThread(parent) {}
    ~QThreadListView() override { WakeAndWait(); }

    void StartListViewThread(int scanNumber, LoadJob job)
    {
        RequestLoad(scanNumber, std::move(job));
    }

signals:
    void StartLoadingItemsInListView();

protected:
    void EmitViewSignal() override { emit StartLoadingItemsInListView(); }
};

class QThreadTimeLineView : public MediaViewLoaderThread
{
    Q_OBJECT

public:
    explicit QThreadTimeLineView(QObject* parent = nullptr) : MediaViewLoaderThread(parent) {}
    ~QThreadTimeLineView() override { WakeAndWait(); }

    void StartTimeLineViewThread(int scanNumber, LoadJob job)
    {
        RequestLoad(scanNumber, std::move(job));
    }

signals:
    void StartLoadingItemsInTimeLineView();

protected:
    void EmitViewSignal() override { emit StartLoadingItemsInTimeLineView(); }
};

class QThreadAlbumView : public MediaViewLoaderThread
{
    Q_OBJECT

public:
    explicit QThreadAlbumView(QObject* parent = nullptr) : MediaViewLoaderThread(parent) {}
    ~QThreadAlbumView() override { WakeAndWait(); }

    void StartAlbumViewThread(int scanNumber, LoadJob job)
    {
        RequestLoad(scanNumber, std::move(job));
    }

signals:
    void StartLoadingItemsInAlbumView();

protected:
    void EmitViewSignal() override { emit StartLoadingItemsInAlbumView(); }
};
