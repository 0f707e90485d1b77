// The selection on the generated backup scanned through the recovery window:
// every filled leaf and the device item cleared and ticked (rows, media
// items, group boxes, codes, labels), every filter on every filterable list,
// clicks on rows whose column texts look like another list's category, Space
// on a row, one preview per mouse click, and a tick under "Show Only Deleted".
#include "ScannedBackupWindow.h"
#include "app/LocalBackups.h"
#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "dbreader/ResultLists.h"
#include "platform/FakeDeviceBackend.h"
#include "platform/PrivateFolder.h"
#include "platform/Quandrel.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QProgressWait.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/CategoryTree.h"
#include "results/RecordListFilters.h"
#include "results/ResultsState.h"
#include "scan/state/ScanResultState.h"
#include "views/MediaItemRoles.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <algorithm>

// Drives one recovery window, opened once on a scanned backup, and checks after each simulated
// click that the category tree, the rows or media items and the labels agree. Column 3 of a tree
// item holds a code that the cases read as 0 for nothing ticked, 1 for everything and 2 for a
// part. Show brings a category to the front, Toggle flips its box as a click would, and
// ElementsState reduces its elements' boxes to one state to compare. Qt Test runs the slots in
// declaration order on this shared window, so a case that unticks or filters must end with
// everything ticked and all rows shown.
class TestSelectionOnBackup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void clearAndTickLeaf_data();
    void clearAndTickLeaf();
    void deviceItem();
    void filters_data();
    void filters();
    void rowsClassifiedByTheirList();
    void spaceOnRowAndOnePreviewPerClick();
    void tickUnderShowDeleted();
    void cameraRollCounts();

private:
    QTreeWidget* Tree() const { return window->resultPage->treeWidget; }
    // Searches column 2 for the name. The result is null for a category without items, so callers
    // either use filled categories or test for null.
    QTreeWidgetItem* Leaf(const QString& name) const { return FindTreeItemByColumn2(Tree(), name); }
    void Show(const QString& name);
    void Toggle(QTreeWidgetItem* item);
    // Every check-carrying element of a category: -1 when they disagree.
    Qt::CheckState ElementsState(const QString& name) const;
    // This label and the one read by Total describe the category in front, not the whole backup,
    // so Show must come before reading them.
    QString Selected() const { return window->resultPage->SelectedItemsLabel->text(); }
    QString Total() const { return window->resultPage->InfoLabel->text(); }

    // Declared as a member so that the folder outlives the window, which cleanupTestCase deletes
    // before this object is destroyed.
    QTemporaryDir work;
    // Both pointers are set by OpenScannedBackup and owned by this class, which deletes them in
    // cleanupTestCase.
    MainWindow* home = nullptr;
    QScanIPhoneRecovery* window = nullptr;
};

void TestSelectionOnBackup::initTestCase()
{
    const QString backup = GeneratedBackupFolder();
    QVERIFY(work.isValid());
    OpenScannedBackup(work.path(), backup, home, window);
    // A failed check inside a helper returns only from that helper, so the failure has to be asked
    // for here before window is used.
    if (QTest::currentTestFailed())
        return;
    // The Camera Roll views are built after the results are shown.
    QTRY_VERIFY_WITH_TIMEOUT(gListViewFilled && gTimelineViewFilled && gAlbumViewFilled &&
                                 gAppsViewFilled && !window->progressWait->isVisible(),
                             120000);
    // Guards the data-driven cases against passing on a nearly empty tree. It also ensures that
    // clearing one leaf leaves others ticked, which clearAndTickLeaf relies on.
    QVERIFY(gCategoriesWithItems > 8);
}

void TestSelectionOnBackup::cleanupTestCase()
{
    // Jobs are ended while the window still exists, and the window is deleted before home.
    window->EndRunningJobs();
    delete window;
    delete home;
}

void TestSelectionOnBackup::Show(const QString& name)
{
    // A media list is filled the first time it is shown; the second click
    // shows it filled.
    for (int click = 0; click < 2; ++click) {
        // Emitting the signal runs the click handlers without a real mouse event, so the tree
        // needs no visible or scrolled-to item.
        emit Tree()->itemClicked(Leaf(name), 0);
        // On a timeout this returns from Show alone. The case is marked as failed, but its caller
        // carries on.
        QTRY_VERIFY_WITH_TIMEOUT(!window->progressWait->isVisible(), 60000);
        QCoreApplication::processEvents();
    }
}

