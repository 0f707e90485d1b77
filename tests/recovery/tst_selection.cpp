// The selection of the result page on small hand-made results: the leaves'
// check boxes and codes, the device item with Save and Next, a tree check
// applied to rows and media items, the count labels, the filters, and the
// clicks on the tree and the record lists.
#include "recovery/QIPhonePreviewWdgt.h"
#include "results/CategoryTree.h"
#include "results/ResultWindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

Q_DECLARE_METATYPE(Qt::CheckState)

namespace {

// Six contacts (2 and 5 deleted), five bookmarks (1 and 4 deleted), four
// calls (3 deleted), three voice memos, three notes (2 deleted).
void FillResultLists()
{
    for (int index = 1; index <= 6; ++index) {
        ABPerson* person = AppendNode(gABPersonList, gABPersonListTail);
        person->ROWID = index;
        person->first = QStringLiteral("Person %1").arg(index);
        person->DeletedFlag = index == 2 || index == 5;
        person->recordNumber = index;
    }
    for (int index = 1; index <= 5; ++index) {
        StructBookmark* bookmark = AppendNode(gBookmarkList, gBookmarkListTail);
        bookmark->title = QStringLiteral("Bookmark %1").arg(index);
        bookmark->url = QStringLiteral("http://%1.example").arg(index);
        bookmark->DeletedFlag = index == 1 || index == 4;
        bookmark->recordNumber = index;
    }
    for (int index = 1; index <= 4; ++index) {
        StructCall* call = AppendNode(gCallList, gCallListTail);
        call->address = QStringLiteral("555010%1").arg(index);
        call->DeletedFlag = index == 3;
        call->recordNumber = index;
    }
    for (int index = 1; index <= 3; ++index) {
        ZRECORDING* memo = AppendNode(gRecordingList, gRecordingListTail);
        memo->ZPATH = QStringLiteral("Recordings/memo%1.m4a").arg(index);
        memo->recordNumber = index;
        ZNOTE* note = AppendNode(gNoteList, gNoteListTail);
        note->Z_PK = index;
        note->ZTITLE = QStringLiteral("Note %1").arg(index);
        note->DeletedFlag = index == 2;
        note->recordNumber = index;
    }
    gCategoryCounts[SlotContacts] = 6;
    gCategoryCounts[SlotSafariBookmarks] = 5;
    gCategoryCounts[SlotCallHistory] = 4;
    gCategoryCounts[SlotVoiceMemos] = 3;
    gCategoryCounts[SlotNotes] = 3;
}

struct Labels
{
    QString selected;
    QString deleted; // "hidden" when the label is hidden
    QString total;
};

} // namespace

class TestSelection : public QObject, private ResultWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void setCategoryCheckState_data();
    void setCategoryCheckState();
    void rootFollowsLeaves();
    void tickAndClearLeaves_data();
    void tickAndClearLeaves();
    void tickUnderShowDeleted();
    void deviceItem();
    void mediaTicks_data();
    void mediaTicks();
    void filters_data();
    void filters();
    void treeClickShowsCategory();
    void rowClicks();
    void spaceIsAClick();

private:
    QTreeWidget* Tree() const { return window->resultPage->treeWidget; }
    QTreeWidgetItem* Leaf(const QString& name) const;
    QTreeWidgetItem* Device() const;
    // A click on the label (the box unchanged), and a click that toggles the box.
    void Click(QTreeWidgetItem* item);
    void Toggle(QTreeWidgetItem* item);
    Labels CurrentLabels() const;
    void CompareLabels(const Labels& expected);
};

void TestSelection::initTestCase()
{
    StartFixture();
}

void TestSelection::init()
{
    OpenWindow();
    gScanSourceName = QStringLiteral("Anna's iPhone");
    FillResultLists();
    CompleteScan();
    window->resultPage->show();
    QCOMPARE(gCategoriesWithItems, 5);
}

void TestSelection::cleanup()
{
    CloseWindow();
}

QTreeWidgetItem* TestSelection::Leaf(const QString& name) const
{
    return FindTreeItemByColumn2(Tree(), name);
}

