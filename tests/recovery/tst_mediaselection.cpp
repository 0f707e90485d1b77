// The selection and preview slots of the media views on a hand-made Camera
// Roll: view switching and its labels, item clicks in each view (two
// IMG_0001.JPG from two camera folders, names differing in case, icon-only
// clicks, an empty flat list, apps without groups), group box clicks, the
// category tree's tick, and the preview of a double-clicked item with the
// desktop and the preview window faked.
#include "app/state/AppState.h"
#include "platform/PreviewWindow.h"
#include "recovery/MessageBoxAnswer.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "scan/state/ScanResultState.h"
#include "views/MediaItemRoles.h"
#include "views/MediaTestItems.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

using View = MediaSelectionView;

// Records the files handed to the desktop's default application.
class FakeDesktop : public QObject
{
    Q_OBJECT

public:
    // In call order. Tests compare its size to see whether a double click reached the desktop, so
    // init has to empty it between tests.
    QList<QUrl> opened;
    // Read while Open runs, so a test can compare the bytes after the file itself may be gone. A
    // file that cannot be opened leaves the earlier bytes in place.
    QByteArray lastBytes;

public slots:
    // initTestCase registers this slot by its name as a string, so renaming it compiles but breaks
    // the hand-over. The URL is recorded even when the file cannot be read.
    void Open(const QUrl& url)
    {
        opened.append(url);
        QFile file(url.toLocalFile());
        if (file.open(QIODevice::ReadOnly))
            lastBytes = file.readAll();
    }
};

// The test's Camera Roll: timeline {first, lower} {second, upper};
// albums Bursts {first, first}, Holidays {first, upper}, Others {second}.
const ItemSpec kFirst{"IMG_0001.JPG", "/b/100APPLE/IMG_0001.JPG"};
// Has the same name as kFirst but another folder, so code that matched items by their text would
// change both files at once.
const ItemSpec kSecond{"IMG_0001.JPG", "/b/101APPLE/IMG_0001.JPG"};
// Stands in the timeline and the flat list but in no album, so it still counts as selected after
// album clicks that clear other files.
const ItemSpec kLower{"img_0002.jpg", "/b/100APPLE/img_0002.jpg"};
// Equal to kLower except for case and in the same folder, so a comparison that ignores case would
// merge the two files.
const ItemSpec kUpper{"IMG_0002.JPG", "/b/100APPLE/IMG_0002.JPG"};

} // namespace

// Drives a real QScanIPhoneRecovery window through its signals and slots. For each data row init
// resets the global state and builds a new window with a small category tree. A test then fills
// the views with BuildCameraRoll, or adds its own items and calls IndexViews, picks a view with
// Show and acts through Click or an emitted signal. It checks the result in the labels, the tree's
// code column, the items' check states and the selection index.
class TestMediaSelection : public QObject
{
    Q_OBJECT

    QTemporaryDir workFolder;
    // Created in init and deleted in cleanup. The QPointer becomes null on deletion, so it cannot
    // keep pointing at the last test's window.
    QPointer<QScanIPhoneRecovery> window;
    // Shared by the whole run, as the URL handler is registered once; init clears what it
    // recorded.
    FakeDesktop desktop;

    // Finds a tree item by the id text in its second column. The root and the device have ids too,
    // 0 and 25, so a leaf must not reuse those. Returns null when no item matches.
    QTreeWidgetItem* Leaf(int id) const
    {
        for (QTreeWidgetItemIterator it(window->resultPage->treeWidget); *it; ++it)
            if ((*it)->text(1) == QString::number(id))
                return *it;
        return nullptr;
    }

    // The fourth column's text. These tests expect "1" for a category that is wholly checked and
    // "2" for one partly checked. A missing leaf gives "none", so a comparison fails with a
    // readable value and not with a null access.
    QString Code(int id) const { return Leaf(id) ? Leaf(id)->text(3) : QString("none"); }

    // The completed scan's tree: a device item and the media leaves, all checked.
    void BuildTree()
    {
        QTreeWidget* tree = window->resultPage->treeWidget;
        tree->clear();
        auto* root = new QTreeWidgetItem(tree, {"iTunes backup", "0", "", ""});
        auto* device = new QTreeWidgetItem(root, {"Device", "25", "Root Item", "1"});
        device->setCheckState(0, Qt::Checked);
        const QList<std::pair<int, QString>> leaves = {{1, "Camera Roll"},
                                                       {2, "Photo Stream"},
                                                       {3, "Apps Library"},
                                                       {7, "Message Attachments"}};
        // Columns are name, id, name and code; Leaf depends on the id being second and Code on the
        // code being fourth.
        for (const auto& [id, name] : leaves) {
            auto* leaf = new QTreeWidgetItem(device, {name, QString::number(id), name, "1"});
            leaf->setCheckState(0, Qt::Checked);
        }
        // Counts the four leaves, not the root or the device row above them.
        gCategoriesWithItems = int(leaves.size());
        gCategoriesWithoutItems = 0;
    }

