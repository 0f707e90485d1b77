// Tests of the cloud page: sign-in through the real helper against a stand-in
// service made by the test, the backup list beside the downloaded backups, a
// download that ends in a scan, the deletion of downloaded backups, and how
// long the account's password is kept.
#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "dbreader/ResultLists.h"
#include "platform/FakeDeviceBackend.h"
#include "platform/Quandrel.h"
#include "recovery/CloudBackupList.h"
#include "recovery/CloudPageStates.h"
#include "recovery/CloudSignIn.h"
#include "recovery/MessageBoxAnswer.h"
#include "recovery/QCloudWidget.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QProgressWait.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "scan/state/ToolJobState.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Upper limit in milliseconds for waits on the helper process and on the threads that use it. The
// waits end as soon as their condition holds, so the full minute passes only when something hangs.
constexpr int kHelperTimeoutMs = 60000;

// Holds an apostrophe, a semicolon, "$(" and double quotes on purpose: if the password were put
// unquoted into a shell command or a quoted string, it would arrive changed and the sign-in would
// be refused. FilesHolding() also searches for these exact bytes, so the text has to be one that
// no other file contains by chance.
const char* const kAnnPassword = "ann's pw; $(x) \"y\"";

// Creates the parent folders and replaces an existing file. QVERIFY returns from this function
// alone when it fails: the failure is recorded, but the calling test runs on without the file.
void WriteFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

// One backup in the form of the service's accounts file. `time` is in seconds since 1970, and the
// fixed size of 2097152 KiB is shown as "2048 MB" (2097152 / 1024).
QJsonObject Backup(const QString& id, const QString& device, qint64 time, const QString& key)
{
    return QJsonObject{{"backupId", id},       {"listField2", "f2"},
                       {"deviceName", device}, {"iOSVersion", "9.3.5"},
                       {"backupKey", key},     {"backupSubKey", "sub-" + key},
                       {"time", time},         {"sizeKiB", 2097152}};
}

// The rows of the cloud list as "device|date|state".
QStringList RowTexts(QCloudWidget* page)
{
    QStringList rows;
    for (int index = 0; index < page->treeWidget->topLevelItemCount(); ++index) {
        const QTreeWidgetItem* row = page->treeWidget->topLevelItem(index);
        rows << row->text(kCloudDeviceColumn) + '|' + row->text(kCloudDateColumn) + '|' +
                    row->text(kCloudStateColumn);
    }
    // Sorted so that comparisons don't depend on the order in which the list was filled. Expected
    // lists must therefore be written in sorted order too, with capitals before small letters.
    rows.sort();
    return rows;
}

// Finds the first row whose device name matches exactly, or null. SelectOnly() uses its rows
// unchecked, so a test must look for a name that is on the list and give its backups different
// names.
QTreeWidgetItem* RowOfDevice(QCloudWidget* page, const QString& device)
{
    for (int index = 0; index < page->treeWidget->topLevelItemCount(); ++index) {
        if (page->treeWidget->topLevelItem(index)->text(kCloudDeviceColumn) == device)
            return page->treeWidget->topLevelItem(index);
    }
    return nullptr;
}

void SelectOnly(QCloudWidget* page, const QList<QTreeWidgetItem*>& rows)
{
    // Rows selected earlier have to go first, since setSelected() adds to the selection where the
    // tree allows several rows. The deletion test needs that, as it selects two rows at once.
    page->treeWidget->clearSelection();
    for (QTreeWidgetItem* row : rows)
        row->setSelected(true);
}

} // namespace

class TestCloudRecovery : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the first test, and init() and cleanup() around each test
    // function, or around each row where the function has a table.
    void initTestCase();
    void init();
    void cleanup();
    // A slot ending in _data fills the table for the slot of the same name, which then runs once
    // per row.
    void listLineGivesTheBackup_data();
    void listLineGivesTheBackup();
    void signInAnswerIsReadStrictly_data();
    void signInAnswerIsReadStrictly();
    void signInThroughTheHelper_data();
    void signInThroughTheHelper();
    void listIsMergedWithTheDownloadedBackups();
    void searchForDownloadsStaysInsideTheFolder();
    void downloadThenScanReadsTheNewDownload();
    void cancelledDownloadStartsNoScan();
    void deleteRemovesEveryChosenRow();
    void deletedDownloadOfTheAccountIsListedInTheCloudAgain();
    void deleteRefusesPathsOutsideTheDownloads_data();
    void deleteRefusesPathsOutsideTheDownloads();
    void passwordIsForgottenOnSignOutAndClose();

private:
    // Adds an account to the stand-in service through the helper, then gives
    // it `backups` in the service's accounts file, each with one file.
    void AddAccount(const QString& appleId, const QByteArray& password, const QJsonArray& backups);
    // A downloaded backup as the helper leaves it: its file and "Details.txt".
    QString WriteDownload(const QString& folderName, const QJsonObject& backup,
                          const QString& appleId);
    // Opens the recovery window in cloud mode. Its construction also makes gScanPage and
    // gCloudPage usable, which SignIn() and the tests rely on, so a test calls this before it
    // touches either. The caller need not delete the window: cleanup() does that through
    // gScanPage.
    QScanIPhoneRecovery* OpenCloudWindow();
    // Types the account and presses Sign In; returns once the answer is shown.
    // `helperRuns` false: the sign-in is refused before the helper is started.
    void SignIn(const QString& appleId, const QString& password, QString* message = nullptr,
                bool helperRuns = true);
    // Every file below the temporary folder that holds `bytes`.
    QStringList FilesHolding(const QByteArray& bytes) const;

    // Holds the folders of all the tests until the fixture is destroyed. FilesHolding() searches
    // the whole of it, so a password left in a file by an earlier test is found as well.
    QTemporaryDir temporary;
    QString serviceFolder;
    FakeDeviceBackend* backend = nullptr;
    Quandrel* notifier = nullptr;
    MainWindow* home = nullptr;
};