QTreeWidgetItem* TestSelection::Device() const
{
    return FindTreeItemByColumn2(Tree(), QStringLiteral("Root Item"));
}

void TestSelection::Click(QTreeWidgetItem* item)
{
    emit Tree()->itemClicked(item, 0);
}

void TestSelection::Toggle(QTreeWidgetItem* item)
{
    item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    emit Tree()->itemClicked(item, 0);
}

Labels TestSelection::CurrentLabels() const
{
    const QIPhonePreviewWdgt* page = window->resultPage;
    return {page->SelectedItemsLabel->text(),
            page->DeletedItemsLabel->isHidden() ? QStringLiteral("hidden")
                                                : page->DeletedItemsLabel->text(),
            page->InfoLabel->text()};
}

void TestSelection::CompareLabels(const Labels& expected)
{
    const Labels labels = CurrentLabels();
    QCOMPARE(labels.selected, expected.selected);
    QCOMPARE(labels.deleted, expected.deleted);
    QCOMPARE(labels.total, expected.total);
}

void TestSelection::setCategoryCheckState_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("contactsCode");
    QTest::addColumn<Qt::CheckState>("contactsState");
    QTest::addColumn<QString>("deviceCode");
    QTest::addColumn<bool>("saveEnabled");
    QTest::newRow("some") << 4 << 2 << "2" << Qt::PartiallyChecked << "2" << true;
    QTest::newRow("any other code is some") << 4 << 7 << "2" << Qt::PartiallyChecked << "2" << true;
    QTest::newRow("one filled leaf cleared") << 4 << 0 << "0" << Qt::Unchecked << "2" << true;
    QTest::newRow("all again") << 4 << 1 << "1" << Qt::Checked << "1" << true;
    // The device item alone, with no roll-up after it.
    QTest::newRow("device item") << 25 << 0 << "1" << Qt::Checked << "0" << true;
    QTest::newRow("id no item carries") << 16 << 0 << "1" << Qt::Checked << "1" << true;
}

void TestSelection::setCategoryCheckState()
{
    QFETCH(int, id);
    QFETCH(int, code);
    QFETCH(QString, contactsCode);
    QFETCH(Qt::CheckState, contactsState);
    QFETCH(QString, deviceCode);
    QFETCH(bool, saveEnabled);
    QSignalSpy changed(Tree(), &QTreeWidget::itemChanged);
    window->SetCategoryCheckState(uint8_t(id), uint8_t(code));
    QCOMPARE(Leaf("Contacts")->text(3), contactsCode);
    QCOMPARE(Leaf("Contacts")->checkState(0), contactsState);
    QCOMPARE(Device()->text(3), deviceCode);
    QCOMPARE(Device()->checkState(0), deviceCode == "0"   ? Qt::Unchecked
                                      : deviceCode == "1" ? Qt::Checked
                                                          : Qt::PartiallyChecked);
    QCOMPARE(window->resultPage->SaveButton->isEnabled(), saveEnabled);
    QCOMPARE(window->resultPage->NextButton->isEnabled(), saveEnabled);
    // Written from code: no handler of the tree sees it.
    QCOMPARE(changed.count(), 0);
    // Empty leaves are left alone.
    QCOMPARE(Leaf("Camera Roll"), nullptr);
}

void TestSelection::rootFollowsLeaves()
{
    const QStringList filled = {"Contacts", "Call History", "Notes", "Safari Bookmarks",
                                "Voice Memos"};
    for (const QString& name : filled)
        window->SetCategoryCheckState(uint8_t(Leaf(name)->text(1).toInt()), 0);
    QCOMPARE(Device()->text(3), QStringLiteral("0"));
    QCOMPARE(Device()->checkState(0), Qt::Unchecked);
    QVERIFY(!window->resultPage->SaveButton->isEnabled());
    QVERIFY(!window->resultPage->NextButton->isEnabled());
    window->SetCategoryCheckState(CategoryNotes, 2);
    QCOMPARE(Device()->text(3), QStringLiteral("2"));
    QVERIFY(window->resultPage->SaveButton->isEnabled());
    for (const QString& name : filled)
        window->SetCategoryCheckState(uint8_t(Leaf(name)->text(1).toInt()), 1);
    QCOMPARE(Device()->text(3), QStringLiteral("1"));
    QVERIFY(window->resultPage->NextButton->isEnabled());
}

