// The media-view loader threads: one loop per thread that runs the view's
// load and decodes the thumbnails asked for, until it is stopped.
#include "views/MediaViewThreads.h"

#include "views/ThumbnailDecode.h"

#include <QElapsedTimer>

namespace {

// A batch goes back to the GUI thread after this many files or this long,
// whichever comes first: the first icons show early, and the GUI thread is
// not flooded with one event per file.
constexpr int kBatchFiles = 24;
constexpr int kBatchMilliseconds = 40;

} // namespace

MediaViewLoaderThread::MediaViewLoaderThread(QObject* parent) : QThread(parent)
{
    qRegisterMetaType<QList<DecodedThumbnail>>();
}

void MediaViewLoaderThread::StartOrWake()
{
    if (isRunning()) {
        jobCondition.wakeOne();
        return;
    }
    stopRequested = false;
    start(QThread::LowPriority);
}

void MediaViewLoaderThread::RequestLoad(int scanNumber, LoadJob job)
{
    QMutexLocker locker(&jobMutex);
    if (scanNumber == lastLoadScan)
        return;
    lastLoadScan = scanNumber;
    pendingJob = std::move(job);
    StartOrWake();
}

void MediaViewLoaderThread::RequestThumbnails(int scanNumber, const QStringList& paths)
{
    QMutexLocker locker(&jobMutex);
    thumbnailQueue = paths;
    thumbnailScan = scanNumber;
    if (!paths.isEmpty())
        StartOrWake();
}

void MediaViewLoaderThread::StopLoading()
{
    QMutexLocker locker(&jobMutex);
    stopRequested = true;
    pendingJob = nullptr;
    thumbnailQueue.clear();
    jobCondition.wakeAll();
}

void MediaViewLoaderThread::StopAndWait()
{
    StopLoading();
    wait();
}

void MediaViewLoaderThread::WakeAndWait()
{
    StopAndWait();
}

void MediaViewLoaderThread::run()
{
    QMutexLocker locker(&jobMutex);
    while (!stopRequested) {
        if (pendingJob) {
            const LoadJob job = std::move(pendingJob);
            pendingJob = nullptr;
            locker.unlock();
            job(stopRequested);
            locker.relock();
            if (!stopRequested)
                EmitViewSignal();
            continue;
        }
        if (thumbnailQueue.isEmpty()) {
            jobCondition.wait(&jobMutex);
            continue;
        }
        const int scanNumber = thumbnailScan;
        QList<DecodedThumbnail> batch;
        QElapsedTimer clock;
        clock.start();
        while (!thumbnailQueue.isEmpty() && !stopRequested && thumbnailScan == scanNumber &&
               batch.size() < kBatchFiles && clock.elapsed() < kBatchMilliseconds) {
            const QString path = thumbnailQueue.takeFirst();
            locker.unlock();
            if (const int delay = decodeDelayMs.load(); delay > 0)
                msleep(delay);
            batch.append({path, DecodeThumbnail(path)});
            locker.relock();
        }
        if (!stopRequested && !batch.isEmpty())
            emit ThumbnailsDecoded(scanNumber, batch);
    }
}