void TestCloudRecovery::initTestCase()
{
    QVERIFY(temporary.isValid());
    backend = new FakeDeviceBackend;
    notifier = new Quandrel(backend);
    Quandrel::setSingleton(notifier);
    home = new MainWindow;
}

void TestCloudRecovery::init()
{
    // The resets come before the assignments below, which give the same globals their values for
    // this test.
    ResetAppState();
    ResetRecoveryState();
    ResetRecoveryWindowState();
    ResetToolJobState();
    gICloudBackups.clear();
    gMainWindow = home;
    // The folder is named after the test and its row, as in "signInThroughTheHelper-no service set
    // up". The table of that test spells this name out in an expected message, so the two must be
    // changed together.
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        name += QLatin1Char('-') + QString::fromUtf8(QTest::currentDataTag());
    const QString root = temporary.filePath(name);
    // Starts from nothing, so an answer, list or download left under this name can't decide the
    // result.
    QDir(root).removeRecursively();
    InitWorkFolderPaths(root + QStringLiteral("/AppData/"));
    QVERIFY(QDir().mkpath(gErrorFolder));
    // mkpath() creates the folder with the default permissions of the process; this narrows them
    // to the owner.
    QFile::setPermissions(gErrorFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The slash at the end is needed: tests append names such as "A/Details.txt" directly to this
    // string.
    gCloudDownloadFolder =
        root + QStringLiteral("/home/Library/Application Support/MobileSync/Brontal_iCloudBackUp/");
    QVERIFY(QDir().mkpath(gCloudDownloadFolder));
    // KESTRUNE_BINARY_DIR has to be set by whoever runs the test. Without it the path becomes
    // "/tools/backup_tool/backup_tool" and the check below stops the test before it starts.
    gHelperToolPath = qEnvironmentVariable("KESTRUNE_BINARY_DIR") +
                      QStringLiteral("/tools/backup_tool/backup_tool");
    QVERIFY(QFileInfo(gHelperToolPath).isExecutable());
    serviceFolder = root + QStringLiteral("/service");
    // Processes started from here inherit the variable, which is how a helper run by the window
    // finds the service. It is set for every test because one row of the sign-in test points it at
    // a folder that doesn't exist.
    qputenv("KESTRUNE_CLOUD_SERVICE", serviceFolder.toUtf8());
    gCloudMode = true;
    gRecoverFromDevice = false;
}

void TestCloudRecovery::cleanup()
{
    // The thread is a member of the window, and destroying a QThread that still runs ends the
    // whole program. Tests that open no window leave gScanPage null.
    if (gScanPage)
        gScanPage->scanThread.wait(kHelperTimeoutMs);
    // gScanPage must be null once its window is gone. After the cancelled download the window has
    // already deleted itself, and a pointer left behind would be deleted a second time here.
    delete gScanPage;
    // No event loop runs between tests, so objects handed to deleteLater() are destroyed here,
    // before the next init() resets the state they may still refer to.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestCloudRecovery::AddAccount(const QString& appleId, const QByteArray& password,
                                   const QJsonArray& backups)
{
    // The helper creates the account, so its stored form is the helper's own and the test needs no
    // knowledge of it. It runs whatever gHelperToolPath names, so accounts must be added before a
    // test replaces that tool.
    QProcess helper;
    helper.start(gHelperToolPath, {"--service", serviceFolder, "--", "add-account", appleId});
    QVERIFY(helper.waitForStarted());
    // The password goes through standard input as one line and never appears among the arguments.
    // Closing the channel tells the helper that no more input follows.
    helper.write(password + '\n');
    helper.closeWriteChannel();
    QVERIFY(helper.waitForFinished(kHelperTimeoutMs));
    QCOMPARE(helper.exitCode(), 0);

    const QString accountsPath = QDir(serviceFolder).filePath("accounts.json");
    QFile file(accountsPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QJsonArray accounts = root.value("accounts").toArray();
    // The helper is expected to append, so the account just added is the last one. Qt's JSON
    // classes hand out copies: the changed account has to be put back into the array and the array
    // into the root, or the file would be written without the backups.
    QJsonObject account = accounts.last().toObject();
    account.insert("backups", backups);
    accounts.replace(accounts.size() - 1, account);
    root.insert("accounts", accounts);
    WriteFile(accountsPath, QJsonDocument(root).toJson());
    // Gives each backup one file to download, for B1 "backups/B1/Library/SMS/sms.db". Its content
    // is plain text, which is enough to see that it was copied and visited by the scan.
    for (const QJsonValue& backup : backups)
        WriteFile(QDir(serviceFolder)
                      .filePath("backups/" + backup.toObject().value("backupId").toString() +
                                "/Library/SMS/sms.db"),
                  "not a database");
}

// `folderName` may differ from the backup's id and may contain a slash, as "elsewhere/Other" does
// for a download that lies one level deeper. Returns the folder's path for later checks.
QString TestCloudRecovery::WriteDownload(const QString& folderName, const QJsonObject& backup,
                                         const QString& appleId)
{
    const QString folder = QDir(gCloudDownloadFolder).filePath(folderName);
    WriteFile(folder + "/Library/SMS/sms.db", "downloaded before");
    const QStringList fields{"1",
                             backup.value("backupId").toString(),
                             backup.value("listField2").toString(),
                             backup.value("deviceName").toString(),
                             backup.value("iOSVersion").toString(),
                             backup.value("backupKey").toString(),
                             backup.value("backupSubKey").toString(),
                             QString::number(backup.value("time").toInteger()),
                             QString::number(backup.value("sizeKiB").toInteger()),
                             appleId};
    WriteFile(folder + "/Details.txt", fields.join("^#%").toUtf8() + '\n');
    return folder;
}

QScanIPhoneRecovery* TestCloudRecovery::OpenCloudWindow()
{
    auto* window = new QScanIPhoneRecovery(nullptr, 2);
    return window;
}

// Needs an open cloud window. As in WriteFile(), a failed check here returns to the test, which
// goes on; the failure is still recorded.
void TestCloudRecovery::SignIn(const QString& appleId, const QString& password, QString* message,
                               bool helperRuns)
{
    QCloudWidget* page = gCloudPage;
    page->lineEdit_AppleId->setText(appleId);
    page->lineEdit_Password->setText(password);
    QVERIFY(page->SignInButton->isEnabled());
    // Watching starts before the click, so an answer that arrives while the click is still being
    // handled is counted.
    QSignalSpy answered(&gScanPage->iCloudThread, &QThreadICloud::LoadICloudBackUpList);
    // A message box runs its own event loop and holds up the code that opened it, so the answer
    // must be scheduled before the click. Afterwards it would be too late: the click might not
    // return.
    if (message)
        AnswerNextMessageBox(QMessageBox::Ok, message);
    QTest::mouseClick(page->SignInButton, Qt::LeftButton);
    // The password leaves its field as soon as the sign-in starts.
    QVERIFY(page->lineEdit_Password->text().isEmpty());
    // Three things must have happened: the thread has reported once, or not at all if the helper
    // is not to run (int(false) is 0); the busy dialog is gone; and the expected message has been
    // recorded.
    QTRY_VERIFY_WITH_TIMEOUT(answered.count() == int(helperRuns) &&
                                 !gScanPage->progressWait->isVisible() &&
                                 (!message || !message->isEmpty()),
                             kHelperTimeoutMs);
}

QStringList TestCloudRecovery::FilesHolding(const QByteArray& bytes) const
{
    QStringList holding;
    // Hidden files are included. Links to folders are not followed, which matters because the
    // search test leaves a link that leads back to its own parent folder.
    QDirIterator files(temporary.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // Compares raw bytes, so the text is found only in the form given, not if it was encoded.
        // Files that can't be opened are passed over.
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes))
            holding << file.fileName();
    }
    return holding;
}