void TestSelection::tickAndClearLeaves_data()
{
    QTest::addColumn<QString>("leaf");
    QTest::addColumn<QString>("shown"); // the category on display meanwhile
    QTest::addColumn<int>("deleted");
    QTest::newRow("contacts on display") << "Contacts"
                                         << "Contacts" << 2;
    QTest::newRow("contacts, calendar... bookmarks on display") << "Contacts"
                                                                << "Safari Bookmarks" << 2;
    QTest::newRow("call history") << "Call History"
                                  << "Call History" << 1;
    QTest::newRow("notes") << "Notes"
                           << "Notes" << 1;
    QTest::newRow("bookmarks") << "Safari Bookmarks"
                               << "Safari Bookmarks" << 2;
    QTest::newRow("voice memos") << "Voice Memos"
                                 << "Voice Memos" << -1;
}

void TestSelection::tickAndClearLeaves()
{
    QFETCH(QString, leaf);
    QFETCH(QString, shown);
    QFETCH(int, deleted);
    QTreeWidget* list = window->RecordListOf(leaf);
    QTreeWidget* shownList = window->RecordListOf(shown);
    Click(Leaf(shown));
    QVERIFY(shownList->isVisible());
    const Labels shownLabels = CurrentLabels();
    const int rows = list->topLevelItemCount();
    QVERIFY(rows > 0);

    for (const Qt::CheckState state : {Qt::Unchecked, Qt::Checked}) {
        Toggle(Leaf(leaf));
        QCOMPARE(Leaf(leaf)->text(3), state == Qt::Checked ? QStringLiteral("1") : "0");
        for (int index = 0; index < rows; ++index)
            QCOMPARE(list->topLevelItem(index)->checkState(1), state);
        QCOMPARE(Device()->text(3), state == Qt::Checked ? QStringLiteral("1") : "2");
        QVERIFY(window->resultPage->SaveButton->isEnabled());
        if (leaf != shown) {
            CompareLabels(shownLabels);
            continue;
        }
        const QString total = QStringLiteral("Total items : %1").arg(rows);
        const QString selected =
            QStringLiteral("Total selected items : %1").arg(state == Qt::Checked ? rows : 0);
        CompareLabels({selected,
                       deleted < 0 ? QStringLiteral(" ")
                                   : QStringLiteral("Total deleted items : %1").arg(deleted),
                       total});
    }
}

void TestSelection::tickUnderShowDeleted()
{
    QTreeWidget* list = window->treeWidgetContacts;
    Click(Leaf("Contacts"));
    window->resultPage->radioShowDeleted->click();
    QVERIFY(gShowDeletedOnly[0]);
    Toggle(Leaf("Contacts"));
    Toggle(Leaf("Contacts"));
    int hidden = 0;
    for (int index = 0; index < list->topLevelItemCount(); ++index) {
        hidden += list->topLevelItem(index)->isHidden();
        QCOMPARE(list->topLevelItem(index)->checkState(1), Qt::Checked);
    }
    QCOMPARE(hidden, list->topLevelItemCount() - 2);
    CompareLabels({"Total selected items : 2", "Total deleted items : 2", "Total items : 2"});

    // A shown row cleared by hand: the code follows the shown rows only.
    QTreeWidgetItem* shownRow = list->currentItem();
    QVERIFY(shownRow && !shownRow->isHidden());
    shownRow->setCheckState(1, Qt::Unchecked);
    emit list->itemClicked(shownRow, 1);
    QCOMPARE(Leaf("Contacts")->text(3), QStringLiteral("2"));
    CompareLabels({"Total selected items : 1", "Total deleted items : 2", "Total items : 2"});
}