// Any state but Checked becomes Checked, so a partly ticked item is ticked first and cleared only
// by a second call. The state is set before the signal because a real click also changes the box
// before itemClicked is sent, and the handler must find the new state.
void TestSelectionOnBackup::Toggle(QTreeWidgetItem* item)
{
    item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    emit Tree()->itemClicked(item, 0);
}

// Gathers the boxes of record rows, media items and group headers into one list and compares them
// all with the first. For example, Checked, Checked, Unchecked gives -1, which equals no real
// state and so fails a comparison with either Checked or Unchecked.
Qt::CheckState TestSelectionOnBackup::ElementsState(const QString& name) const
{
    QList<Qt::CheckState> states;
    if (QTreeWidget* list = window->RecordListOf(name)) {
        for (int index = 0; index < list->topLevelItemCount(); ++index)
            states << list->topLevelItem(index)->checkState(1);
    }
    QList<QListWidget*> lists;
    if (name == "Camera Roll") {
        // The same photos appear in the list, timeline and album views, so all three are gathered
        // whichever is in front. A view that missed a tick makes the states disagree.
        lists << window->listWidgetCameraRoll << gTimelineLists << gAlbumLists;
        for (const QCheckBox* box : std::as_const(gTimelineCheckBoxes) + gAlbumCheckBoxes)
            states << box->checkState();
    } else if (name == "Apps Library") {
        lists << gAppsLists;
    } else if (name == "Photo Stream") {
        lists << window->listWidgetPhotoStream;
    } else if (name == "Message Attachments") {
        lists << window->listWidgetMessageAttachments;
    } else if (name == "WhatsApp Attachments") {
        lists << window->listWidgetWhatsAppAttachments;
    } else if (name == "Notes Attachment") {
        lists << window->listWidgetNotesAttachment;
    }
    for (const QListWidget* list : lists) {
        for (int index = 0; index < list->count(); ++index)
            states << list->item(index)->checkState();
    }
    // With nothing to look at, the answer is neither Checked nor Unchecked, so a list left empty
    // by mistake cannot pass as correctly ticked or cleared.
    if (states.isEmpty())
        return Qt::PartiallyChecked;
    for (Qt::CheckState state : states) {
        if (state != states.first())
            return Qt::CheckState(-1);
    }
    return states.first();
}

void TestSelectionOnBackup::clearAndTickLeaf_data()
{
    QTest::addColumn<QString>("leaf");
    for (const CategoryLeaf& leaf : CategoryLeaves()) {
        // Qt Test calls this after initTestCase, so the counts of the finished scan are already
        // there. Empty categories are left out because they have no leaf to click.
        if (gCategoryCounts[leaf.countSlot] > 0)
            QTest::newRow(leaf.name) << QString::fromLatin1(leaf.name);
    }
}

void TestSelectionOnBackup::clearAndTickLeaf()
{
    QFETCH(QString, leaf);
    Show(leaf);
    QTreeWidgetItem* item = Leaf(leaf);
    QTreeWidgetItem* device = Leaf(QStringLiteral("Root Item"));
    QCOMPARE(item->text(3), QStringLiteral("1"));
    QCOMPARE(ElementsState(leaf), Qt::Checked);
    const QString total = Total();
    // Takes the last word of the label, so "Total items : 12" gives "12", the number the selected
    // label must show while everything is ticked.
    const QString totalNumber = total.section(QLatin1Char(' '), -1);
    QCOMPARE(Selected(), QStringLiteral("Total selected items : ") + totalNumber);

    Toggle(item);
    QCOMPARE(item->text(3), QStringLiteral("0"));
    QCOMPARE(ElementsState(leaf), Qt::Unchecked);
    // The other filled categories are still ticked, so the device item turns partial rather than
    // clear, and saving stays possible although this category has nothing selected.
    QCOMPARE(device->text(3), QStringLiteral("2"));
    QCOMPARE(device->checkState(0), Qt::PartiallyChecked);
    QCOMPARE(Selected(), QStringLiteral("Total selected items : 0"));
    QCOMPARE(Total(), total);
    QVERIFY(window->resultPage->SaveButton->isEnabled());

    // Ticking again checks the way back and also restores the full selection that the next data
    // row expects at its start.
    Toggle(item);
    QCOMPARE(item->text(3), QStringLiteral("1"));
    QCOMPARE(ElementsState(leaf), Qt::Checked);
    QCOMPARE(device->text(3), QStringLiteral("1"));
    QCOMPARE(Selected(), QStringLiteral("Total selected items : ") + totalNumber);
    QCOMPARE(Total(), total);
}