void TestCloudRecovery::listLineGivesTheBackup_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("isBackup");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("dateText");
    QTest::addColumn<QString>("sizeText");

    // 1420070400 seconds is midnight on 1 January 2015 in UTC, and 2097152 KiB / 1024 gives 2048
    // MB. The name has letters outside ASCII, which must survive the reading.
    QTest::newRow("ten fields, UTF-8 name")
        << QString::fromUtf8("1^#%B1^#%x^#%Zoë’s iPhone^#%9.3^#%k^#%s^#%1420070400^#%2097152^#%a@b")
        << true << QString::fromUtf8("Zoë’s iPhone") << "1-Jan-2015, 00:00:00"
        << "2048 MB";
    // The size is rounded down to whole megabytes: 1023 / 1024 gives 0. The day is written without
    // a leading zero where it has one digit, and this row has two.
    QTest::newRow("size below one MB, afternoon time")
        << "1^#%B1^#%^#%Pad^#%8^#%k^#%s^#%1300000000^#%1023^#%a@b" << true << "Pad"
        << "13-Mar-2011, 07:06:40"
        << "0 MB";
    // Time 0 counts as no date and gives an empty text, not 1970. "many" is read as size 0, and
    // the eleventh field is ignored without shifting the Apple ID, which stays the tenth.
    QTest::newRow("time 0 and numbers that are no numbers")
        << "1^#%B1^#%^#%Pad^#%8^#%k^#%s^#%0^#%many^#%a@b^#%extra" << true << "Pad"
        << ""
        << "0 MB";
    // A time that can't be read is treated like time 0: the backup stays on the list, without a
    // date.
    QTest::newRow("time that is no number")
        << "1^#%B1^#%^#%Pad^#%8^#%k^#%s^#%soon^#%5^#%a@b" << true << "Pad"
        << ""
        << "0 MB";
    // The tenth field, the Apple ID, is missing, so the line is refused as a whole and no
    // half-filled backup results.
    QTest::newRow("nine fields") << "1^#%B1^#%^#%Pad^#%8^#%k^#%s^#%0^#%5" << false << ""
                                 << ""
                                 << "";
    QTest::newRow("no separator") << "garbage" << false << ""
                                  << ""
                                  << "";
}

