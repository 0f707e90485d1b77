// Whole scans of backups damaged in one hostile way each: a named pipe, a
// link to a device or a huge sparse file where a database, the manifest or a
// thumbnail cache should be. Every scan ends (a pipe never blocks it), skips
// the file and names it in gSkippedFiles with the reason.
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

#include <sys/stat.h>

namespace {

constexpr char kMessagesDatabase[] = "3d0d7e5fb2ce288813306e4d4636395e047a3d28";
constexpr char kFirstThumbnailCache[] = "f0116083c2a8782f2943258c466acfb2b446844b";

enum class Damage
{
    Pipe,       // a named pipe
    DeviceLink, // a symbolic link to /dev/zero
    SparseHuge, // a sparse regular file one byte over the limit of its kind
    Folder,     // a folder of that name (it is no file: simply not there)
};

bool MakeDamagedFile(const QString& path, Damage damage, qint64 hugeSize)
{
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
    }
    return false;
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
    void init()
    {
        ResetAppState();
        ResetRecoveryState();
        ClearResultLists();
        ResetSkippedFiles();
        QVERIFY(workRoot.isValid());
        InitWorkFolderPaths(workRoot.path());
    }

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
        QTest::newRow("database is a pipe")
            << false << database << int(Damage::Pipe) << qint64(0) << database << notRegular;
        QTest::newRow("database in a sub-folder is a pipe")
            << false << "3d/" + database << int(Damage::Pipe) << qint64(0) << database
            << notRegular;
        QTest::newRow("database in upper case is a pipe")
            << false << database.toUpper() << int(Damage::Pipe) << qint64(0) << database.toUpper()
            << notRegular;
        QTest::newRow("database links to a device")
            << false << database << int(Damage::DeviceLink) << qint64(0) << database << notRegular;
        QTest::newRow("manifest is a pipe") << false << "Manifest.mbdb" << int(Damage::Pipe)
                                            << qint64(0) << "Manifest.mbdb" << notRegular;
        QTest::newRow("manifest links to a device")
            << false << "Manifest.mbdb" << int(Damage::DeviceLink) << qint64(0) << "Manifest.mbdb"
            << notRegular;
        QTest::newRow("manifest over 256 MiB")
            << false << "Manifest.mbdb" << int(Damage::SparseHuge) << overManifest
            << "Manifest.mbdb"
            << "it is larger than 256 MiB";
        QTest::newRow("thumbnail cache is a pipe")
            << false << cache << int(Damage::Pipe) << qint64(0) << cache << notRegular;
        QTest::newRow("thumbnail cache over the record limit")
            << false << cache << int(Damage::SparseHuge) << overCache << cache
            << "it holds more than 50000 pictures";
        QTest::newRow("cloud database is a pipe")
            << true << "Library/SMS/sms.db" << int(Damage::Pipe) << qint64(0)
            << "Library/SMS/sms.db" << notRegular;
        QTest::newRow("cloud thumbnail cache links to a device")
            << true << "Media/PhotoData/Thumbnails/3319.ithmb" << int(Damage::DeviceLink)
            << qint64(0) << "Media/PhotoData/Thumbnails/3319.ithmb" << notRegular;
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
        QVERIFY(backup.isValid());
        QVERIFY(MakeDamagedFile(backup.filePath(relativePath), Damage(damage), hugeSize));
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
        QFile file(backup.filePath("Manifest.mbdb"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(manifest);
        file.close();
        const auto nameOf = [&](const QByteArray& path) {
            return BackupFileName(QStringLiteral("CameraRollDomain-") + QString::fromLatin1(path))
                .toLower();
        };
        QVERIFY(MakeDamagedFile(backup.filePath(nameOf(photo)), Damage::Pipe, 0));
        QVERIFY(MakeDamagedFile(backup.filePath(nameOf(video)), Damage::DeviceLink, 0));
        QFile keptFile(backup.filePath(nameOf(kept)));
        QVERIFY(keptFile.open(QIODevice::WriteOnly));
        keptFile.write("jpeg");
        keptFile.close();
        gBackupFolder = backup.path();

        QThreadIPhoneRecovery scan;
        QVERIFY(scan.StartScanThread(1));
        QVERIFY(scan.wait(60000));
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
