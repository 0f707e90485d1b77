// Tests of the local backup page and of encrypted backups: the backup list
// keyed by folder, what a row click selects, Add Backup and its checks, and
// the decryption through a stand-in helper script with each way it can end.
#include "MessageBoxAnswer.h"
#include "app/LocalBackups.h"
#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "platform/FakeDeviceBackend.h"
#include "platform/PrivateFolder.h"
#include "platform/Quandrel.h"
#include "recovery/LocalBackupRules.h"
#include "recovery/QEncPassDialog.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QIPhoneProgressWdgt.h"
#include "recovery/QProgressWait.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "scan/state/ToolJobState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The space inside the value shows that the password reaches the helper whole. It has no single
// quote, because decryptionOutcomes_data puts it between single quotes in a shell test.
const QString kPassword = QStringLiteral("s3cret pass");

// Replaces a file of the same name, since opening it write-only empties it first. The folder must
// already exist; it is not created here.
bool WriteFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A failed write returns -1 and a short one fewer bytes, so both count as failure.
    return file.write(contents) == contents.size();
}

// A backup folder with an XML Info.plist (no date when `date` is empty) and
// a Manifest.plist carrying the encrypted flag.
bool WriteBackup(const QString& folder, const QString& name, const QString& date, bool encrypted)
{
    // mkpath also succeeds for a folder that exists, so a backup can be written over an earlier
    // one.
    if (!QDir().mkpath(folder))
        return false;
    // The name goes into the XML unescaped, so callers must keep characters such as & and < out of
    // it.
    QByteArray info = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                      "<key>Device Name</key><string>" +
                      name.toUtf8() +
                      "</string><key>Product Version</key><string>9.3</string>"
                      "<key>Serial Number</key><string>SERIAL</string>";
    // The key is left out entirely rather than written empty; the third backup of the tests has no
    // date in this way.
    if (!date.isEmpty())
        info += "<key>Last Backup Date</key><date>" + date.toUtf8() + "</date>";
    info += "</dict></plist>\n";
    const QByteArray manifest =
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                   "<key>IsEncrypted</key>") +
        (encrypted ? "<true/>" : "<false/>") + "</dict></plist>\n";
    // The chain stops at the first file that fails, so true means that the three files were
    // written in full.
    return WriteFile(folder + QStringLiteral("/Info.plist"), info) &&
           WriteFile(folder + QStringLiteral("/Manifest.plist"), manifest) &&
           WriteFile(folder + QStringLiteral("/Manifest.mbdb"), "mbdb");
}

// Answers the next message box with OK once it is up; records its texts.
void AnswerNextMessageBox(QString* text, QString* details = nullptr)
{
    // Must be called before the step that opens the box: a modal box blocks that step, and the
    // timer then fires inside the box's own event loop. It tries again every 50 ms until a box is
    // up, so call it only when one is expected. Both strings must live until the answer is given.
    QTimer::singleShot(50, [text, details] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The cast gives null both when no modal widget is up and when it is another kind, such as
        // the folder chooser, so the answer waits past those.
        if (!box) {
            AnswerNextMessageBox(text, details);
            return;
        }
        *text = box->text();
        if (details)
            *details = box->informativeText();
        // The texts are read before this click, because the box may be gone once it is answered.
        // The box needs an OK button, or button() returns null.
        box->button(QMessageBox::Ok)->click();
    });
}

// Picks `folder` in the folder chooser once it is up, or cancels it.
void AnswerFolderChooser(const QString& folder)
{
    // Polls like AnswerNextMessageBox and, like it, has to be set up before the chooser opens. An
    // empty folder name stands for Cancel.
    QTimer::singleShot(50, [folder] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser) {
            AnswerFolderChooser(folder);
            return;
        }
        if (folder.isEmpty()) {
            chooser->reject();
            return;
        }
        chooser->setDirectory(folder);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(chooser, "accept");
    });
}

// A stand-in helper: a shell script that records its arguments and its
// standard input in `recordFolder`, then runs `body` with $ANSWERS and
// $DECRYPT set from its command line.
QString WriteHelperScript(const QString& path, const QString& recordFolder, const QString& body)
{
    // The arguments are recorded one to a line. "IFS= read -r" keeps blanks and backslashes of the
    // password, and it is recorded without a line end so that it can be compared exactly. $2 must
    // be the answer folder and $5 the decryption folder, which ties the script to the order of the
    // helper's command line. The body is appended after arg(), so a percent sign in it is left
    // alone.
    const QString script = QStringLiteral("#!/bin/sh\n"
                                          "printf '%s\\n' \"$@\" > '%1/arguments'\n"
                                          "IFS= read -r PASSWORD\n"
                                          "printf '%s' \"$PASSWORD\" > '%1/input'\n"
                                          "ANSWERS=\"$2\"\nDECRYPT=\"$5\"\n")
                               .arg(recordFolder) +
                           body + QLatin1Char('\n');
    WriteFile(path, script.toUtf8());
    // Without the execute bit the script could not be started as a program; the write bit lets the
    // next test replace it under the same path.
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// Hidden and System entries count too, so a leftover dot file or dangling link is noticed. A
// folder that does not exist also reads as empty, so a caller who cares must check for the folder
// itself.
bool FolderIsEmpty(const QString& folder)
{
    return QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System |
                                QDir::NoDotAndDotDot);
}