void TestCloudRecovery::listLineGivesTheBackup()
{
    QFETCH(QString, line);
    QFETCH(bool, isBackup);
    QFETCH(QString, device);
    QFETCH(QString, dateText);
    QFETCH(QString, sizeText);
    // State and location come from the caller, not from the line; the checks at the end expect "1"
    // and "/list" back unchanged.
    const auto backup = CloudBackupFromLine(line, "1", "/list");
    QCOMPARE(backup.has_value(), isBackup);
    if (!backup)
        return;
    QCOMPARE(backup->DeviceName, device);
    QCOMPARE(backup->DateText, dateText);
    QCOMPARE(backup->SizeText, sizeText);
    QCOMPARE(backup->BackupId, QString("B1"));
    QCOMPARE(backup->AppleId, QString("a@b"));
    QCOMPARE(backup->State, QString("1"));
    QCOMPARE(backup->Location, QString("/list"));
}

void TestCloudRecovery::signInAnswerIsReadStrictly_data()
{
    QTest::addColumn<QByteArray>("answer"); // "<none>": no answer file
    QTest::addColumn<int>("result");
    // The results are compared as plain integers, which the table and the failure messages can
    // handle without further support for the enum.
    const int succeeded = int(CloudSignInResult::Succeeded);
    const int refused = int(CloudSignInResult::Refused);
    const int none = int(CloudSignInResult::NoAnswer);
    QTest::newRow("success code") << QByteArray("2000 Signed in.\n") << succeeded;
    // The first decisive code counts. A success stays a success when 2004 follows it, and in the
    // row "refusal before a success" 2002 wins over the 2000 on the next line.
    QTest::newRow("success, then a download error")
        << QByteArray("2000 ok\n2004 gone\n") << succeeded;
    QTest::newRow("refusal") << QByteArray("2002 wrong\n") << refused;
    QTest::newRow("refusal before a success") << QByteArray("2002 wrong\n2000 ok\n") << refused;
    // An unavailable service says nothing about the password, so it must not be reported as a
    // refusal.
    QTest::newRow("service unavailable") << QByteArray("2003 unreachable\n") << none;
    // "20001" begins with the success code 2000. Comparing only the first four characters would
    // sign the user in.
    QTest::newRow("code inside a longer number") << QByteArray("20001\n") << none;
    QTest::newRow("empty file") << QByteArray() << none;
    QTest::newRow("no answer file") << QByteArray("<none>") << none;
}

void TestCloudRecovery::signInAnswerIsReadStrictly()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, result);
    if (answer != "<none>")
        WriteFile(CloudAnswerFilePath(), answer);
    QCOMPARE(int(ReadSignInAnswer(CloudAnswerFilePath())), result);
}

void TestCloudRecovery::signInThroughTheHelper_data()
{
    QTest::addColumn<QString>("appleId");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("serviceReachable");
    QTest::addColumn<bool>("helperAnswers");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("message");

    QTest::newRow("right Apple ID and password")
        << "ann@example.com" << kAnnPassword << true << true << true << "";
    // Signing in succeeds and a message appears all the same: an empty list is no failure, so
    // `signedIn` is true here.
    QTest::newRow("account without backups")
        << "bob@example.com"
        << "bob pw" << true << true << true << "No backup file found on iCloud for this id!!";
    // The password is valid, but for the other account, so a check that merely looks for a known
    // password would let it pass.
    QTest::newRow("wrong password")
        << "ann@example.com"
        << "bob pw" << true << true << false << "Apple id or password is incorrect.";
    // The table is filled before init() runs for the row, so serviceFolder can't be used yet. The
    // path is put together by hand from init()'s naming rule and the "-gone" that the test
    // appends.
    QTest::newRow("no service set up")
        << "ann@example.com" << kAnnPassword << false << true << false
        << CloudServiceMissingText(temporary.filePath("signInThroughTheHelper-no service set up") +
                                   "/service-gone");
    // The test puts /bin/true in the helper's place, which ends with success but writes nothing.
    // An exit code of 0 must not be enough for a sign-in.
    QTest::newRow("helper leaves no answer")
        << "ann@example.com" << kAnnPassword << true << false << false
        << "Could not sign in to iCloud. Please try again later.";
}

void TestCloudRecovery::signInThroughTheHelper()
{
    QFETCH(QString, appleId);
    QFETCH(QString, password);
    QFETCH(bool, serviceReachable);
    QFETCH(bool, helperAnswers);
    QFETCH(bool, signedIn);
    QFETCH(QString, message);
    // Both accounts are added while gHelperToolPath still names the real helper; the lines below
    // may replace it.
    AddAccount("ann@example.com", kAnnPassword,
               {Backup("B1", "Ann's iPhone", 1420070400, "k1"),
                Backup("B2", "Ann's iPad", 1300000000, "k2")});
    AddAccount("bob@example.com", "bob pw", {});
    if (!serviceReachable)
        qputenv("KESTRUNE_CLOUD_SERVICE", (serviceFolder + "-gone").toUtf8());
    if (!helperAnswers)
        gHelperToolPath = QStringLiteral("/bin/true");
    // A list left by an earlier account must never be shown for this one.
    WriteFile(CloudListFilePath(), "1^#%OLD^#%^#%Someone else^#%1^#%k^#%s^#%5^#%1^#%eve@x\n");

    OpenCloudWindow();
    QCloudWidget* page = gCloudPage;
    QString shown;
    // `serviceReachable` also tells SignIn() whether to expect the helper: with no service folder
    // the page refuses before starting it, so no answer from the thread may arrive.
    SignIn(appleId, password, message.isEmpty() ? nullptr : &shown, serviceReachable);

    QCOMPARE(shown, message);
    QCOMPARE(gCloudSignedIn, signedIn);
    QCOMPARE(page->SignOutButton->isVisible(), signedIn);
    QCOMPARE(page->SignInButton->isVisible(), !signedIn);
    QCOMPARE(page->lineEdit_AppleId->isEnabled(), !signedIn);
    QVERIFY(page->lineEdit_Password->text().isEmpty());
    // The password is kept in memory just as long as the account is signed in; a failed attempt
    // must clear it.
    QCOMPARE(gApplePassword.isEmpty(), !signedIn);
    QVERIFY(RowOfDevice(page, "Someone else") == nullptr);
    if (appleId == QLatin1String("ann@example.com") && signedIn)
        QCOMPARE(RowTexts(page), QStringList({"Ann's iPad|13-Mar-2011, 07:06:40|1",
                                              "Ann's iPhone|1-Jan-2015, 00:00:00|1"}));
    else
        QCOMPARE(page->treeWidget->topLevelItemCount(), 0);
    // After a failure the planted list has to be gone too, even in the row where the helper never
    // ran and so could not have replaced it.
    if (!signedIn)
        QVERIFY(!QFile::exists(CloudListFilePath()));
    // Neither secret is on any file the sign-in left.
    QVERIFY(FilesHolding(QByteArray(kAnnPassword)).isEmpty());
}

