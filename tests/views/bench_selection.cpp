// The selection benchmark: not a timed test. Prints how long the user's
// selection actions take on big lists, each timed with the repaint that
// follows it:
//   QT_QPA_PLATFORM=offscreen bench_selection 200000 40000
// The first number is the rows of the Contacts and Call History lists (sorted
// on "Name"): a leaf cleared and ticked, the three filters, a mouse click on a
// row (selection change, click, counts and code). The second is the Camera
// Roll photos, put into the flat list, 100-photo timeline groups and
// 1,000-photo albums: the Camera Roll leaf cleared and ticked. CTest runs it
// once small so that it keeps building and working.
#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "dbreader/ResultLists.h"
#include "platform/FakeDeviceBackend.h"
#include "platform/Quandrel.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/CategoryTree.h"
#include "scan/state/ScanResultState.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

namespace {

// Gives both lists `rows` entries by appending straight to the global lists, so the category
// counts are set by hand at the end.
void MakeRecords(int rows)
{
    for (int index = 0; index < rows; ++index) {
        ABPerson* person = AppendNode(gABPersonList, gABPersonListTail);
        person->ROWID = index + 1;
        // Scatters the first names so that the list does not start out in name order: with 200,000
        // rows, index 1 gives First7919 and index 26 gives First5894 (205,894 mod 200,000).
        person->first = QStringLiteral("First%1").arg((index * 7919) % rows);
        person->last = QStringLiteral("Last%1").arg(index % 1000);
        // Every tenth contact from index 0 is marked deleted, and below every ninth call, so "Show
        // Only Deleted" and "Show Only Existing" both have rows to show.
        person->DeletedFlag = index % 10 == 0;
        person->recordNumber = index + 1;
        StructCall* call = AppendNode(gCallList, gCallListTail);
        call->address = QStringLiteral("+1555%1").arg(index, 7, 10, QLatin1Char('0'));
        call->duration = index % 4000;
        call->flags = index % 5;
        call->DeletedFlag = index % 9 == 0;
        // Call numbers go on where the contacts end: with 200,000 rows the contacts take 1 to
        // 200,000 and the calls 200,001 to 400,000, so no number is used twice.
        call->recordNumber = rows + index + 1;
    }
    gCategoryCounts[SlotContacts] = rows;
    gCategoryCounts[SlotCallHistory] = rows;
}

// Runs `action`, then lets the window repaint; milliseconds for both.
qint64 Timed(const std::function<void()>& action)
{
    QElapsedTimer clock;
    clock.start();
    action();
    QApplication::processEvents();
    // Whole milliseconds: anything that takes less than one is printed as 0.
    return clock.elapsed();
}

void Print(const char* what, qint64 milliseconds)
{
    std::printf("  %-58s %6lld ms\n", what, milliseconds);
    std::fflush(stdout);
}

int ColumnOf(QTreeWidget* list, const QString& header)
{
    for (int column = 0; column < list->columnCount(); ++column) {
        if (list->headerItem()->text(column) == header)
            return column;
    }
    // No header matched: the sort is still timed, but on the second column.
    return 1;
}

// Setting the check state does not emit itemClicked, so the signal is sent by hand after it, with
// the new state already in place. Two calls bring a ticked leaf back to ticked, which the
// "cleared" and "ticked" labels rely on.
void ToggleLeaf(QScanIPhoneRecovery& window, QTreeWidgetItem* leaf)
{
    leaf->setCheckState(0, leaf->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    emit window.resultPage->treeWidget->itemClicked(leaf, 0);
}

// Each step starts from the state the one before it left: the list is sorted before the toggles,
// every clear is followed by a tick, and "Show All" lifts the filter before the mouse clicks. The
// category must already have its leaf in the tree.
void RecordListFigures(QScanIPhoneRecovery& window, const QString& category)
{
    QIPhonePreviewWdgt* page = window.resultPage;
    QTreeWidget* tree = page->treeWidget;
    QTreeWidget* list = window.RecordListOf(category);
    QTreeWidgetItem* leaf = FindTreeItemByColumn2(tree, category);
    std::printf("%s, %d rows\n", qPrintable(category), list->topLevelItemCount());
    Print("shown from the tree", Timed([&] { emit tree->itemClicked(leaf, 0); }));
    Print("sorted on \"Name\"", Timed([&] {
              list->sortByColumn(ColumnOf(list, QStringLiteral("Name")), Qt::AscendingOrder);
          }));
    Print("leaf cleared (every row)", Timed([&] { ToggleLeaf(window, leaf); }));
    Print("leaf ticked (every row)", Timed([&] { ToggleLeaf(window, leaf); }));
    Print("\"Show Only Deleted\"", Timed([&] { page->radioShowDeleted->click(); }));
    Print("leaf cleared under \"Show Only Deleted\"", Timed([&] { ToggleLeaf(window, leaf); }));
    Print("leaf ticked under \"Show Only Deleted\"", Timed([&] { ToggleLeaf(window, leaf); }));
    Print("\"Show Only Existing\"", Timed([&] { page->radioShowExisting->click(); }));
    Print("\"Show All\"", Timed([&] { page->radioShowAll->click(); }));
    // A mouse click on the fourth row on screen: box toggled, selection changed.
    QTreeWidgetItem* row = list->itemAt(QPoint(40, 4 * 35 + 10));
    // itemAt gives null when no row lies under the point.
    if (!row)
        row = list->topLevelItem(3);
    // The rectangle is in viewport coordinates, which is what a click sent to the viewport needs.
    // Both clicks use it, so they hit the same spot.
    const QRect rect = list->visualItemRect(row);
    Print("row clicked (selection, click, counts, code)",
          Timed([&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center()); }));
    Print("same row clicked again",
          Timed([&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center()); }));
    std::printf("  labels: %s | %s | %s; leaf code %s\n",
                qPrintable(page->SelectedItemsLabel->text()),
                qPrintable(page->DeletedItemsLabel->text()), qPrintable(page->InfoLabel->text()),
                qPrintable(leaf->text(3)));
}