// Reads the backup folder of the top-level rows, in the order shown, from column 3. That column is
// hidden from the user but identifies a row even when names and dates are equal.
QStringList RowFolders(QTreeWidget* tree)
{
    QStringList folders;
    for (int row = 0; row < tree->topLevelItemCount(); ++row)
        folders << tree->topLevelItem(row)->text(3);
    return folders;
}

} // namespace

// The four backups on disk are made once and shared, while the global state is rebuilt before and
// cleared away after each test row. A test makes its own window after setting the globals that the
// window reads, and leaves the deletion to cleanup().
class TestLocalBackupSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listHasOneRowPerBackupFolder();
    void rowsReadDifferentlyAndShowTheirKind();
    void emptyListSaysWhereItLooked();
    void rowClickSelectsThatBackup_data();
    void rowClickSelectsThatBackup();
    void addBackupChecksTheFolder_data();
    void addBackupChecksTheFolder();
    void decryptionOutcomes_data();
    void decryptionOutcomes();
    void wrongPasswordAsksAgainEachTime();
    void stopEndsTheDecryption();
    void decryptedFilesGoWhenTheWindowGoesHome();
    void progressLineFollowsQueuedSteps_data();
    void progressLineFollowsQueuedSteps();
    void resultPageOpensWhereTheWindowStands();

private:
    // Opens the window on the backup list, selects the encrypted backup,
    // starts its scan and types `password` into the prompt (OK is left to the caller).
    QScanIPhoneRecovery* StartDecryption(const QString& password);

    // Holds everything the tests write, and is removed from disk together with this object.
    QTemporaryDir workFolder;
    // Ends with a slash, so that a folder name can be appended directly.
    QString backups;
    // Where the helper scripts leave the arguments and the input they were given.
    QString records;
    // The index here is also the row in the tree and in gLocalBackupList, so a change of order
    // breaks the tests that use fixed numbers such as folders[3].
    QStringList folders; // equal dates A and B, empty date C, encrypted D
    FakeDeviceBackend* backend = nullptr;
    MainWindow* home = nullptr;
};

// Runs once before the tests. What it makes is meant to stay unchanged: tests that need other
// backups alter copies or the global lists, not these files.
void TestLocalBackupSource::initTestCase()
{
    QVERIFY(workFolder.isValid());
    backend = new FakeDeviceBackend;
    Quandrel::setSingleton(new Quandrel(backend));
    home = new MainWindow;
    backups = workFolder.path() + QStringLiteral("/Backup/");
    records = workFolder.path() + QStringLiteral("/records");
    QVERIFY(QDir().mkpath(records));
    // Two backups share this moment, so a list or a selection keyed by date would mix them up or
    // lose one.
    const QString sameDate = QStringLiteral("2016-03-05T14:07:09Z");
    folders = {backups + "aaaa", backups + "bbbb", backups + "cccc", backups + "dddd"};
    QVERIFY(WriteBackup(folders[0], QStringLiteral("First phone"), sameDate, false));
    QVERIFY(WriteBackup(folders[1], QStringLiteral("Second phone"), sameDate, false));
    QVERIFY(WriteBackup(folders[2], QStringLiteral("Undated phone"), QString(), false));
    QVERIFY(WriteBackup(folders[3], QStringLiteral("Locked phone"),
                        QStringLiteral("2017-01-02T03:04:05Z"), true));
}

// Runs before every test and every data row, so rows do not depend on what the previous one left.
// The resets come first, and the values the tests need are set on top of them.
void TestLocalBackupSource::init()
{
    ResetRecoveryState();
    ResetRecoveryWindowState();
    ResetToolJobState();
    gMainWindow = home;
    gRecoverFromDevice = false;
    gCloudMode = false;
    InitWorkFolderPaths(workFolder.path() + QStringLiteral("/AppData/"));
    // EnsurePrivateFolder reports a failure as text, so an empty result means success. The paths
    // end with a slash, because file names are appended to them directly, and cleanPath takes it
    // off here.
    for (const QString& folder : {gErrorFolder, gDecryptFolder, gDeviceWorkFolder})
        QVERIFY(EnsurePrivateFolder(QDir::cleanPath(folder)).isEmpty());
    // The result is ignored on purpose: it is also false when there is no old answer file, which
    // is the usual case.
    QFile::remove(gErrorFolder + QStringLiteral("Enc.txt"));
    gLocalBackupFolders = folders;
    // Fills gLocalBackupList from the folders, so the folder list has to be set first.
    ReadLocalBackupInfo(gLocalBackupFolders);
}