void TestSelectionOnBackup::deviceItem()
{
    Show(QStringLiteral("Contacts"));
    QTreeWidgetItem* device = Leaf(QStringLiteral("Root Item"));
    // Everything is ticked on entry, so the first toggle clears and the second ticks. Reversing
    // this order would make the expected states wrong.
    for (const Qt::CheckState state : {Qt::Unchecked, Qt::Checked}) {
        Toggle(device);
        QCOMPARE(device->text(3), state == Qt::Checked ? QStringLiteral("1") : "0");
        for (const CategoryLeaf& leaf : CategoryLeaves()) {
            QTreeWidgetItem* item = Leaf(QString::fromLatin1(leaf.name));
            if (gCategoryCounts[leaf.countSlot] <= 0) {
                QCOMPARE(item, nullptr); // "NOItem", unchanged
                continue;
            }
            QCOMPARE(item->checkState(0), state);
            QCOMPARE(ElementsState(QString::fromLatin1(leaf.name)), state);
        }
        QCOMPARE(window->resultPage->SaveButton->isEnabled(), state == Qt::Checked);
        QCOMPARE(window->resultPage->NextButton->isEnabled(), state == Qt::Checked);
        // Clicking the device item leaves Contacts in front, so the labels are still expected to
        // count contacts and not the whole backup.
        const int rows = window->treeWidgetContacts->topLevelItemCount();
        QCOMPARE(Selected(),
                 QStringLiteral("Total selected items : %1").arg(state == Qt::Checked ? rows : 0));
        QCOMPARE(Total(), QStringLiteral("Total items : %1").arg(rows));
    }
}

