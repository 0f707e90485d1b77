// The widgets of the grouped views and flat lists built from plans, the fold
// and unfold of groups, and the thumbnails: decoded off the GUI thread for the
// items in view only, type icons for files that give no picture, stale
// results dropped, loaders that stop between files.
#include "views/MediaItemRoles.h"
#include "views/MediaThumbnails.h"
#include "views/MediaViewBuilder.h"
#include "views/MediaViewThreads.h"
#include "views/ThumbnailDecode.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Without a path the entry gets a made-up filePath and an empty decodePath, so it has nothing to
// decode: Entry("g0-4") yields "/files/g0-4". A given path fills both fields, which is how the
// thumbnail test points items at files in its folder.
MediaEntry Entry(const QString& text, const QString& path = {})
{
    MediaEntry entry;
    entry.text = text;
    entry.filePath = path.isEmpty() ? QStringLiteral("/files/") + text : path;
    entry.decodePath = path;
    entry.iconKind = MediaIconKind::Picture;
    return entry;
}

// The position in the list becomes the group's key and title, and the number there its item count.
// {5, 4, 0} gives "Group 0" with g0-0 to g0-4, "Group 1" with four entries, and "Group 2" with
// none, which still counts as a group.
MediaViewPlan PlanOf(const QList<int>& groupSizes)
{
    MediaViewPlan plan;
    for (int group = 0; group < groupSizes.size(); ++group) {
        MediaGroup media{QString::number(group), QStringLiteral("Group %1").arg(group), {}};
        for (int item = 0; item < groupSizes[group]; ++item)
            media.entries << Entry(QStringLiteral("g%1-%2").arg(group).arg(item));
        plan.groups << media;
    }
    return plan;
}

// A loader that only decodes (its view signal is never asked for).
class DecodingLoader : public MediaViewLoaderThread
{
public:
    // The wait belongs in this destructor, not a base one: once it returns, the EmitViewSignal
    // override is gone, and a thread still running would call into a partly destroyed object.
    ~DecodingLoader() override { WakeAndWait(); }

protected:
    void EmitViewSignal() override {}
};

// One flat colour in a lossless format lets a test compare a pixel of the scaled thumbnail
// exactly. The result is false when the file could not be saved.
bool WritePicture(const QString& path, QColor colour)
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

} // namespace

// The tests share one temporary folder that lasts as long as this object, so files written by one
// test are still there for the next. Each test uses its own file names.
class TestMediaViewBuilder : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

