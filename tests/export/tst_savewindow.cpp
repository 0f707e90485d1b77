// The save through the recovery window, over the results of a scan of the
// generated backup: the folder tree and names, copies byte-equal to the
// backup's files, owner-only modes, partly checked categories, failures
// reported while the save goes on, and Stop.
#include "SaveWindowFixture.h"
#include "dbreader/BackupFileName.h"
#include "platform/FakeDeviceBackend.h"
#include "platform/Quandrel.h"
#include "scan/QThreadIPhoneRecovery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A save that gets under way leaves one entry here, so the list's size counts the saves made since
// init() emptied the device folder.
QStringList DatedFolders(const QString& deviceFolder)
{
    return EntriesOf(deviceFolder);
}
} // namespace

// Qt Test runs initTestCase() once, then the test slots in the order they are declared, each
// between init() and cleanup(). The scan is thus shared, while the window is new for each test.
class SaveWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fullyCheckedMediaSaveWhole();
    void partlyCheckedSavesExactlyTheCheckedItems();
    void failuresAreReportedAndTheSaveGoesOn();
    void stopDuringACopyKeepsNoPartialFile();
    void destinationThatCannotBeMadeStartsNothing();

private:
    // The device folder under the test's desktop.
    QString DeviceFolder() const { return m_home.path() + QStringLiteral("/Desktop/Phone #1 ü"); }

    // Holds the backup that was scanned. The scan's lists keep paths into it, so it has to live as
    // long as the whole test object.
    QTemporaryDir m_work;
    QTemporaryDir m_home;
    // Owned here: made in init() and deleted in cleanup(), so check marks and dialog states don't
    // carry over to the next test.
    QScanIPhoneRecovery* m_window = nullptr;
    // The scan's lists, kept to restore them after a test changed them.
    QList<StructFile> m_cameraRollVideos;
    QList<StructFile> m_cameraRollFiles;
    int m_counts[kResultCountSlots] = {};
};

void SaveWindowTest::initTestCase()
{
    QVERIFY(m_work.isValid() && m_home.isValid());
    QVERIFY(ScanGeneratedBackup(m_work.path()));
    // An empty camera roll would leave the later comparisons with nothing to compare.
    QVERIFY(!gCameraRollFiles.isEmpty());
    m_cameraRollVideos = gCameraRollVideos;
    m_cameraRollFiles = gCameraRollFiles;
    std::copy(gCategoryCounts, gCategoryCounts + kResultCountSlots, m_counts);
}

void SaveWindowTest::init()
{
    // The reset comes first, so it cannot undo the globals set below, and these are in place
    // before the window is constructed.
    ResetRecoveryWindowState();
    gHomeFolder = m_home.path();
    gSaveFolderName = QStringLiteral("Phone #1 ü");
    gCameraRollVideos = m_cameraRollVideos;
    gCameraRollFiles = m_cameraRollFiles;
    std::copy(m_counts, m_counts + kResultCountSlots, gCategoryCounts);
    m_window = new QScanIPhoneRecovery(nullptr, 1);
    // Saves of an earlier test would otherwise still be listed, and the tests that take the first
    // dated entry could look into the wrong folder.
    QDir(DeviceFolder()).removeRecursively();
}

