// Benchmark of the Camera Roll views: the scan's lists filled with N pictures
// (hard-linked names of a few distinct 12-megapixel JPEGs), 2,000 dates and
// 300 albums, then the Camera Roll load through the recovery window. Prints,
// per N: when the busy dialog closed, the longest stall of the event loop,
// when the first thumbnail in view arrived, the memory growth after scrolling
// every view twice, and how long the loaders took to end on close. For
// comparison it also times icons made the old way, one by one on the GUI
// thread, for a sample, and projects them to N.
// Once every view is filled it times the selection: an item click in each
// Camera Roll view, a group box click on an album of up to 5,000 photos and
// the switches between the views, and, for comparison, the same work done by
// walking the lists and matching shown names (measured on a sample of the box
// click and projected).
//   bench_mediaviews [N...]       default 4000 40000
//   bench_mediaviews --small      400 pictures from 4 distinct JPEGs (CTest)
//   bench_mediaviews --heic [N...]  the same with 12-megapixel HEIC pictures,
//                                 each with its own 320-pixel thumbnail as a
//                                 phone writes it (made by heif-enc)
#include "app/state/AppState.h"
#include "dbreader/ResultLists.h"
#include "platform/HeifPictureFormat.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QProgressWait.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "scan/state/ScanResultState.h"
#include "views/MediaItemRoles.h"
#include "views/MediaSelectionIndex.h"
#include "views/MediaThumbnails.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QListWidget>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

qint64 ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// Measures the longest gap between ticks of a 2 ms timer.
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        timer.setInterval(2);
        connect(&timer, &QTimer::timeout, this, [this] {
            const qint64 now = clock.nsecsElapsed();
            if (last > 0)
                longest = qMax(longest, now - last);
            last = now;
        });
    }
    void Start()
    {
        clock.start();
        last = 0;
        longest = 0;
        timer.start();
    }
    double LongestMs() const { return longest / 1e6; }

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
};

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void Pause(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

// Scrolls from top to bottom and back, twice, in at most 150 steps each way
// (a page per step, or more on a very long view), letting each step paint.
void ScrollTwice(QScrollBar* bar)
{
    const int range = bar->maximum() - bar->minimum();
    const int step = qMax(qMax(1, bar->pageStep()), range / 150);
    for (int pass = 0; pass < 2; ++pass) {
        for (int value = bar->minimum(); value <= bar->maximum(); value += step) {
            bar->setValue(value);
            Pause(2);
        }
        for (int value = bar->maximum(); value >= bar->minimum(); value -= step) {
            bar->setValue(value);
            Pause(2);
        }
    }
}

// Pictures are HEIC (--heic) rather than JPEG.
bool gHeicPictures = false;

QStringList MakePictures(const QString& folder, int distinct)
{
    QStringList paths;
    for (int picture = 0; picture < distinct; ++picture) {
        QImage image(4000, 3000, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((picture * 37) % 360, 160, 200));
        const QString path = folder + QStringLiteral("/source%1.jpg").arg(picture);
        if (!gHeicPictures) {
            image.save(path, "JPEG", 80);
            paths << path;
            continue;
        }
        const QString png = folder + QStringLiteral("/source%1.png").arg(picture);
        const QString heic = folder + QStringLiteral("/source%1.heic").arg(picture);
        image.save(png);
        QProcess encoder;
        encoder.start(QStringLiteral("heif-enc"),
                      {QStringLiteral("-q"), QStringLiteral("50"), QStringLiteral("-t"),
                       QStringLiteral("320"), png, QStringLiteral("-o"), heic});
        if (!encoder.waitForFinished(600000) || encoder.exitCode() != 0) {
            std::printf("heif-enc failed: %s\n", encoder.readAllStandardError().constData());
            std::exit(1);
        }
        QFile::remove(png);
        paths << heic;
    }
    return paths;
}

void FillScanLists(const QString& folder, const QStringList& sources, int pictures)
{
    ClearResultLists();
    for (int index = 0; index < pictures; ++index) {
        const QString path = folder + QStringLiteral("/IMG_%1").arg(index, 6, 10, QLatin1Char('0'));
        if (!QFile::exists(path))
            ::link(QFile::encodeName(sources[index % sources.size()]).constData(),
                   QFile::encodeName(path).constData());
        StructFile file;
        file.filePath = path;
        file.fileName = QStringLiteral("IMG_%1.%2")
                            .arg(index % 10000, 4, 10, QLatin1Char('0'))
                            .arg(gHeicPictures ? QStringLiteral("HEIC") : QStringLiteral("JPG"));
        const QDate date = QDate(2014, 1, 1).addDays(index % 2000);
        file.dateText = date.toString(QStringLiteral("MM-dd-yyyy"));
        gCameraRollFiles.append(file);
        gPhotoDateGroups.insert(file.dateText, path);
        gPhotoDateIndex.insert(path, file.fileName);
        gAlbumPhotoGroups.insert(QStringLiteral("Album %1").arg(index % 300), path);
        if (index < 5000)
            gAlbumPhotoGroups.insert(QStringLiteral("Big album"), path);
        gMediaNameIndex.insert(path, file.fileName);
    }
    gCategoryCounts[SlotCameraRoll] = pictures;
}

// Shown names of every item of `lists`, read the way a walk by name reads them.
int WalkByName(const QList<QListWidget*>& lists, const QString& key, bool firstOnly)
{
    int matches = 0;
    for (QListWidget* list : lists) {
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->text() == key) {
                ++matches;
                if (firstOnly)
                    return matches;
            }
        }
    }
    return matches;
}

