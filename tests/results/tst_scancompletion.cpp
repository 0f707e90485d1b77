// The recovery window at the start and at the end of a scan: the start tree,
// the completed tree with its counts and lists, and the first category shown.
#include "recovery/QIPhonePreviewWdgt.h"
#include "results/ResultWindowFixture.h"
#include "results/ResultsState.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QScrollArea>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

namespace {

// Counts nodes at every depth: the iterator walks the tree depth first and yields null after the
// last item. The root, the source line and the group headings are therefore included with the
// leaves, which is why a full category tree counts as 20.
int CountItems(QTreeWidget* tree)
{
    int count = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++count;
    return count;
}

// Column 2 holds the plain category name, while column 0 may carry a count as well, as in "Safari
// Bookmarks (5)". With no selection or with several items selected the result is an empty string,
// so it can never match an expected leaf by accident.
QString SelectedLeaf(QTreeWidget* tree)
{
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    return selected.size() == 1 ? selected.first()->text(2) : QString();
}

// The text has to match exactly, including any mnemonic ampersand and trailing dots, as in "&Help
// Topics...". An action that isn't found reads as disabled, so renaming one makes the checks that
// expect it enabled fail.
bool MenuActionEnabled(MainWindow* home, const QString& text)
{
    for (QAction* action : home->findChildren<QAction*>()) {
        if (action->text() == text)
            return action->isEnabled();
    }
    return false;
}

// One record of each kind the presentation cases need, and a counter per slot.
void FillResultLists()
{
    // AppendNode links a new node into the list and returns it to be filled in place. The lists
    // are global and this function only appends, so call it once per test: a second call would
    // double the rows that the expected totals rely on.
    ABPerson* person = AppendNode(gABPersonList, gABPersonListTail);
    person->ROWID = 1;
    person->first = QStringLiteral("Anna");
    person->recordNumber = 1;
    for (int index = 0; index < 3; ++index) {
        StructBookmark* bookmark = AppendNode(gBookmarkList, gBookmarkListTail);
        bookmark->title = QStringLiteral("Bookmark %1").arg(index);
        bookmark->url = QStringLiteral("http://%1.example").arg(index);
        // Only the middle bookmark is deleted, which gives the three rows and the single deleted
        // item that the Safari case of firstCategory expects.
        bookmark->DeletedFlag = index == 1;
        bookmark->recordNumber = index + 1;
    }
    ZNOTE* note = AppendNode(gNoteList, gNoteListTail);
    note->ZTITLE = QStringLiteral("Note");
    Calendaritem* reminder = AppendNode(gCalendarItemList, gCalendarItemListTail);
    reminder->entity_type = 3;
    reminder->summary = QStringLiteral("Reminder");
    ZRECORDING* memo = AppendNode(gRecordingList, gRecordingListTail);
    memo->ZPATH = QStringLiteral("Recordings/memo.m4a");
    StructCall* call = AppendNode(gCallList, gCallListTail);
    call->address = QStringLiteral("5550100");
    call->DeletedFlag = true;
    StructConversation* chat = AppendNode(gChatList, gChatListTail);
    chat->handleRowId = 1;
    chat->identifier = QStringLiteral("5550100");
    // The chat holds one default message. nothingFound counts a single top-level row in the
    // Messages list from it.
    chat->messages.append(StructMessage());
}

} // namespace

// QObject has to stay the first base class, because moc requires it. Qt Test runs initTestCase
// once, then init and cleanup around every test function and every data row, so each row gets its
// own window. The tests share state with the window through the global counters and flags, which
// they set after init and before they send the start or end signal.
class TestScanCompletion : public QObject, private ResultWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startTreeTwice_data();
    void startTreeTwice();
    void firstCategory_data();
    void firstCategory();
    void nothingFound();
    void openStopQuestionIsClosed();
    void bothEndSignalsBuildOneTree();
    void stoppedScanSaysSo_data();
    void stoppedScanSaysSo();
};

void TestScanCompletion::initTestCase()
{
    StartFixture();
}

void TestScanCompletion::init()
{
    OpenWindow();
    // Must be set before ScanProcessStarted, which puts this name on the line below the root. The
    // typographic apostrophe also checks that a non-ASCII name reaches the tree unchanged.
    gScanSourceName = QStringLiteral("Anna\u2019s iPhone");
}