void SaveWindowTest::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void SaveWindowTest::fullyCheckedMediaSaveWhole()
{
    // Six categories are checked and the six folders expected below belong to them. Category 4 is
    // in the tree but unchecked, so a folder made for it would break that comparison.
    BuildCategoryTree(m_window->resultPage->treeWidget, {{1, Qt::Checked},
                                                         {2, Qt::Checked},
                                                         {3, Qt::Checked},
                                                         {7, Qt::Checked},
                                                         {9, Qt::Checked},
                                                         {15, Qt::Checked},
                                                         {4, Qt::Unchecked}});
    EndBoxRecorder boxes;
    RunSave(m_window, boxes);
    QCOMPARE(boxes.texts, QStringList{"The save finished."});
    QVERIFY(!gJobRunning);

    const QStringList dated = DatedFolders(DeviceFolder());
    QCOMPARE(dated.size(), 1);
    const QString folder = DeviceFolder() + "/" + dated.first();
    QCOMPARE(gSavePath, folder + "/");
    QCOMPARE(EntriesOf(folder),
             (QStringList{"AppsLibrary", "Camera Roll", "Message Attachment", "Notes Attachment",
                          "Photo Stream", "WhatsApp Attachments"}));
    // Maps each path, relative to the dated folder, to the SHA-1 of the file's content.
    const QMap<QString, QByteArray> files = FilesBelow(folder);
    const QList<QByteArray> saved = files.values();
    // Every file the manifest lists for these categories was saved byte for byte.
    for (const char* what : {"camera-roll-photo", "photo-stream", "message-attachment",
                             "whatsapp-media", "whatsapp-copied", "whatsapp-document",
                             "note-attachment-new", "app-document", "presentation-part"}) {
        // This looks one way only: each manifest sum must be among the saved ones. An additional
        // saved file would not fail here.
        for (const QByteArray& sum : ManifestSha1s(QString::fromLatin1(what)))
            QVERIFY2(saved.contains(sum), qPrintable(QString::fromLatin1(what) + " " + sum));
    }
    // The package is rebuilt as a folder tree in its app's folder.
    QVERIFY2(
        files.contains("AppsLibrary/Keynote/" +
                       files.keys().filter("Talk.key/Data/image.png").value(0).section('/', 2)),
        qPrintable(files.keys().join('\n')));
    // The pattern lets the package's folder name carry a prefix but allows no further folder
    // level, and the count of 1 rules out a second copy.
    QVERIFY(files.keys()
                .filter(QRegularExpression("^AppsLibrary/Keynote/[^/]*Talk.key/Index.zip$"))
                .size() == 1);
    // A WhatsApp thumbnail is saved as a JPEG picture.
    const QList<QByteArray> thumbnails = ManifestSha1s({}, ".thumb");
    // With exactly one sum, first() has an element to return and the lookup below has one file to
    // find.
    QCOMPARE(thumbnails.size(), 1);
    // Looks up the path by its content. If the thumbnail was not saved, key() gives an empty
    // string and the prefix check fails.
    const QString thumbnail = files.key(thumbnails.first());
    QVERIFY2(thumbnail.startsWith("WhatsApp Attachments/") && thumbnail.endsWith(".jpg"),
             qPrintable(thumbnail));
    QVERIFY(files.keys().filter(".thumb", Qt::CaseInsensitive).isEmpty());
    QCOMPARE(WrongModesBelow(DeviceFolder()), QStringList());
    // The leading zero makes the number octal: read, write and search for the owner, nothing for
    // group and others.
    QCOMPARE(ModeOf(DeviceFolder()), 0700);
}

// The expected sums are computed from the source files of the checked rows, independently of the
// save, and then compared with what is on disk.
void SaveWindowTest::partlyCheckedSavesExactlyTheCheckedItems()
{
    // Only the photos and videos whose items are checked; a photo and a video
    // share no file even when their names are alike.
    FillMediaList(m_window->listWidgetCameraRoll, gCameraRollVideos, true);
    FillMediaList(m_window->listWidgetCameraRoll, gCameraRollFiles);
    QListWidget* list = m_window->listWidgetCameraRoll;
    // Four rows are the least that give two checked rows (1 and 3) and two unchecked ones (0 and
    // 2).
    QVERIFY(list->count() >= 4);
    QSet<QByteArray> expected;
    for (int row = 1; row < list->count(); row += 2) {
        list->item(row)->setCheckState(Qt::Checked);
        const QString path = list->item(row)->data(kMediaFilePathRole).toString();
        // A row may carry either path of its entry, so both are compared. When the file is not at
        // filePath itself, FindBackupFile() looks it up by folder and name.
        for (const StructFile& file : gCameraRollVideos + gCameraRollFiles) {
            if (file.filePath == path || file.sourcePath == path)
                expected.insert(Sha1Of(QFileInfo::exists(file.filePath)
                                           ? file.filePath
                                           : FindBackupFile(QFileInfo(file.filePath).path(),
                                                            QFileInfo(file.filePath).fileName())));
        }
    }
    BuildCategoryTree(m_window->resultPage->treeWidget, {{1, Qt::PartiallyChecked}});
    EndBoxRecorder boxes;
    RunSave(m_window, boxes);
    QCOMPARE(boxes.texts, QStringList{"The save finished."});
    const QString folder = DeviceFolder() + "/" + DatedFolders(DeviceFolder()).value(0);
    QCOMPARE(EntriesOf(folder), QStringList{"Camera Roll"});
    const QList<QByteArray> saved = FilesBelow(folder).values();
    QCOMPARE(QSet<QByteArray>(saved.begin(), saved.end()), expected);
    // Comparing sets hides repeats: saved sums A, A, B equal the set {A, B}, but 3 files against 2
    // expected fail here.
    QCOMPARE(saved.size(), expected.size());
}