void TestSelection::deviceItem()
{
    Click(Leaf("Contacts"));
    const QStringList filled = {"Contacts", "Call History", "Notes", "Safari Bookmarks",
                                "Voice Memos"};
    for (const Qt::CheckState state : {Qt::Unchecked, Qt::Checked}) {
        Toggle(Device());
        QCOMPARE(Device()->checkState(0), state);
        QCOMPARE(Device()->text(3), state == Qt::Checked ? QStringLiteral("1") : "0");
        for (const QString& name : filled) {
            QCOMPARE(Leaf(name)->checkState(0), state);
            QTreeWidget* list = window->RecordListOf(name);
            for (int index = 0; index < list->topLevelItemCount(); ++index)
                QCOMPARE(list->topLevelItem(index)->checkState(1), state);
        }
        // Leaves without results stay unchecked and disabled.
        for (QTreeWidgetItemIterator it(Tree()); *it; ++it) {
            if ((*it)->text(2) == QLatin1String("NOItem")) {
                QCOMPARE((*it)->checkState(0), Qt::Unchecked);
                QVERIFY((*it)->isDisabled());
            }
        }
        QCOMPARE(window->resultPage->SaveButton->isEnabled(), state == Qt::Checked);
        QCOMPARE(window->resultPage->NextButton->isEnabled(), state == Qt::Checked);
        const int rows = window->treeWidgetContacts->topLevelItemCount();
        CompareLabels(
            {QStringLiteral("Total selected items : %1").arg(state == Qt::Checked ? rows : 0),
             "Total deleted items : 2", QStringLiteral("Total items : %1").arg(rows)});
    }
    // A group or the root: only the roll-up runs.
    Leaf("Contacts")->setCheckState(0, Qt::PartiallyChecked);
    window->ApplyTreeCheckToItems(0, 0);
    QCOMPARE(Device()->text(3), QStringLiteral("2"));
    QCOMPARE(window->treeWidgetContacts->topLevelItem(0)->checkState(1), Qt::Checked);
}

void TestSelection::mediaTicks_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("viewMode");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("total");
    // Flat Camera Roll list 4 items; timeline groups of 2 and 3 items; album
    // groups of 1 and 2 items; Photo Stream 12 items; apps 2 + 1 items. The
    // timeline and album views total the Camera Roll's items, each once.
    QTest::newRow("camera roll ticked, flat list") << 1 << 0 << true << "4"
                                                   << "4";
    QTest::newRow("camera roll ticked, timeline") << 1 << 1 << true << "4"
                                                  << "4";
    QTest::newRow("camera roll cleared, album") << 1 << 2 << false << "0"
                                                << "4";
    QTest::newRow("photo stream ticked") << 2 << 0 << true << "12"
                                         << "12";
    QTest::newRow("photo stream cleared") << 2 << 0 << false << "0"
                                          << "12";
    QTest::newRow("apps library ticked") << 3 << 0 << true << "3"
                                         << "3";
    QTest::newRow("device cleared, album") << 25 << 2 << false << "0"
                                           << "4";
    QTest::newRow("device ticked, apps") << 25 << 0 << true << "3"
                                         << "3";
}