void TestScanCompletion::cleanup()
{
    CloseWindow();
}

// The last two rows share page mode 2 and differ only in the device flag, so the change from
// "iCloud backup" to "iPhone" shows that the flag takes precedence.
void TestScanCompletion::startTreeTwice_data()
{
    QTest::addColumn<bool>("fromDevice");
    QTest::addColumn<int>("pageMode");
    QTest::addColumn<QString>("rootText");
    QTest::newRow("local backup") << false << 1 << "iTunes backup";
    QTest::newRow("cloud backup") << false << 2 << "iCloud backup";
    QTest::newRow("device flag before page mode") << true << 2 << "iPhone";
}

// Leaves the state of an earlier scan behind, then starts twice in a row. The second start has to
// replace the tree of the first: appending would give two roots and 40 items instead of 20.
void TestScanCompletion::startTreeTwice()
{
    QFETCH(bool, fromDevice);
    QFETCH(int, pageMode);
    QFETCH(QString, rootText);
    gRecoverFromDevice = fromDevice;
    gRecoveryPageMode = pageMode;
    gCompletingScan = true;
    // 4 and 11 add up to the 15 leaves, as after a finished scan. Both have to return to zero, or
    // the next completion would count on top of them.
    gCategoriesWithItems = 4;
    gCategoriesWithoutItems = 11;
    window->resultPage->InfoLabel->show();
    window->resultPage->InfoLabel->setText(QStringLiteral("Total items : 3"));
    window->resultPage->SaveButton->setEnabled(true);
    // Invoked by name through the meta-object. The call returns false if no such slot exists, and
    // as the window lives in the same thread the slot has finished before the next line runs.
    QVERIFY(QMetaObject::invokeMethod(window, "ScanProcessStarted"));
    QVERIFY(QMetaObject::invokeMethod(window, "ScanProcessStarted"));

    QTreeWidget* tree = window->resultPage->treeWidget;
    QCOMPARE(tree->topLevelItemCount(), 1);
    // One root, one source line, three group headings and fifteen category leaves.
    QCOMPARE(CountItems(tree), 1 + 1 + 3 + 15);
    QCOMPARE(tree->topLevelItem(0)->text(0), rootText);
    QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), gScanSourceName);
    QVERIFY(!tree->isEnabled());
    QVERIFY(!gCompletingScan);
    QCOMPARE(gCategoriesWithItems, 0);
    QCOMPARE(gCategoriesWithoutItems, 0);
    // isHidden looks at the label's own hide flag. isVisible would also be false whenever a parent
    // is not on screen, and so prove nothing about the label.
    QVERIFY(window->resultPage->InfoLabel->isHidden());
    QCOMPARE(window->resultPage->InfoLabel->text(), QString());
    QVERIFY(!window->resultPage->SaveButton->isEnabled());
    QVERIFY(!window->resultPage->NextButton->isEnabled());
    QVERIFY(!MenuActionEnabled(home, QStringLiteral("Submit Enquiry")));
    QVERIFY(MenuActionEnabled(home, QStringLiteral("&Help Topics...")));
}

