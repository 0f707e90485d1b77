// The save's destination folders, its category table, and saving files into
// the folders of one run.
#include "RecordingProgress.h"
#include "TestFiles.h"
#include "export/PackageRebuild.h"
#include "export/SaveCategories.h"
#include "export/SaveDestination.h"
#include "export/SaveRunContext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class SaveFoldersTest : public QObject
{
    Q_OBJECT

private slots:
    void datedFolderName();
    void desktopFolder_data();
    void desktopFolder();
    void saveFolders_data();
    void saveFolders();
    void sameSecondGetsNumberedFolder();
    void linkedDeviceFolderIsRefused();
    void categoryTable_data();
    void categoryTable();
    void saveFileNamesAndReports();
    void stopEndsTheCopyAndLeavesNoFile();
    void packageEntries_data();
    void packageEntries();
    void packageRebuiltWhole();
};

void SaveFoldersTest::datedFolderName()
{
    const QDateTime when(QDate(2026, 3, 5), QTime(7, 4, 9));
    QCOMPARE(DatedFolderName(when), QString("Thu, March 5 2026, 07.04.09"));
    QCOMPARE(DatedFolderName(QDateTime(QDate(2025, 12, 21), QTime(23, 59, 0))),
             QString("Sun, December 21 2025, 23.59.00"));
}

void SaveFoldersTest::desktopFolder_data()
{
    QTest::addColumn<QByteArray>("userDirs");
    QTest::addColumn<QString>("expectedBelowHome");
    QTest::newRow("no file") << QByteArray() << "/Desktop";
    QTest::newRow("translated desktop")
        << QByteArray("# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n") << "/Schreibtisch";
    QTest::newRow("desktop switched off")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/\"\n") << "/Desktop";
    QTest::newRow("outside the home") << QByteArray("XDG_DESKTOP_DIR=\"/etc\"\n") << "/Desktop";
    QTest::newRow("climbing out") << QByteArray("XDG_DESKTOP_DIR=\"$HOME/../x\"\n") << "/Desktop";
}

void SaveFoldersTest::desktopFolder()
{
    QFETCH(QByteArray, userDirs);
    QFETCH(QString, expectedBelowHome);
    QTemporaryDir home;
    if (!userDirs.isEmpty()) {
        QVERIFY(QDir(home.path()).mkdir(".config"));
        QVERIFY(WriteTestFile(home.filePath(".config/user-dirs.dirs"), userDirs));
    }
    QCOMPARE(DesktopFolderOf(home.path()), home.path() + expectedBelowHome);
}

void SaveFoldersTest::saveFolders_data()
{
    QTest::addColumn<QString>("deviceName");
    QTest::addColumn<QString>("expectedFolder");
    QTest::newRow("plain") << "Anna's iPhone"
                           << "Anna's iPhone";
    QTest::newRow("climbing") << "../x"
                              << ".._x";
    QTest::newRow("slash") << "a/b"
                           << "a_b";
    QTest::newRow("empty") << ""
                           << "ios Data";
    QTest::newRow("hash and umlaut") << "#1 ü"
                                     << "#1 ü";
    QTest::newRow("300 bytes") << QString(300, 'n') << QString(255, 'n');
}

void SaveFoldersTest::saveFolders()
{
    QFETCH(QString, deviceName);
    QFETCH(QString, expectedFolder);
    QTemporaryDir root;
    // The base is created when missing, owner-only like the folders in it.
    const QString base = root.filePath("Desktop");
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    const SaveFolders folders = CreateSaveFolders(base, deviceName, when);
    QVERIFY2(folders.problem.isEmpty(), qPrintable(folders.problem));
    QCOMPARE(folders.datedFolder, base + "/" + expectedFolder + "/Fri, January 2 2026, 03.04.05/");
    QCOMPARE(EntriesOf(root.path()), QStringList{"Desktop"});
    QCOMPARE(EntriesOf(base), QStringList{expectedFolder});
    QCOMPARE(ModeOf(base), 0700);
    QCOMPARE(ModeOf(base + "/" + expectedFolder), 0700);
    QCOMPARE(ModeOf(folders.datedFolder.chopped(1)), 0700);
}

void SaveFoldersTest::sameSecondGetsNumberedFolder()
{
    QTemporaryDir root;
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    const SaveFolders first = CreateSaveFolders(root.path(), "Phone", when);
    const SaveFolders second = CreateSaveFolders(root.path(), "Phone", when);
    QVERIFY(first.problem.isEmpty() && second.problem.isEmpty());
    QVERIFY(second.datedFolder.endsWith("/Phone/Fri, January 2 2026, 03.04.05 (2)/"));
    QCOMPARE(EntriesOf(root.filePath("Phone")).size(), 2);
}