    // A grouped view's container as the view fills make it, connected alike.
    void BuildGroups(QScrollArea* area, const QList<QList<ItemSpec>>& groups,
                     QList<QListWidget*>& lists, QList<QCheckBox*>* boxes, const char* boxSlot)
    {
        // Made without a parent: the scroll area takes ownership in setWidget at the end, once the
        // layout and its children are in place. A second call for the same area would delete the
        // first container while the global lists still held its widgets, so build each area once
        // per window.
        auto* container = new QFrame;
        auto* layout = new QVBoxLayout(container);
        for (const QList<ItemSpec>& group : groups) {
            // The apps view passes null here and gets lists without boxes. Where boxes are given,
            // one box and one list are appended per group, so the same index means the same group
            // in both; the tests rely on that.
            if (boxes) {
                auto* box = new QCheckBox(QStringLiteral("group"), container);
                box->setChecked(true);
                layout->addWidget(box);
                boxes->append(box);
                // clicked() comes from a click, not from setChecked, so code that sets a box does
                // not start this slot.
                QObject::connect(box, SIGNAL(clicked()), window, boxSlot);
            }
            auto* list = new QListWidget(container);
            for (const ItemSpec& spec : group)
                AddItem(list, spec);
            layout->addWidget(list);
            lists.append(list);
            // String-based connections are resolved at run time. If the slot's name or signature
            // changes, this still compiles, Qt prints a warning, and the clicks in these tests no
            // longer reach the window.
            QObject::connect(list, SIGNAL(itemClicked(QListWidgetItem*)), window,
                             SLOT(MarkListWidgetParentAccToChild(QListWidgetItem*)));
            QObject::connect(list, SIGNAL(itemDoubleClicked(QListWidgetItem*)), window,
                             SLOT(OnQuickLookPreview(QListWidgetItem*)));
        }
        area->setWidget(container);
    }

    // Each list and view the test built taken into the selection index, as
    // the end of its fill does.
    void IndexViews()
    {
        // The cast needs the view values to run from 0 to the count without a gap. Call this after
        // the lists are filled, since items added later would not be part of what was indexed.
        for (int view = 0; view < kMediaSelectionViewCount; ++view)
            window->IndexMediaView(MediaSelectionView(view));
    }

    // Spreads four files over the views so that one file has several items. kFirst has five: one
    // in the flat list, one in the timeline and three in albums. kSecond and kUpper have three
    // each, kLower two. The tests' expected item counts come from these numbers, so a change here
    // means changing the tables as well.
    void BuildCameraRoll(bool withApps)
    {
        for (const ItemSpec& spec : {kFirst, kSecond, kLower, kUpper})
            AddItem(window->listWidgetCameraRoll, spec);
        BuildGroups(window->scrollAreaTimeLine, {{kFirst, kLower}, {kSecond, kUpper}},
                    gTimelineLists, &gTimelineCheckBoxes, SLOT(OnCheckButton()));
        // Two dates with two items each. BuildGroups does not set this count, so it has to follow
        // the groups listed above.
        gTimelineItemCount = 4;
        BuildGroups(window->scrollAreaAlbum, {{kFirst, kFirst}, {kFirst, kUpper}, {kSecond}},
                    gAlbumLists, &gAlbumCheckBoxes, SLOT(OnCheckAlbumButton()));
        // Items, not files: 2 + 2 + 1 over the three albums, with kFirst counted three times.
        gAlbumItemCount = 5;
        if (withApps)
            BuildGroups(window->scrollAreaApps,
                        {{{"Notes.pdf", "/b/app/Notes.pdf"}}, {{"a.doc", "/b/app/a.doc"}}},
                        gAppsLists, nullptr, nullptr);
        // These paths need not exist on disk, because the tests that use them change check states
        // and open nothing.
        AddItem(window->listWidgetPhotoStream, {"ps1.JPG", "/b/ps/1"});
        AddItem(window->listWidgetPhotoStream, {"ps2.JPG", "/b/ps/2"});
        IndexViews();
    }

    // Shows one media view alone, as the category tree's display does.
    void Show(const QString& what)
    {
        // Hiding all five first means that a view seen as visible afterwards was shown by this
        // call. The three Camera Roll views go through the window's own slots, called directly on
        // the same thread, so buttons and labels can be compared on return. Photo Stream and apps
        // are shown without such a slot.
        for (QWidget* view : std::initializer_list<QWidget*>{
                 window->listWidgetCameraRoll, window->listWidgetPhotoStream,
                 window->scrollAreaTimeLine, window->scrollAreaAlbum, window->scrollAreaApps})
            view->hide();
        if (what == QLatin1String("list"))
            QMetaObject::invokeMethod(window, "OnListView");
        else if (what == QLatin1String("timeline"))
            QMetaObject::invokeMethod(window, "OnTimeView");
        else if (what == QLatin1String("album"))
            QMetaObject::invokeMethod(window, "OnAlbumView");
        else if (what == QLatin1String("photo stream"))
            window->listWidgetPhotoStream->show();
        else if (what == QLatin1String("apps"))
            window->scrollAreaApps->show();
    }