void TestSelection::mediaTicks()
{
    QFETCH(int, id);
    QFETCH(int, viewMode);
    QFETCH(bool, ticked);
    QFETCH(QString, selected);
    QFETCH(QString, total);
    const auto fill = [](QListWidget* list, int items, Qt::CheckState state) {
        for (int index = 0; index < items; ++index)
            (new QListWidgetItem(QStringLiteral("IMG_%1.JPG").arg(index), list))
                ->setCheckState(state);
    };
    const Qt::CheckState before = ticked ? Qt::Unchecked : Qt::Checked;
    const Qt::CheckState after = ticked ? Qt::Checked : Qt::Unchecked;
    fill(window->listWidgetCameraRoll, 4, before);
    fill(window->listWidgetPhotoStream, 12, before);
    QWidget holder;
    QList<QListWidget*> timeline = {new QListWidget(&holder), new QListWidget(&holder)};
    QList<QListWidget*> album = {new QListWidget(&holder), new QListWidget(&holder)};
    QList<QListWidget*> apps = {new QListWidget(&holder), new QListWidget(&holder)};
    fill(timeline[0], 2, before);
    fill(timeline[1], 3, before);
    fill(album[0], 1, before);
    fill(album[1], 2, before);
    fill(apps[0], 2, before);
    fill(apps[1], 1, before);
    QList<QCheckBox*> boxes;
    for (int index = 0; index < 4; ++index) {
        boxes << new QCheckBox(&holder);
        boxes.last()->setTristate(true);
        boxes.last()->setCheckState(Qt::PartiallyChecked);
    }
    gTimelineLists = timeline;
    gAlbumLists = album;
    gAppsLists = apps;
    gTimelineCheckBoxes = {boxes[0], boxes[1]};
    gAlbumCheckBoxes = {boxes[2], boxes[3]};
    gAlbumItemCount = 3;
    gMediaViewMode = viewMode;
    gCategoryCounts[SlotCameraRoll] = 4;
    gCategoryCounts[SlotPhotoStream] = 12;
    gCategoryCounts[SlotAppsLibrary] = 3;
    QSignalSpy boxClicks(boxes[0], &QCheckBox::clicked);
    QSignalSpy flatChanged(window->listWidgetPhotoStream, &QListWidget::itemChanged);

    // The view on display: the list or area of the category (the areas'
    // contents are not the lists above; only their visibility counts here).
    for (QTreeWidget* list :
         {window->treeWidgetContacts, window->treeWidgetSafariBookmarks,
          window->treeWidgetCallHistory, window->treeWidgetNotes, window->treeWidgetVoiceMemos})
        list->hide();
    window->resultPage->frame2->show();
    QWidget* view = id == 2 ? window->listWidgetPhotoStream
                    : id == 3 || (id == 25 && ticked)
                        ? static_cast<QWidget*>(window->scrollAreaApps)
                    : viewMode == 0 ? window->listWidgetCameraRoll
                    : viewMode == 1 ? static_cast<QWidget*>(window->scrollAreaTimeLine)
                                    : window->scrollAreaAlbum;
    view->show();
    window->ApplyTreeCheckToItems(uint8_t(id), ticked ? 1 : 0);

    CompareLabels({"Total selected items : " + selected, "hidden", "Total items : " + total});
    const bool cameraRoll = id == 1 || id == 25;
    const bool photoStream = id == 2 || id == 25;
    const bool appsLibrary = id == 3 || id == 25;
    for (QListWidget* list : QList<QListWidget*>{window->listWidgetCameraRoll} + timeline + album) {
        for (int index = 0; index < list->count(); ++index)
            QCOMPARE(list->item(index)->checkState(), cameraRoll ? after : before);
    }
    for (QCheckBox* box : boxes)
        QCOMPARE(box->checkState(), cameraRoll ? after : Qt::PartiallyChecked);
    QCOMPARE(boxClicks.count(), 0);
    for (int index = 0; index < 12; ++index)
        QCOMPARE(window->listWidgetPhotoStream->item(index)->checkState(),
                 photoStream ? after : before);
    // One item-changed signal for the whole flat list, as one click gives.
    QCOMPARE(flatChanged.count(), photoStream ? 1 : 0);
    for (QListWidget* list : apps) {
        for (int index = 0; index < list->count(); ++index)
            QCOMPARE(list->item(index)->checkState(), appsLibrary ? after : before);
    }
    view->hide();
}

void TestSelection::filters_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("button"); // "all", "deleted", "existing"
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("deleted");
    QTest::newRow("contacts deleted") << "Contacts" << 0 << "deleted" << 2 << 2;
    QTest::newRow("contacts existing") << "Contacts" << 0 << "existing" << 4 << 0;
    QTest::newRow("contacts all") << "Contacts" << 0 << "all" << 6 << 2;
    QTest::newRow("call history deleted") << "Call History" << 2 << "deleted" << 1 << 1;
    QTest::newRow("notes existing") << "Notes" << 4 << "existing" << 2 << 0;
    QTest::newRow("bookmarks deleted") << "Safari Bookmarks" << 6 << "deleted" << 2 << 2;
}