void SaveFoldersTest::linkedDeviceFolderIsRefused()
{
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    QVERIFY(QFile::link(elsewhere.path(), root.filePath("Phone")));
    const SaveFolders folders =
        CreateSaveFolders(root.path(), "Phone", QDateTime::currentDateTime());
    QVERIFY(folders.datedFolder.isEmpty());
    QVERIFY(folders.problem.contains("symbolic link"));
    QVERIFY(EntriesOf(elsewhere.path()).isEmpty());
    // A file in the base's place.
    QVERIFY(WriteTestFile(root.filePath("file"), "x"));
    QVERIFY(!CreateSaveFolders(root.filePath("file"), "Phone", QDateTime::currentDateTime())
                 .problem.isEmpty());
}

void SaveFoldersTest::categoryTable_data()
{
    QTest::addColumn<QString>("idText");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("emptySlot");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("camera roll checked")
        << "1" << int(Qt::Checked) << -1 << QStringList{"Saving Camera Roll..."};
    QTest::newRow("photo stream partly")
        << "2" << int(Qt::PartiallyChecked) << -1 << QStringList{"Saving Photostream..."};
    QTest::newRow("contacts all") << "4" << int(Qt::Checked) << -1
                                  << QStringList{"Saving Contacts..."};
    QTest::newRow("voice memos") << "14" << int(Qt::Checked) << -1
                                 << QStringList{"Saving VoiceMenos..."};
    QTest::newRow("unchecked") << "1" << int(Qt::Unchecked) << -1 << QStringList{};
    QTest::newRow("no results") << "3" << int(Qt::Checked) << 13 << QStringList{};
    QTest::newRow("device item") << "25" << int(Qt::Checked) << -1 << QStringList{};
    QTest::newRow("group item") << "0" << int(Qt::PartiallyChecked) << -1 << QStringList{};
    QTest::newRow("notes attachment uses slot 14")
        << "15" << int(Qt::Checked) << 13 << QStringList{"Saving Notes Attachments..."};
}

void SaveFoldersTest::categoryTable()
{
    QFETCH(QString, idText);
    QFETCH(int, state);
    QFETCH(int, emptySlot);
    QFETCH(QStringList, labels);
    int counts[15];
    for (int& count : counts)
        count = 3;
    if (emptySlot >= 0)
        counts[emptySlot] = 0;
    QStringList found;
    for (const SaveCategoryRow& row : MatchingSaveRows(idText, Qt::CheckState(state), counts, 15))
        found.append(QString::fromLatin1(row.label));
    QCOMPARE(found, labels);
    // Contacts: all when checked, the selected ones when partly checked.
    const QList<SaveCategoryRow> partly = MatchingSaveRows("4", Qt::PartiallyChecked, counts, 15);
    QCOMPARE(partly.size(), 1);
    QVERIFY(partly.first().body == SaveBody::SelectedContacts);
    QCOMPARE(SaveCategoryTable().size(), 16);
}

void SaveFoldersTest::saveFileNamesAndReports()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkdir("dated"));
    RecordingProgress progress;
    SaveRunContext run(root.filePath("dated") + "/", progress, [] { return false; });
    const QString folder = run.MakeFolder({"Camera Roll"});
    QCOMPARE(folder, root.filePath("dated/Camera Roll/"));
    QCOMPARE(ModeOf(folder.chopped(1)), 0700);

    QVERIFY(WriteTestFile(root.filePath("a1"), "first"));
    QVERIFY(WriteTestFile(root.filePath("a2"), "second"));
    // Something not made by this run already has the third name.
    QVERIFY(WriteTestFile(folder + "IMG (2).JPG", "planted"));
    QCOMPARE(run.SaveFile(folder, root.filePath("a1"), "IMG.JPG", "Saving...."),
             CopyStatus::Copied);
    QCOMPARE(run.SaveFile(folder, root.filePath("a2"), "IMG.JPG", "Saving...."),
             CopyStatus::Copied);
    // The same source again is not copied twice.
    QCOMPARE(run.SaveFile(folder, root.filePath("a1"), "IMG.JPG", "Saving...."),
             CopyStatus::Copied);
    QCOMPARE(run.SaveFile(folder, root.filePath("missing"), "gone.JPG", "Saving...."),
             CopyStatus::Failed);
    QVERIFY(WriteTestFile(root.filePath("a3"), "third"));
    QCOMPARE(run.SaveFile(folder, root.filePath("a3"), "../../escape", "Saving...."),
             CopyStatus::Copied);
    QCOMPARE(EntriesOf(folder),
             (QStringList{".._.._escape", "IMG (2).JPG", "IMG (3).JPG", "IMG.JPG"}));
    QCOMPARE(ReadTestFile(folder + "IMG.JPG"), QByteArray("first"));
    QCOMPARE(ReadTestFile(folder + "IMG (2).JPG"), QByteArray("planted"));
    QCOMPARE(ReadTestFile(folder + "IMG (3).JPG"), QByteArray("second"));
    QCOMPARE(ModeOf(folder + "IMG (3).JPG"), 0600);
    QCOMPARE(run.Report().NotSaved().size(), 1);
    QCOMPARE(run.Report().NotSaved().first().item, QString("gone.JPG"));
    QVERIFY(!run.Report().Stopped());
    QVERIFY(progress.labels.contains("Saving...."));
}