    // The user's click on an item's check box (toggled by the toolkit
    // first, as a real click does) or beside it.
    void Click(QListWidgetItem* item, bool onBox)
    {
        if (onBox)
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        // The same signal goes out for both kinds of click. The one difference the window sees
        // here is whether the item's check state changed beforehand.
        emit item->listWidget()->itemClicked(item);
    }

    // Collects one state per item of the file, in the order flat list, timeline, albums.
    // Duplicates inside one album count separately, so kFirst gives five entries. Photo Stream and
    // apps are not searched, and an unknown path gives an empty list.
    QList<Qt::CheckState> StatesOf(const QString& path) const
    {
        QList<Qt::CheckState> states;
        for (QListWidget* list :
             QList<QListWidget*>{window->listWidgetCameraRoll} + gTimelineLists + gAlbumLists)
            for (int row = 0; row < list->count(); ++row)
                if (list->item(row)->data(kMediaFilePathRole).toString() == path)
                    states.append(list->item(row)->checkState());
        return states;
    }

    // The whole label text with its prefix, which is why expected values are joined to "Total
    // selected items : ".
    QString Selected() const { return window->resultPage->SelectedItemsLabel->text(); }
    QString Total() const { return window->resultPage->InfoLabel->text(); }

    // Compares the counts the index keeps with a fresh recount for five views, which catches a
    // click that changes items without updating the index. A failed check returns from this
    // helper, not from the calling test, but QtTest still records the failure.
    void VerifyIndexExact()
    {
        const MediaSelectionIndex* index = window->MediaSelection();
        QVERIFY(index);
        for (View view : {View::CameraRollList, View::Timeline, View::Album, View::AppsLibrary,
                          View::PhotoStream})
            QCOMPARE(index->ViewCounts(view), index->Recount(view));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(workFolder.isValid());
        // From here on, file URLs opened through QDesktopServices go to the fake and start no real
        // program.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "Open");
    }

    // The handler is a member of this object, so it is unregistered before the object goes away.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    void init()
    {
        // Global state outlives a window. BuildGroups appends to the global lists and the tests
        // index them from zero, so widgets left over from the previous window would shift each
        // index and point at deleted objects.
        ResetRecoveryState();
        ResetRecoveryWindowState();
        ResetScanResultState();
        ResetPreviewState();
        InitWorkFolderPaths(workFolder.path() + QStringLiteral("/AppData/"));
        window = new QScanIPhoneRecovery(nullptr, 1);
        // isVisible() is true for a child only while its parents are shown. Adding the three areas
        // to this layout puts them under the result page, which is shown below.
        auto* layout = new QVBoxLayout(window->resultPage->frame2);
        for (QScrollArea* area :
             {window->scrollAreaTimeLine, window->scrollAreaAlbum, window->scrollAreaApps})
            layout->addWidget(area);
        gFillingMediaList = true;
        BuildTree();
        window->resultPage->show();
        // A failure here fails init, and QtTest then skips the test function for this row.
        QVERIFY(QTest::qWaitForWindowExposed(window->resultPage));
        desktop.opened.clear();
        desktop.lastBytes.clear();
    }

    void cleanup()
    {
        // Runs after failed tests too, so a test that returns early does not leave its window to
        // the next one.
        delete window;
        // Objects released with deleteLater wait for an event loop to destroy them. Sending those
        // events now keeps them from living on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // secondPhotoOff clears kSecond before the switch. The selected count then drops from 4 to 3
    // while the total stays 4, as clearing a file does not remove it.
    void viewSwitching_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("secondPhotoOff");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("total");
        QTest::newRow("list") << "list" << false << "4"
                              << "4";
        QTest::newRow("timeline") << "timeline" << false << "4"
                                  << "4";
        // The albums hold five items but only three different files, as kLower is in none. The
        // expected 4 is therefore the number of files in the Camera Roll, not a count of what the
        // album view shows.
        QTest::newRow("album counts a photo in two albums once") << "album" << false << "4"
                                                                 << "4";
        QTest::newRow("list with one file cleared") << "list" << true << "3"
                                                    << "4";
        QTest::newRow("timeline with one file cleared") << "timeline" << true << "3"
                                                        << "4";
        QTest::newRow("album with one file cleared") << "album" << true << "3"
                                                     << "4";
    }