// Also runs after a failed test, whose early return may leave a window open or a job running.
void TestLocalBackupSource::cleanup()
{
    // The jobs must end before the page is deleted, since their threads are members of the window.
    // The pointer may be null when a test has already closed its window.
    if (gScanPage)
        gScanPage->EndRunningJobs();
    delete gScanPage;
    // Objects given to deleteLater() go now, rather than during the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestLocalBackupSource::listHasOneRowPerBackupFolder()
{
    QCOMPARE(gLocalBackupList.size(), 4);
    // Confirms the premise of the test: without equal dates, the row count would prove nothing
    // about how backups are told apart.
    QCOMPARE(gLocalBackupList[0].lastBackupDate, gLocalBackupList[1].lastBackupDate);
    QVERIFY(gLocalBackupList[2].lastBackupDate.isEmpty());

    auto* window = new QScanIPhoneRecovery(nullptr, 1);
    QTreeWidget* tree = window->treeWidget;
    QCOMPARE(RowFolders(tree), folders);
    QCOMPARE(tree->headerItem()->text(0), QStringLiteral("        Media Name"));
    QCOMPARE(tree->headerItem()->text(1), QStringLiteral("                 Date"));
    QCOMPARE(tree->headerItem()->text(2), QStringLiteral("             iOS Version"));
    QVERIFY(tree->isColumnHidden(3) && tree->isColumnHidden(4));
    QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("Second phone"));
    QCOMPARE(tree->topLevelItem(2)->text(1), QString());
    QCOMPARE(tree->topLevelItem(3)->text(4), QStringLiteral("SERIAL"));
    // isHidden() asks for the button's own state. isVisible() would be false in any case here,
    // because the window is never shown.
    QVERIFY(window->StartScanButton->isHidden());
    QVERIFY(!window->NextButton->isEnabled());

    // The same folder described twice still gives one row.
    QList<iTunesBackupStruct> doubled = gLocalBackupList;
    // Five descriptions of four folders go in, and four must come out.
    doubled.append(gLocalBackupList.first());
    QCOMPARE(BackupsToShow(doubled).size(), 4);
}

void TestLocalBackupSource::rowsReadDifferentlyAndShowTheirKind()
{
    // Two backups of one device written at the same moment, and an encrypted one.
    QList<iTunesBackupStruct> backups = gLocalBackupList;
    // With the dates already equal, the first two backups now agree in both name and date, and
    // only the folder tells them apart.
    backups[1].name = backups[0].name;
    // The text maker is passed in, which keeps the result independent of the locale and of file
    // times. For the folder ending in aaaa it gives "at aaaa", and the folder's own name follows
    // after the comma. The other two backups are already unique, so their second line stays empty.
    const QStringList lines = BackupRowSecondLines(
        backups, [](const QString& folder) { return QStringLiteral("at ") + folder.right(4); });
    QCOMPARE(lines, (QStringList{"at aaaa, aaaa", "at bbbb, bbbb", QString(), QString()}));

    // Has to be in place before the window is made, because the window builds its rows from this
    // list.
    gLocalBackupList = backups;
    auto* window = new QScanIPhoneRecovery(nullptr, 1);
    QTreeWidget* tree = window->treeWidget;
    // The name stays alone on the first line; what tells the twins apart comes after the line
    // break.
    QCOMPARE(tree->topLevelItem(0)->text(0).section('\n', 0, 0), QStringLiteral("First phone"));
    QVERIFY(tree->topLevelItem(0)->text(0).contains('\n'));
    QVERIFY(tree->topLevelItem(1)->text(0).endsWith(QStringLiteral("bbbb")));
    QCOMPARE(tree->topLevelItem(2)->text(0), QStringLiteral("Undated phone"));
    // The plain and the encrypted row icons are compiled in and differ.
    const QImage plain = tree->topLevelItem(0)->icon(0).pixmap(16, 16).toImage();
    // The pictures are compared as images, since two icons loaded separately could differ as
    // objects and still look the same.
    const QImage locked = tree->topLevelItem(3)->icon(0).pixmap(16, 16).toImage();
    QVERIFY(!plain.isNull() && !locked.isNull());
    QVERIFY(plain != locked);

    // The details panel says what the selected backup is.
    auto* details = window->DetailLabel->findChild<QLabel*>(QStringLiteral("backupDetailsText"));
    // The label may not exist before the first selection, so both absent and hidden are accepted.
    QVERIFY(!details || details->isHidden());
    emit tree->itemClicked(tree->topLevelItem(3), 0);
    // Looked up again, because the click may have created the label.
    details = window->DetailLabel->findChild<QLabel*>(QStringLiteral("backupDetailsText"));
    QVERIFY(details && !details->isHidden());
    QVERIFY2(details->text().contains(QStringLiteral("Locked phone")), qPrintable(details->text()));
    QVERIFY(details->text().contains(gLocalBackupList[3].lastBackupDate));
    QVERIFY(details->text().contains(QStringLiteral("Encrypted: Yes")));
    // The text must fit into the panel, or its last lines would be cut off.
    QVERIFY(details->geometry().bottom() < window->DetailLabel->height());
    auto* hint = tree->viewport()->findChild<QLabel*>(QStringLiteral("backupListHint"));
    QVERIFY(!hint || hint->isHidden());
}