void TestSelection::filters()
{
    QFETCH(QString, category);
    QFETCH(int, flag);
    QFETCH(QString, button);
    QFETCH(int, shown);
    QFETCH(int, deleted);
    QIPhonePreviewWdgt* page = window->resultPage;
    QTreeWidget* list = window->RecordListOf(category);
    Click(Leaf(category));
    QVERIFY(list->isVisible());
    QVERIFY(page->radioShowAll->isChecked());
    // One row of each kind cleared, so the code depends on which are shown.
    for (const QString marker : {"Y", "N"}) {
        for (int index = 0; index < list->topLevelItemCount(); ++index) {
            if (list->topLevelItem(index)->text(0) == marker) {
                list->topLevelItem(index)->setCheckState(1, Qt::Unchecked);
                break;
            }
        }
    }
    QSignalSpy previews(window, &QScanIPhoneRecovery::RecordPreviewRequested);
    QRadioButton* radio = button == "deleted"    ? page->radioShowDeleted
                          : button == "existing" ? page->radioShowExisting
                                                 : page->radioShowAll;
    // Twice gives what once gives.
    for (int click = 0; click < 2; ++click)
        radio->click();

    for (int other = 0; other < kRecordListFilterCount; ++other) {
        QCOMPARE(gShowDeletedOnly[other], other == flag && button == "deleted");
        QCOMPARE(gShowExistingOnly[other], other == flag && button == "existing");
    }
    int visible = 0;
    int firstShown = -1;
    for (int index = 0; index < list->topLevelItemCount(); ++index) {
        const QTreeWidgetItem* row = list->topLevelItem(index);
        const bool hide = (button == "deleted" && row->text(0) == "N") ||
                          (button == "existing" && row->text(0) == "Y");
        QCOMPARE(row->isHidden(), hide);
        if (!hide) {
            ++visible;
            if (firstShown < 0)
                firstShown = index;
        }
        // No hidden row stays selected.
        if (hide)
            QVERIFY(!row->isSelected());
    }
    QCOMPARE(visible, shown);
    QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(firstShown)});
    const int uncheckedShown = button == "all" ? 2 : 1;
    CompareLabels({QStringLiteral("Total selected items : %1").arg(shown - uncheckedShown),
                   QStringLiteral("Total deleted items : %1").arg(deleted),
                   QStringLiteral("Total items : %1").arg(shown)});
    QCOMPARE(Leaf(category)->text(3), shown > 1 ? QStringLiteral("2") : "0");
    // The lists with a preview show the first shown row once per click.
    const bool previewed = category == "Contacts" || category == "Notes";
    QCOMPARE(previews.count(), previewed ? 2 : 0);

    // Shown again later: the buttons follow the flags, no filter runs.
    Click(Leaf("Voice Memos"));
    QVERIFY(page->radioShowAll->isHidden());
    Click(Leaf(category));
    QVERIFY(!page->radioShowAll->isHidden());
    QCOMPARE(page->radioShowDeleted->isChecked(), button == "deleted");
    QCOMPARE(page->radioShowExisting->isChecked(), button == "existing");
    QCOMPARE(page->radioShowAll->isChecked(), button == "all");
    QCOMPARE(list->currentItem(), list->topLevelItem(firstShown));

    // With Voice Memos on display nothing changes.
    Click(Leaf("Voice Memos"));
    const Labels voiceMemoLabels = CurrentLabels();
    page->radioShowAll->click();
    QCOMPARE(gShowDeletedOnly[flag], button == "deleted");
    CompareLabels(voiceMemoLabels);
}

void TestSelection::treeClickShowsCategory()
{
    QIPhonePreviewWdgt* page = window->resultPage;
    Click(Leaf("Voice Memos"));
    QVERIFY(window->treeWidgetVoiceMemos->isVisible());
    QVERIFY(page->frame->isHidden());
    QVERIFY(window->textEditPreview->isHidden());
    QVERIFY(page->DeletedItemsLabel->isHidden());
    QCOMPARE(page->DeletedItemsLabel->text(), QStringLiteral(" "));
    QCOMPARE(window->treeWidgetVoiceMemos->currentItem(),
             window->treeWidgetVoiceMemos->topLevelItem(0));

    QSignalSpy previews(window, &QScanIPhoneRecovery::RecordPreviewRequested);
    Click(Leaf("Contacts"));
    QVERIFY(window->treeWidgetContacts->isVisible());
    QVERIFY(window->treeWidgetVoiceMemos->isHidden());
    QVERIFY(!window->textEditPreview->isHidden());
    QCOMPARE(previews.count(), 1);
    CompareLabels({"Total selected items : 6", "Total deleted items : 2", "Total items : 6"});

    Click(Leaf("Call History"));
    QVERIFY(window->textEditPreview->isHidden());
    QCOMPARE(previews.count(), 1);
    // A partly checked leaf is only shown.
    window->SetCategoryCheckState(CategoryNotes, 2);
    Click(Leaf("Notes"));
    QCOMPARE(Leaf("Notes")->text(3), QStringLiteral("1")); // recounted from its rows
    QVERIFY(window->treeWidgetNotes->isVisible());
    // A category without results, and the preview panel, do nothing.
    gPreviewActive = true;
    Click(Leaf("Contacts"));
    QVERIFY(window->treeWidgetNotes->isVisible());
    gPreviewActive = false;
}