    void viewSwitching()
    {
        QFETCH(QString, view);
        QFETCH(bool, secondPhotoOff);
        QFETCH(QString, selected);
        QFETCH(QString, total);
        BuildCameraRoll(false);
        Show("list");
        if (secondPhotoOff)
            Click(window->listWidgetCameraRoll->item(1), true);
        // Shown by hand so that the check in the loop can prove that switching the view hides it.
        window->resultPage->DeletedItemsLabel->show();
        const QString appsBefore = window->scrollAreaApps->isVisible() ? "shown" : "hidden";
        // The second pass enters the view that is already open. Its button must stay checked and
        // not toggle off, and the counts must not add up twice.
        for (int twice = 0; twice < 2; ++twice) {
            Show(view);
            // The mode is 0 for the flat list, 1 for the timeline and 2 for the albums.
            QCOMPARE(gMediaViewMode, view == "list" ? 0 : view == "timeline" ? 1 : 2);
            QCOMPARE(window->resultPage->ListView_Button->isChecked(), view == "list");
            QCOMPARE(window->resultPage->TimeView_Button->isChecked(), view == "timeline");
            QCOMPARE(window->resultPage->AlbumView_Button->isChecked(), view == "album");
            QCOMPARE(window->listWidgetCameraRoll->isVisible(), view == "list");
            QCOMPARE(window->scrollAreaTimeLine->isVisible(), view == "timeline");
            QCOMPARE(window->scrollAreaAlbum->isVisible(), view == "album");
            QCOMPARE(Selected(), "Total selected items : " + selected);
            QCOMPARE(Total(), "Total items : " + total);
            QVERIFY(!window->resultPage->DeletedItemsLabel->isVisible());
        }
        QCOMPARE(window->scrollAreaApps->isVisible() ? "shown" : "hidden", appsBefore);
        // kSecond has three items, one per view, and all must agree although just the flat one was
        // clicked.
        QCOMPARE(StatesOf(kSecond.path),
                 QList<Qt::CheckState>(3, secondPhotoOff ? Qt::Unchecked : Qt::Checked));
        QCOMPARE(Code(1), secondPhotoOff ? "2" : "1");
    }

    // Runs on the bare window from init, with no groups built and no view indexed. Both labels
    // must still show a zero count.
    void switchingBeforeAnyGroupExists()
    {
        Show("timeline");
        QCOMPARE(Total(), QStringLiteral("Total items : 0"));
        QCOMPARE(Selected(), QStringLiteral("Total selected items : 0"));
    }

