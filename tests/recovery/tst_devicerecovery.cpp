// Tests of the device road of the recovery window and of the scan's start,
// progress and stop: device cards and their clicks, a device backup made by a
// stand-in backup program and scanned, backups that must not be scanned, Stop
// in each phase, the progress line and the save folder's name.
#include "MessageBoxAnswer.h"
#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "dbreader/ResultLists.h"
#include "platform/FakeDeviceBackend.h"
#include "platform/Quandrel.h"
#include "recovery/DeviceSourceChecks.h"
#include "recovery/QEncPassDialog.h"
#include "recovery/QIPhoneDescWdgt.h"
#include "recovery/QIPhoneDetailWdgt.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QIPhoneProgressWdgt.h"
#include "recovery/QSaveProgressDialog.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/QTrustDialog.h"
#include "recovery/ScanTexts.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "scan/state/ToolJobState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace {

// Builds a device record for gDeviceList. The UDID is the value the tests depend on: it is matched
// with the paired list, handed to the backup program and used as the name of the backup's folder.
// The default model leads to the phone picture on the card.
iOSStruct Device(const QString& name, const QString& udid, const QString& model = "iPhone 5s")
{
    iOSStruct device;
    device.name = name;
    device.uniqueId = udid;
    device.modelName = model;
    device.serial = QStringLiteral("C39XYZ");
    return device;
}

// The scan's progress line never shows more than 100 percent.
bool ProgressLineIsSound(const QString& line)
{
    // Compiled once, since the check runs for a whole list of lines. Group 3 holds the digits:
    // "Data Loading...81% completed." gives "81", while the "Analysing" line matches with group 3
    // empty. The iTunes and iCloud wordings do not match, so a device scan showing one of them
    // fails too.
    static const QRegularExpression pattern(QStringLiteral(
        "^(Analysing your iPhone\\.\\.\\.|(Scanning your iPhone|Data Loading)\\.\\.\\.(\\d+)% "
        "completed\\.)$"));
    const QRegularExpressionMatch match = pattern.match(line);
    // An empty group 3 is the line without a percentage, which has no number to limit.
    return match.hasMatch() && (match.captured(3).isEmpty() || match.captured(3).toInt() <= 100);
}

// Gives an empty object when the file cannot be opened or holds no JSON object, and a key looked
// up in it then yields an undefined value rather than an error. A caller that depends on the file
// has to check for emptiness itself.
QJsonObject ReadJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

// Drives a real recovery window through its device road. The home window, the notifier and the
// fake back end are made once and shared, while init() puts the global state back before every
// test and data row and cleanup() ends what is still running. A typical test chooses a backup
// program, opens the window with OpenWithDevices(), clicks a card and then watches the backup
// thread, the scan thread, the visible page and the globals.
class TestDeviceRecovery : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the private slots by name: initTestCase() runs once, init() and cleanup() run
    // around every row, and a slot ending in _data supplies the rows of the test with the same
    // name.
    void initTestCase();
    void init();
    void cleanup();
    void safeFolderName_data();
    void safeFolderName();
    void progressText_data();
    void progressText();
    void helpPageOfEachSource_data();
    void helpPageOfEachSource();
    void deviceCards_data();
    void deviceCards();
    void cardClick_data();
    void cardClick();
    void disconnectionIsReportedOnce();
    void cardClickBacksUpAndScans();
    void newerBackupFormIsScanned();
    void encryptedBackupIsDecryptedAndScanned();
    void encryptedBackupWithoutPasswordGoesBack();
    void unusableBackupIsReportedAndNotScanned_data();
    void unusableBackupIsReportedAndNotScanned();
    void stopDuringTheBackup_data();
    void stopDuringTheBackup();
    void stopDuringTheScan_data();
    void stopDuringTheScan();
    void stopDuringASaveAsksNothing();
    void progressLineStopsAtOneHundred();
    void backFromTheResultPage_data();
    void backFromTheResultPage();

private:
    // Writes the stand-in device backup program: /bin/sh running `body` with
    // the program's arguments ("--udid", udid, "backup", "--full", root).
    void UseBackupProgram(const QByteArray& body);
    // A program that copies the generator's backup into place.
    // The back end copies `source` (the generated backup when empty) as the device's backup.
    void UseCopyingBackupProgram(const QString& source = QString());
    // Lists `count` paired devices and opens the window on them. With one device the backup starts
    // without a click, so tests click a card only when there are two or more.
    QScanIPhoneRecovery* OpenWithDevices(int count);
    void ClickCard(QScanIPhoneRecovery* window, int row);

    // Holds the scripts, the pid file and the program's data folders for the whole run, and is
    // removed with its contents when the test object is destroyed.
    QTemporaryDir workFolder;
    // Kept beside the notifier that uses it so that tests can change the list of paired devices
    // directly.
    FakeDeviceBackend* backend = nullptr;
    Quandrel* notifier = nullptr;
    MainWindow* home = nullptr;
    // Every script made by UseBackupProgram() writes its process id here, which lets a test ask
    // the system whether the program is still running.
    QString pidFile;
};

// The order matters: the notifier needs the back end, and it is installed as the singleton before
// the home window is made, so that code started from here on meets the fake devices and not real
// ones.
void TestDeviceRecovery::initTestCase()
{
    QVERIFY(workFolder.isValid());
    backend = new FakeDeviceBackend;
    notifier = new Quandrel(backend);
    Quandrel::setSingleton(notifier);
    home = new MainWindow;
    pidFile = workFolder.filePath(QStringLiteral("tool.pid"));
}

