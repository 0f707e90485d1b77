// Whole scans of backups damaged in one hostile way each: a named pipe, a
// symbolic link (to a device, or to a file or folder outside the backup) or a
// huge sparse file where a database, the manifest or a thumbnail cache
// should be, and a table stored in a form the reader does not read. Every
// scan ends (a pipe never blocks it), skips the file and names it in
// gSkippedFiles with the reason.
#include "ScanTestState.h"
#include "app/state/AppState.h"
#include "dbreader/BackupFileName.h"
#include "dbreader/ResultLists.h"
#include "recovery/state/RecoveryState.h"
#include "scan/QThreadIPhoneRecovery.h"
#include "scan/state/ScanResultState.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sqlite3.h>
#include <sys/stat.h>

namespace {

constexpr char kMessagesDatabase[] = "3d0d7e5fb2ce288813306e4d4636395e047a3d28";
constexpr char kFirstThumbnailCache[] = "f0116083c2a8782f2943258c466acfb2b446844b";
constexpr char kAddressBook[] = "31bb7ba8914766d4ba40d6dfb6113c8b614be442";

enum class Damage
{
    Pipe,       // a named pipe
    DeviceLink, // a symbolic link to /dev/zero
    SparseHuge, // a sparse regular file one byte over the limit of its kind
    Folder,     // a folder of that name (it is no file: simply not there)
    FileLink,   // a symbolic link to a regular file outside the backup
    FolderLink, // the file in a sub-folder that is a link to a folder outside
};

// Makes the damage at path; `elsewhere` is a folder outside the backup that
// links may lead to.
bool MakeDamagedFile(const QString& path, Damage damage, qint64 hugeSize,
                     const QString& elsewhere = QString())
{
    if (damage == Damage::FolderLink) {
        const QString folder = QFileInfo(path).path();
        const QString target = elsewhere + QLatin1Char('/') + QFileInfo(folder).fileName();
        QFile outside(target + QLatin1Char('/') + QFileInfo(path).fileName());
        return QDir().mkpath(target) && QDir().mkpath(QFileInfo(folder).path()) &&
               outside.open(QIODevice::WriteOnly) && outside.write("SQLite format 3") > 0 &&
               QFile::link(target, folder);
    }
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    switch (damage) {
    case Damage::Pipe:
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case Damage::DeviceLink:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case Damage::SparseHuge: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(hugeSize);
    }
    case Damage::Folder:
        return QDir().mkpath(path);
    case Damage::FileLink: {
        QFile outside(elsewhere + QStringLiteral("/outside"));
        return outside.open(QIODevice::WriteOnly) && outside.write("SQLite format 3") > 0 &&
               QFile::link(outside.fileName(), path);
    }
    case Damage::FolderLink:
        break;
    }
    return false;
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Scans the backup folder on the scan thread; false when the scan did not end.
bool ScanBackupFolder(const QString& folder)
{
    gBackupFolder = folder;
    QThreadIPhoneRecovery scan;
    return scan.StartScanThread(1) && scan.wait(60000);
}

// One manifest record as a device writes it: domain, path, three empty texts,
// the fixed fields (the time 32 bytes after the path) and no properties.
QByteArray ManifestRecord(const QByteArray& domain, const QByteArray& path)
{
    const auto text = [](const QByteArray& bytes) {
        QByteArray out(2, '\0');
        qToBigEndian<quint16>(quint16(bytes.size()), out.data());
        return out + bytes;
    };
    return text(domain) + text(path) + QByteArray("\xff\xff\xff\xff\xff\xff", 6) +
           QByteArray(2 + 8 + 4 + 4 + 4 + 4 + 4 + 8 + 1 + 1, '\0');
}

} // namespace

class TestHostileBackup : public QObject
{
    Q_OBJECT

    QTemporaryDir workRoot;

private slots:
    void init() { StartScanTest(workRoot); }

    void damagedFileIsSkippedAndNamed_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<int>("damage");
        QTest::addColumn<qint64>("hugeSize");
        QTest::addColumn<QString>("reportedName");
        QTest::addColumn<QString>("reasonStart");

