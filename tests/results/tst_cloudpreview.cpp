// The preview pane after a scan of a downloaded cloud backup, started from the
// cloud page as a user starts it: messages and WhatsApp chats show their
// pictures from the downloaded files (a cloud backup keeps them under their
// plain paths, not under hashed names), and no preview names a file outside
// the download. A new scan empties the pane at once with a new document.
#include "ScannedBackupWindow.h"
#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "dbreader/ResultLists.h"
#include "platform/FakeDeviceBackend.h"
#include "platform/PrivateFolder.h"
#include "platform/Quandrel.h"
#include "recovery/QCloudWidget.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/PreviewDocument.h"
#include "results/RecordPreview.h"
#include "results/ResultsState.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Copies every file below `from` into `to`, keeping the relative paths.
bool CopyTree(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}

} // namespace

class TestCloudPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void picturesFromTheDownload_data();
    void picturesFromTheDownload();
    void newScanEmptiesThePane();

private:
    QTextEdit* Preview(QTreeWidget* list, QTreeWidgetItem* row);
    void StartScan();

    QTemporaryDir work;
    QString download;
    MainWindow* home = nullptr;
    QScanIPhoneRecovery* window = nullptr;
};

void TestCloudPreview::initTestCase()
{
    QVERIFY(work.isValid());
    Quandrel::setSingleton(new Quandrel(new FakeDeviceBackend));
    home = new MainWindow;
    gMainWindow = home;
    gRecoverFromDevice = false;
    gCloudMode = true;
    InitWorkFolderPaths(work.filePath(QStringLiteral("AppData/")));
    for (const QString& folder : {gErrorFolder, gDecryptFolder, gDeviceWorkFolder})
        QVERIFY(EnsurePrivateFolder(QDir::cleanPath(folder)).isEmpty());
    gCloudDownloadFolder = work.filePath(QStringLiteral("downloads/"));
    download = gCloudDownloadFolder + QStringLiteral("B1");
    const QString cloud =
        qEnvironmentVariable("KESTRUNE_BINARY_DIR") + QStringLiteral("/testdata/cloud");
    QVERIFY2(QFileInfo(cloud + QStringLiteral("/Library/SMS/sms.db")).isFile(), qPrintable(cloud));
    QVERIFY(CopyTree(cloud, download));
    // The details line the helper writes beside a download.
    QFile details(download + QStringLiteral("/Details.txt"));
    QVERIFY(details.open(QIODevice::WriteOnly));
    details.write("1^#%B1^#%f2^#%Cloud phone^#%9.3.5^#%k1^#%sub-k1^#%1420070400^#%2048^#%"
                  "ann@example.com\n");
    details.close();

    window = new QScanIPhoneRecovery(nullptr, kRecoveryPageCloud);
    window->show();
    StartScan();
}

void TestCloudPreview::cleanupTestCase()
{
    if (window) {
        window->EndRunningJobs();
        delete window;
    }
    delete home;
    gCloudMode = false;
}

// Chooses the downloaded backup on the cloud page, presses its scan button
// and waits for the results.
void TestCloudPreview::StartScan()
{
    QTreeWidget* backups = gCloudPage->treeWidget;
    QCOMPARE(backups->topLevelItemCount(), 1);
    backups->setCurrentItem(backups->topLevelItem(0));
    backups->topLevelItem(0)->setSelected(true);
    QVERIFY(gCloudPage->ScanDownloadedButton->isEnabled());
    QTest::mouseClick(gCloudPage->ScanDownloadedButton, Qt::LeftButton);
    QCOMPARE(QDir(gCloudBackupFolder).canonicalPath(), QDir(download).canonicalPath());
}

QTextEdit* TestCloudPreview::Preview(QTreeWidget* list, QTreeWidgetItem* row)
{
    return ShowPreviewOf(*window, list, row);
}

void TestCloudPreview::picturesFromTheDownload_data()
{
    QTest::addColumn<QString>("category");
    for (const char* category : {"Messages", "WhatsApp", "Notes"})
        QTest::newRow(category) << QString::fromLatin1(category);
}

// Every picture a preview names is a downloaded file, and the pictures load;
// each of the three lists has rows showing one.
void TestCloudPreview::picturesFromTheDownload()
{
    QTRY_VERIFY_WITH_TIMEOUT(
        gScanResultsShown && !gCompletingScan && !window->scanThread.isRunning(), 240000);
    QFETCH(QString, category);
    QTreeWidget* list = window->RecordListOf(category);
    QVERIFY(list->topLevelItemCount() > 0);
    const QString downloadFolder = QDir(download).canonicalPath() + QLatin1Char('/');
    int pictures = 0;
    for (int index = 0; index < list->topLevelItemCount(); ++index) {
        const QTextEdit* pane = Preview(list, list->topLevelItem(index));
        QCOMPARE(MissingIcons(pane), QStringList());
        for (const QString& name : ImageNames(pane)) {
            // An empty name is a picture the backup does not hold (a
            // note part no attachment matches).
            if (name.isEmpty() || name.startsWith(QLatin1String(":/images/")))
                continue;
            const QFileInfo file(name);
            QVERIFY2(file.isFile(), qPrintable(name));
            QVERIFY2(file.canonicalFilePath().startsWith(downloadFolder), qPrintable(name));
            // A WhatsApp video shows its thumbnail's file, whatever it holds.
            if (QStringList{"jpg", "jpeg", "png"}.contains(file.suffix().toLower())) {
                QVERIFY2(!QImage(name).isNull(), qPrintable(name));
                ++pictures;
            }
        }
    }
    // The notes' picture lists are taken from the backup's manifest, which a
    // cloud download does not have: a cloud scan finds no note picture yet.
    if (category == QLatin1String("Notes"))
        QEXPECT_FAIL("Notes", "a cloud scan does not list the notes' pictures", Continue);
    QVERIFY2(pictures > 0, qPrintable(category));
}

// Starting a new scan from the cloud page gives the pane a new, empty
// document and frees the old one; the transcript shown ends.
void TestCloudPreview::newScanEmptiesThePane()
{
    QTRY_VERIFY_WITH_TIMEOUT(
        gScanResultsShown && !gCompletingScan && !window->scanThread.isRunning(), 240000);
    QTreeWidget* list = window->treeWidgetMessages;
    QTreeWidgetItem* longest = nullptr;
    int most = -1;
    for (int index = 0; index < list->topLevelItemCount(); ++index) {
        const int serial = list->topLevelItem(index)->text(4).toInt();
        for (const StructConversation* chat = gChatList; chat; chat = chat->next) {
            if (chat->recordNumber == serial && chat->messages.size() > most) {
                most = chat->messages.size();
                longest = list->topLevelItem(index);
            }
        }
    }
    QVERIFY(longest);
    QTextEdit* pane = Preview(list, longest);
    QPointer<QTextDocument> shown = pane->document();
    QVERIFY(!shown->isEmpty());

    window->resultPage->hide();
    gCloudPage->show();
    StartScan();
    QVERIFY(pane->document() != shown);
    QVERIFY(pane->document()->isEmpty());
    QVERIFY(pane->isHidden());
    QVERIFY(!RecordPreviewRun::Running(pane));
    QTRY_VERIFY(shown.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(
        gScanResultsShown && !gCompletingScan && !window->scanThread.isRunning(), 240000);
}

QTEST_MAIN(TestCloudPreview)
#include "tst_cloudpreview.moc"