// Goes from an empty list, with its hint, to a list of one added backup in the same window, which
// shows that the hint is taken away again.
void TestLocalBackupSource::emptyListSaysWhereItLooked()
{
    gLocalBackupList.clear();
    gHomeFolder = QStringLiteral("/home/anna");
    auto* window = new QScanIPhoneRecovery(nullptr, 1);
    // The hint is checked with isVisible(), which needs a shown window.
    window->show();
    auto* hint =
        window->treeWidget->viewport()->findChild<QLabel*>(QStringLiteral("backupListHint"));
    QVERIFY(hint && hint->isVisible());
    QVERIFY2(hint->text().contains(
                 QStringLiteral("/home/anna/Library/Application Support/MobileSync/Backup")),
             qPrintable(hint->text()));
    QVERIFY(hint->text().contains(QDir::cleanPath(gDeviceBackupRoot)));
    QVERIFY(hint->text().contains(QStringLiteral("\"Add Backup\"")));
    gHomeFolder.clear();

    // Add Backup starts in the user's home, and an added backup hides the hint.
    QString startFolder;
    // A std::function, so that the lambda can name itself and try again until the chooser is up.
    // It refers to local variables, so it must have done its work before this test returns.
    std::function<void()> noteStart = [&] {
        if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // Read before the answer is set up, because AnswerFolderChooser moves the chooser to
            // another directory.
            startFolder = chooser->directory().absolutePath();
            AnswerFolderChooser(folders[0]);
            return;
        }
        QTimer::singleShot(20, noteStart);
    };
    QTimer::singleShot(20, noteStart);
    // A folder that really exists is needed here, since the chooser cannot open in a made-up one.
    gHomeFolder = folders[0];
    // init() put all four folders in here, and only gLocalBackupList was emptied above. Without
    // this line the picked folder would be refused as already in the list.
    gLocalBackupFolders.clear();
    QMetaObject::invokeMethod(window, "OnAddSelectedBackUp");
    QTRY_COMPARE(window->treeWidget->topLevelItemCount(), 1);
    QCOMPARE(startFolder, folders[0]);
    QVERIFY(hint->isHidden());
    gHomeFolder.clear();
}

// Four backups, each selected once by mouse and once by keyboard, give eight rows. The row number
// serves both as the place in the tree and as the index into folders.
void TestLocalBackupSource::rowClickSelectsThatBackup_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("byKeyboard");
    const struct
    {
        const char* what;
        int row;
        bool encrypted;
        const char* name;
    } rows[] = {{"first of two with the same date", 0, false, "First phone"},
                {"second of two with the same date", 1, false, "Second phone"},
                {"backup without a date", 2, false, "Undated phone"},
                {"encrypted backup", 3, true, "Locked phone"}};
    for (const auto& row : rows) {
        QTest::addRow("%s, clicked", row.what) << row.row << row.encrypted << row.name << false;
        QTest::addRow("%s, arrow keys", row.what) << row.row << row.encrypted << row.name << true;
    }
}

void TestLocalBackupSource::rowClickSelectsThatBackup()
{
    QFETCH(int, row);
    QFETCH(bool, encrypted);
    QFETCH(QString, name);
    QFETCH(bool, byKeyboard);
    auto* window = new QScanIPhoneRecovery(nullptr, 1);
    // An earlier selection of an encrypted backup must not stick.
    gBackupEncrypted = true;
    if (byKeyboard) {
        window->show();
        // Key presses and focus need a window that is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->treeWidget->setFocus(Qt::TabFocusReason);
        // The focus alone selects nothing.
        QVERIFY(window->StartScanButton->isHidden());
        // End and then Home make the first row a real change of the current row, even if the focus
        // had already put the cursor there. For row 2, Home leads to row 0 and two presses of Down
        // to row 2.
        QTest::keyClick(window->treeWidget, Qt::Key_End);
        QTest::keyClick(window->treeWidget, Qt::Key_Home);
        for (int down = 0; down < row; ++down)
            QTest::keyClick(window->treeWidget, Qt::Key_Down);
    } else {
        // Emitting the signal runs the connected slots at once, without a position to click.
        // Column 1 shows that a click outside the name column selects as well.
        emit window->treeWidget->itemClicked(window->treeWidget->topLevelItem(row), 1);
    }
    // Rows 0 and 1 are the telling cases: a lookup by date could return the other folder.
    QCOMPARE(gBackupFolder, folders[row]);
    QCOMPARE(gBackupEncrypted, encrypted);
    QCOMPARE(gScanSourceName, name);
    QCOMPARE(gSaveFolderName, name);
    QVERIFY(!window->StartScanButton->isHidden());
    QVERIFY(window->StartScanButton->isEnabled());
    QVERIFY(window->NextButton->isEnabled());
    if (byKeyboard) {
        const auto* details = window->DetailLabel->findChild<QLabel*>("backupDetailsText");
        QVERIFY(details && !details->isHidden() && details->text().contains(name));
        window->hide();
    }
}

// An empty folder name stands for the second backup, which is already listed. An empty message
// means that the folder is accepted.
void TestLocalBackupSource::addBackupChecksTheFolder_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("message");
    QTest::newRow("only Manifest.mbdb: refused")
        << "mbdbOnly" << QStringList{"Manifest.mbdb"}
        << "Selected directory does not contain valid backup.";
    QTest::newRow("a manifest in other letter case: refused")
        << "otherCase" << QStringList{"manifest.plist"}
        << "Selected directory does not contain valid backup.";
    QTest::newRow("already in the list: refused")
        << "" << QStringList{} << "Selected backup is already in the list.";
    QTest::newRow("only Manifest.plist: added")
        << "plistOnly" << QStringList{"Manifest.plist"} << "";
    QTest::newRow("only Info.plist: added") << "infoOnly" << QStringList{"Info.plist"} << "";
}