        const QString database = QLatin1String(kMessagesDatabase);
        const QString cache = QLatin1String(kFirstThumbnailCache);
        const qint64 overManifest = 256 * 1024 * 1024 + 1;
        const qint64 overCache = QThreadIPhoneRecovery::MaxThumbnailCacheBytes(0) + 1;
        const QString notRegular = QStringLiteral("it is not a regular file");
        const QString link = QStringLiteral("it is a symbolic link");
        QTest::newRow("database is a pipe")
            << false << database << int(Damage::Pipe) << qint64(0) << database << notRegular;
        QTest::newRow("database in a sub-folder is a pipe")
            << false << "3d/" + database << int(Damage::Pipe) << qint64(0) << database
            << notRegular;
        QTest::newRow("database in upper case is a pipe")
            << false << database.toUpper() << int(Damage::Pipe) << qint64(0) << database.toUpper()
            << notRegular;
        QTest::newRow("database links to a device")
            << false << database << int(Damage::DeviceLink) << qint64(0) << database << link;
        QTest::newRow("database links to a file outside the backup")
            << false << database << int(Damage::FileLink) << qint64(0) << database << link;
        QTest::newRow("database's sub-folder links to a folder outside the backup")
            << false << "3d/" + database << int(Damage::FolderLink) << qint64(0) << "3d" << link;
        QTest::newRow("manifest is a pipe") << false << "Manifest.mbdb" << int(Damage::Pipe)
                                            << qint64(0) << "Manifest.mbdb" << notRegular;
        QTest::newRow("manifest links to a device")
            << false << "Manifest.mbdb" << int(Damage::DeviceLink) << qint64(0) << "Manifest.mbdb"
            << link;
        QTest::newRow("manifest links to a file outside the backup")
            << false << "Manifest.mbdb" << int(Damage::FileLink) << qint64(0) << "Manifest.mbdb"
            << link;
        QTest::newRow("manifest over 256 MiB")
            << false << "Manifest.mbdb" << int(Damage::SparseHuge) << overManifest
            << "Manifest.mbdb"
            << "it is larger than 256 MiB";
        QTest::newRow("thumbnail cache is a pipe")
            << false << cache << int(Damage::Pipe) << qint64(0) << cache << notRegular;
        QTest::newRow("thumbnail cache links to a file outside the backup")
            << false << cache << int(Damage::FileLink) << qint64(0) << cache << link;
        QTest::newRow("thumbnail cache over the record limit")
            << false << cache << int(Damage::SparseHuge) << overCache << cache
            << "it holds more than 50000 pictures";
        QTest::newRow("cloud database is a pipe")
            << true << "Library/SMS/sms.db" << int(Damage::Pipe) << qint64(0)
            << "Library/SMS/sms.db" << notRegular;
        QTest::newRow("cloud thumbnail cache links to a device")
            << true << "Media/PhotoData/Thumbnails/3319.ithmb" << int(Damage::DeviceLink)
            << qint64(0) << "Media/PhotoData/Thumbnails/3319.ithmb" << link;
        // The open itself never follows a link; every folder on the way is
        // checked too.
        QTest::newRow("cloud database's folder links to a folder outside the backup")
            << true << "Library/SMS/sms.db" << int(Damage::FolderLink) << qint64(0) << "Library/SMS"
            << link;
        QTest::newRow("cloud photo library's folder links to a folder outside the backup")
            << true << "Media/PhotoData/Photos.sqlite" << int(Damage::FolderLink) << qint64(0)
            << "Media/PhotoData" << link;
        QTest::newRow("cloud photo library is a pipe")
            << true << "Media/PhotoData/Photos.sqlite" << int(Damage::Pipe) << qint64(0)
            << "Media/PhotoData/Photos.sqlite" << notRegular;
        QTest::newRow("a folder under a database's name is no file")
            << false << database << int(Damage::Folder) << qint64(0) << QString() << QString();
    }

    void damagedFileIsSkippedAndNamed()
    {
        QFETCH(bool, cloud);
        QFETCH(QString, relativePath);
        QFETCH(int, damage);
        QFETCH(qint64, hugeSize);
        QFETCH(QString, reportedName);
        QFETCH(QString, reasonStart);

        QTemporaryDir backup;
        QTemporaryDir elsewhere;
        QVERIFY(backup.isValid() && elsewhere.isValid());
        QVERIFY(MakeDamagedFile(backup.filePath(relativePath), Damage(damage), hugeSize,
                                elsewhere.path()));
        gCloudMode = cloud;
        (cloud ? gCloudBackupFolder : gBackupFolder) = backup.path();

        QThreadIPhoneRecovery scan;
        QSignalSpy complete(&scan, &QThreadIPhoneRecovery::ScanProcessComplete);
        QVERIFY(scan.StartScanThread(cloud ? 2 : 1));
        // A scan that waited on a pipe would never end; this one must.
        QVERIFY(scan.wait(60000));
        QCOMPARE(complete.count(), 1);

        if (reportedName.isEmpty()) {
            QVERIFY(gSkippedFiles.isEmpty());
            return;
        }
        QCOMPARE(gSkippedFiles.size(), 1);
        QCOMPARE(gSkippedFileCount, 1);
        QCOMPARE(gSkippedFiles.first().name, reportedName);
        QVERIFY2(gSkippedFiles.first().reason.startsWith(reasonStart),
                 qPrintable(gSkippedFiles.first().reason));
        const QString text = SkippedFilesText(gSkippedFiles, gSkippedFileCount);
        QVERIFY(text.startsWith(QStringLiteral("1 file of the backup was skipped:")));
        QVERIFY(text.contains(reportedName));
    }

    void skippedFilesTextNamesEach()
    {
        QCOMPARE(SkippedFilesText({}, 0), QString());
        const QList<StructSkippedFile> listed{{"Manifest.mbdb", "it is not a regular file"},
                                              {"abc", "it cannot be read"}};
        QCOMPARE(SkippedFilesText(listed, 2),
                 QStringLiteral("2 files of the backup were skipped:\n"
                                "Manifest.mbdb: it is not a regular file.\n"
                                "abc: it cannot be read."));
        QVERIFY(SkippedFilesText(listed, 5).endsWith(QStringLiteral("\n... and 3 more.")));
    }

    void skippedFilesAreCountedBeyondTheList()
    {
        for (int file = 0; file < kMaxListedSkippedFiles + 50; ++file)
            NoteSkippedFile(QString::number(file), QStringLiteral("it is not a regular file"));
        QCOMPARE(gSkippedFiles.size(), kMaxListedSkippedFiles);
        QCOMPARE(gSkippedFileCount, kMaxListedSkippedFiles + 50);
        QCOMPARE(gSkippedFiles.last().name, QString::number(kMaxListedSkippedFiles - 1));
    }

    // A table declared WITHOUT ROWID is an index b-tree on disk, which the
    // table decoders do not read: the file's entry in the notice names the
    // table, so that its list is never silently short.
    void tableWithoutRowIdIsNamedAsNotRead_data()
    {
        QTest::addColumn<QString>("tableForm");
        QTest::addColumn<bool>("named");
        QTest::newRow("ordinary table") << "" << false;
        QTest::newRow("declared WITHOUT ROWID") << " WITHOUT ROWID" << true;
    }

    void tableWithoutRowIdIsNamedAsNotRead()
    {
        QFETCH(QString, tableForm);
        QFETCH(bool, named);
        QTemporaryDir backup;
        QVERIFY(backup.isValid());
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(backup.filePath(kAddressBook)).constData(), &db),
                 SQLITE_OK);
        // Enough persons for the table to need interior pages.
        QString sql = "CREATE TABLE ABPerson (ROWID INTEGER NOT NULL, First TEXT, Last TEXT, "
                      "PRIMARY KEY (ROWID))" +
                      tableForm + ";";
        for (int person = 1; person <= 233; ++person)
            sql += QStringLiteral("INSERT INTO ABPerson VALUES (%1, 'First %1', 'Last %1');")
                       .arg(person);
        QCOMPARE(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        QVERIFY(ScanBackupFolder(backup.path()));
        if (!named) {
            QVERIFY(gSkippedFiles.isEmpty());
            return;
        }
        QCOMPARE(gSkippedFiles.size(), 1);
        QCOMPARE(gSkippedFiles.first().name, QLatin1String(kAddressBook));
        QCOMPARE(gSkippedFiles.first().reason,
                 QStringLiteral("its table ABPerson is declared WITHOUT ROWID, a form no device "
                                "writes, and its rows were not read"));
    }

    // A manifest that names thousands of files the backup lacks: each entry
    // is dropped as it is read, so only the file that is there is listed.
    void manifestEntriesOfAbsentFilesAreDropped()
    {
        QTemporaryDir backup;
        QVERIFY(backup.isValid());
        QByteArray manifest("mbdb\x05\x00", 6);
        for (int photo = 0; photo < 20000; ++photo)
            manifest += ManifestRecord("CameraRollDomain", QByteArray("Media/DCIM/100APPLE/IMG_") +
                                                               QByteArray::number(photo) + ".JPG");
        QVERIFY(WriteBytes(backup.filePath("Manifest.mbdb"), manifest));
        const QString present = backup.filePath(
            BackupFileName("CameraRollDomain-Media/DCIM/100APPLE/IMG_7.JPG").toLower());
        QVERIFY(WriteBytes(present, "jpeg"));

        QVERIFY(ScanBackupFolder(backup.path()));
        QCOMPARE(gCameraRollFiles.size(), 1);
        QCOMPARE(gCameraRollFiles.first().filePath, present);
        QVERIFY(gSkippedFiles.isEmpty());
    }

    // Media the manifest names that are pipes or links: never copied or
    // listed, each named among the skipped files, and the scan goes on.
    void manifestMediaThatAreNoFilesAreSkipped()
    {
        QTemporaryDir backup;
        QVERIFY(backup.isValid());
        const QByteArray photo = "Media/DCIM/100APPLE/IMG_0001.JPG";
        const QByteArray video = "Media/DCIM/100APPLE/IMG_0002.MOV";
        const QByteArray kept = "Media/DCIM/100APPLE/IMG_0003.JPG";
        QByteArray manifest("mbdb\x05\x00", 6);
        for (const QByteArray& path : {photo, video, kept})
            manifest += ManifestRecord("CameraRollDomain", path);
        QVERIFY(WriteBytes(backup.filePath("Manifest.mbdb"), manifest));
        const auto nameOf = [&](const QByteArray& path) {
            return BackupFileName(QStringLiteral("CameraRollDomain-") + QString::fromLatin1(path))
                .toLower();
        };
        QVERIFY(MakeDamagedFile(backup.filePath(nameOf(photo)), Damage::Pipe, 0));
        QVERIFY(MakeDamagedFile(backup.filePath(nameOf(video)), Damage::DeviceLink, 0));
        QVERIFY(WriteBytes(backup.filePath(nameOf(kept)), "jpeg"));

        QVERIFY(ScanBackupFolder(backup.path()));
        QCOMPARE(gSkippedFileCount, 2);
        QCOMPARE(gSkippedFiles.at(0).name, nameOf(photo));
        QCOMPARE(gSkippedFiles.at(0).reason, QStringLiteral("it is not a regular file"));
        QCOMPARE(gSkippedFiles.at(1).name, nameOf(video));
        QCOMPARE(gSkippedFiles.at(1).reason, QStringLiteral("it is a symbolic link"));
        QVERIFY(gCameraRollVideos.isEmpty());
        QCOMPARE(gCameraRollFiles.size(), 1);
        QCOMPARE(gCameraRollFiles.first().filePath, backup.filePath(nameOf(kept)));
    }

    // A Stop pressed while a large thumbnail cache is written out ends the
    // loop at the next record: the scan reports the stop and leaves most of
    // the cache's pictures unwritten.
    void stopEndsTheThumbnailCacheLoop_data()
    {
        QTest::addColumn<QString>("cacheFile");
        QTest::addColumn<qint64>("recordSize");
        QTest::newRow("80 x 75 cache")
            << "fc95f756c5a45c49104bed491a70d1f33f9e481a" << qint64(12028);
        QTest::newRow("128 x 125 cache")
            << "5f825ed600c5d78703e135e8e5eec298aeba35a5" << qint64(32028);
    }

    void stopEndsTheThumbnailCacheLoop()
    {
        QFETCH(QString, cacheFile);
        QFETCH(qint64, recordSize);
        constexpr int records = 20000;
        QTemporaryDir backup;
        QVERIFY(backup.isValid());
        // Sparse: one set byte at the start of every record makes each a picture.
        QFile cache(backup.filePath(cacheFile));
        QVERIFY(cache.open(QIODevice::WriteOnly));
        for (int record = 0; record < records; ++record) {
            QVERIFY(cache.seek(record * recordSize));
            QCOMPARE(cache.write("\x01", 1), qint64(1));
        }
        QVERIFY(cache.resize(records * recordSize));
        cache.close();
        gBackupFolder = backup.path();

        QThreadIPhoneRecovery scan;
        QSignalSpy stopped(&scan, &QThreadIPhoneRecovery::ProcessStopped);
        QVERIFY(scan.StartScanThread(1));
        const QString pictures = gAppDataFolder + QStringLiteral("DeletedImg");
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(pictures + QStringLiteral("/001.bmp")) && scan.isRunning() &&
               waited.elapsed() < 60000)
            QThread::usleep(200);
        QVERIFY(QFile::exists(pictures + QStringLiteral("/001.bmp")));
        gStopRequested = true;
        QVERIFY(scan.wait(60000));
        QCOMPARE(stopped.count(), 1);
        const qsizetype written = QDir(pictures).entryList(QDir::Files).size();
        QVERIFY2(written < records / 2, qPrintable(QString::number(written)));
    }
};

QTEST_MAIN(TestHostileBackup)
#include "tst_hostilebackup.moc"