void TestSelectionOnBackup::filters_data()
{
    QTest::addColumn<QString>("category");
    for (const char* name : {"Contacts", "Messages", "Call History", "Calendar", "Notes",
                             "Reminders", "Safari Bookmarks", "WhatsApp"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestSelectionOnBackup::filters()
{
    QFETCH(QString, category);
    QTreeWidget* list = window->RecordListOf(category);
    // Must come before Show, since a category without rows has no leaf to click.
    if (list->topLevelItemCount() == 0)
        QSKIP("no rows of this category in the generated backup");
    Show(category);
    const int flag = FilterIndexOf(category);
    QIPhonePreviewWdgt* page = window->resultPage;
    // A deleted and a live row unchecked, so the codes depend on which are shown.
    for (const QString marker : {"Y", "N"}) {
        // Clears only the first row with this marker. A category that has no deleted or no live
        // row simply keeps that kind untouched.
        for (int index = 0; index < list->topLevelItemCount(); ++index) {
            if (list->topLevelItem(index)->text(0) == marker) {
                list->topLevelItem(index)->setCheckState(1, Qt::Unchecked);
                break;
            }
        }
    }
    // "Show All" comes last so that the loop ends with no row hidden and both flags of this list
    // off, as later cases expect.
    for (QRadioButton* radio :
         {page->radioShowDeleted, page->radioShowExisting, page->radioShowAll}) {
        radio->click();
        const QString hiddenMarker = radio == page->radioShowDeleted    ? QStringLiteral("N")
                                     : radio == page->radioShowExisting ? QStringLiteral("Y")
                                                                        : QString();
        // Each filterable list has its own pair of flags. Checking every index shows that a radio
        // button changes the list in front and no other.
        for (int other = 0; other < kRecordListFilterCount; ++other) {
            QCOMPARE(gShowDeletedOnly[other], other == flag && radio == page->radioShowDeleted);
            QCOMPARE(gShowExistingOnly[other], other == flag && radio == page->radioShowExisting);
        }
        // The expected label numbers are recounted here from visible rows alone. With 2 deleted
        // and 3 live rows and one of each unticked, the deleted filter gives 1 selected of 2, the
        // existing filter 2 of 3, and all rows 3 of 5.
        int shown = 0, checked = 0, unchecked = 0, deleted = 0, firstShown = -1;
        for (int index = 0; index < list->topLevelItemCount(); ++index) {
            const QTreeWidgetItem* row = list->topLevelItem(index);
            const bool hide = !hiddenMarker.isEmpty() && row->text(0) == hiddenMarker;
            QCOMPARE(row->isHidden(), hide);
            if (hide) {
                QVERIFY(!row->isSelected());
                continue;
            }
            if (firstShown < 0)
                firstShown = index;
            ++shown;
            checked += row->checkState(1) == Qt::Checked;
            unchecked += row->checkState(1) == Qt::Unchecked;
            deleted += row->text(0) == QLatin1String("Y");
        }
        QCOMPARE(Selected(), QStringLiteral("Total selected items : %1").arg(checked));
        QCOMPARE(page->DeletedItemsLabel->text(),
                 QStringLiteral("Total deleted items : %1").arg(deleted));
        QCOMPARE(Total(), QStringLiteral("Total items : %1").arg(shown));
        // After filtering, the first visible row must be the only selected one. When the filter
        // hides every row, nothing may stay selected.
        if (firstShown >= 0)
            QCOMPARE(list->selectedItems(),
                     QList<QTreeWidgetItem*>{list->topLevelItem(firstShown)});
        else
            QVERIFY(list->selectedItems().isEmpty());
        // The code follows the visible rows. If the only deleted row is unticked, the deleted
        // filter gives 0 although live rows are still ticked, while a mix of ticked and unticked
        // visible rows gives 2. No visible row also gives 0.
        const QString code = (checked > 0 && unchecked > 0) ? "2" : checked > 0 ? "1" : "0";
        QCOMPARE(Leaf(category)->text(3), code);
    }
    // Back to every row checked, for the cases after this one.
    Toggle(Leaf(category));
    // A partial or clear leaf is ticked by the first toggle, but one that was already ticked has
    // just been cleared and needs the second.
    if (Leaf(category)->checkState(0) != Qt::Checked)
        Toggle(Leaf(category));
    QCOMPARE(Leaf(category)->text(3), QStringLiteral("1"));
}

void TestSelectionOnBackup::rowsClassifiedByTheirList()
{
    QSignalSpy previews(window, &QScanIPhoneRecovery::RecordPreviewRequested);
    // Voice memos whose serial numbers (column 5) read as Messages', WhatsApp's
    // and Notes' category numbers recount the Voice Memos list.
    Show(QStringLiteral("Voice Memos"));
    QTreeWidget* memos = window->treeWidgetVoiceMemos;
    const QString memoTotal = QStringLiteral("Total items : %1").arg(memos->topLevelItemCount());
    int found = 0;
    for (int index = 0; index < memos->topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = memos->topLevelItem(index);
        if (!QStringList{"6", "8", "10"}.contains(row->text(5)))
            continue;
        ++found;
        row->setCheckState(1, Qt::Unchecked);
        emit memos->itemClicked(row, 1);
        QCOMPARE(Total(), memoTotal);
        // Only this memo is unticked at this point, so the leaf is partial. That holds for each
        // match because the row is ticked again before the loop moves on.
        QCOMPARE(Leaf("Voice Memos")->text(3), QStringLiteral("2"));
        QCOMPARE(window->resultPage->DeletedItemsLabel->text(), QStringLiteral(" "));
        for (const char* other : {"Messages", "WhatsApp", "Notes"}) {
            // A category may be empty in the backup and then has no leaf. An existing one must
            // keep its full tick, since a recount aimed at the wrong list would show here.
            if (QTreeWidgetItem* leaf = Leaf(other))
                QCOMPARE(leaf->text(3), QStringLiteral("1"));
        }
        row->setCheckState(1, Qt::Checked);
        emit memos->itemClicked(row, 1);
    }
    // Without this count the loop would pass silently on a backup that has no memos with such
    // numbers.
    QCOMPARE(found, 3);
    QCOMPARE(previews.count(), 0);

    // Contacts and conversations whose texts read like call, memo or bookmark
    // rows are previewed (a contact whose record number reads "14" is taken
    // when the backup has one).
    const struct
    {
        const char* category;
        int column;
        const char* text;
        bool required;
    } misfiled[] = {
        {"Contacts", 7, "5", true}, {"Contacts", 6, "14", false}, {"Messages", 4, "13", true}};
    for (const auto& [category, column, text, required] : misfiled) {
        Show(QString::fromLatin1(category));
        QTreeWidget* list = window->RecordListOf(QString::fromLatin1(category));
        QTreeWidgetItem* row = nullptr;
        for (int index = 0; index < list->topLevelItemCount() && !row; ++index) {
            if (list->topLevelItem(index)->text(column) == QLatin1String(text))
                row = list->topLevelItem(index);
        }
        QVERIFY2(row || !required, category);
        if (!row)
            continue;
        // Drops requests recorded during Show or the previous entry, so that the count below
        // belongs to this click alone.
        previews.clear();
        emit list->itemClicked(row, 2);
        QCOMPARE(previews.count(), 1);
        QCOMPARE(previews.first().first().value<QTreeWidgetItem*>(), row);
        // The clicked column has to arrive unchanged as the signal's last argument, next to the
        // row itself.
        QCOMPARE(previews.first().last().toInt(), 2);
    }
}

void TestSelectionOnBackup::spaceOnRowAndOnePreviewPerClick()
{
    Show(QStringLiteral("Notes"));
    QTreeWidget* notes = window->treeWidgetNotes;
    QSignalSpy previews(window, &QScanIPhoneRecovery::RecordPreviewRequested);
    // Needs at least three notes in the generated backup.
    QTreeWidgetItem* row = notes->topLevelItem(2);
    // The click below is aimed at the row's rectangle in the viewport, so a row scrolled out of
    // view would be missed.
    notes->scrollToItem(row);
    // A real mouse click, unlike the emitted signals elsewhere, also changes the current item.
    // Handlers reacting to both events would request two previews, which the count of one rules
    // out.
    QTest::mouseClick(notes->viewport(), Qt::LeftButton, {}, notes->visualItemRect(row).center());
    QCOMPARE(notes->currentItem(), row);
    QCOMPARE(previews.count(), 1);

    notes->setFocus();
    // The check box sits in column 1, and Space acts on the current cell, so the column has to be
    // set along with the row.
    notes->setCurrentItem(row, 1);
    QTest::keyClick(notes, Qt::Key_Space);
    QCOMPARE(row->checkState(1), Qt::Unchecked);
    // The code is polled because the tree may be updated only after the key event has returned.
    QTRY_COMPARE(Leaf("Notes")->text(3), QStringLiteral("2"));
    QCOMPARE(Selected(),
             QStringLiteral("Total selected items : %1").arg(notes->topLevelItemCount() - 1));
    QTest::keyClick(notes, Qt::Key_Space);
    QTRY_COMPARE(Leaf("Notes")->text(3), QStringLiteral("1"));
}

void TestSelectionOnBackup::tickUnderShowDeleted()
{
    Show(QStringLiteral("Contacts"));
    QTreeWidget* contacts = window->treeWidgetContacts;
    window->resultPage->radioShowDeleted->click();
    // The first toggle clears and the second ticks, both while live contacts are hidden. Hidden
    // rows must end ticked too, yet the labels count visible ones: with 10 contacts of which 3 are
    // deleted, all 10 are ticked and each label says 3.
    Toggle(Leaf("Contacts"));
    Toggle(Leaf("Contacts"));
    int shown = 0;
    for (int index = 0; index < contacts->topLevelItemCount(); ++index) {
        QCOMPARE(contacts->topLevelItem(index)->checkState(1), Qt::Checked);
        shown += !contacts->topLevelItem(index)->isHidden();
    }
    // Requires both deleted and live contacts, since otherwise the filter would hide nothing or
    // everything and the label checks would prove little.
    QVERIFY(shown > 0 && shown < contacts->topLevelItemCount());
    QCOMPARE(Selected(), QStringLiteral("Total selected items : %1").arg(shown));
    QCOMPARE(window->resultPage->DeletedItemsLabel->text(),
             QStringLiteral("Total deleted items : %1").arg(shown));
    QCOMPARE(Total(), QStringLiteral("Total items : %1").arg(shown));
    window->resultPage->radioShowAll->click();
}

void TestSelectionOnBackup::cameraRollCounts()
{
    // The photo library adopts the synced photo into the camera-roll photos
    // under its "SYNC_" name: one file, so one item and one count.
    QVERIFY(std::any_of(gCameraRollFiles.cbegin(), gCameraRollFiles.cend(), [](const auto& file) {
        return file.fileName.startsWith(QLatin1String("SYNC_"));
    }));
    Show(QStringLiteral("Camera Roll"));
    const int leafCount = gCategoryCounts[SlotCameraRoll];
    QCOMPARE(Leaf(QStringLiteral("Camera Roll"))->text(0),
             QStringLiteral("Camera Roll (%1)").arg(leafCount));
    const auto files = [](const QList<QListWidget*>& lists) {
        QStringList paths;
        for (const QListWidget* list : lists) {
            for (int index = 0; index < list->count(); ++index)
                paths << list->item(index)->data(kMediaFilePathRole).toString();
        }
        return paths;
    };
    // The expected files are the union of the four lists, keyed by source path where there is one
    // and by file path otherwise. Being a set, it counts a file found in two lists once, and its
    // size must match the tree's count.
    QSet<QString> inLists;
    for (const QList<StructFile>* list :
         {&gCameraRollFiles, &gSyncedPhotos, &gCameraRollVideos, &gDeletedThumbnails}) {
        for (const StructFile& file : *list)
            inLists.insert(file.sourcePath.isEmpty() ? file.filePath : file.sourcePath);
    }
    QCOMPARE(inLists.size(), leafCount);

    window->resultPage->TimeView_Button->click();
    QCOMPARE(Total(), QStringLiteral("Total items : %1").arg(leafCount));
    const QStringList timeline = files(gTimelineLists);
    // Size and set are compared together because a set hides repeats: five entries with one path
    // repeated would give a set of four. Both matching means each file appears exactly once.
    QCOMPARE(timeline.size(), leafCount);
    QCOMPARE(QSet<QString>(timeline.cbegin(), timeline.cend()), inLists);

    // A file in two albums shows in both, and counts once: the album view
    // totals the category's items as the tree does. An album shows a file
    // once.
    window->resultPage->AlbumView_Button->click();
    QCOMPARE(Total(), QStringLiteral("Total items : %1").arg(leafCount));
    const QStringList albums = files(gAlbumLists);
    // More entries than distinct paths proves that the backup really has a file in several albums.
    // The next check is one-sided, since a photo need not belong to an album.
    QVERIFY(albums.size() > QSet<QString>(albums.cbegin(), albums.cend()).size());
    QVERIFY(QSet<QString>(albums.cbegin(), albums.cend()).subtract(inLists).isEmpty());
    for (QListWidget* album : std::as_const(gAlbumLists)) {
        const QStringList shown = files({album});
        QCOMPARE(QSet<QString>(shown.cbegin(), shown.cend()).size(), shown.size());
    }

    window->resultPage->ListView_Button->click();
    QCOMPARE(Total(), QStringLiteral("Total items : %1").arg(leafCount));
    const QStringList list = files({window->listWidgetCameraRoll});
    QCOMPARE(list.size(), leafCount);
    QCOMPARE(QSet<QString>(list.cbegin(), list.cend()), inLists);
    // Holds only while every Camera Roll item is ticked, which depends on the earlier cases having
    // restored the selection.
    QCOMPARE(Selected(), QStringLiteral("Total selected items : %1").arg(leafCount));
}

QTEST_MAIN(TestSelectionOnBackup)
#include "tst_selectiononbackup.moc"