    // The list column ends in a digit that picks the group, so "album 1" is Holidays. itemsOfFile
    // is how many items of the file must end up unchecked: its full number of items after a click
    // on the box, 0 after a click beside it.
    void itemClicks_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("onBox");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("itemsOfFile");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("code");
        // One click clears kFirst in five places, yet the selected count falls by one, from 4 to
        // 3, because it counts files.
        QTest::newRow("flat list: first IMG_0001 cleared")
            << "list"
            << "flat" << 0 << true << kFirst.path << 5 << "3"
            << "2";
        QTest::newRow("flat list: second IMG_0001 cleared")
            << "list"
            << "flat" << 1 << true << kSecond.path << 3 << "3"
            << "2";
        QTest::newRow("flat list: lower-case name is its own file")
            << "list"
            << "flat" << 2 << true << kLower.path << 2 << "3"
            << "2";
        QTest::newRow("flat list: icon-only click changes nothing")
            << "list"
            << "flat" << 0 << false << kFirst.path << 0 << "4"
            << "1";
        // The second date's list starts with kSecond, so row 0 there is the file at row 1 of the
        // flat list.
        QTest::newRow("timeline: second IMG_0001 cleared")
            << "timeline"
            << "timeline 1" << 0 << true << kSecond.path << 3 << "3"
            << "2";
        QTest::newRow("album: upper-case name cleared in Holidays")
            << "album"
            << "album 1" << 1 << true << kUpper.path << 3 << "3"
            << "2";
        QTest::newRow("album: icon-only click")
            << "album"
            << "album 0" << 1 << false << kFirst.path << 0 << "4"
            << "1";
    }

    void itemClicks()
    {
        QFETCH(QString, view);
        QFETCH(QString, list);
        QFETCH(int, row);
        QFETCH(bool, onBox);
        QFETCH(QString, path);
        QFETCH(int, itemsOfFile);
        QFETCH(QString, selected);
        QFETCH(QString, code);
        BuildCameraRoll(false);
        Show(view);
        // Takes the last character as the group's index, which works for indexes 0 to 9.
        QListWidget* clicked = list == "flat" ? window->listWidgetCameraRoll
                               : list.startsWith("timeline")
                                   ? gTimelineLists[list.back().digitValue()]
                                   : gAlbumLists[list.back().digitValue()];
        window->resultPage->DeletedItemsLabel->show();
        // A click changes what is selected, not how many items there are, so this text must be the
        // same afterwards.
        const QString totalBefore = Total();
        Click(clicked->item(row), onBox);
        // The item clicked is one of several for the same path; this shows that the others
        // followed it.
        QCOMPARE(StatesOf(path).count(Qt::Unchecked), itemsOfFile);
        QCOMPARE(Selected(), "Total selected items : " + selected);
        QCOMPARE(Code(1), code);
        // No row clears the whole category, so a code other than "1" here means partly checked.
        QCOMPARE(Leaf(1)->checkState(0), code == "1" ? Qt::Checked : Qt::PartiallyChecked);
        QVERIFY(!window->resultPage->DeletedItemsLabel->isVisible());
        QCOMPARE(Total(), totalBefore);
        // Every file agrees everywhere, and each box follows its group.
        for (const ItemSpec& spec : {kFirst, kSecond, kLower, kUpper}) {
            // Never empty for these four files, since each has at least two items; first() below
            // needs that.
            const QList<Qt::CheckState> states = StatesOf(spec.path);
            QCOMPARE(states.count(states.first()), states.size());
        }
        // The expected box state is worked out again from the list's own items. With kUpper
        // cleared, for example, Holidays has one checked and one unchecked item.
        for (int group = 0; group < gAlbumLists.size(); ++group)
            QCOMPARE(gAlbumCheckBoxes[group]->checkState(),
                     MediaGroupBoxState(CountListItems({gAlbumLists[group]})));
        for (int group = 0; group < gTimelineLists.size(); ++group)
            QCOMPARE(gTimelineCheckBoxes[group]->checkState(),
                     MediaGroupBoxState(CountListItems({gTimelineLists[group]})));
        VerifyIndexExact();
        // The Photo Stream and the apps were not touched.
        QCOMPARE(Code(2), QStringLiteral("1"));
    }

    void otherListsAndEmptyViews_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("code");
        QTest::newRow("photo stream item cleared") << "photo stream" << 2 << "1"
                                                   << "2";
        QTest::newRow("apps without any group") << "apps none" << 3 << "0"
                                                << "1";
        QTest::newRow("apps document cleared") << "apps" << 3 << "1"
                                               << "2";
        // The "x" is a marker the test writes into the label itself; finding it again shows that
        // the label was not rewritten.
        QTest::newRow("empty flat list changes nothing") << "empty list" << 1 << "x"
                                                         << "1";
    }

    void otherListsAndEmptyViews()
    {
        QFETCH(QString, situation);
        QFETCH(int, id);
        QFETCH(QString, selected);
        QFETCH(QString, code);
        if (situation == "empty list") {
            IndexViews();
            Show("list");
            // Set after Show, because the view switch writes this label too.
            window->resultPage->SelectedItemsLabel->setText("x");
            // A null item with nothing in the list must leave both the label and the category's
            // code as they were.
            emit window->listWidgetCameraRoll->itemClicked(nullptr);
            QCOMPARE(Selected(), QStringLiteral("x"));
            QCOMPARE(Code(id), code);
            return;
        }
        // The apps groups are built for the Photo Stream row as well; just the "apps none" row
        // goes without them.
        BuildCameraRoll(situation != "apps none");
        if (situation == "photo stream") {
            Show("photo stream");
            Click(window->listWidgetPhotoStream->item(0), true);
        } else {
            Show("apps");
            // The second app's one document is cleared, which leaves one of the two selected.
            if (situation == "apps")
                Click(gAppsLists[1]->item(0), true);
            else
                MarkWithNoItem();
        }
        QCOMPARE(Selected(), "Total selected items : " + selected);
        QCOMPARE(Code(id), code);
        // No mirroring out of these lists: the Camera Roll stays whole.
        QCOMPARE(StatesOf(kFirst.path), QList<Qt::CheckState>(5, Qt::Checked));
        QCOMPARE(Code(1), QStringLiteral("1"));
        VerifyIndexExact();
    }

    // Box clicks: from unchecked or partial the group is checked, from
    // checked cleared; other partial groups keep their choice. The selected
    // count is of files, each once, though a file shows in several albums.
    void boxClicks_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("group");
        // A Qt::CheckState stored as an int. It is compared with the clicked box and with the
        // items of its group, so it has to be fully checked or unchecked.
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("code");
        // Clearing Holidays switches off kFirst and kUpper; kSecond and kLower remain, hence 2.
        QTest::newRow("checked Holidays album cleared") << "album"
                                                        << "" << 1 << int(Qt::Unchecked) << "2"
                                                        << "2";
        // kUpper and kSecond are off at the start. Checking Holidays brings kUpper back while
        // kSecond in Others stays off, so 3 of 4 files are selected.
        QTest::newRow("partial Holidays album checked, cleared Others left alone")
            << "album"
            << "upper off, second off" << 1 << int(Qt::Checked) << "3"
            << "2";
        // Bursts holds kFirst twice, so checking the whole album selects a single file.
        QTest::newRow("unchecked Bursts album checked") << "album"
                                                        << "all off" << 0 << int(Qt::Checked) << "1"
                                                        << "2";
        QTest::newRow("checked first date cleared") << "timeline"
                                                    << "" << 0 << int(Qt::Unchecked) << "2"
                                                    << "2";
        // kUpper was the one file switched off, so checking its date makes the category whole
        // again and the code returns to "1".
        QTest::newRow("partial second date checked") << "timeline"
                                                     << "upper off" << 1 << int(Qt::Checked) << "4"
                                                     << "1";
    }

    void boxClicks()
    {
        QFETCH(QString, view);
        QFETCH(QString, before);
        QFETCH(int, group);
        QFETCH(int, after);
        QFETCH(QString, selected);
        QFETCH(QString, code);
        BuildCameraRoll(false);
        Show("list");
        // Rows follow the order in BuildCameraRoll: row 3 is kUpper and row 1 is kSecond.
        if (before.contains("upper off"))
            Click(window->listWidgetCameraRoll->item(3), true);
        if (before.contains("second off"))
            Click(window->listWidgetCameraRoll->item(1), true);
        // Clears the category with id 1, the Camera Roll, the way a tick in the tree would,
        // without an item click.
        if (before == "all off")
            window->ApplyTreeCheckToMedia(1, false);
        Show(view);
        const QList<QCheckBox*>& boxes = view == "album" ? gAlbumCheckBoxes : gTimelineCheckBoxes;
        const QList<QListWidget*>& lists = view == "album" ? gAlbumLists : gTimelineLists;
        QList<Qt::CheckState> othersBefore;
        for (int each = 0; each < boxes.size(); ++each)
            othersBefore.append(boxes[each]->checkState());
        // click() moves the box to its next state and then emits clicked(), so the slot meets a
        // box that has already changed. The checks below look at the state it settles on.
        boxes[group]->click();
        QCOMPARE(int(boxes[group]->checkState()), after);
        for (int row = 0; row < lists[group]->count(); ++row)
            QCOMPARE(int(lists[group]->item(row)->checkState()), after);
        QCOMPARE(Selected(), "Total selected items : " + selected);
        QCOMPARE(Code(1), code);
        // A group whose files the click did not reach keeps its state.
        if (before == "upper off, second off")
            QCOMPARE(gAlbumCheckBoxes[2]->checkState(), Qt::Unchecked);
        // Groups share files, so one click can change several boxes. Clearing Holidays also clears
        // kFirst in Bursts, which then has no checked item left.
        for (int each = 0; each < boxes.size(); ++each)
            QCOMPARE(boxes[each]->checkState(), MediaGroupBoxState(CountListItems({lists[each]})));
        for (const ItemSpec& spec : {kFirst, kSecond, kLower, kUpper}) {
            const QList<Qt::CheckState> states = StatesOf(spec.path);
            QCOMPARE(states.count(states.first()), states.size());
        }
        VerifyIndexExact();
    }

    // Clears two categories through the tree's path, then clicks an item to show that both ways of
    // changing a check work on the same counts.
    void treeTickReachesEveryItemAndBox()
    {
        BuildCameraRoll(true);
        Show("album");
        // kSecond is cleared first so that the tree's tick starts from a mixed selection and not
        // from a uniform one.
        Click(gAlbumLists[2]->item(0), true);
        window->ApplyTreeCheckToMedia(1, false);
        for (QListWidget* list :
             QList<QListWidget*>{window->listWidgetCameraRoll} + gTimelineLists + gAlbumLists)
            QCOMPARE(CountListItems({list}).checked, 0);
        for (QCheckBox* box : gTimelineCheckBoxes + gAlbumCheckBoxes)
            QCOMPARE(box->checkState(), Qt::Unchecked);
        // Id 3 is the apps category; the Photo Stream must not change with it.
        window->ApplyTreeCheckToMedia(3, false);
        // The fields are total, checked and unchecked: both documents are now off, while both
        // Photo Stream items in the next line are still on.
        QCOMPARE(window->MediaCounts(View::AppsLibrary), (MediaCheckCounts{2, 0, 2}));
        QCOMPARE(window->MediaCounts(View::PhotoStream), (MediaCheckCounts{2, 2, 0}));
        VerifyIndexExact();
        // The next item click counts from the tree's states.
        Click(gAlbumLists[1]->item(1), true);
        QCOMPARE(Selected(), QStringLiteral("Total selected items : 1"));
        // The click turned kUpper on again from unchecked, and its items in the other two views
        // must follow.
        QCOMPARE(StatesOf(kUpper.path), QList<Qt::CheckState>(3, Qt::Checked));
    }

    // ---- Preview ----

    void extensionsWithoutPreview_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("message");
        QTest::newRow("txt") << "notes.txt" << true;
        QTest::newRow("vcf") << "Anna.vcf" << true;
        QTest::newRow("loc") << "Home.loc" << true;
        QTest::newRow("key") << "Talk.key" << true;
        // A name with no dot at all is treated like its extension.
        QTest::newRow("whole name key") << "key" << true;
        // Dots at the end do not hide the extension before them.
        QTest::newRow("trailing dots") << "list.txt.." << true;
        // The match depends on case, so this name goes to the desktop.
        QTest::newRow("upper-case TXT is previewed") << "NOTES.TXT" << false;
        // The last extension decides, not one further inside the name.
        QTest::newRow("txt inside the name") << "a.txt.pdf" << false;
    }

    void extensionsWithoutPreview()
    {
        QFETCH(QString, text);
        QFETCH(bool, message);
        // The work folder lasts for the whole run, so the prefix keeps these files apart from
        // those of other tests.
        const QString source = workFolder.filePath("doc-" + text);
        QVERIFY(
            WriteWholeFile(source, text.endsWith("pdf") ? "%PDF-1.4\n%%EOF\n" : "plain words\n"));
        AddItem(window->listWidgetPhotoStream, {text, source});
        IndexViews();
        Show("photo stream");
        QString boxText;
        // Has to be set up before the double click, because a modal box would keep the signal from
        // returning until it is answered.
        if (message)
            AnswerNextMessageBox(QMessageBox::Ok, &boxText);
        emit window->listWidgetPhotoStream->itemDoubleClicked(
            window->listWidgetPhotoStream->item(0));
        if (message) {
            QTRY_COMPARE(boxText, QStringLiteral("No preview available!"));
            QVERIFY(desktop.opened.isEmpty());
        } else {
            QCOMPARE(desktop.opened.size(), 1);
            QFile original(source);
            QVERIFY(original.open(QIODevice::ReadOnly));
            // Compares contents, not paths, so the desktop may be given a copy as long as its
            // bytes match the item's file.
            QCOMPARE(desktop.lastBytes, original.readAll());
        }
    }

    // Launchers, scripts, Java archives and programs never reach the desktop.
    void runnableFilesAreNeverHandedOver_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("executable");
        QTest::newRow("desktop launcher")
            << "Open me.desktop" << QByteArray("[Desktop Entry]\nType=Application\nExec=sh\n")
            << false;
        // Eight bytes: the four-byte ZIP signature and the word "rest".
        QTest::newRow("java archive") << "tool.jar" << QByteArray("PK\x03\x04rest", 8) << false;
        QTest::newRow("shell script") << "run.sh" << QByteArray("#!/bin/sh\necho hi\n") << false;
        // The literal is split after \x7f because the E that follows is a hex digit and would be
        // read as part of the escape. The explicit length of 16 keeps the trailing zero bytes.
        QTest::newRow("program without extension")
            << "program"
            << QByteArray("\x7f"
                          "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                          16)
            << true;
        // Neither the name nor the contents mark this one as a program; the owner's execute
        // permission is what must stop it.
        QTest::newRow("plain text marked executable")
            << "readme" << QByteArray("just words\n") << true;
    }

    void runnableFilesAreNeverHandedOver()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, executable);
        // The name on disk carries none of the item's extension, so the decision has to come from
        // the item's text, the file's bytes or its permissions. The hash gives the rows different
        // names.
        const QString source = workFolder.filePath("runnable-" + QString::number(qHash(text)));
        QVERIFY(WriteWholeFile(source, bytes));
        if (executable)
            QVERIFY(
                QFile::setPermissions(source, QFile::permissions(source) | QFileDevice::ExeOwner));
        AddItem(window->listWidgetPhotoStream, {text, source});
        IndexViews();
        Show("photo stream");
        QString boxText;
        AnswerNextMessageBox(QMessageBox::Ok, &boxText);
        emit window->listWidgetPhotoStream->itemDoubleClicked(
            window->listWidgetPhotoStream->item(0));
        QTRY_COMPARE(boxText, QStringLiteral("No preview available!"));
        QVERIFY(desktop.opened.isEmpty());
        // A refused file must not leave a preview path behind.
        QVERIFY(gPreviewFilePath.isEmpty());
    }

    // Two items named IMG_0001.JPG each show their own file, from a private
    // owner-only folder; nothing goes to the shared temporary folder.
    void sameNamedItemsShowTheirOwnFiles()
    {
        // The folder may already exist on the machine, so the test compares before and after and
        // does not demand that it be absent.
        const bool sharedFolderBefore = QFileInfo::exists("/var/tmp/.BrontalTmp");
        QList<QImage> pictures;
        QStringList sources;
        for (int index = 0; index < 2; ++index) {
            // The pictures are 40 and 60 pixels wide, so the size alone shows which one was
            // previewed even though both items have the same name.
            QImage picture(40 + index * 20, 30, QImage::Format_RGB32);
            picture.fill(index == 0 ? Qt::red : Qt::blue);
            const QString source = workFolder.filePath(QStringLiteral("dcim-%1").arg(index));
            // The file name has no extension, so the format must be given explicitly.
            QVERIFY(picture.save(source, "JPG"));
            sources << source;
            pictures << picture;
        }
        // One item per album, so the loop's index picks both the list and the picture it should
        // show.
        BuildGroups(window->scrollAreaAlbum,
                    {{{"IMG_0001.JPG", sources[0]}}, {{"IMG_0001.JPG", sources[1]}}}, gAlbumLists,
                    &gAlbumCheckBoxes, SLOT(OnCheckAlbumButton()));
        IndexViews();
        Show("album");
        for (int index = 0; index < 2; ++index) {
            QSize shownSize;
            QByteArray shownBytes;
            bool privateFolder = false;
            // Started before the double click, because the signal does not return while the modal
            // preview is open. The timer fires inside the preview's event loop, reads what is on
            // disk at that moment and closes the window.
            QTimer::singleShot(100, this, [&] {
                auto* preview = qobject_cast<QPreviewWindow*>(QApplication::activeModalWidget());
                // With no preview open the captured values keep their empty defaults, and the
                // comparisons after the signal fail.
                if (!preview)
                    return;
                // Read while the window is open, as the copy is expected to be gone once it
                // closes.
                QFile copy(gPreviewFilePath);
                if (copy.open(QIODevice::ReadOnly))
                    shownBytes = copy.readAll();
                shownSize = QImage(gPreviewFilePath).size();
                // Qt reports the current user's rights next to the owner's, so both sets are
                // listed. Together they mean mode 0700 for the folder and 0600 for the file, and a
                // single extra right for group or others fails the comparison.
                privateFolder =
                    QFileInfo(gPreviewFolder).permissions() ==
                        (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                         QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser) &&
                    QFileInfo(gPreviewFilePath).permissions() ==
                        (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                         QFileDevice::WriteUser);
                // Optional: with the variable set, a picture of the second preview is saved to
                // that path. It does not affect the checks.
                const QString shot = qEnvironmentVariable("KESTRUNE_ALBUM_PREVIEW_SCREENSHOT");
                if (!shot.isEmpty() && index == 1)
                    preview->grab().save(shot, "PNG");
                // Ends the modal loop and lets the emit below return.
                preview->close();
            });
            emit gAlbumLists[index]->itemDoubleClicked(gAlbumLists[index]->item(0));
            QFile source(sources[index]);
            QVERIFY(source.open(QIODevice::ReadOnly));
            QCOMPARE(shownBytes, source.readAll());
            QCOMPARE(shownSize, pictures[index].size());
            QVERIFY(privateFolder);
            QVERIFY(!gPreviewFilePath.startsWith("/var/tmp/.BrontalTmp"));
            // Closing the window must both remove the copy and free the preview for the next
            // double click, which the second pass of this loop needs.
            QVERIFY(gPreviewTempRemoved);
            QVERIFY(!gPreviewActive);
        }
        QCOMPARE(QFileInfo::exists("/var/tmp/.BrontalTmp"), sharedFolderBefore);
        QVERIFY(desktop.opened.isEmpty());
    }

    // The guard: a double click right after a check change opens nothing
    // (and is used up); a thumbnail arriving raises no guard; a double click
    // while a preview is open does nothing.
    void doubleClickGuard()
    {
        const QString source = workFolder.filePath("guard.pdf");
        // A PDF goes to the desktop and not to the modal preview window, so each double click
        // returns at once and can be counted.
        QVERIFY(WriteWholeFile(source, "%PDF-1.4\n%%EOF\n"));
        AddItem(window->listWidgetPhotoStream, {"guard.pdf", source});
        IndexViews();
        Show("photo stream");
        QListWidgetItem* item = window->listWidgetPhotoStream->item(0);
        QListWidget* list = window->listWidgetPhotoStream;

        // A thumbnail arrives: no guard.
        item->setIcon(QIcon(QPixmap(8, 8)));
        QVERIFY(!gMediaCheckJustChanged);
        emit list->itemDoubleClicked(item);
        QCOMPARE(desktop.opened.size(), 1);

        // A check change: the next double click is swallowed, the one after opens.
        Click(item, true);
        // The changed check state raises the guard before the user could double-click.
        QVERIFY(gMediaCheckJustChanged);
        emit list->itemDoubleClicked(item);
        QCOMPARE(desktop.opened.size(), 1);
        // Swallowing one double click lowers the guard at once, so the next one opens the file
        // without waiting for the time limit.
        QVERIFY(!gMediaCheckJustChanged);
        emit list->itemDoubleClicked(item);
        QCOMPARE(desktop.opened.size(), 2);

        // The guard falls by itself a second after the change.
        Click(item, true);
        QVERIFY(gMediaCheckJustChanged);
        // Three seconds leave room for a slow machine around the one-second limit.
        QTRY_VERIFY_WITH_TIMEOUT(!gMediaCheckJustChanged, 3000);

        // While a preview is open nothing else opens.
        gPreviewActive = true;
        // The flag was set by hand in place of an open window; the guard is already down, so this
        // flag alone must stop the double click.
        emit list->itemDoubleClicked(item);
        QCOMPARE(desktop.opened.size(), 2);
        gPreviewActive = false;
    }

    // After a preview the focus timer hands the focus back to the tree and
    // the main frame once the copy is gone, and stops.
    void focusReturnsAfterPreview()
    {
        const QString source = workFolder.filePath("focus.pdf");
        QVERIFY(WriteWholeFile(source, "%PDF-1.4\n%%EOF\n"));
        AddItem(window->listWidgetPhotoStream, {"focus.pdf", source});
        IndexViews();
        Show("photo stream");
        emit window->listWidgetPhotoStream->itemDoubleClicked(
            window->listWidgetPhotoStream->item(0));
        // Opening the document starts the timer, and it has to keep running until the copy counts
        // as removed.
        QVERIFY(window->previewFocusTimer->isActive());
        // Keeps the event loop running so the timer has time to fire while the copy still exists;
        // it must not stop early.
        QTest::qWait(1200);
        // A document stays with the desktop: its copy is still there.
        QVERIFY(window->previewFocusTimer->isActive());
        // Set by hand to stand for the removal of the copy, the condition the timer waits for.
        gPreviewTempRemoved = true;
        QTRY_VERIFY_WITH_TIMEOUT(!window->previewFocusTimer->isActive(), 3000);
        // A frame whose policy is NoFocus is accepted without holding the focus.
        QVERIFY(window->resultPage->frame->hasFocus() ||
                window->resultPage->frame->focusPolicy() == Qt::NoFocus);
    }

private:
    // Sends the Camera Roll's click signal without an item, whichever view is shown, so the slot
    // gets no item to tell it the list. With the apps view open and no groups the label must read
    // 0, whereas the empty flat list leaves the label untouched.
    void MarkWithNoItem() { emit window->listWidgetCameraRoll->itemClicked(nullptr); }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestMediaSelection)
#include "tst_mediaselection.moc"