void TestCloudRecovery::listIsMergedWithTheDownloadedBackups()
{
    // Chosen to defeat a merge that goes by date: B1 and B2 have the same time, and B3 and B4 both
    // have none. If dates decided, B2 would be taken for the downloaded B1, and one of the undated
    // backups would be lost.
    const QJsonObject phone = Backup("B1", QString::fromUtf8("Zoë’s iPhone"), 1420070400, "k1");
    const QJsonObject sameTime = Backup("B2", "Same time", 1420070400, "k2");
    const QJsonObject undated1 = Backup("B3", "Undated one", 0, "k3");
    const QJsonObject undated2 = Backup("B4", "Undated two", 0, "k4");
    AddAccount("ann@example.com", kAnnPassword, {phone, sameTime, undated1, undated2});
    WriteDownload("B1", phone, "ann@example.com");
    // Belongs to an account that never signs in here and lies one folder deeper. It must stay on
    // the list before and after the sign-in.
    WriteDownload("elsewhere/Other", Backup("X1", "Other account", 1300000000, "kx"),
                  "eve@example.com");

    OpenCloudWindow();
    QCloudWidget* page = gCloudPage;
    // Signed out: the downloaded backups alone.
    QCOMPARE(RowTexts(page),
             QStringList({"Other account|13-Mar-2011, 07:06:40|2",
                          QString::fromUtf8("Zoë’s iPhone|1-Jan-2015, 00:00:00|2")}));
    QVERIFY(page->Delete_Button->isEnabled());
    QVERIFY(page->ScanDownloadedButton->isVisible());

    SignIn("ann@example.com", kAnnPassword);
    // Four backups in the cloud and two on disk make five rows, because B1 is in both. It appears
    // once, with state "2" for downloaded, and the three that exist only in the cloud have "1".
    const QStringList merged{"Other account|13-Mar-2011, 07:06:40|2",
                             "Same time|1-Jan-2015, 00:00:00|1", "Undated one||1", "Undated two||1",
                             QString::fromUtf8("Zoë’s iPhone|1-Jan-2015, 00:00:00|2")};
    QCOMPARE(RowTexts(page), merged);
    QCOMPARE(gICloudBackups.size(), 5);
    QCOMPARE(gICloudBackups.last().SizeText, QString("2048 MB"));
    // Five entries as well, although two backups have no date and two share one.
    QCOMPARE(gListedCloudBackupDates.size(), 5);

    // Loading again while signed in adds nothing twice.
    QVERIFY(QMetaObject::invokeMethod(gScanPage, "LoadIcloudBackUpListInTreeWidget"));
    QCOMPARE(RowTexts(page), merged);

    // The row buttons follow the selected row's kind.
    SelectOnly(page, {RowOfDevice(page, "Same time")});
    // A row that is only in the cloud can be downloaded but not deleted; for a downloaded row it
    // is the other way round.
    QVERIFY(page->DownloadScanButton->isVisible());
    QVERIFY(page->DownloadScanButton->isEnabled());
    QVERIFY(!page->Delete_Button->isEnabled());
    SelectOnly(page, {RowOfDevice(page, "Other account")});
    QVERIFY(page->ScanDownloadedButton->isEnabled());
    QVERIFY(page->Delete_Button->isEnabled());
    QVERIFY(page->DownloadScanButton->isHidden());
}

