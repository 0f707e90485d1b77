// Tests of the recovery window: the first page of each start mode, the way
// home (the window goes away with its threads), and the close requests.
#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "platform/FakeDeviceBackend.h"
#include "platform/Quandrel.h"
#include "recovery/MessageBoxAnswer.h"
#include "recovery/QCloudWidget.h"
#include "recovery/QIPhoneDetailWdgt.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QIPhoneProgressWdgt.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/QTrustDialog.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "scan/state/ToolJobState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Builds real recovery windows against a fake device backend and short shell scripts standing in
// for the external tools, then checks pages, global pointers and threads. The globals are the
// input: a test sets the mode flags, device list and tool paths first and only then constructs the
// window, whose constructor already picks the page and may start a backup. The backend, notifier
// and home window are created once and shared, while init() resets the globals before each test
// function or data row. Windows are held through gScanPage, which cleanup() deletes.
iOSStruct Device(const QString& name, const QString& udid)
{
    iOSStruct device;
    device.name = name;
    device.uniqueId = udid;
    device.modelName = QStringLiteral("iPhone 5s");
    return device;
}

// An executable script that sleeps long: a tool that runs until it is ended.
QString WriteSleepingTool(const QString& folder)
{
    const QString path = folder + QStringLiteral("/slow_tool.sh");
    QFile script(path);
    // With exec the shell is replaced by sleep, so ending the started process ends the sleep
    // itself and leaves no child behind.
    if (script.open(QIODevice::WriteOnly))
        script.write("#!/bin/sh\nexec sleep 60\n");
    script.close();
    // setPermissions replaces the whole set, so read and write are listed again beside execute;
    // without execute the script could not be started as a program.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// A backup program that leaves an empty but well-formed backup folder (its
// manifest files) for the device and ends at once; its arguments end with
// the device identifier's "--udid" pair, "backup", "--full" and the root.
QString WriteEmptyBackupTool(const QString& folder)
{
    const QString path = folder + QStringLiteral("/empty_backup_tool.sh");
    QFile script(path);
    // The script counts on five arguments in fixed places: $2 is the identifier and $5 the root,
    // so root R and identifier X give R/X/Manifest.mbdb. The && chain stops at the first failure
    // and passes it on as the exit code.
    if (script.open(QIODevice::WriteOnly))
        script.write("#!/bin/sh\nmkdir -p \"$5/$2\" && : > \"$5/$2/Manifest.mbdb\" && "
                     ": > \"$5/$2/Manifest.plist\" && : > \"$5/$2/Info.plist\"\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

} // namespace

// Qt Test runs the private slots by name: initTestCase once, init and cleanup around each test
// function and each of its data rows, and a slot ending in _data supplies the rows for its
// namesake.
class TestRecoveryWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstPageOfEachStartMode_data();
    void firstPageOfEachStartMode();
    void trustedDeviceEmptiesItsEarlierBackupFolder();
    void goingHomeDestroysTheWindowAndEndsItsJob();
    void newWindowReplacesTheProcessWidePointers();
    void closingDuringAJobAsksThenEndsIt_data();
    void closingDuringAJobAsksThenEndsIt();
    void closingDuringASaveIsRefused();
    void escapeIsNotTaken();
    void cloudWindowKeepsEveryPage();
    void forgotLinkOpensItselfOnce();

private:
    // One folder for the whole run, so backup folders made by one test are still there in the
    // next; it is removed with the test object.
    QTemporaryDir workFolder;
    FakeDeviceBackend* backend = nullptr;
    Quandrel* notifier = nullptr;
    MainWindow* home = nullptr;
};

void TestRecoveryWindow::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so none of them runs without a folder.
    QVERIFY(workFolder.isValid());
    backend = new FakeDeviceBackend;
    notifier = new Quandrel(backend);
    Quandrel::setSingleton(notifier);
    home = new MainWindow;
}

void TestRecoveryWindow::init()
{
    // The resets come first so that they cannot undo the values assigned below.
    ResetRecoveryState();
    ResetRecoveryWindowState();
    ResetToolJobState();
    gDeviceList.clear();
    gMainWindow = home;
    InitWorkFolderPaths(workFolder.path() + QStringLiteral("/AppData/"));
    QDir().mkpath(gDeviceBackupRoot);
    // The default tool ends at once; tests that need a job still running replace this path with
    // the sleeping tool before they build their window.
    gBackupToolPath = WriteEmptyBackupTool(workFolder.path());
    gHelperToolPath = QStringLiteral("/bin/true");
    // The paired list is how a test marks a device as trusted: an identifier missing from it
    // counts as not trusting this computer.
    backend->pairedDevices.clear();
}