// Brings the globals to one known start. The resets come first, so that the values assigned after
// them are the ones the test sees.
void TestDeviceRecovery::init()
{
    ResetRecoveryState();
    ResetRecoveryWindowState();
    ResetToolJobState();
    gDeviceList.clear();
    gMainWindow = home;
    // The three folders made below take their paths from this call, so it has to come before the
    // loop.
    InitWorkFolderPaths(workFolder.path() + QStringLiteral("/AppData/"));
    for (const QString& folder : {gDeviceBackupRoot, gErrorFolder, gDecryptFolder})
        QDir().mkpath(folder);
    // A program that succeeds and does nothing. A test that needs a backup or a decryption puts
    // its own path here before the window is opened.
    gBackupToolPath = QStringLiteral("/bin/true");
    gHelperToolPath = QStringLiteral("/bin/true");
    gRecoverFromDevice = true;
    gCloudMode = false;
    // The back end outlives a single test, so devices paired by the previous one have to be taken
    // out.
    backend->pairedDevices.clear();
    // A pid left by an earlier script would end the wait in stopDuringTheBackup() at once and make
    // it examine the wrong process.
    QFile::remove(pidFile);
}

// Runs after a failed check or an early return as well, so tests may leave a backup running. The
// jobs are ended before the window is deleted because the thread objects are members of the
// window, and destroying a QThread that still runs aborts the program.
void TestDeviceRecovery::cleanup()
{
    if (gScanPage) {
        gScanPage->EndRunningJobs();
        delete gScanPage;
    }
    // Carries out pending deleteLater() calls now, so that no window of this test lives on into
    // the next one and reacts to its globals.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Writes the script and makes it the backup program. The body reads the UDID as $2 and the backup
// root as $5, so the device's own folder is "$5/$2". Call it before the backup can start.
void TestDeviceRecovery::UseBackupProgram(const QByteArray& body)
{
    const QString path = workFolder.filePath(QStringLiteral("backup_program.sh"));
    QFile script(path);
    QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The pid is written before the body runs. With a body such as "exec sleep 60" the shell is
    // replaced by sleep under the same pid, so the file names the process that really does the
    // work and no child is left out of sight.
    script.write("#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + "'\n" + body + "\n");
    script.close();
    // A newly written file has no execute permission, and without it the program could not be
    // started. The script is closed first so that its full text is on disk.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    gBackupToolPath = path;
}

// Replaces the device by a plain folder copy, so the scan that follows reads real backup files.
void TestDeviceRecovery::UseCopyingBackupProgram(const QString& source)
{
    const QString generated = source.isEmpty() ? qEnvironmentVariable("KESTRUNE_BINARY_DIR") +
                                                     QStringLiteral("/testdata/backup")
                                               : source;
    // Checked here so that missing test data shows up under its own path and not later as a backup
    // that failed.
    QVERIFY2(QFile::exists(generated + QStringLiteral("/Manifest.plist")), qPrintable(generated));
    // Copying "source/." puts the contents straight into the device's folder instead of one level
    // deeper. The chmod makes copies of read-only test data writable, so that they can be replaced
    // or removed later. The steps are joined by && so that a failed step becomes the script's exit
    // status.
    UseBackupProgram("mkdir -p \"$5/$2\" && cp -R '" + generated.toUtf8() +
                     "/.' \"$5/$2/\" && chmod -R u+w \"$5/$2\"");
}

QScanIPhoneRecovery* TestDeviceRecovery::OpenWithDevices(int count)
{
    for (int index = 0; index < count; ++index) {
        // Pads the number on the left with 'a' to 40 characters: index 0 gives 39 times 'a' and
        // then "1". The same text goes into the device list and the paired list, which makes the
        // device count as trusted.
        const QString udid = QStringLiteral("%1").arg(index + 1, 40, 10, QLatin1Char('a'));
        gDeviceList.append(Device(QStringLiteral("Phone %1").arg(index + 1), udid));
        backend->pairedDevices << udid;
    }
    // Built after the lists are filled, because the cards come from gDeviceList. The window has no
    // parent; cleanup() deletes it through gScanPage if it is still there.
    return new QScanIPhoneRecovery(nullptr, 1);
}

// Emits the list's signal itself instead of moving a mouse, so the result does not depend on where
// the card is drawn. The row has to exist, as item() gives null for one outside the list.
void TestDeviceRecovery::ClickCard(QScanIPhoneRecovery* window, int row)
{
    QListWidget* list = window->deviceListPage->listWidget_iDevice;
    emit list->itemClicked(list->item(row));
}

// The rows fix these rules: a slash or control character becomes "_", blanks and dots at the start
// are dropped, and dots further in stay. So "../../etc" loses its first two dots and becomes
// "_.._etc", one folder name that cannot lead upwards. A name made only of dots leaves an empty
// result.
void TestDeviceRecovery::safeFolderName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain name") << "Anna's iPhone"
                                << "Anna's iPhone";
    QTest::newRow("typographic apostrophe stays") << "Anna\u2019s iPhone"
                                                  << "Anna\u2019s iPhone";
    QTest::newRow("slash") << "Work/Home"
                           << "Work_Home";
    QTest::newRow("climbing out") << "../../etc"
                                  << "_.._etc";
    QTest::newRow("leading dots") << "..hidden"
                                  << "hidden";
    QTest::newRow("only dots") << ".."
                               << "";
    QTest::newRow("leading blanks and dot") << " .x"
                                            << "x";
    QTest::newRow("control characters") << QString("a\nb\tc") << "a_b_c";
    // Put together from pieces because a plain C string would end at the NUL and the row would
    // test just "a".
    QTest::newRow("NUL") << QString(QStringLiteral("a")) + QChar(0) + "b"
                         << "a_b";
    QTest::newRow("empty") << ""
                           << "";
}

void TestDeviceRecovery::safeFolderName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(SafeFolderName(name), expected);
}

