// The media views of the recovery window on generated backups scanned through
// the scan thread: the flat Camera Roll list, the timeline, album and apps
// library views, the four attachment and photo-stream lists, the busy dialog
// on every path, fallback icons for damaged pictures, a click in a grouped
// view still being built, clicks in groups out of view, and the stop of the
// loaders when the user leaves or scans again during a slowed load.
#include "app/state/AppState.h"
#include "dbreader/ResultLists.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QProgressWait.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "scan/state/ScanResultState.h"
#include "views/MediaItemRoles.h"
#include "views/MediaSelectionIndex.h"
#include "views/MediaThumbnails.h"
#include "views/MediaViewBuilder.h"
#include "views/MediaViewPlans.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

namespace {

QString TestData(const QString& name)
{
    return qEnvironmentVariable("KESTRUNE_BINARY_DIR") + QStringLiteral("/testdata/") + name;
}

QStringList ItemTexts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

QStringList ItemPaths(const QListWidget* list)
{
    QStringList paths;
    for (int row = 0; row < list->count(); ++row)
        paths << list->item(row)->data(kMediaFilePathRole).toString();
    return paths;
}

// Category leaves as the completed scan's tree has them: the name in column 2,
// the id in column 1.
void AddCategoryLeaves(QTreeWidget* tree, const QList<std::pair<QString, Qt::CheckState>>& leaves)
{
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("iTunes backup"), QStringLiteral("0")});
    int id = 1;
    for (const auto& [name, state] : leaves) {
        auto* leaf = new QTreeWidgetItem(root, {name, QString::number(id++), name, "1"});
        leaf->setCheckState(0, state);
    }
    gCategoriesWithItems = int(leaves.size());
}

} // namespace

class TestMediaViews : public QObject
{
    Q_OBJECT

    QTemporaryDir workFolder;
    QPointer<QScanIPhoneRecovery> window;

    // Scans `backup` through the window's scan thread, as a scan start does.
    bool Scan(const QString& backup)
    {
        window->ResetMediaViewsForScan();
        ClearResultLists();
        gBackupFolder = backup;
        if (!window->scanThread.StartScanThread(1))
            return false;
        if (!window->scanThread.wait(180000))
            return false;
        QCoreApplication::processEvents();
        return true;
    }

    // The Camera Roll load to its end (the scan's completion has started it
    // already when the scan found camera-roll files); false when the busy
    // dialog stays up or Save never comes back.
    bool LoadCameraRoll()
    {
        window->FillMediaList(QStringLiteral("Camera Roll"));
        if (!gCameraRollLoadStarted)
            return false;
        if (!gListViewFilled &&
            (!window->progressWait->isVisible() || window->resultPage->BackButton->isEnabled()))
            return false;
        // The dialog goes once the flat list is filled; Save waits for every view.
        if (!QTest::qWaitFor([] { return gListViewFilled; }, 60000) ||
            window->progressWait->isVisible() || !window->resultPage->BackButton->isEnabled())
            return false;
        return QTest::qWaitFor(
                   [] {
                       return gListViewFilled && gTimelineViewFilled && gAlbumViewFilled &&
                              gAppsViewFilled;
                   },
                   60000) &&
               // Save follows the tree's roll-up: nothing to save without a
               // category holding results.
               window->resultPage->SaveButton->isEnabled() == (gCategoriesWithItems > 0);
    }

private slots:
    void initTestCase() { QVERIFY(workFolder.isValid()); }

    void init()
    {
        ResetRecoveryState();
        ResetRecoveryWindowState();
        ResetScanResultState();
        InitWorkFolderPaths(workFolder.path() + QStringLiteral("/AppData/"));
        gRecoverFromDevice = false;
        window = new QScanIPhoneRecovery(nullptr, 1);
    }

    void cleanup()
    {
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClearResultLists();
    }