void SaveWindowTest::failuresAreReportedAndTheSaveGoesOn()
{
    QTemporaryDir sources;
    const QString good = sources.filePath("good.jpg");
    QVERIFY(WriteTestFile(good, "good picture"));
    QVERIFY(QDir(sources.path()).mkdir("folder.jpg"));
    QVERIFY(QFile::link(good, sources.filePath("link.jpg")));
    auto file = [&](const QString& path, const QString& name) {
        StructFile entry;
        entry.filePath = path;
        entry.fileName = name;
        return entry;
    };
    gCameraRollVideos.clear();
    // Three sources are refused: one missing, one a folder, one a symbolic link. The last two
    // entries share one source, which is saved under the first entry's name with each slash turned
    // into an underscore; the repeat is neither saved again nor counted as a failure.
    gCameraRollFiles = {file(sources.filePath("missing.jpg"), "missing.jpg"),
                        file(sources.filePath("folder.jpg"), "folder.jpg"),
                        file(sources.filePath("link.jpg"), "link.jpg"),
                        file(good, "../../../escape.jpg"), file(good, "same.jpg")};
    gDeletedThumbnails.clear();
    gSyncedPhotos.clear();
    BuildCategoryTree(m_window->resultPage->treeWidget, {{1, Qt::Checked}, {2, Qt::Checked}});
    EndBoxRecorder boxes;
    RunSave(m_window, boxes);
    QCOMPARE(boxes.texts, QStringList{"The save finished, but 3 items were not saved."});
    // Three reported items stand on three lines, which two line breaks separate.
    QCOMPARE(boxes.details.value(0).count('\n'), 2);
    QVERIFY(boxes.details.value(0).contains("missing.jpg"));
    const QString folder = DeviceFolder() + "/" + DatedFolders(DeviceFolder()).value(0);
    // The good file was saved once, under its safe name; the category after
    // the failures was saved too.
    QCOMPARE(EntriesOf(folder + "/Camera Roll"), QStringList{".._.._.._escape.jpg"});
    QCOMPARE(EntriesOf(folder), (QStringList{"Camera Roll", "Photo Stream"}));
    QVERIFY(!EntriesOf(folder + "/Photo Stream").isEmpty());
    QVERIFY(EntriesOf(m_home.path()).contains("Desktop"));
}

void SaveWindowTest::stopDuringACopyKeepsNoPartialFile()
{
    QTemporaryDir sources;
    const QString big = sources.filePath("big.mov");
    // Stop has to arrive while this file is being copied; a tiny file could be finished before the
    // timer's callback gets its turn.
    QVERIFY(WriteTestFile(big, QByteArray(3 * 1024 * 1024, 'm')));
    StructFile video;
    video.filePath = big;
    video.fileName = "big.mov";
    gCameraRollVideos = {video};
    gCameraRollFiles.clear();
    gDeletedThumbnails.clear();
    gSyncedPhotos.clear();
    BuildCategoryTree(m_window->resultPage->treeWidget, {{1, Qt::Checked}, {2, Qt::Checked}});

    // Once the copy runs, a second OK press is refused and Stop is pressed.
    bool pressed = false;
    // A std::function, because the callback must name itself to queue another try. It refers to
    // local variables, so it has to be done before this test returns.
    std::function<void()> pressStop = [&] {
        if (m_window->saveProgressDialog->textLabel->text() != "Saving Camera Roll....") {
            QTimer::singleShot(1, pressStop);
            return;
        }
        m_window->saveDialog->OkButton->click();
        m_window->saveProgressDialog->StopButton->click();
        pressed = true;
    };
    // Queued before RunSave(), which returns when the save has ended.
    QTimer::singleShot(1, pressStop);
    EndBoxRecorder boxes;
    RunSave(m_window, boxes);
    // Without this the test could pass although Stop was never pressed during the copy.
    QVERIFY(pressed);
    QCOMPARE(boxes.texts, QStringList{"The save was stopped."});
    QCOMPARE(DatedFolders(DeviceFolder()).size(), 1);
    const QString folder = DeviceFolder() + "/" + DatedFolders(DeviceFolder()).value(0);
    QCOMPARE(EntriesOf(folder), QStringList{"Camera Roll"});
    // The category's folder stays, but the file whose copy was cut short is gone.
    QVERIFY(EntriesOf(folder + "/Camera Roll").isEmpty());
    QVERIFY(!gJobRunning);
    QVERIFY(m_window->resultPage->SaveButton->isEnabled());

    // A new save works and is not stopped.
    EndBoxRecorder again;
    RunSave(m_window, again);
    QCOMPARE(again.texts, QStringList{"The save finished."});
    // The second save gets a dated folder of its own beside that of the stopped one.
    QCOMPARE(DatedFolders(DeviceFolder()).size(), 2);
}

void SaveWindowTest::destinationThatCannotBeMadeStartsNothing()
{
    // A file where the desktop folder goes.
    QTemporaryDir home;
    QVERIFY(WriteTestFile(home.filePath("Desktop"), "not a folder"));
    // Replaces the home set by init(), which puts the shared one back before another test.
    gHomeFolder = home.path();
    BuildCategoryTree(m_window->resultPage->treeWidget, {{1, Qt::Checked}});
    EndBoxRecorder boxes;
    RunSave(m_window, boxes);
    QCOMPARE(boxes.texts, QStringList{"The save could not start."});
    QVERIFY(!gJobRunning);
    QVERIFY(!m_window->saveProgressDialog->isVisible());
    // The file in the way is still there and nothing was created next to it.
    QCOMPARE(EntriesOf(home.path()), QStringList{"Desktop"});
}

QTEST_MAIN(SaveWindowTest)
#include "tst_savewindow.moc"