// The rows fix an order of precedence: a running backup wins over everything, then the filling of
// the lists, whatever the source, and last the wording of the source. The number shown is held
// between 0 and 100.
void TestDeviceRecovery::progressText_data()
{
    QTest::addColumn<bool>("backupRunning");
    QTest::addColumn<bool>("completing");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("expected");
    // The sources travel as int, a type Qt Test can store in a column without registration, and
    // the test turns them back into ScanSource.
    const int device = int(ScanSource::Device);
    const int local = int(ScanSource::LocalBackup);
    const int cloud = int(ScanSource::CloudBackup);
    QTest::newRow("backup hides the percentage")
        << true << true << device << 50 << "Analysing your iPhone...";
    QTest::newRow("list filling first")
        << false << true << cloud << 18 << "Data Loading...18% completed.";
    QTest::newRow("cloud") << false << false << cloud << 4
                           << "Scanning your iCloud backup...4% completed.";
    QTest::newRow("local") << false << false << local << 4
                           << "Scanning iTunes backup...4% completed.";
    QTest::newRow("device") << false << false << device << 10
                            << "Scanning your iPhone...10% completed.";
    // 4 + 6 * 14 + 98 is 186, well past a whole, and has to be shown as 100.
    QTest::newRow("past a whole stops at 100")
        << false << false << device << 4 + 6 * 14 + 98 << "Scanning your iPhone...100% completed.";
    QTest::newRow("list filling past a whole")
        << false << true << device << 108 << "Data Loading...100% completed.";
    QTest::newRow("never below 0")
        << false << false << local << -5 << "Scanning iTunes backup...0% completed.";
}

void TestDeviceRecovery::progressText()
{
    QFETCH(bool, backupRunning);
    QFETCH(bool, completing);
    QFETCH(int, source);
    QFETCH(int, total);
    QFETCH(QString, expected);
    QCOMPARE(ScanProgressText(backupRunning, completing, ScanSource(source), total), expected);
}

// The second row sets both the device flag and page mode 2. It must give the device page, so the
// flag has to be looked at before the mode.
void TestDeviceRecovery::helpPageOfEachSource_data()
{
    QTest::addColumn<bool>("fromDevice");
    QTest::addColumn<int>("pageMode");
    QTest::addColumn<QString>("page");
    QTest::newRow("device") << true << 1 << "/Help/Scan_Device.htm";
    QTest::newRow("device flag wins over cloud mode") << true << 2 << "/Help/Scan_Device.htm";
    QTest::newRow("cloud") << false << 2 << "/Help/Scan_iCloud_Backup_Files.htm";
    QTest::newRow("local") << false << 1 << "/Help/Scan_Backup.htm";
}

void TestDeviceRecovery::helpPageOfEachSource()
{
    QFETCH(bool, fromDevice);
    QFETCH(int, pageMode);
    QFETCH(QString, page);
    // CurrentScanSource() takes no arguments, so the row's case is set through the globals it
    // reads.
    gRecoverFromDevice = fromDevice;
    gRecoveryPageMode = pageMode;
    QCOMPARE(ScanHelpPage(CurrentScanSource()), page);
    // The page ships with the program.
    const QString data = qEnvironmentVariable("KESTRUNE_SOURCE_DIR") + QStringLiteral("/data");
    QVERIFY2(QFile::exists(data + page), qPrintable(data + page));
}

// Cards are 340 wide for two devices and 275 for three. The iPad picture is chosen when the model
// or the name contains "iPad" in exactly this case, which is why the last row, all in lower case,
// expects the phone.
void TestDeviceRecovery::deviceCards_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("picture");
    QTest::newRow("two devices") << 2 << "iPhone 5s"
                                 << "Phone" << 340 << "iPhone_Gray.png";
    QTest::newRow("three devices") << 3 << "iPhone 5s"
                                   << "Phone" << 275 << "iPhone_Gray.png";
    QTest::newRow("iPad by model") << 2 << "iPad Air"
                                   << "Tablet" << 340 << "iPad_Gray.png";
    QTest::newRow("iPad by name") << 2 << "Unknown"
                                  << "My iPad" << 340 << "iPad_Gray.png";
    QTest::newRow("lower-case ipad is a phone") << 2 << "ipad"
                                                << "my ipad" << 340 << "iPhone_Gray.png";
}