void TestSelection::rowClicks()
{
    QTreeWidget* contacts = window->treeWidgetContacts;
    Click(Leaf("Contacts"));
    QSignalSpy previews(window, &QScanIPhoneRecovery::RecordPreviewRequested);
    // A contacts row whose column texts read like a call or memo row is previewed.
    QTreeWidgetItem* row = contacts->topLevelItem(2);
    row->setText(7, QStringLiteral("5"));
    row->setText(6, QStringLiteral("14"));
    row->setText(4, QStringLiteral("13"));
    const QRect rect = contacts->visualItemRect(row);
    QTest::mouseClick(contacts->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(contacts->currentItem(), row);
    // One mouse click, one preview.
    QCOMPARE(previews.count(), 1);
    QCOMPARE(previews.first().first().value<QTreeWidgetItem*>(), row);
    // A click on the selected row previews it again.
    QTest::mouseClick(contacts->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(previews.count(), 2);

    // A bookmark row recounts only.
    Click(Leaf("Safari Bookmarks"));
    QTreeWidget* bookmarks = window->treeWidgetSafariBookmarks;
    previews.clear();
    bookmarks->topLevelItem(1)->setCheckState(1, Qt::Unchecked);
    QTest::mouseClick(bookmarks->viewport(), Qt::LeftButton, {},
                      bookmarks->visualItemRect(bookmarks->topLevelItem(1)).center());
    QCOMPARE(previews.count(), 0);
    QCOMPARE(Leaf("Safari Bookmarks")->text(3), QStringLiteral("2"));
    CompareLabels({"Total selected items : 4", "Total deleted items : 2", "Total items : 5"});
}

void TestSelection::spaceIsAClick()
{
    // A leaf's box from the keyboard.
    QTreeWidget* tree = Tree();
    tree->setFocus();
    tree->setCurrentItem(Leaf("Notes"), 0);
    QTest::keyClick(tree, Qt::Key_Space);
    QCOMPARE(Leaf("Notes")->checkState(0), Qt::Unchecked);
    QTRY_COMPARE(Leaf("Notes")->text(3), QStringLiteral("0"));
    for (int index = 0; index < window->treeWidgetNotes->topLevelItemCount(); ++index)
        QCOMPARE(window->treeWidgetNotes->topLevelItem(index)->checkState(1), Qt::Unchecked);
    QCOMPARE(Device()->text(3), QStringLiteral("2"));

    // A row's box from the keyboard recounts its category.
    Click(Leaf("Contacts"));
    QTreeWidget* contacts = window->treeWidgetContacts;
    contacts->setFocus();
    contacts->setCurrentItem(contacts->topLevelItem(1), 1);
    QTest::keyClick(contacts, Qt::Key_Space);
    QCOMPARE(contacts->topLevelItem(1)->checkState(1), Qt::Unchecked);
    QTRY_COMPARE(Leaf("Contacts")->text(3), QStringLiteral("2"));
    QCOMPARE(Leaf("Contacts")->checkState(0), Qt::PartiallyChecked);
    QCOMPARE(window->resultPage->SelectedItemsLabel->text(),
             QStringLiteral("Total selected items : 5"));
}

QTEST_MAIN(TestSelection)
#include "tst_selection.moc"
