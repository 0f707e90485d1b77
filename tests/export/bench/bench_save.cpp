// The save benchmark: not a timed test. Saves N camera-roll photos of 4 KiB
// through the recovery window, all checked, then every other one checked,
// and prints the time, files per second, the time taken to choose the
// checked items, the longest gap between event-loop turns and the memory
// growth. CTest runs it once small; run it by hand for the figures
// (bench_save 40000).
#include "../SaveWindowFixture.h"
#include "BenchFigures.h"
#include "export/CheckedMedia.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {
struct Figures
{
    double seconds = 0;
    qint64 longestGapMs = 0;
    int files = 0;
};

// One save run; a 5 ms timer measures how long the event loop goes unturned.
Figures TimedSave(QScanIPhoneRecovery* window)
{
    EventLoopGapMeter gaps;
    EndBoxRecorder boxes;
    QElapsedTimer clock;
    clock.start();
    gaps.Start();
    RunSave(window, boxes);
    Figures figures;
    figures.longestGapMs = gaps.Stop();
    figures.seconds = clock.nsecsElapsed() / 1e9;
    QDirIterator saved(gSavePath, QDir::Files, QDirIterator::Subdirectories);
    while (saved.hasNext()) {
        saved.next();
        ++figures.files;
    }
    if (boxes.texts != QStringList{QStringLiteral("The save finished.")})
        std::fprintf(stderr, "unexpected end: %s\n", qPrintable(boxes.texts.join('|')));
    return figures;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 40000;
    QTemporaryDir work;
    const SaveBenchHome benchHome;

    // The photos, each with its own content, as a backup would hold them.
    QDir(work.path()).mkdir(QStringLiteral("photos"));
    QByteArray content(4096, 'p');
    for (int index = 0; index < count; ++index) {
        StructFile photo;
        photo.filePath = work.path() + QStringLiteral("/photos/%1").arg(index);
        photo.fileName = QStringLiteral("IMG_%1.JPG").arg(index % 10000, 4, 10, QLatin1Char('0'));
        std::memcpy(content.data(), &index, sizeof index);
        WriteTestFile(photo.filePath, content);
        gCameraRollFiles.append(photo);
    }
    gCategoryCounts[SlotCameraRoll] = count;

    const qint64 residentBefore = StatusKiB("VmRSS:");
    auto* window = new QScanIPhoneRecovery(nullptr, 1);
    FillMediaList(window->listWidgetCameraRoll, gCameraRollFiles);

    BuildCategoryTree(window->resultPage->treeWidget, {{1, Qt::Checked}});
    const Figures all = TimedSave(window);

    QListWidget* list = window->listWidgetCameraRoll;
    for (int row = 0; row < list->count(); row += 2)
        list->item(row)->setCheckState(Qt::Checked);
    // Choosing the checked items alone: the one pass over the list and the
    // look-up of every photo.
    QElapsedTimer choosing;
    choosing.start();
    const CheckedMedia checked = CollectCheckedMedia({list});
    int chosen = 0;
    for (const StructFile& photo : gCameraRollFiles)
        chosen += checked.Contains({photo.filePath, photo.sourcePath}, photo.fileName) ? 1 : 0;
    const double chooseSeconds = choosing.nsecsElapsed() / 1e9;

    BuildCategoryTree(window->resultPage->treeWidget, {{1, Qt::PartiallyChecked}});
    const Figures half = TimedSave(window);
    const qint64 residentAfter = StatusKiB("VmRSS:");

    std::printf("photos: %d of 4 KiB\n", count);
    std::printf("all checked:   %d files in %.2f s, %.0f files/s, longest gap %lld ms\n", all.files,
                all.seconds, all.files / all.seconds, static_cast<long long>(all.longestGapMs));
    std::printf("every other:   %d files in %.2f s, %.0f files/s, longest gap %lld ms\n",
                half.files, half.seconds, half.files / half.seconds,
                static_cast<long long>(half.longestGapMs));
    std::printf("choosing the %d checked items: %.3f s\n", chosen, chooseSeconds);
    std::printf("memory growth: %.1f MB (resident %lld -> %lld KiB, peak %lld KiB)\n",
                (residentAfter - residentBefore) / 1024.0, static_cast<long long>(residentBefore),
                static_cast<long long>(residentAfter), static_cast<long long>(StatusKiB("VmHWM:")));
    delete window;
    const bool complete =
        all.files == count && half.files == (count + 1) / 2 && chosen == (count + 1) / 2;
    return complete ? 0 : 1;
}