void TestCloudRecovery::searchForDownloadsStaysInsideTheFolder()
{
    WriteFile(gCloudDownloadFolder + "A/Details.txt", "line\n");
    // Matches although the name only contains "details.txt", in other letter case and three
    // folders down.
    WriteFile(gCloudDownloadFolder + "B/deep/er/myDETAILS.TXT.old", "line\n");
    // Lacks the "s", so it must not be found.
    WriteFile(gCloudDownloadFolder + "C/Detail.txt", "line\n");
    const QString outside = temporary.filePath("outside-" + QString(QTest::currentTestFunction()));
    WriteFile(outside + "/Details.txt", "line\n");
    // The folder behind this link holds a matching file, so following the link would show up as a
    // third result.
    QVERIFY(QFile::link(outside, gCloudDownloadFolder + "link"));
    // Leads back to the folder being searched; a search that followed it would go round in
    // circles.
    QVERIFY(QFile::link(gCloudDownloadFolder, gCloudDownloadFolder + "A/loop"));

    // Called twice because the results go into a global list: the second search must not add the
    // same files again.
    FindDownloadedBackups(gCloudDownloadFolder);
    FindDownloadedBackups(gCloudDownloadFolder);
    QStringList found = gDownloadedDetailFiles;
    found.sort();
    QCOMPARE(found,
             QStringList({QDir::cleanPath(gCloudDownloadFolder + "A/Details.txt"),
                          QDir::cleanPath(gCloudDownloadFolder + "B/deep/er/myDETAILS.TXT.old")}));
}

void TestCloudRecovery::downloadThenScanReadsTheNewDownload()
{
    const QJsonObject older = Backup("B1", "Older phone", 1420070400, "k1");
    const QJsonObject wanted = Backup("B2", "Wanted phone", 1300000000, "k2");
    AddAccount("ann@example.com", kAnnPassword, {older, wanted});
    // One backup is already on disk, so the test can tell whether the scan takes the new download
    // or just any that it finds.
    const QString olderFolder = WriteDownload("B1", older, "ann@example.com");

    QScanIPhoneRecovery* window = OpenCloudWindow();
    QCloudWidget* page = gCloudPage;
    SignIn("ann@example.com", kAnnPassword);
    SelectOnly(page, {RowOfDevice(page, "Wanted phone")});
    QVERIFY(page->DownloadScanButton->isEnabled());

    // Both spies are set up before the click, since the small scan may be over before the next
    // wait returns.
    QSignalSpy scanEnded(&window->scanThread, &QThreadIPhoneRecovery::ScanProcessComplete);
    QSignalSpy progress(&window->scanThread, &QThreadIPhoneRecovery::SetProgressValue);
    QTest::mouseClick(page->DownloadScanButton, Qt::LeftButton);
    QVERIFY(gCloudDownloadRunning);
    QCOMPARE(gSelectedCloudBackupId, QString("B2"));
    // The scan of the download starts; it may have ended already, since a
    // scan of one small database can start and end within one wait.
    QTRY_VERIFY_WITH_TIMEOUT(gJobRunning || !scanEnded.isEmpty(), kHelperTimeoutMs);

    const QString wantedFolder = QDir(gCloudDownloadFolder).filePath("B2");
    // The download's folder is named after the backup's id, B2, and the scan is pointed at it
    // rather than at the older B1.
    QCOMPARE(gCloudBackupFolder, wantedFolder);
    QVERIFY(gCloudBackupFolder != olderFolder);
    QCOMPARE(gScanSourceName, QString("Wanted phone"));
    QCOMPARE(gSaveFolderName, QString("Wanted phone"));
    QVERIFY(QFile::exists(wantedFolder + "/Library/SMS/sms.db"));
    // Downloads are the user's alone, like every work folder.
    QCOMPARE(QFileInfo(QDir::cleanPath(gCloudDownloadFolder)).permissions() & 0x0077,
             QFileDevice::Permissions());
    QVERIFY(!gCloudDownloadRunning);
    QVERIFY(page->isHidden());
    QVERIFY(window->resultPage->isVisible());
    // The row changes from "1" to "2" without a new sign-in. The page is hidden by now, but its
    // list can still be read.
    QCOMPARE(RowOfDevice(page, "Wanted phone")->text(kCloudStateColumn), QString("2"));
    // The scan thread runs over the download in cloud mode and ends.
    QTRY_COMPARE_WITH_TIMEOUT(scanEnded.count(), 1, kHelperTimeoutMs);
    // Start, the one database of the download (by its plain path), the rest to 100.
    QList<int> increments;
    for (const QList<QVariant>& signal : std::as_const(progress))
        increments << signal.at(0).toInt();
    // The signal carries steps, not positions: 4 + 6 + 90 = 100, so the bar ends exactly full.
    QCOMPARE(increments, QList<int>({4, 6, 90}));
}

void TestCloudRecovery::cancelledDownloadStartsNoScan()
{
    AddAccount("ann@example.com", kAnnPassword, {Backup("B1", "Phone", 1420070400, "k1")});
    // The window deletes itself after the cancel. A QPointer turns null then, whereas a plain
    // pointer would give no sign and be left dangling.
    QPointer<QScanIPhoneRecovery> window = OpenCloudWindow();
    QCloudWidget* page = gCloudPage;
    SignIn("ann@example.com", kAnnPassword);
    // A helper that runs until it is ended stands for a long download.
    const QString slowTool = QFileInfo(gErrorFolder).dir().filePath("slow.sh");
    // "exec" replaces the shell with sleep, so ending the started process ends the sleep itself.
    // Otherwise the sleep would be a child of the shell and could live on after it.
    WriteFile(slowTool, "#!/bin/sh\nexec sleep 60\n");
    QFile::setPermissions(slowTool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Swapped in after the sign-in, which needs the real helper's answer.
    gHelperToolPath = slowTool;
    SelectOnly(page, {RowOfDevice(page, "Phone")});
    QTest::mouseClick(page->DownloadScanButton, Qt::LeftButton);
    // The cancel is meant to hit a running download, so the thread must have started first.
    QTRY_VERIFY(window->iCloudThread.isRunning());

    // No keeps the download running.
    AnswerNextMessageBox(QMessageBox::No);
    QTest::mouseClick(page->CancelButton, Qt::LeftButton);
    QVERIFY(gCloudDownloadRunning);
    QVERIFY(window->iCloudThread.isRunning());

    AnswerNextMessageBox(QMessageBox::Yes);
    QTest::mouseClick(page->CancelButton, Qt::LeftButton);
    // The flag falls during the click itself, while the window goes only later, hence the wait on
    // the next line.
    QVERIFY(!gCloudDownloadRunning);
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), kHelperTimeoutMs);
    QVERIFY(!gJobRunning);
    QVERIFY(gCloudBackupFolder.isEmpty());
}