void TestDeviceRecovery::deviceCards()
{
    QFETCH(int, count);
    QFETCH(QString, model);
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(QString, picture);
    // Devices in a row share name and model and differ in the UDID alone, which is what shows
    // below that each card belongs to its own list entry. None is paired, since no card is
    // clicked.
    for (int index = 0; index < count; ++index)
        gDeviceList.append(
            Device(name, QStringLiteral("%1").arg(index + 1, 40, 10, QLatin1Char('b')), model));
    auto* window = new QScanIPhoneRecovery(nullptr, 1);
    QVERIFY(window->deviceListPage->isVisible());
    QListWidget* list = window->deviceListPage->listWidget_iDevice;
    QCOMPARE(list->count(), count);
    for (int row = 0; row < count; ++row) {
        QCOMPARE(list->item(row)->sizeHint(), QSize(width, 463));
        auto* card = qobject_cast<QIPhoneDescWdgt*>(list->itemWidget(list->item(row)));
        QVERIFY(card);
        QCOMPARE(card->labelDeviceUdid->text(), gDeviceList.at(row).uniqueId);
        // Compares just the start of the style sheet, up to the picture's file name; what follows
        // may change freely.
        QVERIFY(card->labelDevice->styleSheet().startsWith(
            QStringLiteral("QLabel{border-image: url(:/images/") + picture));
    }
}

// The last column names the page that must be visible after the click. In the "Device Name" row
// the device is paired, so the name alone is the reason that no backup starts.
void TestDeviceRecovery::cardClick_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("paired");
    QTest::addColumn<QString>("page");
    QTest::newRow("paired device starts its backup") << "Phone/One" << true << "result";
    QTest::newRow("unpaired device asks for trust") << "Phone" << false << "trust";
    QTest::newRow("placeholder name starts nothing") << "Device Name" << true << "devices";
}

void TestDeviceRecovery::cardClick()
{
    QFETCH(QString, name);
    QFETCH(bool, paired);
    QFETCH(QString, page);
    // Sleeps for longer than the checks take, so the backup is surely still running while they
    // look at it.
    UseBackupProgram("exec sleep 60");
    const QString udid(40, QLatin1Char('e'));
    // A second device keeps the window on the device list; a lone one would start its backup at
    // once.
    gDeviceList << Device(name, udid) << Device(QStringLiteral("Other"), QString(40, 'f'));
    if (paired)
        backend->pairedDevices << udid;
    auto* window = new QScanIPhoneRecovery(nullptr, 1);
    // Set beforehand to show that a click clears a stop left over from earlier. Otherwise the new
    // backup would begin with a stop already requested.
    gStopRequested = true;
    ClickCard(window, 0);
    QVERIFY(!gStopRequested);
    // Holds for all rows: the choice is stored even when the click leads to the trust page or
    // starts nothing.
    QCOMPARE(gSelectedDeviceUdid, udid);
    QCOMPARE(gScanSourceName, name);
    QCOMPARE(window->resultPage->isVisible(), page == QLatin1String("result"));
    QCOMPARE(window->trustPage->isVisible(), page == QLatin1String("trust"));
    QCOMPARE(window->deviceListPage->isVisible(), page == QLatin1String("devices"));
    if (page == QLatin1String("result")) {
        // The device's name stays as shown; its save folder is one folder.
        QCOMPARE(gSaveFolderName, QStringLiteral("Phone_One"));
        QVERIFY(gDeviceBackupRunning);
        QCOMPARE(window->progressPanel->ProgressPercentLabel->text(),
                 QStringLiteral("Analysing your iPhone..."));
        // The wait allows for a thread that needs a moment to start, while the page and the label
        // were already right when the click returned.
        QTRY_VERIFY(window->backupThread.isRunning());
        QVERIFY(!window->resultPage->BackButton->isEnabled());
        QVERIFY(window->resultPage->StopButton->isVisible());
    } else {
        QVERIFY(!window->backupThread.isRunning());
    }
}

void TestDeviceRecovery::disconnectionIsReportedOnce()
{
    UseBackupProgram("exec sleep 60");
    auto* window = OpenWithDevices(2);
    ClickCard(window, 1);
    QString message;
    // Prepared before the call that opens the box, because a modal box holds up the test until
    // somebody answers it.
    AnswerNextMessageBox(QMessageBox::Ok, &message);
    // Were this first device reported as well, its box would use up the prepared answer and the
    // text compared below would name Phone 1.
    window->iOSDisconnected(gDeviceList.first().uniqueId); // another device: ignored
    window->iOSDisconnected(gSelectedDeviceUdid);
    QCOMPARE(message, QStringLiteral("Phone 2 has been disconnected."));
    // Emptied so that a text found afterwards could have come only from a second box.
    message.clear();
    window->iOSDisconnected(gSelectedDeviceUdid); // no second box, or this would block
    QVERIFY(message.isEmpty());
    // The backup goes on.
    QVERIFY(gDeviceBackupRunning);
    QVERIFY(window->backupThread.isRunning());
}