    void cameraRollViewsOfSameNamedAndDamagedPhotos()
    {
        QVERIFY(Scan(TestData("mediaviews")));
        QVERIFY(!gCameraRollFiles.isEmpty());
        QVERIFY(LoadCameraRoll());

        // Flat list: every camera-roll picture, the two IMG_0001.JPG told
        // apart by their paths.
        QListWidget* flat = window->listWidgetCameraRoll;
        QCOMPARE(flat->count(), int(gCameraRollFiles.size()));
        QCOMPARE(ItemTexts(flat).count(QStringLiteral("IMG_0001.JPG")), 2);
        const QStringList flatPaths = ItemPaths(flat);
        QCOMPARE(QSet<QString>(flatPaths.begin(), flatPaths.end()).size(), flat->count());
        QCOMPARE(flat->gridSize(), QSize(170, 130));
        QCOMPARE(window->resultPage->SelectedItemsLabel->text(),
                 QStringLiteral("Total selected items : %1").arg(flat->count()));

        // Timeline: dates in calendar order, each file once.
        QVERIFY(!gTimelineLists.isEmpty());
        QCOMPARE(gTimelineCheckBoxes.size(), gTimelineLists.size());
        QStringList timelinePaths;
        QStringList titles;
        for (int group = 0; group < gTimelineLists.size(); ++group) {
            titles << gTimelineCheckBoxes[group]->text();
            timelinePaths += ItemPaths(gTimelineLists[group]);
        }
        QCOMPARE(titles, SortedDateKeys(titles));
        QVERIFY(QDate::fromString(titles.first().left(10), QStringLiteral("MM-dd-yyyy")).isValid());
        QCOMPARE(QSet<QString>(timelinePaths.begin(), timelinePaths.end()).size(),
                 timelinePaths.size());
        QCOMPARE(gTimelineItemCount, timelinePaths.size());

        // Albums: the first IMG_0001.JPG once in the bursts album (both
        // same-named photos are listed by name, and the two albums of that
        // title are one group) and once more in another.
        const auto albumNamed = [](const QString& title) {
            for (int group = 0; group < gAlbumCheckBoxes.size(); ++group) {
                if (gAlbumCheckBoxes[group]->text().startsWith(title + QStringLiteral(" (")))
                    return group;
            }
            return -1;
        };
        const int bursts = albumNamed(QStringLiteral("Bursts"));
        const int holidays = albumNamed(QStringLiteral("Holidays"));
        QVERIFY(bursts >= 0 && holidays >= 0);
        QCOMPARE(gAlbumCheckBoxes[bursts]->text(), QStringLiteral("Bursts (1)"));
        QCOMPARE(ItemTexts(gAlbumLists[bursts]), QStringList({"IMG_0001.JPG"}));
        const QString firstPhoto = ItemPaths(gAlbumLists[bursts]).first();
        QVERIFY(ItemPaths(gAlbumLists[holidays]).contains(firstPhoto));
        // Albums in text order.
        QStringList albumTitles;
        int albumItems = 0;
        for (int group = 0; group < gAlbumLists.size(); ++group) {
            albumTitles << gAlbumCheckBoxes[group]->text();
            albumItems += gAlbumLists[group]->count();
        }
        QStringList sortedTitles = albumTitles;
        std::sort(sortedTitles.begin(), sortedTitles.end());
        QCOMPARE(albumTitles, sortedTitles);
        QCOMPARE(gAlbumItemCount, albumItems);

        // Apps library: one group; the long names that differ only in their
        // middle are elided to the icon width and each still previews its
        // own document (the scan's running number keeps the texts apart).
        QCOMPARE(gAppsLists.size(), 1);
        QCOMPARE(gAppsTree, gAppsLists.last());
        QListWidget* apps = gAppsLists.first();
        QCOMPARE(apps->count(), 3);
        int elided = 0;
        for (int row = 0; row < apps->count(); ++row) {
            const QString text = apps->item(row)->text();
            if (!text.contains(QChar(0x2026)))
                continue;
            ++elided;
            QVERIFY(QFontMetrics(apps->font()).horizontalAdvance(text) <= 125);
            QCOMPARE(gPreviewSourceByName.value(text),
                     apps->item(row)->data(kMediaFilePathRole).toString());
        }
        QCOMPARE(elided, 2);

        // Thumbnails of the items in view; damaged and hostile pictures end
        // with their type icon, in the flat list and in the timeline alike.
        window->resultPage->show();
        window->resultPage->frame2->show();
        flat->show();
        flat->raise();
        QVERIFY(QTest::qWaitForWindowExposed(window->resultPage));
        MediaThumbnailCache* cache = window->mediaThumbnails;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QString& path : flatPaths) {
                    if (!cache->IsDecoded(path))
                        return false;
                }
                return true;
            }(),
            20000);
        QSet<QString> withPicture;
        for (int row = 0; row < flat->count(); ++row) {
            if (cache->HasPicture(flatPaths[row]))
                withPicture.insert(flat->item(row)->text());
        }
        QVERIFY(withPicture.contains(QStringLiteral("IMG_0001.JPG")));
        QVERIFY(withPicture.contains(QStringLiteral("IMG_0002.JPG")));
        for (const char* damaged : {"IMG_0010.JPG", "IMG_0012.JPG", "IMG_0013.PNG"})
            QVERIFY2(!withPicture.contains(QLatin1String(damaged)), damaged);
    }

    void attachmentListsAndClosingSteps()
    {
        QVERIFY(Scan(TestData("backup")));
        // The scan's completion has started the Camera Roll load: it ends first.
        QVERIFY(LoadCameraRoll());
        AddCategoryLeaves(window->resultPage->treeWidget, {{"Message Attachments", Qt::Checked},
                                                           {"Photo Stream", Qt::Checked},
                                                           {"WhatsApp Attachments", Qt::Unchecked},
                                                           {"Notes Attachment", Qt::Checked}});
        struct Case
        {
            const char* name;
            QListWidget* list;
            int filled;
            QSize grid;
            int slot;
        };
        const Case cases[] = {
            {"Message Attachments",
             window->listWidgetMessageAttachments,
             kMessageAttachmentsListFilled,
             {170, 150},
             SlotMessageAttachments},
            {"Photo Stream",
             window->listWidgetPhotoStream,
             kPhotoStreamListFilled,
             {170, 150},
             SlotPhotoStream},
            {"WhatsApp Attachments",
             window->listWidgetWhatsAppAttachments,
             kWhatsAppAttachmentsListFilled,
             {250, 150},
             SlotWhatsAppAttachments},
            {"Notes Attachment",
             window->listWidgetNotesAttachment,
             kNotesAttachmentListFilled,
             {250, 150},
             SlotNotesAttachment},
        };
        for (const Case& category : cases) {
            const QString name = QLatin1String(category.name);
            window->FillMediaList(name);
            QVERIFY(gMediaListFilled[category.filled]);
            QTRY_VERIFY(!window->progressWait->isVisible());
            QVERIFY(window->resultPage->BackButton->isEnabled());
            QVERIFY2(category.list->count() > 0, category.name);
            QCOMPARE(category.list->gridSize(), category.grid);
            QCOMPARE(window->resultPage->InfoLabel->text(),
                     QStringLiteral("Total items : %1").arg(gCategoryCounts[category.slot]));
            const Qt::CheckState state =
                name == QLatin1String("WhatsApp Attachments") ? Qt::Unchecked : Qt::Checked;
            for (int row = 0; row < category.list->count(); ++row) {
                QCOMPARE(category.list->item(row)->checkState(), state);
                QVERIFY(!category.list->item(row)->data(kMediaFilePathRole).toString().isEmpty());
            }
            QCOMPARE(window->resultPage->SelectedItemsLabel->text(),
                     QStringLiteral("Total selected items : %1")
                         .arg(state == Qt::Checked ? category.list->count() : 0));
            // A second call keeps the list as it is and only hands the page back.
            const int count = category.list->count();
            window->resultPage->BackButton->setEnabled(false);
            window->FillMediaList(name);
            QCOMPARE(category.list->count(), count);
            QVERIFY(window->resultPage->BackButton->isEnabled());
            QVERIFY(!window->progressWait->isVisible());
        }
        // Any other name runs the closing steps only.
        window->resultPage->BackButton->setEnabled(false);
        window->FillMediaList(QStringLiteral("Contacts"));
        QVERIFY(window->resultPage->BackButton->isEnabled());
        // Save and Next follow the category tree: something is checked.
        QVERIFY(window->resultPage->SaveButton->isEnabled());
        QVERIFY(window->resultPage->NextButton->isEnabled());
    }

    // The album view answers clicks group by group while it is built: an item
    // ticked off in its first group, with the rest still to come, is ticked
    // off in the flat list at once, and in every album and date once built;
    // a group's box is usable only once the group is complete.
    // A timeline of many dates shows only the groups near its visible part;
    // a box or item click in a group out of view, switches and a scroll to
    // the end leave every view agreeing, as with every group shown.
    void clicksInGroupsOutOfView()
    {
        QTemporaryDir pictures;
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const int dates = 200;
        for (int index = 0; index < 2 * dates; ++index) {
            StructFile file;
            file.filePath = pictures.filePath(QStringLiteral("IMG_%1").arg(index));
            QVERIFY(picture.save(file.filePath, "PNG"));
            // Every name twice, as DCIM folders repeat them.
            file.fileName =
                QStringLiteral("IMG_%1.PNG").arg(index % dates, 4, 10, QLatin1Char('0'));
            file.dateText = QDate(2016, 1, 1).addDays(index % dates).toString("MM-dd-yyyy");
            gCameraRollFiles.append(file);
            gPhotoDateGroups.insert(file.dateText, file.filePath);
            gPhotoDateIndex.insert(file.filePath, file.fileName);
            gAlbumPhotoGroups.insert(QStringLiteral("Album %1").arg(index % 7), file.filePath);
            gMediaNameIndex.insert(file.filePath, file.fileName);
        }
        gCategoryCounts[SlotCameraRoll] = 2 * dates;
        AddCategoryLeaves(window->resultPage->treeWidget, {{"Camera Roll", Qt::Checked}});
        window->resultPage->show();
        window->resultPage->frame2->show();
        QVERIFY(LoadCameraRoll());
        QCOMPARE(gTimelineLists.size(), dates);

        QMetaObject::invokeMethod(window, "OnTimeView");
        QVERIFY(QTest::qWaitForWindowExposed(window->scrollAreaTimeLine->window()));
        QTRY_VERIFY(gTimelineCheckBoxes.first()->isVisible());
        const int far = dates - 2;
        QVERIFY(!gTimelineCheckBoxes[far]->isVisible());
        gTimelineCheckBoxes[far]->click();
        QListWidgetItem* item = gTimelineLists[far - 50]->item(1);
        const QString clickedPath = item->data(kMediaFilePathRole).toString();
        item->setCheckState(Qt::Unchecked);
        emit gTimelineLists[far - 50]->itemClicked(item);
        QCOMPARE(window->resultPage->SelectedItemsLabel->text(),
                 QStringLiteral("Total selected items : %1").arg(2 * dates - 3));
        QMetaObject::invokeMethod(window, "OnAlbumView");
        QMetaObject::invokeMethod(window, "OnListView");
        QMetaObject::invokeMethod(window, "OnTimeView");
        QScrollBar* bar = window->scrollAreaTimeLine->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_VERIFY(gTimelineCheckBoxes[far]->isVisible());
        QVERIFY(!gTimelineCheckBoxes.first()->isVisible());

        // Every copy of a file agrees, each box follows its group.
        QHash<QString, Qt::CheckState> stateOfFile;
        for (QListWidget* list :
             QList<QListWidget*>{window->listWidgetCameraRoll} + gTimelineLists + gAlbumLists) {
            for (int row = 0; row < list->count(); ++row) {
                const QString path = list->item(row)->data(kMediaFilePathRole).toString();
                const Qt::CheckState state = list->item(row)->checkState();
                QCOMPARE(stateOfFile.value(path, state), state);
                stateOfFile.insert(path, state);
            }
        }
        QCOMPARE(stateOfFile.value(clickedPath), Qt::Unchecked);
        QCOMPARE(stateOfFile.values().count(Qt::Unchecked), 3);
        const auto groupRule = [](QListWidget* list) {
            int checked = 0;
            for (int row = 0; row < list->count(); ++row)
                checked += list->item(row)->checkState() == Qt::Checked;
            return checked == list->count() ? Qt::Checked
                   : checked == 0           ? Qt::Unchecked
                                            : Qt::PartiallyChecked;
        };
        for (int group = 0; group < dates; ++group)
            QCOMPARE(gTimelineCheckBoxes[group]->checkState(), groupRule(gTimelineLists[group]));
        QCOMPARE(gTimelineCheckBoxes[far]->checkState(), Qt::Unchecked);
        for (int group = 0; group < gAlbumLists.size(); ++group)
            QCOMPARE(gAlbumCheckBoxes[group]->checkState(), groupRule(gAlbumLists[group]));
        const MediaSelectionIndex* index = window->MediaSelection();
        for (MediaSelectionView view : {MediaSelectionView::CameraRollList,
                                        MediaSelectionView::Timeline, MediaSelectionView::Album})
            QCOMPARE(index->ViewCounts(view), index->Recount(view));
    }

    void clickInAlbumViewStillBeingBuilt()
    {
        QVERIFY(Scan(TestData("mediaviews")));
        QVERIFY(!gCameraRollFiles.isEmpty());
        QString clickedPath;
        Qt::CheckState flatStateAtOnce = Qt::Checked;
        bool boxUsableBeforeComplete = true;
        bool groupsLeft = false;
        QPointer<MediaViewBuilder> album;
        // Owns the calls below: none outlives the test.
        QObject context;
        // A builder is made as the window's child and starts from the event
        // loop: caught before its first slice.
        struct ChildWatch : QObject
        {
            std::function<void(QObject*)> added;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::ChildAdded)
                    added(static_cast<QChildEvent*>(event)->child());
                return false;
            }
        } watch;
        watch.added = [&](QObject* child) {
            QTimer::singleShot(0, &context, [&, child = QPointer<QObject>(child)] {
                auto* builder = qobject_cast<MediaViewBuilder*>(child.data());
                if (!builder || album || !builder->Widgets().container ||
                    window->scrollAreaAlbum->widget() != builder->Widgets().container)
                    return;
                album = builder;
                connect(builder, &MediaViewBuilder::GroupStarted, &context, [&](int group) {
                    if (group == 0)
                        boxUsableBeforeComplete = album->Widgets().checkBoxes[0]->isEnabled();
                });
                connect(builder, &MediaViewBuilder::GroupBuilt, &context, [&](int group) {
                    if (group != 0)
                        return;
                    groupsLeft = !gAlbumViewFilled && gAlbumLists.size() == 1;
                    QListWidgetItem* item = gAlbumLists[0]->item(0);
                    clickedPath = item->data(kMediaFilePathRole).toString();
                    item->setCheckState(Qt::Unchecked);
                    emit gAlbumLists[0]->itemClicked(item);
                    QListWidget* flat = window->listWidgetCameraRoll;
                    for (int row = 0; row < flat->count(); ++row) {
                        if (flat->item(row)->data(kMediaFilePathRole).toString() == clickedPath)
                            flatStateAtOnce = flat->item(row)->checkState();
                    }
                });
            });
        };
        window->installEventFilter(&watch);
        QVERIFY(LoadCameraRoll());
        window->removeEventFilter(&watch);

        QVERIFY(!clickedPath.isEmpty());
        QVERIFY(groupsLeft);
        QVERIFY(!boxUsableBeforeComplete);
        QCOMPARE(flatStateAtOnce, Qt::Unchecked);
        int copies = 0;
        for (QListWidget* list :
             QList<QListWidget*>{window->listWidgetCameraRoll} + gTimelineLists + gAlbumLists) {
            for (int row = 0; row < list->count(); ++row) {
                if (list->item(row)->data(kMediaFilePathRole).toString() != clickedPath)
                    continue;
                ++copies;
                QCOMPARE(list->item(row)->checkState(), Qt::Unchecked);
            }
        }
        QVERIFY(copies >= 3);
        for (QCheckBox* box : gAlbumCheckBoxes + gTimelineCheckBoxes)
            QVERIFY(box->isEnabled());
        const MediaSelectionIndex* index = window->MediaSelection();
        for (MediaSelectionView view : {MediaSelectionView::CameraRollList,
                                        MediaSelectionView::Timeline, MediaSelectionView::Album})
            QCOMPARE(index->ViewCounts(view), index->Recount(view));
    }

    void newScanOrLeavingDuringASlowedLoad_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("new scan") << "scan";
        QTest::newRow("going home") << "home";
        QTest::newRow("closing") << "close";
    }
    void newScanOrLeavingDuringASlowedLoad()
    {
        QFETCH(QString, how);
        QVERIFY(Scan(TestData("mediaviews")));
        for (MediaViewLoaderThread* loader : std::initializer_list<MediaViewLoaderThread*>{
                 &window->listViewThread, &window->timeLineViewThread, &window->albumViewThread})
            loader->decodeDelayMs = 400;
        QVERIFY(LoadCameraRoll());
        window->resultPage->show();
        window->resultPage->frame2->show();
        window->listWidgetCameraRoll->show();
        QVERIFY(QTest::qWaitForWindowExposed(window->resultPage));
        QTRY_VERIFY(window->listViewThread.isRunning());
        QTest::qWait(100);
        const int oldScan = gMediaScanNumber;

        if (how == QLatin1String("scan")) {
            QVERIFY(Scan(TestData("mediaviews")));
            QVERIFY(!window->listViewThread.isRunning());
            QVERIFY(!window->progressWait->isVisible());
            QCOMPARE(window->listWidgetCameraRoll->count(), 0);
            QVERIFY(gTimelineLists.isEmpty() && gAlbumLists.isEmpty() && gAppsLists.isEmpty());
            QVERIFY(gPreviewSourceByName.isEmpty());
            QVERIFY(gMediaScanNumber != oldScan);
            // Late results of the old scan change nothing.
            QImage image(10, 10, QImage::Format_RGB32);
            window->mediaThumbnails->AcceptThumbnails(oldScan,
                                                      {{gCameraRollFiles[0].filePath, image}});
            QVERIFY(!window->mediaThumbnails->IsDecoded(gCameraRollFiles[0].filePath));
            // The new scan loads anew.
            for (MediaViewLoaderThread* loader : std::initializer_list<MediaViewLoaderThread*>{
                     &window->listViewThread, &window->timeLineViewThread,
                     &window->albumViewThread})
                loader->decodeDelayMs = 0;
            QVERIFY(LoadCameraRoll());
            QCOMPARE(window->listWidgetCameraRoll->count(), int(gCameraRollFiles.size()));
            return;
        }
        QPointer<QScanIPhoneRecovery> leaving = window;
        if (how == QLatin1String("home"))
            window->LeaveForHomeWindow();
        else
            window->EndRunningJobs();
        QVERIFY(!leaving->listViewThread.isRunning());
        QVERIFY(!leaving->timeLineViewThread.isRunning());
        QVERIFY(!leaving->albumViewThread.isRunning());
        QVERIFY(!leaving->progressWait->isVisible());
    }
};

QTEST_MAIN(TestMediaViews)
#include "tst_mediaviews.moc"