// Milliseconds of `work`.
double TimeMs(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e6;
}

void MeasureSelection(QScanIPhoneRecovery* window, int pictures)
{
    WaitUntil(
        [] {
            return gListViewFilled && gTimelineViewFilled && gAlbumViewFilled && gAppsViewFilled;
        },
        600000);
    Pause(100);
    QListWidget* flat = window->listWidgetCameraRoll;
    QRandomGenerator random(7);
    const char* switchSlots[] = {"OnListView", "OnTimeView", "OnAlbumView"};
    const char* names[] = {"list", "timeline", "album"};
    QString clicks;
    for (int mode = 0; mode < 3; ++mode) {
        double slotMs = 0;
        const double shownMs = TimeMs([&] {
            slotMs = TimeMs([&] { QMetaObject::invokeMethod(window, switchSlots[mode]); });
            QCoreApplication::processEvents();
        });
        const QList<QListWidget*> lists = mode == 0   ? QList<QListWidget*>{flat}
                                          : mode == 1 ? gTimelineLists
                                                      : gAlbumLists;
        double longest = 0;
        double sum = 0;
        const int clickCount = 20;
        for (int click = 0; click < clickCount; ++click) {
            QListWidget* list = lists[random.bounded(int(lists.size()))];
            if (list->count() == 0)
                continue;
            QListWidgetItem* item = list->item(random.bounded(list->count()));
            const double ms = TimeMs([&] {
                item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked
                                                                      : Qt::Checked);
                emit list->itemClicked(item);
            });
            longest = qMax(longest, ms);
            sum += ms;
        }
        std::printf("pictures %d: switch to the %s view %.1f ms (%.1f ms with its first layout "
                    "and paint); item click in it: mean %.2f ms, longest %.2f ms\n",
                    pictures, names[mode], slotMs, shownMs, sum / clickCount, longest);
        std::fflush(stdout);
    }
    int big = -1;
    for (int group = 0; group < gAlbumCheckBoxes.size(); ++group)
        if (gAlbumCheckBoxes[group]->text().startsWith(QStringLiteral("Big album")))
            big = group;
    if (big < 0)
        return;
    QMetaObject::invokeMethod(window, "OnAlbumView");
    QCoreApplication::processEvents();
    QCheckBox* box = gAlbumCheckBoxes[big];
    const double clearMs = TimeMs([&] { box->click(); });
    const double checkMs = TimeMs([&] { box->click(); });
    const int bigItems = gAlbumLists[big]->count();

    // The walk by shown names: every item of every album group mirrored into
    // the flat list (first match) and the whole timeline. Timed on a sample
    // of the big album's items and projected to every album item.
    const int sample = qMin(20, bigItems);
    const double sampleMs = TimeMs([&] {
        for (int row = 0; row < sample; ++row) {
            const QString key = gAlbumLists[big]->item(row)->text();
            WalkByName({flat}, key, true);
            WalkByName(gTimelineLists, key, false);
        }
    });
    // An item click the same way: recount the flat list, mirror into every album and date.
    const double oldClickMs = TimeMs([&] {
        CountListItems({flat});
        const QString key = flat->item(0)->text();
        WalkByName(gAlbumLists, key, false);
        WalkByName(gTimelineLists, key, false);
    });
    std::printf("pictures %d: box click on an album of %d photos: clear %.1f ms, check %.1f ms; "
                "by shown names: item click %.1f ms, box click about %.0f s (%.2f ms per item "
                "for %d album items)\n",
                pictures, bigItems, clearMs, checkMs, oldClickMs,
                sampleMs / sample * gAlbumItemCount / 1000.0, sampleMs / sample, gAlbumItemCount);
    std::fflush(stdout);
}