void TestDeviceRecovery::cardClickBacksUpAndScans()
{
    UseCopyingBackupProgram();
    auto* window = OpenWithDevices(2);
    QStringList lines;
    // With the window as context the lambda runs in the window's thread, where a label may be
    // read, although the signal comes from the scan thread.
    connect(&window->scanThread, &QThreadIPhoneRecovery::SetProgressValue, window,
            [&] { lines << window->progressPanel->ProgressPercentLabel->text(); });
    // Both spies are set up before the click, so no signal can be missed however quickly the scan
    // ends.
    QSignalSpy completed(&window->scanThread, &QThreadIPhoneRecovery::ScanProcessComplete);
    QSignalSpy stopped(&window->scanThread, &QThreadIPhoneRecovery::ProcessStopped);

    ClickCard(window, 0);
    QVERIFY(window->resultPage->isVisible());
    // The first line is taken right after the click, before the event loop has run and before a
    // scan report can arrive.
    lines << window->progressPanel->ProgressPercentLabel->text();
    QVERIFY(completed.wait(60000));
    // Lets the work queued at the end of the scan finish, so that the label read next shows the
    // filling of the lists.
    QCoreApplication::processEvents();
    lines << window->progressPanel->ProgressPercentLabel->text();

    QCOMPARE(stopped.count(), 0);
    // The root and the UDID are joined without a separator, so gDeviceBackupRoot has to end with
    // one.
    QCOMPARE(gBackupFolder, gDeviceBackupRoot + gDeviceList.first().uniqueId);
    QVERIFY(QFile::exists(gBackupFolder + QStringLiteral("/Manifest.mbdb")));
    QVERIFY(window->resultPage->isVisible());
    QVERIFY(!gJobRunning);
    QVERIFY(!gDeviceBackupRunning);
    QCOMPARE(lines.first(), QStringLiteral("Analysing your iPhone..."));
    // The scan's last step, then the filling of the nine record lists (9 each).
    QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("Scanning your iPhone...100% completed."));
    // The last entry was read after the scan, and the one before it came with the scan's final
    // report. Nine lists of 9 each make the 81.
    QCOMPARE(lines.last(), QStringLiteral("Data Loading...81% completed."));
    for (const QString& line : lines)
        QVERIFY2(ProgressLineIsSound(line), qPrintable(line));
}

// A device of iOS 10 or later writes Manifest.db: its backup is scanned, and
// the manifest's media are found (a reference backup made outside the project).
void TestDeviceRecovery::newerBackupFormIsScanned()
{
    const QString reference =
        qEnvironmentVariable("KESTRUNE_SHARED_DIR") + QStringLiteral("/fixtures/modern/plain");
    // Skips the test instead of failing it when this optional data is absent.
    if (!QFile::exists(reference + QStringLiteral("/Manifest.db")))
        QSKIP("the reference backups are not beside the source folder");
    UseCopyingBackupProgram(reference);
    auto* window = OpenWithDevices(2);
    QSignalSpy completed(&window->scanThread, &QThreadIPhoneRecovery::ScanProcessComplete);
    ClickCard(window, 0);
    QVERIFY(completed.wait(60000));
    QVERIFY(QFile::exists(gBackupFolder + QStringLiteral("/Manifest.db")));
    QCOMPARE(gCameraRollFiles.size(), 2);
    // A plain backup is read where it lies. The encrypted case below expects its files under
    // gDecryptFolder instead.
    QVERIFY(gCameraRollFiles.first().filePath.startsWith(gBackupFolder));
}