// In each row the first slot is the one expected to be presented, and any further slots are filled
// categories that must lose to it. "contacts", for example, also fills Notes and Messages, yet
// Contacts is selected. Changing the order in which the window picks its first category means
// changing these rows.
void TestScanCompletion::firstCategory_data()
{
    QTest::addColumn<QList<int>>("countSlots"); // counters set to 5
    QTest::addColumn<QString>("leaf");
    // Either a key of the media table in firstCategory or a category name that RecordListOf
    // understands.
    QTest::addColumn<QString>("view"); // object name set below
    QTest::addColumn<bool>("inSecondFrame");
    QTest::addColumn<bool>("radios");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QString>("info");
    QTest::addColumn<bool>("menuEnabled");

    QTest::newRow("camera roll") << QList<int>{SlotCameraRoll, SlotAppsLibrary, SlotContacts}
                                 << "Camera Roll"
                                 << "cameraRoll" << true << false << false << "Total items : 5"
                                 << true;
    QTest::newRow("apps library") << QList<int>{SlotAppsLibrary, SlotPhotoStream} << "Apps Library"
                                  << "apps" << true << false << false << "Total items : 5" << true;
    QTest::newRow("photo stream") << QList<int>{SlotPhotoStream, SlotSafariBookmarks}
                                  << "Photo Stream"
                                  << "photoStream" << true << false << false << "Total items : 5"
                                  << true;
    QTest::newRow("message attachments")
        << QList<int>{SlotMessageAttachments, SlotMessages} << "Message Attachments"
        << "messageAttachments" << true << false << false << "Total items : 5" << true;
    QTest::newRow("WhatsApp attachments")
        << QList<int>{SlotWhatsAppAttachments} << "WhatsApp Attachments"
        << "whatsAppAttachments" << true << false << false << "Total items : 5" << true;
    // The labels count the list's rows (3), not the counter (5).
    QTest::newRow("safari bookmarks")
        << QList<int>{SlotSafariBookmarks, SlotContacts} << "Safari Bookmarks"
        << "Safari Bookmarks" << false << true << false << "Total items : 3" << true;
    QTest::newRow("contacts") << QList<int>{SlotContacts, SlotNotes, SlotMessages} << "Contacts"
                              << "Contacts" << false << true << true << "Total items : 1" << true;
    QTest::newRow("notes") << QList<int>{SlotNotes, SlotCalendar} << "Notes"
                           << "Notes" << false << true << true << "Total items : 1" << true;
    QTest::newRow("reminders") << QList<int>{SlotReminders, SlotVoiceMemos} << "Reminders"
                               << "Reminders" << false << true << true << "Total items : 1" << true;
    // A mixed case: the view is a record list, so its total is the 1 row and not the counter 5,
    // but it is expected in the second frame, without radio buttons or preview.
    QTest::newRow("voice memos") << QList<int>{SlotVoiceMemos, SlotCallHistory} << "Voice Memos"
                                 << "Voice Memos" << true << false << false << "Total items : 1"
                                 << true;
    QTest::newRow("call history") << QList<int>{SlotCallHistory, SlotWhatsApp} << "Call History"
                                  << "Call History" << false << true << false << "Total items : 1"
                                  << true;
}

// Checks one row from the counters to the widgets: which leaf is selected, which frame and view
// are shown, and where each number in the labels comes from.
void TestScanCompletion::firstCategory()
{
    QFETCH(QList<int>, countSlots);
    QFETCH(QString, leaf);
    QFETCH(QString, view);
    QFETCH(bool, inSecondFrame);
    QFETCH(bool, radios);
    QFETCH(bool, preview);
    QFETCH(QString, info);
    QFETCH(bool, menuEnabled);

    FillResultLists();
    for (int slot : countSlots)
        gCategoryCounts[slot] = 5;
    // Set by hand so that the check further down proves the completion clears it.
    gJobRunning = true;
    CompleteScan();

    QIPhonePreviewWdgt* page = window->resultPage;
    QTreeWidget* tree = page->treeWidget;
    QCOMPARE(SelectedLeaf(tree), leaf);
    // Counts categories, not records: three slots at 5 each give 3 with items and 12 without.
    QCOMPARE(gCategoriesWithItems, int(countSlots.size()));
    QCOMPARE(gCategoriesWithItems + gCategoriesWithoutItems, 15);
    QCOMPARE(gProgressValue, 81);
    QVERIFY(!gCompletingScan);
    QVERIFY(!gJobRunning);
    // A media category hands the window back once its list is loaded, which
    // the media views finish from the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(page->SaveButton->isEnabled(), 20000);
    QVERIFY(tree->isEnabled());
    QVERIFY(page->NextButton->isEnabled());
    QVERIFY(page->BackButton->isEnabled());
    QVERIFY(page->StopButton->isHidden());
    // Exactly one of the two frames may be showing, so the two checks are opposites.
    QCOMPARE(page->frame->isHidden(), inSecondFrame);
    QCOMPARE(page->frame2->isHidden(), !inSecondFrame);
    QCOMPARE(page->frame->geometry(), QRect(271, 80, 779, 511));
    QCOMPARE(page->radioShowAll->isHidden(), !radios);
    QCOMPARE(page->radioShowExisting->isHidden(), !radios);
    QCOMPARE(window->textEditPreview->isHidden(), !preview);
    QVERIFY(!page->InfoLabel->isHidden());
    QCOMPARE(page->InfoLabel->text(), info);
    QCOMPARE(MenuActionEnabled(home, QStringLiteral("Submit Enquiry")), menuEnabled);

    const QHash<QString, QWidget*> media = {
        {"cameraRoll", window->listWidgetCameraRoll},
        {"apps", window->scrollAreaApps},
        {"photoStream", window->listWidgetPhotoStream},
        {"messageAttachments", window->listWidgetMessageAttachments},
        {"whatsAppAttachments", window->listWidgetWhatsAppAttachments}};
    // Gives null for a name that is not a media key, and the lookup then falls back to the record
    // lists.
    QWidget* shown = media.value(view);
    if (!shown)
        shown = window->RecordListOf(view);
    // A failed QVERIFY returns from the test, so the lines below never use a null pointer.
    QVERIFY(shown);
    QVERIFY(!shown->isHidden());
    // Iterating a QHash yields its values. When a record list is shown, none of them equals it and
    // all five media views have to be hidden.
    for (QWidget* other : media) {
        if (other != shown)
            QVERIFY(other->isHidden());
    }
    // Record lists open with their first row current. Bookmarks are left out because they open
    // with all three rows selected, which the next block checks.
    if (QTreeWidget* list = window->RecordListOf(view); list && view != "Safari Bookmarks") {
        QCOMPARE(list->currentItem(), list->topLevelItem(0));
    }
    if (view == "Safari Bookmarks") {
        QCOMPARE(page->SelectedItemsLabel->text(), QStringLiteral("Total selected items : 3"));
        QCOMPARE(page->DeletedItemsLabel->text(), QStringLiteral("Total deleted items : 1"));
        // The leaf keeps the counter.
        QCOMPARE(tree->selectedItems().first()->text(0), QStringLiteral("Safari Bookmarks (5)"));
    }
}