void TestRecoveryWindow::cleanup()
{
    // Runs after failed tests too, so an early return from a check does not leave a window behind.
    // After a test that went home the pointer is null and the delete does nothing.
    delete gScanPage;
    // Objects given to deleteLater() normally wait for an event loop; this destroys them now,
    // before the next test resets the globals.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestRecoveryWindow::firstPageOfEachStartMode_data()
{
    QTest::addColumn<int>("pageMode");
    QTest::addColumn<bool>("fromDevice");
    QTest::addColumn<int>("deviceCount");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QString>("expectedPage");

    QTest::newRow("cloud backup") << 2 << false << 0 << false << "cloud";
    QTest::newRow("cloud backup, even with the device flag and two devices")
        << 2 << true << 2 << true << "cloud";
    // "backup" here and "none" below match no key in the page table of the test, so these rows
    // demand that all four pages stay hidden.
    QTest::newRow("local backup") << 1 << false << 1 << true << "backup";
    QTest::newRow("device, none connected") << 1 << true << 0 << false << "none";
    QTest::newRow("device, one that trusts this computer") << 1 << true << 1 << true << "result";
    QTest::newRow("device, one that does not trust this computer")
        << 1 << true << 1 << false << "trust";
    // The first device is trusted here as well, so this row shows that the count is decided before
    // trust.
    QTest::newRow("device, two connected") << 1 << true << 2 << true << "devices";
}

void TestRecoveryWindow::firstPageOfEachStartMode()
{
    QFETCH(int, pageMode);
    QFETCH(bool, fromDevice);
    QFETCH(int, deviceCount);
    QFETCH(bool, trusted);
    QFETCH(QString, expectedPage);

    gRecoverFromDevice = fromDevice;
    gCloudMode = pageMode == 2;
    // A typographic apostrophe must reach the source and save names unchanged.
    const QString firstName = QStringLiteral("Anna\u2019s iPhone");
    // Pads the number on the left with 'a' to 40 characters: 39 times 'a' and then "1" for the
    // first device, "2" for the second.
    for (int index = 0; index < deviceCount; ++index)
        gDeviceList.append(Device(index == 0 ? firstName : QStringLiteral("Second"),
                                  QStringLiteral("%1").arg(index + 1, 40, 10, QLatin1Char('a'))));
    // Only the first device is ever paired; the count check keeps first() away from an empty list.
    if (trusted && deviceCount > 0)
        backend->pairedDevices << gDeviceList.first().uniqueId;

    auto* window = new QScanIPhoneRecovery(nullptr, pageMode);
    QCOMPARE(gScanPage, window);
    QCOMPARE(gRecoveryPageMode, pageMode);
    // Expected in each mode, not just the cloud one, and needed before the loop below dereferences
    // it.
    QVERIFY(gCloudPage);

    const QHash<QString, QWidget*> pages = {{"cloud", gCloudPage},
                                            {"devices", window->deviceListPage},
                                            {"trust", window->trustPage},
                                            {"result", window->resultPage}};
    // Checks both directions: the expected page is visible and the others are not. The key is
    // printed on failure to name the page.
    for (auto page = pages.cbegin(); page != pages.cend(); ++page)
        QVERIFY2(page.value()->isVisible() == (page.key() == expectedPage), qPrintable(page.key()));
    // The local backup page is the window itself; the home window shows it.
    QVERIFY(!window->isVisible());
    // isHidden() is asked because isVisible() is false for any child of a window not yet shown,
    // whatever the button's own state.
    QVERIFY(window->StartScanButton->isHidden());
    QVERIFY(!window->NextButton->isEnabled());

    // Without trust the source name is already known, but no save name is set and no backup
    // starts.
    if (expectedPage == QLatin1String("trust")) {
        QCOMPARE(gScanSourceName, firstName);
        QVERIFY(gSaveFolderName.isEmpty());
        QVERIFY(!gDeviceBackupRunning);
    }
    if (expectedPage == QLatin1String("result")) {
        QVERIFY(gDeviceBackupRunning);
        QCOMPARE(gScanSourceName, firstName);
        QCOMPARE(gSaveFolderName, firstName);
        QCOMPARE(gSelectedDeviceUdid, gDeviceList.first().uniqueId);
        QVERIFY(window->progressPanel->isVisible());
        QCOMPARE(window->progressPanel->ProgressPercentLabel->text(),
                 QStringLiteral("Analysing your iPhone..."));
        QVERIFY(!window->resultPage->BackButton->isEnabled());
        QVERIFY(window->resultPage->StopButton->isVisible());
        QVERIFY(!window->resultPage->SaveButton->isVisible());
        QCOMPARE(window->resultPage->frame->geometry(), QRect(271, 42, 779, 551));
        // The backup thread runs the tool for the device and reports its end.
        QSignalSpy ended(&window->backupThread, &QThreadStartAnalysing::StartScanningDevice);
        // The signal may have arrived before this line; wait() alone would then sit out its time
        // for a second one.
        QVERIFY(ended.count() == 1 || ended.wait(30000));
        QCOMPARE(ended.first().first().toString(), gSelectedDeviceUdid);
    } else {
        QVERIFY(!window->backupThread.isRunning());
        QVERIFY(!gDeviceBackupRunning);
    }
}

void TestRecoveryWindow::trustedDeviceEmptiesItsEarlierBackupFolder()
{
    gRecoverFromDevice = true;
    const QString udid(40, QLatin1Char('c'));
    gDeviceList.append(Device(QStringLiteral("Phone"), udid));
    backend->pairedDevices << udid;
    const QString earlier = gDeviceBackupRoot + udid;
    QVERIFY(QDir().mkpath(earlier + QStringLiteral("/sub")));
    // The file lies one level down, so removing only the top-level files would not pass.
    QFile leftover(earlier + QStringLiteral("/sub/Manifest.plist"));
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    new QScanIPhoneRecovery(nullptr, 1);
    QVERIFY(QDir(earlier).exists());
    // Hidden entries count as leftovers, while "." and ".." are left out because they exist in any
    // folder.
    QVERIFY(QDir(earlier).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestRecoveryWindow::goingHomeDestroysTheWindowAndEndsItsJob()
{
    gRecoverFromDevice = false;
    gCloudMode = true;
    gHelperToolPath = WriteSleepingTool(workFolder.path());
    // QPointer turns null when the window is destroyed, which is what the test waits for.
    QPointer<QScanIPhoneRecovery> window = new QScanIPhoneRecovery(nullptr, 2);
    QCloudWidget* cloudPage = gCloudPage;
    QVERIFY(cloudPage->isVisible());
    // Hidden first, so that its being visible at the end proves that going home showed it.
    home->hide();
    // A cloud list job that would run for a minute.
    QVERIFY(window->iCloudThread.StartICloudThread(QStringLiteral("someone@example.com"),
                                                   QStringLiteral("secret"), QStringLiteral("List"),
                                                   QStringLiteral("1")));
    QTRY_VERIFY_WITH_TIMEOUT(window->iCloudThread.isRunning(), 30000);

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(cloudPage->BackButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 30000);
    // The tool sleeps for 60 seconds, so finishing in under 30 shows that the job was ended and
    // not waited out.
    QVERIFY(clock.elapsed() < 30000);
    QVERIFY(home->isVisible());
    QVERIFY(gScanPage == nullptr);
    QVERIFY(gCloudPage == nullptr);
}

void TestRecoveryWindow::newWindowReplacesTheProcessWidePointers()
{
    gRecoverFromDevice = false;
    QPointer<QScanIPhoneRecovery> first = new QScanIPhoneRecovery(nullptr, 1);
    QTest::mouseClick(first->BackButton, Qt::LeftButton);
    // The first window must be gone before the second is built, so that the pointers checked below
    // were set by the second.
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 30000);
    auto* second = new QScanIPhoneRecovery(nullptr, 1);
    QCOMPARE(gScanPage, second);
    QVERIFY(gCloudPage);
}

void TestRecoveryWindow::closingDuringAJobAsksThenEndsIt_data()
{
    QTest::addColumn<bool>("onResultPage");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("window, yes") << false << QMessageBox::Yes;
    QTest::newRow("window, no") << false << QMessageBox::No;
    QTest::newRow("result page, yes") << true << QMessageBox::Yes;
    QTest::newRow("result page, no") << true << QMessageBox::No;
}

void TestRecoveryWindow::closingDuringAJobAsksThenEndsIt()
{
    QFETCH(bool, onResultPage);
    QFETCH(QMessageBox::StandardButton, answer);

    gRecoverFromDevice = true;
    // Replaces the quick tool from init(), so the backup is still running when the close request
    // comes.
    gBackupToolPath = WriteSleepingTool(workFolder.path());
    const QString udid(40, QLatin1Char('d'));
    gDeviceList.append(Device(QStringLiteral("Phone"), udid));
    backend->pairedDevices << udid;
    auto* window = new QScanIPhoneRecovery(nullptr, 1);
    QTRY_VERIFY_WITH_TIMEOUT(window->backupThread.isRunning(), 30000);
    QWidget* closed = onResultPage ? static_cast<QWidget*>(window->resultPage) : window;
    closed->show();

    QString question;
    // Must be set up before close(), which returns only after the box has been answered; the text
    // is read through the pointer meanwhile.
    AnswerNextMessageBox(answer, &question);
    const bool wasClosed = closed->close();
    QCOMPARE(question, QStringLiteral("Do you want to close\nKestrune?"));
    // close() returns true only when the widget accepted the close event.
    QCOMPARE(wasClosed, answer == QMessageBox::Yes);
    if (answer == QMessageBox::Yes) {
        QTRY_VERIFY_WITH_TIMEOUT(!window->backupThread.isRunning(), 30000);
        // Tells a job that was stopped from one that ended by itself.
        QVERIFY(window->backupThread.LastOutcome().stopped);
    } else {
        QVERIFY(window->backupThread.isRunning());
        // Answering No left the sleeping tool running, so the job is ended before cleanup()
        // deletes the window.
        window->EndRunningJobs();
    }
}

void TestRecoveryWindow::closingDuringASaveIsRefused()
{
    gRecoverFromDevice = false;
    auto* window = new QScanIPhoneRecovery(nullptr, 1);
    window->show();
    // Raising the flag is enough to stand for a save; no thread is started.
    gJobRunning = true; // a save, which runs on the GUI thread
    QString message;
    AnswerNextMessageBox(QMessageBox::Ok, &message);
    QVERIFY(!window->close());
    QCOMPARE(message,
             QStringLiteral("Application Running !!\nPlease halt the current process to Exit."));
    QVERIFY(window->isVisible());
    gJobRunning = false;
}

void TestRecoveryWindow::escapeIsNotTaken()
{
    gRecoverFromDevice = false;
    auto* window = new QScanIPhoneRecovery(nullptr, 1);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The letter is the control: without it, a window that accepts no key at all would pass as
    // well.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &escape);
    QCoreApplication::sendEvent(window, &letter);
    QVERIFY(!escape.isAccepted());
    QVERIFY(letter.isAccepted());
}

void TestRecoveryWindow::cloudWindowKeepsEveryPage()
{
    gCloudMode = true;
    auto* window = new QScanIPhoneRecovery(nullptr, 2);
    QVERIFY(window->deviceListPage && window->resultPage && window->trustPage &&
            window->progressPanel);
    QVERIFY(window->encPassDialog && window->saveDialog && window->saveProgressDialog &&
            window->progressWait);
    QCOMPARE(window->progressPanel->parentWidget(), window->resultPage->frame);
    // Record lists beside the preview are narrower by the preview's width.
    const int quarter = window->resultPage->frame->width() / 4;
    // Integer division comes first: the 779 wide frame gives a quarter of 194, and 194 * 2.75 =
    // 533.5 is cut to 533.
    QCOMPARE(window->treeWidgetContacts->width(), int(quarter * 2.75));
    QCOMPARE(window->treeWidgetCallHistory->width(), window->resultPage->frame->width());
    QCOMPARE(gCloudPage->treeWidget->columnCount(), 10);
    // Hidden columns still count in columnCount(), so the 10 above includes this one.
    QVERIFY(gCloudPage->treeWidget->isColumnHidden(4));
    QVERIFY(!gCloudPage->treeWidget->isColumnHidden(3));
    QVERIFY(!gCloudPage->SignInButton->isEnabled());
    QVERIFY(gCloudPage->SignOutButton->isHidden());
    QVERIFY(!window->resultPage->AboutButton->isEnabled());
    QVERIFY(!window->deviceListPage->NextButton->isEnabled());
}

void TestRecoveryWindow::forgotLinkOpensItselfOnce()
{
    gCloudMode = true;
    new QScanIPhoneRecovery(nullptr, 2);
    QLabel* link = gCloudPage->ForgetLink;
    // With this set, QLabel opens the address itself and does not emit linkActivated(), so a
    // handler on that signal cannot open it a second time.
    QVERIFY(link->openExternalLinks());
    QVERIFY(link->text().contains(QStringLiteral("Forgot Apple Id or Password?")));
    // text() returns the markup with the link target, so part of the address can be looked for in
    // it.
    QVERIFY(link->text().contains(QStringLiteral("sslEnabled=true")));
}

// Supplies main() with a QApplication, which the widgets need before they can be created.
QTEST_MAIN(TestRecoveryWindow)
#include "tst_recoverywindow.moc"