// A device set to encrypt its backups writes one of the iOS 10.2+ form: the
// password is asked for (a wrong one asks again), the helper decrypts the
// backup and the decrypted files are scanned: the camera roll and the live
// messages the generator wrote come out.
void TestDeviceRecovery::encryptedBackupIsDecryptedAndScanned()
{
    const QString testData = qEnvironmentVariable("KESTRUNE_BINARY_DIR") + "/testdata/";
    const QJsonObject expected = ReadJson(testData + "expected/backup-db-encrypted.json");
    QVERIFY(!expected.isEmpty());
    UseCopyingBackupProgram(testData + "backup-db-encrypted");
    // The real helper takes the place of /bin/true, as this test needs files that have truly been
    // decrypted.
    gHelperToolPath = QStringLiteral(BACKUP_TOOL_PATH);
    auto* window = OpenWithDevices(2);
    QSignalSpy completed(&window->scanThread, &QThreadIPhoneRecovery::ScanProcessComplete);
    ClickCard(window, 0);
    QEncPassDialog* prompt = window->encPassDialog;
    // The prompt appears once the copy has been made and found to be encrypted, hence the long
    // limit.
    QTRY_VERIFY_WITH_TIMEOUT(prompt->isVisible(), 60000);
    QVERIFY(gBackupEncrypted);
    QVERIFY(!prompt->label_Error->isVisible());

    prompt->lineEdit_Password->setText(QStringLiteral("not the password"));
    prompt->OkButton->click();
    // Both conditions are needed: the prompt may be hidden while the password is tried, and the
    // error label tells the second request from the first.
    QTRY_VERIFY_WITH_TIMEOUT(prompt->isVisible() && prompt->label_Error->isVisible(), 60000);
    QCOMPARE(completed.count(), 0);

    prompt->lineEdit_Password->setText(expected["password"].toString());
    prompt->OkButton->click();
    QVERIFY(completed.wait(120000));
    // The password must not stay in the field after it has been used.
    QVERIFY(prompt->lineEdit_Password->text().isEmpty());
    QVERIFY(window->resultPage->isVisible());

    // The camera roll holds the backup's own photos (and pictures of the
    // photo library the assembly adopts); the photo stream exactly its own.
    const QJsonArray entries = ReadJson(testData + "expected/manifest.json")["entries"].toArray();
    // Picks the manifest entries of one kind and keeps the last part of each path, so "a/b/x.jpg"
    // gives "x.jpg". Sorting makes the later comparison independent of the order in which files
    // are found.
    const auto namesOf = [&entries](const char* what) {
        QStringList names;
        for (const QJsonValue& entry : entries) {
            if (entry["what"].toString() == QLatin1String(what))
                names.append(entry["relativePath"].toString().section('/', -1));
        }
        names.sort();
        return names;
    };
    // The counterpart for the scanned files. A file outside the decrypted folder adds an extra
    // entry holding its path, which breaks the exact photo stream comparison and prints the path
    // in the failure.
    const auto namesIn = [](const QList<StructFile>& files) {
        QStringList names;
        for (const StructFile& file : files) {
            // Every file is read from the decrypted copy.
            if (!file.filePath.startsWith(gDecryptFolder))
                names.append(QStringLiteral("not decrypted: ") + file.filePath);
            names.append(file.fileName);
        }
        names.sort();
        return names;
    };
    const QStringList cameraRoll = namesIn(gCameraRollFiles);
    for (const QString& photo : namesOf("camera-roll-photo"))
        QVERIFY2(cameraRoll.contains(photo), qPrintable(photo));
    QCOMPARE(namesIn(gPhotoStreamFiles), namesOf("photo-stream"));

    // Every live message shown is the engine's row of that ROWID, with its
    // text (line breaks are shown as blanks).
    const auto shown = [](QString text) {
        return text.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
    };
    QHash<qint64, QString> engineTexts;
    const QJsonObject messages =
        ReadJson(testData + "expected/sms.json")["tables"].toObject()["message"].toObject();
    const QJsonArray columns = messages["columns"].toArray();
    // Rows store their values in column order, so the position of "text" among the column names is
    // also its position in a row.
    const qsizetype textColumn = columns.toVariantList().indexOf(QStringLiteral("text"));
    // Deleted rows are left out. A deleted message shown as live is then missing from the hash and
    // fails the test.
    for (const QJsonValue& row : messages["rows"].toArray()) {
        if (!row["deleted"].toBool())
            engineTexts.insert(row["rowid"].toInteger(),
                               row["values"].toArray().at(textColumn).toString());
    }
    int liveShown = 0;
    for (const StructConversation* chat = gChatList; chat != nullptr; chat = chat->next) {
        if (chat->DeletedFlag)
            continue;
        for (const StructMessage& message : chat->messages) {
            // Looked up before value() is used, because value() gives an empty string for an
            // unknown ROWID and could match a message with no text.
            QVERIFY(engineTexts.contains(message.ROWID));
            QCOMPARE(shown(message.text.toString()), shown(engineTexts.value(message.ROWID)));
            ++liveShown;
        }
    }
    // Without this count an empty chat list would pass, since the loops above would then check
    // nothing.
    QVERIFY(liveShown > 10);
}

// The password prompt closed without a password: nothing is decrypted or
// scanned and the road goes back to the devices.
void TestDeviceRecovery::encryptedBackupWithoutPasswordGoesBack()
{
    // The helper stays /bin/true, since no decryption is expected here.
    UseCopyingBackupProgram(qEnvironmentVariable("KESTRUNE_BINARY_DIR") +
                            "/testdata/backup-db-encrypted");
    auto* window = OpenWithDevices(2);
    QSignalSpy progress(&window->scanThread, &QThreadIPhoneRecovery::SetProgressValue);
    ClickCard(window, 0);
    QTRY_VERIFY_WITH_TIMEOUT(window->encPassDialog->isVisible(), 60000);
    // The checks that follow do not wait, apart from none being needed: the state has to be
    // settled by the time reject() returns.
    window->encPassDialog->reject();
    QVERIFY(!gBackupEncrypted);
    QVERIFY(!gJobRunning);
    QVERIFY(!window->scanThread.isRunning());
    QCOMPARE(progress.count(), 0);
    QVERIFY(!window->resultPage->isVisible());
    QVERIFY(window->deviceListPage->isVisible());
}

// In a program ": > file" creates an empty file. The programs that do so end successfully, so
// those rows test how the backup's contents are judged: a manifest database first, then
// Manifest.plist, then Info.plist. A folder named Manifest.db does not count as a manifest. An
// empty program text marks the row in which the program does not exist.
void TestDeviceRecovery::unusableBackupIsReportedAndNotScanned_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<int>("deviceCount");
    QTest::addColumn<QString>("reported");
    QTest::newRow("program fails") << QByteArray("exit 3") << 2 << "could not be made";
    QTest::newRow("program leaves no backup")
        << QByteArray("mkdir -p \"$5/$2\"") << 2 << "Manifest.db or Manifest.mbdb is missing";
    QTest::newRow("program leaves half a backup")
        << QByteArray("mkdir -p \"$5/$2\" && : > \"$5/$2/Manifest.mbdb\"") << 2
        << "Manifest.plist is missing";
    QTest::newRow("newer backup without its device description")
        << QByteArray("mkdir -p \"$5/$2\" && : > \"$5/$2/Manifest.db\" && "
                      ": > \"$5/$2/Manifest.plist\"")
        << 2 << "Info.plist is missing";
    QTest::newRow("manifest that is a folder")
        << QByteArray("mkdir -p \"$5/$2/Manifest.db\" && : > \"$5/$2/Manifest.plist\" && "
                      ": > \"$5/$2/Info.plist\"")
        << 2 << "Manifest.db or Manifest.mbdb is missing";
    QTest::newRow("program cannot run") << QByteArray() << 2 << "could not be made";
    QTest::newRow("one device, program fails") << QByteArray("exit 1") << 1 << "could not be made";
}