void SaveFoldersTest::stopEndsTheCopyAndLeavesNoFile()
{
    QTemporaryDir root;
    RecordingProgress progress;
    bool stop = false;
    progress.onEvents = [&] { stop = true; };
    SaveRunContext run(root.path() + "/", progress, [&] { return stop; });
    const QString folder = run.MakeFolder({"Voice Memos"});
    QVERIFY(WriteTestFile(root.filePath("big"), QByteArray(3 * kCopyBlockBytes, 'v')));
    QCOMPARE(run.SaveFile(folder, root.filePath("big"), "memo.m4a", "Saving...."),
             CopyStatus::Stopped);
    QVERIFY(run.Report().Stopped());
    QVERIFY(EntriesOf(folder).isEmpty());
    // Once stopped, nothing more is copied.
    QVERIFY(WriteTestFile(root.filePath("small"), "s"));
    QCOMPARE(run.SaveFile(folder, root.filePath("small"), "s", "Saving...."), CopyStatus::Stopped);
    QVERIFY(EntriesOf(folder).isEmpty());
    QCOMPARE(progress.eventTurns, 1);
}

void SaveFoldersTest::packageEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("components");
    QTest::addColumn<bool>("refused");
    const QString package = "AppDomain-com.apple.Keynote-Documents/Talk.key";
    QTest::newRow("file") << package + "/Index.zip" << QStringList{"Index.zip"} << false;
    QTest::newRow("nested") << package + "/Data/a.png" << QStringList{"Data", "a.png"} << false;
    QTest::newRow("other case") << "appdomain-com.apple.keynote-documents/TALK.KEY/x"
                                << QStringList{"x"} << false;
    QTest::newRow("the package itself") << package << QStringList{} << false;
    QTest::newRow("longer name") << package + "note/x" << QStringList{} << false;
    QTest::newRow("climbing") << package + "/../../x" << QStringList{} << true;
    QTest::newRow("empty part") << package + "//x" << QStringList{} << true;
    QTest::newRow("dot part") << package + "/./x" << QStringList{} << true;
    QTest::newRow("trailing slash") << package + "/Data/" << QStringList{} << true;
}

void SaveFoldersTest::packageEntries()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, components);
    QFETCH(bool, refused);
    bool wasRefused = false;
    QCOMPARE(PackageEntryComponents("AppDomain-com.apple.Keynote-Documents/Talk.key", entry,
                                    &wasRefused),
             components);
    QCOMPARE(wasRefused, refused);
}

void SaveFoldersTest::packageRebuiltWhole()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkdir("backup"));
    auto entry = [&](const QString& relative, const QByteArray& content) {
        StructAppsLibrary record;
        record.domainPath = "AppDomain-com.apple.Keynote-Documents/" + relative;
        record.filePath = root.filePath("backup/" + QString::number(qHash(relative)));
        if (!content.isNull())
            WriteTestFile(record.filePath, content);
        return record;
    };
    const StructAppsLibrary package = entry("Talk.key", QByteArray());
    // The file comes before its folder's own entry; hostile entries between.
    const QList<StructAppsLibrary> entries = {entry("Talk.key/Data/image.png", "png"),
                                              entry("Talk.key/../../escape", "bad"),
                                              entry("Talk.key/Data", QByteArray()),
                                              entry("Talk.key/Empty", QByteArray()),
                                              entry("Talk.keynote/other", "no"),
                                              entry("Talk.key/Index.zip", "zip"),
                                              entry("Talk.key/a\nb", "odd")};
    RecordingProgress progress;
    SaveRunContext run(root.path() + "/", progress, [] { return false; });
    const QString folder = run.MakeFolder({"AppsLibrary", "Keynote", "6_Talk.key"});
    QVERIFY(!folder.isEmpty());
    RebuildPackage(run, package, folder, entries, "Saving Apps Library....");
    QCOMPARE(EntriesOf(folder), (QStringList{"Data", "Empty", "Index.zip", "a_b"}));
    QCOMPARE(ReadTestFile(folder + "Data/image.png"), QByteArray("png"));
    QCOMPARE(ModeOf(folder + "Empty"), 0700);
    QCOMPARE(run.Report().NotSaved().size(), 1);
    QVERIFY(run.Report().NotSaved().first().item.contains("escape"));
    QCOMPARE(EntriesOf(root.path()), (QStringList{"AppsLibrary", "backup"}));
}

QTEST_GUILESS_MAIN(SaveFoldersTest)
#include "tst_savefolders.moc"