// A refused folder must leave both the stored list and the visible rows as they were; an accepted
// one goes to the end of both.
void TestLocalBackupSource::addBackupChecksTheFolder()
{
    QFETCH(QString, folderName);
    QFETCH(QStringList, files);
    QFETCH(QString, message);
    QString folder = folders[1];
    if (!folderName.isEmpty()) {
        folder = workFolder.path() + QStringLiteral("/picked/") + folderName;
        QVERIFY(QDir().mkpath(folder));
        for (const QString& file : files)
            QVERIFY(WriteFile(folder + QLatin1Char('/') + file,
                              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                              "<key>Device Name</key><string>Picked</string></dict></plist>"));
    }
    auto* window = new QScanIPhoneRecovery(nullptr, 1);
    QString shown;
    // Both answers are set up before the click, which does not return until the dialogs are
    // closed. They do not disturb each other, as each waits for its own kind of dialog.
    AnswerFolderChooser(folder);
    // Set up only when a message is expected; otherwise it would go on waiting and could press OK
    // in a later test's box.
    if (!message.isEmpty())
        AnswerNextMessageBox(&shown);
    QTest::mouseClick(window->SelectButton, Qt::LeftButton);
    // An empty message checks that no refusal was recorded.
    QCOMPARE(shown, message);
    QStringList expected = folders;
    if (message.isEmpty())
        expected << folder;
    QCOMPARE(gLocalBackupFolders, expected);
    QCOMPARE(RowFolders(window->treeWidget), expected);
}

// Returns null when a step does not go as expected. QVERIFY cannot be used here, since it returns
// without a value, so callers check the pointer themselves.
QScanIPhoneRecovery* TestLocalBackupSource::StartDecryption(const QString& password)
{
    auto* window = new QScanIPhoneRecovery(nullptr, 1);
    window->show();
    emit window->treeWidget->itemClicked(window->treeWidget->topLevelItem(3), 0);
    QTest::mouseClick(window->StartScanButton, Qt::LeftButton);
    QEncPassDialog* prompt = window->encPassDialog;
    // The prompt must open with OK disabled and without an error; only typing may enable OK.
    if (!prompt->isVisible() || prompt->OkButton->isEnabled() || prompt->label_Error->isVisible())
        return nullptr;
    QTest::keyClicks(prompt->lineEdit_Password, password);
    if (!prompt->OkButton->isEnabled())
        return nullptr;
    return window;
}

// The helper column is the script body, and an empty one means that no helper exists at the path.
// The outcome is "scan", "error" or "wrong", and it decides which of the other columns are
// checked.
void TestLocalBackupSource::decryptionOutcomes_data()
{
    QTest::addColumn<QString>("helper");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("details");
    // For a scanned backup: the line of the scan's end notice about files
    // the decryption left out ("" when there is none).
    QTest::addColumn<QString>("notDecryptedLine");

    // The common start of the helpers that decrypt: a password that differs ends with the
    // wrong-password answer and status 2, a matching one leaves one decrypted file. The row adds
    // how the script ends.
    const QString decrypting =
        "if [ \"$PASSWORD\" != '" + kPassword +
        "' ]; then echo 'Wrong password' > \"$ANSWERS/Enc.txt\"; exit 2; fi\n"
        "echo decrypted > \"$DECRYPT/3d0d7e5fb2ce288813306e4d4636395e047a3d28\"\n";
    QTest::newRow("right password: the decrypted backup is scanned") << decrypting + "exit 0"
                                                                     << "scan"
                                                                     << ""
                                                                     << ""
                                                                     << "";
    // Status 3 together with a count of 2 in the answer still leads to a scan, and the notice
    // begins with that same 2.
    QTest::newRow("decrypted in part: scanned, and the notice counts what is left out")
        << decrypting +
               "printf 'Decrypted in part: 2 files could not be decrypted.\\n1 damaged\\n' > "
               "\"$ANSWERS/Enc.txt\"; exit 3"
        << "scan"
        << ""
        << ""
        << "2 files of the backup could not be decrypted (damaged, missing or not regular "
           "files); the scan shows the rest of the backup.";
    // Status 3 alone is enough for a scan, but without an answer file the notice can give no
    // number.
    QTest::newRow("decrypted in part without the count: scanned, and the notice says so")
        << decrypting + "exit 3"
        << "scan"
        << ""
        << ""
        << "Some files of the backup could not be decrypted";
    // Status 0 and an answer about missing files contradict each other, so this counts as an error
    // even though a decrypted file is there.
    QTest::newRow("a count of files left out with a success status")
        << decrypting +
               "echo 'Decrypted in part: 2 files could not be decrypted.' > \"$ANSWERS/Enc.txt\"; "
               "exit 0"
        << "error"
        << "The backup could not be decrypted.\nThe decryption helper reported an error."
        << "Decrypted in part: 2 files"
        << "";
    // The shell sends the signal to itself, so the process ends by a signal and not with an exit
    // status.
    QTest::newRow("helper crashes")
        << "kill -SEGV $$"
        << "error"
        << "The backup could not be decrypted.\nThe decryption helper ended abnormally."
        << ""
        << "";
    QTest::newRow("helper fails and leaves no answer")
        << "exit 2"
        << "error"
        << "The backup could not be decrypted.\nThe decryption helper ended without a result."
        << "The program ended with status 2."
        << "";
    QTest::newRow("helper succeeds but leaves nothing")
        << "exit 0"
        << "error"
        << "The backup could not be decrypted.\nThe decryption helper left no decrypted files."
        << ""
        << "";
    QTest::newRow("unknown answer")
        << "echo 'Error: no room left on the disk' > \"$ANSWERS/Enc.txt\"; exit 2"
        << "error"
        << "The backup could not be decrypted.\nThe decryption helper reported an error."
        << "Error: no room left on the disk"
        << "";
    // Here the answer file outweighs the status: the user is asked for the password again and gets
    // no error box.
    QTest::newRow("wrong-password answer despite a success status")
        << "echo 'Wrong password' > \"$ANSWERS/Enc.txt\"; exit 0"
        << "wrong"
        << ""
        << ""
        << "";
    // The message breaks off after "could " because it is compared as a beginning only; the
    // details tell the reason.
    QTest::newRow("helper missing")
        << ""
        << "error"
        << "The backup could not be decrypted.\nThe decryption helper could "
        << "The program could not be started."
        << "";
}