// Sets no counters and relies on init leaving them all at zero. Empty categories still get their
// leaves, so the tree has its full 20 items, with none selected.
void TestScanCompletion::nothingFound()
{
    CompleteScan();
    QTreeWidget* tree = window->resultPage->treeWidget;
    QCOMPARE(CountItems(tree), 20);
    QCOMPARE(gCategoriesWithItems, 0);
    QCOMPARE(gCategoriesWithoutItems, 15);
    QVERIFY(tree->selectedItems().isEmpty());
    QCOMPARE(tree->topLevelItem(0)->child(0)->text(3), QStringLiteral("1"));
    // Nothing can be saved, so neither Save nor Next leads anywhere.
    QVERIFY(!window->resultPage->SaveButton->isEnabled());
    QVERIFY(!window->resultPage->NextButton->isEnabled());
    QVERIFY(tree->isEnabled());
    QVERIFY(MenuActionEnabled(home, QStringLiteral("Submit Enquiry")));

    // Only Messages: labelled and filled, nothing presented, yet saveable.
    FillResultLists();
    // Messages is never presented as the first category, so the selection stays empty, but one
    // counted category is enough to enable Save and Next. This second completion runs in the same
    // window as the first.
    gCategoryCounts[SlotMessages] = 1;
    CompleteScan();
    QVERIFY(tree->selectedItems().isEmpty());
    QCOMPARE(window->treeWidgetMessages->topLevelItemCount(), 1);
    QVERIFY(window->resultPage->SaveButton->isEnabled());
    QVERIFY(window->resultPage->NextButton->isEnabled());
}

// A scan can end while the user is still being asked whether to stop it. The completion has to
// close the question, clear the pending flag and go on to show Contacts, without treating the
// closed box as a confirmed stop.
void TestScanCompletion::openStopQuestionIsClosed()
{
    FillResultLists();
    gCategoryCounts[SlotContacts] = 1;
    QVERIFY(QMetaObject::invokeMethod(window, "ScanProcessStarted"));
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Kestrune"),
                                QStringLiteral("Process cannot be resumed from the current stage."),
                                QMessageBox::Yes | QMessageBox::No, window);
    // Closing the box then counts as No, so gStopRequested must still be false afterwards.
    box->setEscapeButton(QMessageBox::No);
    // The completion can reach the box only through this global, so it is set before the signal.
    // The box is shown with show() and not exec(), which would block the test here.
    gStopConfirmBox = box;
    gStopConfirmPending = true;
    box->show();
    QVERIFY(QMetaObject::invokeMethod(window, "ScanProcessCompleted"));
    QVERIFY(!box->isVisible());
    QVERIFY(!gStopConfirmPending);
    QVERIFY(!gStopRequested);
    QCOMPARE(SelectedLeaf(window->resultPage->treeWidget), QStringLiteral("Contacts"));
}