void CameraRollFigures(QScanIPhoneRecovery& window, int photos)
{
    // Owns the group lists and boxes and is never shown, so they cost item updates but no
    // painting.
    QWidget holder;
    const auto fillList = [](QListWidget* list, int first, int count) {
        for (int index = first; index < first + count; ++index) {
            // Passing the list as parent appends the item and hands over its ownership. A photo
            // has the same name in each view: IMG_250.JPG is in the flat list, the third timeline
            // group and the first album.
            auto* item = new QListWidgetItem(QStringLiteral("IMG_%1.JPG").arg(index), list);
            item->setCheckState(Qt::Checked);
        }
    };
    window.listWidgetCameraRoll->clear();
    fillList(window.listWidgetCameraRoll, 0, photos);
    // The last group takes what is left: 250 photos make groups of 100, 100 and 50. Each list gets
    // a box at the same index, and the two must stay paired.
    for (int first = 0; first < photos; first += 100) {
        gTimelineLists << new QListWidget(&holder);
        fillList(gTimelineLists.last(), first, std::min(100, photos - first));
        gTimelineCheckBoxes << new QCheckBox(&holder);
    }
    for (int first = 0; first < photos; first += 1000) {
        gAlbumLists << new QListWidget(&holder);
        fillList(gAlbumLists.last(), first, std::min(1000, photos - first));
        gAlbumCheckBoxes << new QCheckBox(&holder);
    }
    gCategoryCounts[SlotCameraRoll] = photos;
    // Hides the record lists shown by the earlier figures, so that the flat list is what gets
    // repainted.
    for (QWidget* other : window.resultPage->frame->findChildren<QTreeWidget*>())
        other->hide();
    window.resultPage->frame2->show();
    window.treeWidgetVoiceMemos->hide();
    window.listWidgetCameraRoll->show();
    gMediaViewMode = 0;
    std::printf("Camera Roll, %d photos in the flat list, %lld timeline and %lld album lists\n",
                photos, qint64(gTimelineLists.size()), qint64(gAlbumLists.size()));
    // The items were made checked, so clearing comes first: it changes every one, and the tick
    // after it changes them all back.
    Print("cleared (all three views and the group boxes)",
          Timed([&] { window.ApplyTreeCheckToItems(CategoryCameraRoll, 0); }));
    Print("ticked (all three views and the group boxes)",
          Timed([&] { window.ApplyTreeCheckToItems(CategoryCameraRoll, 1); }));
    std::printf("  labels: %s | %s\n", qPrintable(window.resultPage->SelectedItemsLabel->text()),
                qPrintable(window.resultPage->InfoLabel->text()));
    // The globals hold plain pointers to children of `holder`, which is destroyed on return, so
    // they are emptied first.
    gTimelineLists.clear();
    gTimelineCheckBoxes.clear();
    gAlbumLists.clear();
    gAlbumCheckBoxes.clear();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Text that is not a number reads as 0 and becomes 100, as does any smaller number; only a
    // missing argument gives the default.
    const int rows = argc > 1 ? std::max(100, QByteArray(argv[1]).toInt()) : 200000;
    const int photos = argc > 2 ? std::max(100, QByteArray(argv[2]).toInt()) : 40000;
    QTemporaryDir work;
    InitWorkFolderPaths(work.path() + QStringLiteral("/AppData/"));
    // Set before either window is made, so that a device call from their set-up would already
    // reach the fake backend.
    Quandrel::setSingleton(new Quandrel(new FakeDeviceBackend));
    MainWindow home;
    // `home` is declared before `window` and so outlives it, which keeps this pointer valid while
    // `window` is destroyed.
    gMainWindow = &home;
    gRecoverFromDevice = false;
    QScanIPhoneRecovery window(nullptr, kRecoveryPageDeviceOrBackup);

    // The records must be in place before the scan slots run, and the clock starts after them so
    // that making them is not counted.
    MakeRecords(rows);
    QElapsedTimer clock;
    clock.start();
    // The window lives in this thread, so each slot has finished when its call returns.
    QMetaObject::invokeMethod(&window, "ScanProcessStarted");
    QMetaObject::invokeMethod(&window, "ScanProcessCompleted");
    window.resultPage->show();
    QApplication::processEvents();
    std::printf("results of %d contacts and %d calls shown in %lld ms\n", rows, rows,
                clock.elapsed());
    RecordListFigures(window, QStringLiteral("Contacts"));
    RecordListFigures(window, QStringLiteral("Call History"));
    // Comes last because it hides the record lists that the two calls above need on show.
    CameraRollFigures(window, photos);
    // Running jobs are ended before the result lists are emptied, so that none is left working on
    // them.
    window.EndRunningJobs();
    ClearResultLists();
    return 0;
}