void Run(int pictures, const QStringList& sources, const QString& folder)
{
    // The window's first set-up empties the media maps: they are filled after it.
    auto* window = new QScanIPhoneRecovery(nullptr, 1);
    FillScanLists(folder, sources, pictures);
    window->resultPage->show();
    window->resultPage->frame2->show();
    auto* tree = window->resultPage->treeWidget;
    auto* leaf = new QTreeWidgetItem(tree, {QStringLiteral("Camera Roll"), QStringLiteral("1"),
                                            QStringLiteral("Camera Roll"), QStringLiteral("1")});
    leaf->setCheckState(0, Qt::Checked);
    Pause(200);
    const qint64 memoryBefore = ResidentKiB();

    StallMeter stalls;
    QElapsedTimer clock;
    clock.start();
    stalls.Start();
    window->FillMediaList(QStringLiteral("Camera Roll"));
    // The flat list is on show, as after a scan.
    window->listWidgetCameraRoll->show();
    window->listWidgetCameraRoll->raise();
    MediaThumbnailCache* cache = window->mediaThumbnails;
    qint64 firstThumbnailMs = -1;
    qint64 busyClosedMs = -1;
    WaitUntil(
        [&] {
            if (firstThumbnailMs < 0 && window->listWidgetCameraRoll->count() > 0 &&
                cache->HasPicture(
                    window->listWidgetCameraRoll->item(0)->data(kMediaFilePathRole).toString()))
                firstThumbnailMs = clock.elapsed();
            if (busyClosedMs < 0 && !window->progressWait->isVisible())
                busyClosedMs = clock.elapsed();
            return busyClosedMs >= 0 && firstThumbnailMs >= 0;
        },
        600000);
    const double fillStallMs = stalls.LongestMs();
    std::printf("pictures %d: busy dialog closed %lld ms; longest stall %.1f ms during the load; "
                "first thumbnail in view %lld ms\n",
                pictures, busyClosedMs, fillStallMs, firstThumbnailMs);
    std::fflush(stdout);

    stalls.Start();
    ScrollTwice(window->listWidgetCameraRoll->verticalScrollBar());
    double scrollStallMs = stalls.LongestMs();
    window->listWidgetCameraRoll->hide();
    qint64 longestShowMs = 0;
    for (QScrollArea* area :
         {window->scrollAreaTimeLine, window->scrollAreaAlbum, window->scrollAreaApps}) {
        QElapsedTimer showing;
        showing.start();
        area->show();
        QCoreApplication::processEvents();
        longestShowMs = qMax(longestShowMs, showing.elapsed());
        Pause(50);
        stalls.Start();
        ScrollTwice(area->verticalScrollBar());
        scrollStallMs = qMax(scrollStallMs, stalls.LongestMs());
        area->hide();
    }
    const qint64 memoryAfter = ResidentKiB();

    MeasureSelection(window, pictures);

    // Close during a load of thumbnails in view.
    window->listWidgetCameraRoll->show();
    window->listWidgetCameraRoll->verticalScrollBar()->setValue(
        window->listWidgetCameraRoll->verticalScrollBar()->maximum() / 2);
    Pause(30);
    QElapsedTimer closing;
    closing.start();
    window->EndRunningJobs();
    const bool ended = !window->listViewThread.isRunning() &&
                       !window->timeLineViewThread.isRunning() &&
                       !window->albumViewThread.isRunning();
    const qint64 closeMs = closing.elapsed();

    std::printf("pictures %d: busy dialog closed %lld ms; longest stall %.1f ms during the load, "
                "%.1f ms while scrolling (a grouped view shown in %lld ms); first thumbnail in "
                "view %lld ms; memory growth after "
                "scrolling every view twice %lld MiB; loaders ended after close %lld ms%s; "
                "items %d flat, %lld timeline groups, %lld albums\n",
                pictures, busyClosedMs, fillStallMs, scrollStallMs, longestShowMs, firstThumbnailMs,
                (memoryAfter - memoryBefore) / 1024, closeMs, ended ? "" : " (NOT ENDED)",
                window->listWidgetCameraRoll->count(), qlonglong(gTimelineLists.size()),
                qlonglong(gAlbumLists.size()));
    std::fflush(stdout);
    delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The old way: every icon read and scaled on the GUI thread, one by one.
void TimeOldWay(const QStringList& sources, int sample, const QList<int>& counts)
{
    QElapsedTimer clock;
    clock.start();
    qint64 longest = 0;
    for (int index = 0; index < sample; ++index) {
        QElapsedTimer one;
        one.start();
        const QImage image(sources[index % sources.size()]);
        const QIcon icon(QPixmap::fromImage(
            image.scaled(125, 84, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        longest = qMax(longest, one.elapsed());
    }
    const double perIcon = double(clock.elapsed()) / sample;
    for (int count : counts)
        std::printf("old way, pictures %d: %.0f ms per icon on the GUI thread (longest %lld ms), "
                    "about %.0f s for all icons\n",
                    count, perIcon, longest, perIcon * count / 1000.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    RegisterHeifPictureFormat();
    QList<int> counts;
    int distinct = 100;
    for (int index = 1; index < argc; ++index) {
        if (QByteArray(argv[index]) == "--small") {
            counts = {400};
            distinct = 4;
        } else if (QByteArray(argv[index]) == "--heic") {
            gHeicPictures = true;
            distinct = 2;
        } else {
            counts << QByteArray(argv[index]).toInt();
        }
    }
    if (counts.isEmpty())
        counts = {4000, 40000};

    QTemporaryDir work;
    InitWorkFolderPaths(work.path() + QStringLiteral("/AppData/"));
    QDir().mkpath(work.path() + QStringLiteral("/pictures"));
    const QString folder = work.path() + QStringLiteral("/pictures");
    const QStringList sources = MakePictures(folder, distinct);
    TimeOldWay(sources, qMin(20, distinct * 2), counts);
    for (int count : counts) {
        ResetRecoveryWindowState();
        ResetRecoveryState();
        ResetScanResultState();
        Run(count, sources, folder);
    }
    ClearResultLists();
    return 0;
}