// Two end signals arrive for one scan. If both did the full work, Contacts would show 2 rows and
// the bookmarks 6, or the tree would get a second root.
void TestScanCompletion::bothEndSignalsBuildOneTree()
{
    FillResultLists();
    gCategoryCounts[SlotContacts] = 1;
    gCategoryCounts[SlotSafariBookmarks] = 3;
    QVERIFY(QMetaObject::invokeMethod(window, "ScanProcessStarted"));
    gStopRequested = true;
    // The second signal is delivered inside the first run's event passes.
    QVERIFY(QMetaObject::invokeMethod(window, "ScanProcessCompleted", Qt::QueuedConnection));
    QVERIFY(QMetaObject::invokeMethod(window, "ScanProcessCompleted", Qt::QueuedConnection));
    gStopRequested = true;
    // Runs the queued calls. The second pass picks up events that were posted during the first.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    QTreeWidget* tree = window->resultPage->treeWidget;
    QCOMPARE(tree->topLevelItemCount(), 1);
    QCOMPARE(CountItems(tree), 20);
    QCOMPARE(gCategoriesWithItems, 2);
    QCOMPARE(gCategoriesWithoutItems, 13);
    QCOMPARE(window->treeWidgetContacts->topLevelItemCount(), 1);
    QCOMPARE(window->treeWidgetSafariBookmarks->topLevelItemCount(), 3);
    QCOMPARE(gProgressValue, 81);
    QVERIFY(!gStopRequested);
    QVERIFY(tree->isEnabled());
}

void TestScanCompletion::stoppedScanSaysSo_data()
{
    QTest::addColumn<bool>("stopConfirmed");
    QTest::addColumn<bool>("questionOpen");
    QTest::newRow("scan ended by itself") << false << false;
    QTest::newRow("stop confirmed") << true << false;
    QTest::newRow("scan ended while the question was open") << false << true;
}

// Only a confirmed stop may produce the notice. An open question alone, set here as a flag without
// a box, must not.
void TestScanCompletion::stoppedScanSaysSo()
{
    QFETCH(bool, stopConfirmed);
    QFETCH(bool, questionOpen);
    FillResultLists();
    gCategoryCounts[SlotContacts] = 1;
    QVERIFY(QMetaObject::invokeMethod(window, "ScanProcessStarted"));
    // Set after the start, so that nothing the start resets can undo it.
    gStopRequested = stopConfirmed;
    gStopConfirmPending = questionOpen;
    QVERIFY(QMetaObject::invokeMethod(window, "ScanProcessCompleted"));
    // gScanWasStopped keeps the outcome after gStopRequested has been cleared by the completion.
    QCOMPARE(gScanWasStopped, stopConfirmed);
    auto* notice = window->resultPage->findChild<QLabel*>(QStringLiteral("scanStoppedNotice"));
    // The label may not exist if no scan was stopped, so null counts as not visible. isVisibleTo
    // ignores whether the page itself is on screen.
    QCOMPARE(notice != nullptr && notice->isVisibleTo(window->resultPage), stopConfirmed);
    if (stopConfirmed)
        QCOMPARE(notice->text(),
                 QStringLiteral("The scan was stopped: these results are incomplete."));

    // The next scan starts without the line.
    QVERIFY(QMetaObject::invokeMethod(window, "ScanProcessStarted"));
    QVERIFY(!gScanWasStopped);
    // Uses the pointer found above, so a new start has to hide the label and not delete it.
    if (notice != nullptr)
        QVERIFY(!notice->isVisibleTo(window->resultPage));
}

// Supplies main with a QApplication. The .moc include has to follow because the Q_OBJECT class is
// declared in a .cpp file.
QTEST_MAIN(TestScanCompletion)
#include "tst_scancompletion.moc"