private slots:
    // The rows follow four items to a line and 155 pixels a line, with at least one line. 0 and 4
    // items need one line, 5 items start a second (310), and 9 items a third (465).
    void minimumHeights_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("height");
        QTest::newRow("empty") << 0 << 155;
        QTest::newRow("4") << 4 << 155;
        QTest::newRow("5") << 5 << 310;
        QTest::newRow("9") << 9 << 465;
    }
    void minimumHeights()
    {
        QFETCH(int, items);
        QFETCH(int, height);
        QCOMPARE(GroupListMinimumHeight(items), height);
    }

    void groupedViewLayout_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("timeline") << int(GroupedViewKind::Timeline);
        QTest::newRow("album") << int(GroupedViewKind::Album);
        QTest::newRow("apps") << int(GroupedViewKind::Apps);
    }
    void groupedViewLayout()
    {
        QFETCH(int, kind);
        QScrollArea area;
        area.setWidgetResizable(true);
        area.resize(800, 500);
        auto* earlier = new QFrame;
        area.setWidget(earlier);
        // A QPointer turns null when its object is destroyed. It is checked right after Start,
        // before the event loop runs again, so a deletion that was merely postponed would fail the
        // test.
        QPointer<QFrame> earlierGuard(earlier);
        MediaThumbnailCache cache;
        DecodingLoader loader;
        // The group sizes cover one item more than a full line, exactly one full line, and no item
        // at all. The cache and loader are declared before the builder, so they are destroyed
        // after it.
        MediaViewBuilder builder(GroupedViewKind(kind), PlanOf({5, 4, 0}), &area, QPalette(),
                                 &cache, &loader, nullptr);
        // The spy is connected before Start so that a Finished signal sent during that call would
        // be counted too.
        QSignalSpy finished(&builder, &MediaViewBuilder::Finished);
        builder.Start();
        // The earlier container went at once.
        QVERIFY(earlierGuard.isNull());
        QTRY_COMPARE(finished.count(), 1);
        const GroupedViewWidgets& widgets = builder.Widgets();
        QCOMPARE(area.widget(), widgets.container);
        QCOMPARE(widgets.lists.size(), 3);
        QCOMPARE(widgets.expandButtons.size(), 3);
        QCOMPARE(widgets.collapseButtons.size(), 3);
        // The apps view has no check boxes, so its list is empty; the later checks that index
        // checkBoxes must stay behind the test for the kind.
        QCOMPARE(widgets.checkBoxes.size(), kind == int(GroupedViewKind::Apps) ? 0 : 3);
        QCOMPARE(builder.ItemCount(), 9);
        const QList<int> heights = {310, 155, 155};
        for (int group = 0; group < 3; ++group) {
            QListWidget* list = widgets.lists[group];
            QCOMPARE(list->minimumHeight(), heights[group]);
            QCOMPARE(list->iconSize(), QSize(125, 84));
            QCOMPARE(list->gridSize(), QSize(170, 150));
            QCOMPARE(list->focusPolicy(), Qt::NoFocus);
            // The area is not shown in this test, so isVisible would be false for every child.
            // isHidden reports the explicit hide state and works without a window.
            QVERIFY(widgets.expandButtons[group]->isHidden());
            QVERIFY(!widgets.collapseButtons[group]->isHidden());
            QCOMPARE(widgets.expandButtons[group]->size(), QSize(15, 15));
        }
        QListWidgetItem* item = widgets.lists[0]->item(4);
        QCOMPARE(item->text(), QStringLiteral("g0-4"));
        QCOMPARE(item->data(kMediaFilePathRole).toString(), QStringLiteral("/files/g0-4"));
        QCOMPARE(item->checkState(), Qt::Checked);
        if (kind != int(GroupedViewKind::Apps)) {
            QCOMPARE(widgets.checkBoxes[1]->text(), QStringLiteral("Group 1"));
            QVERIFY(widgets.checkBoxes[1]->isChecked());
        }
        // The spacer stays the last entry of the layout.
        auto* layout = qobject_cast<QVBoxLayout*>(widgets.container->layout());
        QCOMPARE(layout->itemAt(layout->count() - 1)->widget(), widgets.spacer);
    }

    // Runs with no cache and no loader, so the builder must cope with null for both. Folding needs
    // just the widgets and the pressed state of their buttons.
    void collapseAndExpandThePressedGroup()
    {
        QScrollArea area;
        area.setWidgetResizable(true);
        MediaViewBuilder builder(GroupedViewKind::Album, PlanOf({1, 1, 1}), &area, QPalette(),
                                 nullptr, nullptr, nullptr);
        QSignalSpy finished(&builder, &MediaViewBuilder::Finished);
        builder.Start();
        QTRY_COMPARE(finished.count(), 1);
        const GroupedViewWidgets& w = builder.Widgets();
        for (int group : {0, 1}) {
            // The fold functions are given whole lists and find the group by the button that is
            // down. No real click happens here, so the state is set by hand and cleared again, or
            // the next call would meet this button still pressed.
            w.collapseButtons[group]->setDown(true);
            CollapsePressedGroups(w.collapseButtons, w.expandButtons, w.lists, w.spacer);
            w.collapseButtons[group]->setDown(false);
        }
        QVERIFY(w.lists[0]->isHidden() && w.lists[1]->isHidden() && !w.lists[2]->isHidden());
        QVERIFY(!w.expandButtons[0]->isHidden() && w.collapseButtons[0]->isHidden());
        QVERIFY(!w.spacer->isHidden());
        w.expandButtons[0]->setDown(true);
        ExpandPressedGroups(w.collapseButtons, w.expandButtons, w.lists, w.spacer);
        w.expandButtons[0]->setDown(false);
        QVERIFY(!w.lists[0]->isHidden() && w.lists[1]->isHidden());
        QVERIFY(w.expandButtons[0]->isHidden() && !w.collapseButtons[0]->isHidden());
        // Group 2 stays folded, yet the spacer goes.
        QVERIFY(w.spacer->isHidden());
    }

    // Only the blocks of groups near the visible part of a long view are
    // shown; the others keep their place, so every group stays where it was.
    void farGroupsHiddenInPlace()
    {
        QScrollArea area;
        area.setWidgetResizable(true);
        area.resize(800, 500);
        // Which blocks are shown depends on the visible part of the area, and isVisible is true
        // only inside a shown window, so the window must be exposed before the view is built.
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        const int groups = 300;
        MediaViewBuilder builder(GroupedViewKind::Timeline, PlanOf(QList<int>(groups, 1)), &area,
                                 QPalette(), nullptr, nullptr, nullptr);
        QSignalSpy finished(&builder, &MediaViewBuilder::Finished);
        builder.Start();
        QTRY_COMPARE(finished.count(), 1);
        const GroupedViewWidgets& w = builder.Widgets();
        // Positions are measured in the container's coordinates, not the viewport's, so scrolling
        // alone does not change them.
        const auto top = [&w](int group) {
            return w.lists[group]->mapTo(w.container, QPoint(0, 0)).y();
        };
        QTRY_VERIFY(w.lists[0]->isVisible() && w.lists[1]->isVisible());
        QVERIFY(!w.lists[groups - 1]->isVisible());
        QVERIFY(!w.checkBoxes[groups / 2]->isVisible());
        const int first = top(0);
        // All groups hold one item and so take the same height. The distance between the first two
        // then predicts the rest: group 299 must start at first + 299 * step, even if the blocks
        // between are hidden.
        const int step = top(1) - first;
        QVERIFY(step >= GroupListMinimumHeight(1));

        QScrollBar* bar = area.verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_VERIFY(w.lists[groups - 1]->isVisible());
        QVERIFY(!w.lists[0]->isVisible());
        // The container lays the newly shown blocks out on its next turn.
        QTRY_COMPARE(top(groups - 1), first + (groups - 1) * step);
        // The view ends below the last group: nothing was dropped from its height.
        QVERIFY(bar->maximum() + area.viewport()->height() >=
                top(groups - 1) + w.lists[groups - 1]->height());

        // Jumping from the end to group 150 checks both directions: the middle block has to
        // appear, and the last one, visible a moment ago, has to be hidden again.
        bar->setValue(top(groups / 2));
        QTRY_VERIFY(w.lists[groups / 2]->isVisible());
        QTRY_COMPARE(top(groups / 2), first + groups / 2 * step);
        QVERIFY(!w.lists[0]->isVisible() && !w.lists[groups - 1]->isVisible());
    }

    void thumbnailsOfTheItemsInView()
    {
        const QString good = folder.filePath("good.png");
        QVERIFY(WritePicture(good, Qt::red));
        const QString text = folder.filePath("words.JPG");
        QFile words(text);
        QVERIFY(words.open(QIODevice::WriteOnly));
        words.write("not a picture");
        // Closing writes out the buffered bytes, so the loader finds the full text when it opens
        // the file.
        words.close();

        MediaViewPlan plan;
        MediaGroup group;
        group.entries << Entry("good.png", good) << Entry("words.JPG", text);
        // Far more copies than fit in view: they are not decoded.
        for (int copy = 0; copy < 400; ++copy)
            group.entries << Entry(QStringLiteral("far%1.png").arg(copy),
                                   folder.filePath(QStringLiteral("far%1.png").arg(copy)));
        plan.groups << group;

        QListWidget list;
        list.resize(700, 400);
        SetUpGroupList(&list);
        MediaThumbnailCache cache;
        cache.SetScanNumber(7);
        DecodingLoader loader;
        // This form of the builder fills one existing list and takes the check state for its
        // items; here they start unchecked, while the grouped views above start checked.
        MediaViewBuilder builder(plan, &list, Qt::Unchecked, &cache, &loader, nullptr);
        QSignalSpy finished(&builder, &MediaViewBuilder::Finished);
        builder.Start();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(list.count(), 402);
        QCOMPARE(list.item(0)->checkState(), Qt::Unchecked);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Decoded means tried, not succeeded: words.JPG ends up decoded but without a picture.
        // That keeps a file that gives no image apart from one that was not looked at yet.
        QTRY_VERIFY(cache.IsDecoded(good) && cache.IsDecoded(text));
        QVERIFY(cache.HasPicture(good));
        QVERIFY(!cache.HasPicture(text));
        // The shown icon: the picture, and the type icon for the text file.
        const QIcon shown = cache.IconFor(list.model()->index(0, 0));
        // The pixel is taken away from the image edges, where scaling could blend in another
        // colour.
        QCOMPARE(shown.pixmap(kMediaIconSize).toImage().pixelColor(60, 40), QColor(Qt::red));
        // QIcon has no equality operator, so the cache keys are compared; equal keys mean that
        // both icons share the same data.
        QCOMPARE(cache.IconFor(list.model()->index(1, 0)).cacheKey(),
                 MediaTypeIcon(MediaIconKind::Picture).cacheKey());
        // Something that must not happen cannot be polled for. The pause gives the loader time to
        // reach the far items if it were wrongly asked for them.
        QTest::qWait(200);
        QVERIFY(!cache.IsDecoded(folder.filePath("far399.png")));
    }

    void staleResultsAreDropped()
    {
        MediaThumbnailCache cache;
        cache.SetScanNumber(2);
        QImage image(kMediaIconSize, QImage::Format_RGB32);
        image.fill(Qt::blue);
        // These results carry scan number 1 while the cache is at 2, so they are dropped. The same
        // call with number 2 is accepted below, and moving on to 3 forgets that picture as well.
        cache.AcceptThumbnails(1, {{QStringLiteral("/old/scan.jpg"), image}});
        QVERIFY(!cache.IsDecoded(QStringLiteral("/old/scan.jpg")));
        cache.AcceptThumbnails(2, {{QStringLiteral("/this/scan.jpg"), image}});
        QVERIFY(cache.HasPicture(QStringLiteral("/this/scan.jpg")));
        cache.SetScanNumber(3);
        QVERIFY(!cache.IsDecoded(QStringLiteral("/this/scan.jpg")));
    }

    void loaderStopsBetweenFiles()
    {
        const QString picture = folder.filePath("slow.png");
        QVERIFY(WritePicture(picture, Qt::green));
        DecodingLoader loader;
        // At 100 ms a file the 1000 requests would take at least 100 seconds, so a loader that
        // ignored the stop would be noticed. The delay is set before the request because the
        // thread may read it as soon as it runs.
        loader.decodeDelayMs = 100;
        QSignalSpy decoded(&loader, &MediaViewLoaderThread::ThumbnailsDecoded);
        QStringList paths;
        for (int copy = 0; copy < 1000; ++copy)
            paths << picture;
        loader.RequestThumbnails(1, paths);
        QTRY_VERIFY(loader.isRunning());
        QTest::qWait(150);
        loader.StopAndWait();
        QVERIFY(loader.isFinished());
        // A load asked for afterwards runs its job and emits again.
        std::atomic<bool> ran{false};
        // The job runs on the loader's thread while this one polls the flag, which is why the flag
        // is atomic.
        loader.RequestLoad(5, [&ran](const std::atomic<bool>&) { ran = true; });
        QTRY_VERIFY(ran.load());
        // The same scan's second load is not run.
        std::atomic<bool> again{false};
        loader.RequestLoad(5, [&again](const std::atomic<bool>&) { again = true; });
        QTest::qWait(50);
        QVERIFY(!again.load());
    }
};

// This main function creates a QApplication, which the widgets in these tests require.
QTEST_MAIN(TestMediaViewBuilder)
#include "tst_mediaviewbuilder.moc"