// Takes one decryption from the prompt to its end. The checks after the helper has finished apply
// to every outcome; then the scan, wrong-password and error cases part.
void TestLocalBackupSource::decryptionOutcomes()
{
    QFETCH(QString, helper);
    QFETCH(QString, outcome);
    QFETCH(QString, message);
    QFETCH(QString, details);
    QFETCH(QString, notDecryptedLine);

    gHelperToolPath =
        helper.isEmpty()
            ? workFolder.path() + QStringLiteral("/no-such-helper")
            : WriteHelperScript(workFolder.path() + QStringLiteral("/helper.sh"), records, helper);
    // With the old record gone, a row whose helper was never started cannot pass on what an
    // earlier row left.
    QFile::remove(records + QStringLiteral("/arguments"));
    // Leftovers of an earlier run: an old answer and an old decrypted file.
    QVERIFY(WriteFile(gErrorFolder + QStringLiteral("Enc.txt"), "Wrong password\n"));
    // This content lacks the word IsEncrypted, which the manifest check below looks for. The old
    // answer matters as well: if it were kept, "helper fails and leaves no answer" would look like
    // a wrong password.
    QVERIFY(WriteFile(gDecryptFolder + QStringLiteral("Manifest.plist"), "stale"));

    QString shown;
    QString shownDetails;
    // The error box blocks when it opens, so its answer must be waiting before the helper is
    // started.
    if (outcome == QLatin1String("error"))
        AnswerNextMessageBox(&shown, &shownDetails);
    QScanIPhoneRecovery* window = StartDecryption(kPassword);
    QVERIFY(window);
    // Created before the click, as a spy counts only the signals sent after it was made.
    QSignalSpy scanStarts(window, &QScanIPhoneRecovery::StartScanningDevice);
    QTest::mouseClick(window->encPassDialog->OkButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window->progressWait->isVisible(), 20000);
    // The progress window may close slightly before the thread has ended, so both are waited for.
    QTRY_VERIFY(!window->decryptThread.isRunning());

    // The password went to the helper on its input, never on its command line.
    QVERIFY(gBackupPassword.isEmpty());
    QVERIFY(window->encPassDialog->lineEdit_Password->text().isEmpty());
    if (!helper.isEmpty()) {
        QFile input(records + QStringLiteral("/input"));
        QVERIFY(input.open(QIODevice::ReadOnly));
        // Compared exactly, so a lost blank or an added line end would show.
        QCOMPARE(QString::fromUtf8(input.readAll()), kPassword);
        QFile arguments(records + QStringLiteral("/arguments"));
        QVERIFY(arguments.open(QIODevice::ReadOnly));
        const QString argumentText = QString::fromUtf8(arguments.readAll());
        QVERIFY(!argumentText.contains(kPassword));
        // The backup folder, unlike the password, belongs on the command line; finding it also
        // proves that this record is from a helper that got real arguments.
        QVERIFY(argumentText.contains(folders[3]));
    }

    if (outcome == QLatin1String("scan")) {
        QCOMPARE(scanStarts.count(), 1);
        QVERIFY(window->resultPage->isVisible());
        QVERIFY(!window->isVisible());
        QCOMPARE(gBackupFolder, folders[3]);
        QVERIFY(gBackupEncrypted);
        // The manifest files come from the backup, not from an earlier run.
        QFile manifest(gDecryptFolder + QStringLiteral("Manifest.plist"));
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        QVERIFY(manifest.readAll().contains("IsEncrypted"));
        QVERIFY(QFile::exists(gDecryptFolder + QStringLiteral("Info.plist")));
        QVERIFY(QFile::exists(gDecryptFolder + QStringLiteral("Manifest.mbdb")));
        // The scan really runs on the files in the decryption folder, and it must end before the
        // notice is looked for.
        QTRY_VERIFY_WITH_TIMEOUT(!window->scanThread.isRunning(), 60000);
        QTRY_VERIFY(!gJobRunning);
        // The counts came from the answer file; the notice over the results tells them.
        QPointer<QMessageBox> notice =
            window->findChild<QMessageBox*>(QStringLiteral("skippedFilesNotice"));
        // Closed when checked, so that no later test meets it.
        const auto closeNotice = qScopeGuard([&notice] {
            if (notice)
                notice->close();
        });
        // A notice may still appear for another reason; it only must not speak of decryption.
        if (notDecryptedLine.isEmpty()) {
            QVERIFY(!notice || !notice->informativeText().contains(QStringLiteral("decrypted")));
        } else {
            QVERIFY(notice);
            QVERIFY2(notice->informativeText().startsWith(notDecryptedLine),
                     qPrintable(notice->informativeText()));
        }
        return;
    }
    QCOMPARE(scanStarts.count(), 0);
    QVERIFY(!gJobRunning);
    QVERIFY(!window->resultPage->isVisible());
    if (outcome == QLatin1String("wrong")) {
        QVERIFY(window->encPassDialog->isVisible());
        QVERIFY(window->encPassDialog->label_Error->isVisible());
        // The password field was emptied, so OK waits for new typing.
        QVERIFY(!window->encPassDialog->OkButton->isEnabled());
        return;
    }
    // The timer records the text from inside the box, which may happen after the progress window
    // has closed.
    QTRY_VERIFY(!shown.isEmpty());
    QVERIFY2(shown.startsWith(message), qPrintable(shown));
    // An empty details column matches any text, so those rows make no demand on it.
    QVERIFY2(shownDetails.contains(details), qPrintable(shownDetails));
    QVERIFY(!shownDetails.contains(kPassword));
    QVERIFY(FolderIsEmpty(gDecryptFolder));
    // Never a dead end: the user can try again.
    QVERIFY(!window->encPassDialog->isVisible());
    QVERIFY(window->StartScanButton->isEnabled());
    QVERIFY(window->NextButton->isEnabled());
}