void TestDeviceRecovery::unusableBackupIsReportedAndNotScanned()
{
    QFETCH(QByteArray, program);
    QFETCH(int, deviceCount);
    QFETCH(QString, reported);
    if (program.isEmpty())
        gBackupToolPath = workFolder.filePath(QStringLiteral("no-such-program"));
    else
        UseBackupProgram(program);
    QString message;
    // Prepared before the window opens, because with a single device the backup, and so its
    // failure, starts without a click.
    AnswerNextMessageBox(QMessageBox::Ok, &message);
    // A guarded pointer, as the window destroys itself in the one-device row and the test has to
    // notice that.
    QPointer<QScanIPhoneRecovery> window = OpenWithDevices(deviceCount);
    QSignalSpy scanEnded(&window->scanThread, &QThreadIPhoneRecovery::SetProgressValue);
    if (deviceCount > 1)
        ClickCard(window, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!message.isEmpty(), 20000);
    QVERIFY2(message.contains(reported), qPrintable(message));
    QVERIFY(message.contains(QStringLiteral("Nothing has been scanned.")));
    QVERIFY(!gJobRunning);
    QVERIFY(!gDeviceBackupRunning);
    // With several devices the user returns to the list and can choose again. With one there is no
    // list to return to, so the window closes and the home window appears.
    if (deviceCount > 1) {
        QVERIFY(!window->scanThread.isRunning());
        QCOMPARE(scanEnded.count(), 0);
        QVERIFY(!window->resultPage->isVisible());
        QVERIFY(window->deviceListPage->isVisible());
    } else {
        QTRY_VERIFY(window.isNull());
        QVERIFY(home->isVisible());
    }
}

void TestDeviceRecovery::stopDuringTheBackup_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("declined") << false;
}

void TestDeviceRecovery::stopDuringTheBackup()
{
    QFETCH(bool, confirm);
    UseBackupProgram("exec sleep 60");
    auto* window = OpenWithDevices(2);
    QSignalSpy progress(&window->scanThread, &QThreadIPhoneRecovery::SetProgressValue);
    ClickCard(window, 0);
    // The shell creates the file before echo writes to it, so existence alone could mean an empty
    // file and a pid of 0.
    QTRY_VERIFY(QFile::exists(pidFile) && QFile(pidFile).size() > 0);
    QFile pidText(pidFile);
    QVERIFY(pidText.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(pidText.readAll().trimmed().toInt());
    QVERIFY(pid > 0);

    QString question;
    AnswerNextMessageBox(confirm ? QMessageBox::Yes : QMessageBox::No, &question);
    // Returns after the question has been answered, as the box opens inside the click.
    QTest::mouseClick(window->resultPage->StopButton, Qt::LeftButton);
    QCOMPARE(question, QStringLiteral("Process cannot be resumed from the current stage."));
    if (!confirm) {
        QVERIFY(gDeviceBackupRunning);
        QVERIFY(window->backupThread.isRunning());
        // Signal 0 delivers nothing and only asks whether the process exists; a result of 0 means
        // it is still running after the declined stop.
        QCOMPARE(::kill(pid, 0), 0);
        return; // cleanup ends the program
    }
    QCOMPARE(window->progressPanel->ProgressPercentLabel->text(),
             QStringLiteral("Stopping Process..."));
    // A second box reports the end of the backup. It is prepared now, after the question has used
    // up the first answer.
    QString report;
    AnswerNextMessageBox(QMessageBox::Ok, &report);
    QTRY_VERIFY_WITH_TIMEOUT(!report.isEmpty(), 20000);
    QVERIFY2(report.contains(QStringLiteral("was stopped")), qPrintable(report));
    QVERIFY(window->backupThread.LastOutcome().stopped);
    QTRY_VERIFY(!window->backupThread.isRunning());
    // The program is gone, not left behind.
    errno = 0;
    // ESRCH means that no such process exists. A program that had ended but not been waited for
    // would still be found, so this also shows that it was properly collected.
    QCOMPARE(::kill(pid, 0), -1);
    QCOMPARE(errno, ESRCH);
    QCOMPARE(progress.count(), 0);
    QVERIFY(!window->scanThread.isRunning());
    QVERIFY(window->deviceListPage->isVisible());
    QVERIFY(!window->resultPage->isVisible());
    // Cleared again, so that the next device chosen does not start out stopped.
    QVERIFY(!gStopRequested);
    QVERIFY(!gJobRunning);
}

void TestDeviceRecovery::stopDuringTheScan_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("declined") << false;
}