void TestCloudRecovery::deleteRemovesEveryChosenRow()
{
    const QString first = WriteDownload("B1", Backup("B1", "First", 1420070400, "k1"), "a@x");
    const QString second = WriteDownload("B2", Backup("B2", "Second", 1300000000, "k2"), "a@x");
    const QString kept = WriteDownload("B3", Backup("B3", "Kept", 1200000000, "k3"), "a@x");
    OpenCloudWindow();
    QCloudWidget* page = gCloudPage;
    QCOMPARE(page->treeWidget->topLevelItemCount(), 3);

    // Two of three rows are chosen, and a single Yes covers both.
    SelectOnly(page, {RowOfDevice(page, "First"), RowOfDevice(page, "Second")});
    AnswerNextMessageBox(QMessageBox::Yes);
    QTest::mouseClick(page->Delete_Button, Qt::LeftButton);

    QVERIFY(!QFileInfo::exists(first));
    QVERIFY(!QFileInfo::exists(second));
    QVERIFY(QFile::exists(kept + "/Library/SMS/sms.db"));
    QCOMPARE(RowTexts(page), QStringList({"Kept|10-Jan-2008, 21:20:00|2"}));
    // The list in memory must shrink along with the tree and the disk, from three entries to one,
    // or a later refill would bring the deleted rows back.
    QCOMPARE(gICloudBackups.size(), 1);
    QCOMPARE(gICloudBackups.first().DeviceName, QString("Kept"));

    // The last one: the list is empty and its buttons are off.
    SelectOnly(page, {RowOfDevice(page, "Kept")});
    AnswerNextMessageBox(QMessageBox::Yes);
    QTest::mouseClick(page->Delete_Button, Qt::LeftButton);
    QCOMPARE(page->treeWidget->topLevelItemCount(), 0);
    QVERIFY(!page->Delete_Button->isEnabled());
    QVERIFY(!page->ScanDownloadedButton->isEnabled());
    // Deleting the last download removes its own folder but leaves the one that holds all
    // downloads.
    QVERIFY(QFileInfo(gCloudDownloadFolder).isDir());
}

void TestCloudRecovery::deletedDownloadOfTheAccountIsListedInTheCloudAgain()
{
    const QJsonObject phone = Backup("B1", "Phone", 1420070400, "k1");
    AddAccount("ann@example.com", kAnnPassword, {phone});
    const QString folder = WriteDownload("B1", phone, "ann@example.com");
    OpenCloudWindow();
    QCloudWidget* page = gCloudPage;
    SignIn("ann@example.com", kAnnPassword);
    // The backup is both on disk and in the account, and the downloaded state wins.
    QCOMPARE(RowTexts(page), QStringList({"Phone|1-Jan-2015, 00:00:00|2"}));

    SelectOnly(page, {RowOfDevice(page, "Phone")});
    AnswerNextMessageBox(QMessageBox::Yes);
    QTest::mouseClick(page->Delete_Button, Qt::LeftButton);
    QVERIFY(!QFileInfo::exists(folder));
    // With its download gone the row falls back from "2" to "1" instead of vanishing, because the
    // signed-in account still has the backup. It can be downloaded again at once.
    QCOMPARE(RowTexts(page), QStringList({"Phone|1-Jan-2015, 00:00:00|1"}));
    QVERIFY(page->DownloadScanButton->isEnabled());
}

void TestCloudRecovery::deleteRefusesPathsOutsideTheDownloads_data()
{
    QTest::addColumn<QString>("location"); // "<cwd>", "<root>", "<outside>" or a path
    QTest::newRow("empty path") << "";
    QTest::newRow("relative path") << "B1";
    QTest::newRow("the download folder itself") << "<root>";
    // This folder has a "Details.txt", so having one is not enough: the folder must also lie
    // inside the downloads.
    QTest::newRow("a folder outside with its own details") << "<outside>";
    // Begins with the download folder's path, so comparing the beginning alone would accept it.
    // The first ".." only cancels B1; the other three climb to "home/Library".
    QTest::newRow("a way out through ..") << "<root>/B1/../../../..";
    // The reverse case: inside the download folder but without "Details.txt", so it is not taken
    // for a backup.
    QTest::newRow("a download folder without details") << "<root>/Empty";
}