// The answer stands on the second line, after another error, so it must be found beyond the first
// line of the file. The helper refuses whatever is typed.
void TestLocalBackupSource::wrongPasswordAsksAgainEachTime()
{
    gHelperToolPath =
        WriteHelperScript(workFolder.path() + QStringLiteral("/helper.sh"), records,
                          QStringLiteral("echo 'Error: try' > \"$ANSWERS/Enc.txt\"\n"
                                         "echo 'Wrong password' >> \"$ANSWERS/Enc.txt\"; exit 2"));
    QScanIPhoneRecovery* window = StartDecryption(QStringLiteral("first"));
    QVERIFY(window);
    QEncPassDialog* prompt = window->encPassDialog;
    QTest::mouseClick(prompt->OkButton, Qt::LeftButton);
    // With the first click above, the two rounds make three runs of the helper. Each must bring
    // the prompt back with its error shown and the old password gone.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QTRY_VERIFY_WITH_TIMEOUT(prompt->isVisible(), 20000);
        QVERIFY(prompt->label_Error->isVisible());
        QVERIFY(prompt->lineEdit_Password->text().isEmpty());
        QTest::keyClicks(prompt->lineEdit_Password, QStringLiteral("again"));
        QTest::mouseClick(prompt->OkButton, Qt::LeftButton);
    }
    QTRY_VERIFY_WITH_TIMEOUT(prompt->isVisible(), 20000);
    QVERIFY(!gJobRunning);
}

void TestLocalBackupSource::stopEndsTheDecryption()
{
    // The partial file gives the stop something to clear away. With exec, sleep takes the place of
    // the shell, so ending the started process ends the waiting too, and no child is left behind.
    gHelperToolPath = WriteHelperScript(workFolder.path() + QStringLiteral("/helper.sh"), records,
                                        QStringLiteral("echo part > \"$DECRYPT/part\"\n"
                                                       "exec sleep 60"));
    QScanIPhoneRecovery* window = StartDecryption(kPassword);
    QVERIFY(window);
    QTest::mouseClick(window->encPassDialog->OkButton, Qt::LeftButton);
    QVERIFY(window->progressWait->isVisible());
    auto* stop = window->progressWait->findChild<QPushButton*>();
    QVERIFY(stop && stop->isVisible());
    // Stop is pressed only once the helper is known to run and to have written something.
    QTRY_VERIFY(QFile::exists(gDecryptFolder + QStringLiteral("part")));
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(stop, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window->progressWait->isVisible(), 20000);
    // The helper would sleep for 60 seconds, so an end within 20 must come from the stop.
    QVERIFY(clock.elapsed() < 20000);
    QVERIFY(window->decryptThread.LastOutcome().stopped);
    QVERIFY(FolderIsEmpty(gDecryptFolder));
    QVERIFY(!window->resultPage->isVisible());
    QVERIFY(window->StartScanButton->isEnabled());
}