void TestDeviceRecovery::stopDuringTheScan()
{
    QFETCH(bool, confirm);
    UseCopyingBackupProgram();
    auto* window = OpenWithDevices(2);
    // Hold the scan at its first progress report until Stop has been answered.
    QSemaphore arrived;
    QSemaphore release;
    std::atomic<bool> held{false};
    // The direct connection runs the lambda in the thread that emits the signal, so the scan is
    // what blocks and the window stays able to handle the Stop click. The captured objects are
    // locals, which is why the test waits for the thread to end before it returns.
    connect(
        &window->scanThread, &QThreadIPhoneRecovery::SetProgressValue, &window->scanThread,
        [&] {
            // exchange() returns the old value, so the first report alone waits and all later ones
            // pass.
            if (!held.exchange(true)) {
                arrived.release();
                release.acquire();
            }
        },
        Qt::DirectConnection);
    QSignalSpy completed(&window->scanThread, &QThreadIPhoneRecovery::ScanProcessComplete);
    QSignalSpy stopped(&window->scanThread, &QThreadIPhoneRecovery::ProcessStopped);
    ClickCard(window, 0);
    QTRY_VERIFY_WITH_TIMEOUT(held, 30000);
    QVERIFY(arrived.tryAcquire());
    QVERIFY(gJobRunning);

    QString question;
    AnswerNextMessageBox(confirm ? QMessageBox::Yes : QMessageBox::No, &question);
    QTest::mouseClick(window->resultPage->StopButton, Qt::LeftButton);
    QCOMPARE(question, QStringLiteral("Process cannot be resumed from the current stage."));
    QCOMPARE(bool(gStopRequested), confirm);
    if (confirm)
        QVERIFY(!window->resultPage->StopButton->isEnabled());
    // Let go after the answer, so a confirmed stop is already set when the scan goes on.
    release.release();
    // Waits for whichever end comes first, so a wrong one fails in the counts below instead of
    // running out the time.
    QTRY_VERIFY_WITH_TIMEOUT(completed.count() + stopped.count() > 0, 60000);
    QCOMPARE(stopped.count(), confirm ? 1 : 0);
    QCOMPARE(completed.count(), confirm ? 0 : 1);
    QTRY_VERIFY(!window->scanThread.isRunning());
    QTRY_VERIFY(!gJobRunning);
}

void TestDeviceRecovery::stopDuringASaveAsksNothing()
{
    auto* window = OpenWithDevices(2);
    window->saveProgressDialog->show();
    bool boxSeen = false;
    QTimer guard;
    // No box is expected here, so the usual helper, which waits for one, does not fit. If a box
    // did open, the click would hang inside it; the timer still fires there, notes the box and
    // closes it, which turns a hang into a failed check.
    connect(&guard, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxSeen = true;
            box->button(QMessageBox::No)->click();
        }
    });
    guard.start(20);
    QTest::mouseClick(window->saveProgressDialog->StopButton, Qt::LeftButton);
    guard.stop();
    QVERIFY(!boxSeen);
    QVERIFY(gStopRequested);
    window->saveProgressDialog->hide();
}

void TestDeviceRecovery::progressLineStopsAtOneHundred()
{
    auto* window = OpenWithDevices(2);
    // The sum passes a whole at the last step: 4, 10, 16 and then 114, which must be shown as 100.
    for (int increment : {4, 6, 6, 98}) {
        // The slot is called by name and the call returns false if no slot takes an int. Window
        // and test share a thread, so it runs at once and the label can be read straight after.
        QVERIFY(QMetaObject::invokeMethod(window, "OnSetProgressValue", Q_ARG(int, increment)));
        const QString line = window->progressPanel->ProgressPercentLabel->text();
        QVERIFY2(ProgressLineIsSound(line), qPrintable(line));
    }
    QCOMPARE(window->progressPanel->ProgressPercentLabel->text(),
             QStringLiteral("Scanning your iPhone...100% completed."));
}

// The page column names where the user ends up: the device list after yes with two devices, the
// unchanged results after no, and the home window after yes with one device.
void TestDeviceRecovery::backFromTheResultPage_data()
{
    QTest::addColumn<int>("deviceCount");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("page");
    QTest::newRow("two devices, yes") << 2 << QMessageBox::Yes << "devices";
    QTest::newRow("two devices, no") << 2 << QMessageBox::No << "result";
    QTest::newRow("one device, yes") << 1 << QMessageBox::Yes << "home";
}

void TestDeviceRecovery::backFromTheResultPage()
{
    QFETCH(int, deviceCount);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, page);
    UseCopyingBackupProgram();
    // Guarded because the one-device row expects the window to be gone, and a plain pointer could
    // not show that.
    QPointer<QScanIPhoneRecovery> window = OpenWithDevices(deviceCount);
    QSignalSpy completed(&window->scanThread, &QThreadIPhoneRecovery::ScanProcessComplete);
    if (deviceCount > 1)
        ClickCard(window, 0);
    QVERIFY(completed.wait(60000));
    QCoreApplication::processEvents();
    window->resultPage->BackButton->setEnabled(true); // the results code enables it
    QString question;
    AnswerNextMessageBox(answer, &question);
    QTest::mouseClick(window->resultPage->BackButton, Qt::LeftButton);
    QCOMPARE(question, QStringLiteral("Closing this window will clear scan results"));
    if (page == QLatin1String("home")) {
        QTRY_VERIFY(window.isNull());
        QVERIFY(home->isVisible());
        return;
    }
    QCOMPARE(window->resultPage->isVisible(), page == QLatin1String("result"));
    QCOMPARE(window->deviceListPage->isVisible(), page == QLatin1String("devices"));
    // Going back also forgets that a scan was started, while answering no leaves the results and
    // this flag as they were.
    QCOMPARE(gScanStarted, page == QLatin1String("result"));
}

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestDeviceRecovery)
#include "tst_devicerecovery.moc"