void TestCloudRecovery::deleteRefusesPathsOutsideTheDownloads()
{
    QFETCH(QString, location);
    const QString download = WriteDownload("B1", Backup("B1", "Phone", 1420070400, "k1"), "a@x");
    WriteFile(gCloudDownloadFolder + "Empty/keep.me", "keep");
    const QString outside = QFileInfo(gErrorFolder).dir().filePath("outside");
    WriteFile(outside + "/Details.txt", "x\n");
    WriteFile(outside + "/precious", "keep");
    // An empty path would be taken as the current folder.
    const QString currentFolder = QDir::currentPath();
    // The current folder is moved to one made for this test, so a deletion that took the empty
    // path for it would hit "precious" there and be noticed, and not the folder the test was
    // started from.
    const QString workingFolder = QFileInfo(gErrorFolder).dir().filePath("cwd");
    WriteFile(workingFolder + "/precious", "keep");
    QVERIFY(QDir::setCurrent(workingFolder));

    OpenCloudWindow();
    QCloudWidget* page = gCloudPage;
    // Even a details file outside the download folder that got onto the list
    // does not make its folder deletable.
    FindDownloadedBackups(QFileInfo(outside).path());
    QTreeWidgetItem* row = RowOfDevice(page, "Phone");
    QVERIFY(row);
    location.replace("<root>", QDir::cleanPath(gCloudDownloadFolder));
    location.replace("<outside>", outside);
    // Only the text of the row is changed; the real download stays in place, so the checks below
    // also show that nothing was deleted in its stead.
    row->setText(kCloudLocationColumn, location);
    SelectOnly(page, {row});

    QString message;
    AnswerNextMessageBox(QMessageBox::Yes);
    // Two boxes follow each other: the question, then the refusal. The second answer starts
    // looking after 400 ms, when the first box should have been answered; if both looked at once,
    // this one could meet the question, which it isn't meant for.
    QTimer::singleShot(400, [&message] { AnswerNextMessageBox(QMessageBox::Ok, &message); });
    QTest::mouseClick(page->Delete_Button, Qt::LeftButton);
    QTRY_VERIFY(!message.isEmpty());
    // Set back before the comparisons, because a failed one leaves the test at once and later
    // tests would run in the wrong folder.
    QDir::setCurrent(currentFolder);

    QCOMPARE(message, QString("The selected backup could not be deleted."));
    // The row stays on the list, since its backup was not deleted.
    QCOMPARE(page->treeWidget->topLevelItemCount(), 1);
    QVERIFY(QFile::exists(download + "/Details.txt"));
    QVERIFY(QFile::exists(gCloudDownloadFolder + "Empty/keep.me"));
    QVERIFY(QFile::exists(outside + "/precious"));
    QVERIFY(QFile::exists(workingFolder + "/precious"));
}

void TestCloudRecovery::passwordIsForgottenOnSignOutAndClose()
{
    const QJsonObject phone = Backup("B1", "Phone", 1420070400, "k1");
    AddAccount("ann@example.com", kAnnPassword, {phone, Backup("B2", "Pad", 1300000000, "k2")});
    WriteDownload("B1", phone, "ann@example.com");
    QScanIPhoneRecovery* window = OpenCloudWindow();
    QCloudWidget* page = gCloudPage;
    SignIn("ann@example.com", kAnnPassword);
    QVERIFY(gCloudSignedIn);
    QCOMPARE(gApplePassword, QString(kAnnPassword));

    // A new window opens signed in, with the Apple ID but never the password.
    delete window;
    // The sign-in is held in globals, so it outlasts the deleted window. Deleting is not the same
    // as closing the page, which ends the sign-in further down.
    window = OpenCloudWindow();
    page = gCloudPage;
    QVERIFY(page->SignOutButton->isVisible());
    QCOMPARE(page->lineEdit_AppleId->text(), QString("ann@example.com"));
    QVERIFY(page->lineEdit_Password->text().isEmpty());
    QCOMPARE(RowTexts(page),
             QStringList({"Pad|13-Mar-2011, 07:06:40|1", "Phone|1-Jan-2015, 00:00:00|2"}));

    QTest::mouseClick(page->SignOutButton, Qt::LeftButton);
    QVERIFY(!gCloudSignedIn);
    QVERIFY(gApplePassword.isEmpty());
    QVERIFY(gAppleId.isEmpty());
    QVERIFY(page->lineEdit_AppleId->text().isEmpty());
    // Signing out empties both fields, and without an Apple ID and password there is nothing to
    // sign in with.
    QVERIFY(!page->SignInButton->isEnabled());
    QVERIFY(page->SignInButton->isVisible());
    QVERIFY(page->SignOutButton->isHidden());
    // The backup that was only in the cloud leaves the list with the account, while the downloaded
    // one stays.
    QCOMPARE(RowTexts(page), QStringList({"Phone|1-Jan-2015, 00:00:00|2"}));
    QVERIFY(!QFile::exists(CloudListFilePath()));

    // Closing the page forgets a signed-in account too.
    SignIn("ann@example.com", kAnnPassword);
    QVERIFY(gCloudSignedIn);
    AnswerNextMessageBox(QMessageBox::Yes);
    // Closing asks a question first, which the Yes scheduled above answers. close() returns true
    // only if the page accepted the close.
    QVERIFY(page->close());
    QVERIFY(!gCloudSignedIn);
    QVERIFY(gApplePassword.isEmpty());
    QVERIFY(FilesHolding(QByteArray(kAnnPassword)).isEmpty());
}

// Written out instead of using Qt's ready-made main macro, so that the time zone is set before the
// application object exists and before any date is converted.
int main(int argc, char** argv)
{
    // Dates are shown in local time; the expected texts are those of UTC.
    qputenv("TZ", "UTC");
    QApplication application(argc, argv);
    // Created after the application and so destroyed before it; the temporary folder goes with it.
    TestCloudRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cloudrecovery.moc"