// The window is held by a QPointer because the Back button has it deleted, which is what the test
// waits for.
void TestLocalBackupSource::decryptedFilesGoWhenTheWindowGoesHome()
{
    QPointer<QScanIPhoneRecovery> window = new QScanIPhoneRecovery(nullptr, 1);
    window->show();
    // A file inside a subfolder shows that the clearing reaches below the top level.
    QVERIFY(QDir().mkpath(gDecryptFolder + QStringLiteral("sub")));
    QVERIFY(WriteFile(gDecryptFolder + QStringLiteral("sub/3d0d7e5f"), "private"));
    QTest::mouseClick(window->BackButton, Qt::LeftButton);
    QTRY_VERIFY(window.isNull());
    // Checked first, because FolderIsEmpty would also accept a folder that is gone. Only the
    // contents may be removed.
    QVERIFY(QFileInfo(gDecryptFolder).isDir());
    QVERIFY(FolderIsEmpty(gDecryptFolder));
}

// The percentages are running sums of the steps queued by the test: 4, 4 + 6 = 10, 10 + 6 = 16 and
// 16 + 84 = 100. After a stop at 10 the last two steps change neither the line nor the sum.
void TestLocalBackupSource::progressLineFollowsQueuedSteps_data()
{
    QTest::addColumn<bool>("stop");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("total");
    const QString scanning = QStringLiteral("Scanning iTunes backup...%1% completed.");
    const QString stopping = QStringLiteral("Stopping Process...");
    QTest::newRow("whole scan") << false
                                << QStringList{scanning.arg(4), scanning.arg(10), scanning.arg(16),
                                               scanning.arg(100)}
                                << 100;
    QTest::newRow("stopped after two steps")
        << true << QStringList{scanning.arg(4), scanning.arg(10), stopping, stopping} << 10;
}

void TestLocalBackupSource::progressLineFollowsQueuedSteps()
{
    QFETCH(bool, stop);
    QFETCH(QStringList, lines);
    QFETCH(int, total);
    auto* window = new QScanIPhoneRecovery(nullptr, 1);
    QLabel* label = window->progressPanel->ProgressPercentLabel;
    // Stands in for a scan, as no thread is started here.
    gJobRunning = true;
    // The steps arrive queued, as from the scan thread; each is followed by a
    // look at the line, so a step that ran others inside itself is caught.
    QStringList seen;
    // Queued events of one receiver are delivered in order, so each look sees the line right after
    // its own step. If a step handled events inside itself, the next step would run early and the
    // first look would read 10 instead of 4.
    const auto queueStep = [&](int increment) {
        QMetaObject::invokeMethod(window, "OnSetProgressValue", Qt::QueuedConnection,
                                  Q_ARG(int, increment));
        QMetaObject::invokeMethod(
            window, [&seen, label] { seen << label->text(); }, Qt::QueuedConnection);
    };
    queueStep(4);
    queueStep(6);
    QCoreApplication::processEvents();
    if (stop) {
        // Must be waiting before OnStopProcess is called, because that call asks for confirmation
        // in a box and returns only after the answer.
        AnswerNextMessageBox(QMessageBox::Yes);
        QVERIFY(QMetaObject::invokeMethod(window, "OnStopProcess"));
        QVERIFY(gStopRequested);
    }
    // The rest of the scan and the thread's last step, which brings the sum to 100.
    queueStep(6);
    queueStep(84);
    // Starts at -1, a value that no sum of the steps can give, so it shows if the reading never
    // took place.
    int totalBeforeCompletion = -1;
    // Queued between the last step and the completion, so the sum is read before the completion
    // can change it.
    QMetaObject::invokeMethod(
        window, [&totalBeforeCompletion] { totalBeforeCompletion = gProgressValue; },
        Qt::QueuedConnection);
    QMetaObject::invokeMethod(window, "ScanProcessCompleted", Qt::QueuedConnection);
    QCoreApplication::processEvents();
    QCOMPARE(seen, lines);
    QCOMPARE(totalBeforeCompletion, total);
    // The completion must clear the request, or the next job would start out as already stopped.
    QVERIFY(!gStopRequested);
}

void TestLocalBackupSource::resultPageOpensWhereTheWindowStands()
{
    auto* window = new QScanIPhoneRecovery(nullptr, 1);
    // An unusual position, unlikely to be where a new window would open by itself.
    window->move(321, 123);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Row 0 is not encrypted, so the scan starts without the password prompt.
    emit window->treeWidget->itemClicked(window->treeWidget->topLevelItem(0), 0);
    QTest::mouseClick(window->StartScanButton, Qt::LeftButton);
    QVERIFY(window->resultPage->isVisible());
    QCOMPARE(window->resultPage->pos(), QPoint(321, 123));
    QTRY_VERIFY_WITH_TIMEOUT(!gJobRunning, 60000);
    // Checked again after the scan, since showing the results must not move the page either.
    QCOMPARE(window->resultPage->pos(), QPoint(321, 123));
    window->resultPage->hide();
}

// Creates the QApplication that the widgets need, then runs the private slots as tests.
QTEST_MAIN(TestLocalBackupSource)
#include "tst_localbackupsource.moc"
