// Whole scans of backups whose messages database has a write-ahead log
// beside it, or is cut short: the log is found the way its database is (by
// the digest of its domain path and "-wal", or its plain path in a cloud
// download), the rows only the log holds are read, and a damaged log or a
// cut database is named in the notice with what could still be read.
#include "ScanTestState.h"
#include "app/state/AppState.h"
#include "dbreader/BackupFileName.h"
#include "dbreader/MessagesDatabase.h"
#include "dbreader/ResultLists.h"
#include "dbreader/SqliteFixture.h"
#include "recovery/state/RecoveryState.h"
#include "scan/QThreadIPhoneRecovery.h"
#include "scan/state/ScanResultState.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kDatabaseName = QStringLiteral("3d0d7e5fb2ce288813306e4d4636395e047a3d28");

QString LogName()
{
    return BackupFileName(QStringLiteral("HomeDomain-Library/SMS/sms.db-wal")).toLower();
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A messages database of two handles and twelve messages, written in WAL
// mode and copied with its log before the engine empties the log; or, with
// logged false, written with a rollback journal. Returns the database and
// the log.
QPair<QByteArray, QByteArray> MessagesDatabase(bool logged)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sms.db"));
    SqliteFixture db(path, 1024);
    if (logged)
        db.Exec(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"));
    db.Exec(MessagesTables());
    db.Exec(QStringLiteral("INSERT INTO handle (id, service) VALUES ('+15550000001', 'SMS');"
                           "INSERT INTO handle (id, service) VALUES ('+15550000002', 'SMS');"));
    for (int number = 1; number <= 12; ++number)
        db.Exec(InsertMessage(number,
                              QStringLiteral("Message %1 with some words in it").arg(number),
                              1 + number % 2));
    return {ReadAll(path), ReadAll(path + QStringLiteral("-wal"))};
}

int LiveMessages()
{
    return int(ListedMessageTexts().live.size());
}

} // namespace

class TestDatabaseLogs : public QObject
{
    Q_OBJECT

    QTemporaryDir workRoot;

    // Scans the backup folder (or cloud download) to its end.
    bool Scan(const QString& folder, bool cloud)
    {
        gCloudMode = cloud;
        (cloud ? gCloudBackupFolder : gBackupFolder) = folder;
        QThreadIPhoneRecovery scan;
        QSignalSpy complete(&scan, &QThreadIPhoneRecovery::ScanProcessComplete);
        return scan.StartScanThread(cloud ? 2 : 1) && scan.wait(120000) && complete.count() == 1;
    }

private slots:
    void init() { StartScanTest(workRoot); }

    void logFoundAsItsDatabase_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<QString>("databasePath");
        QTest::addColumn<QString>("logPath");
        QTest::newRow("backup folder") << false << kDatabaseName << LogName();
        QTest::newRow("two-digit sub-folders")
            << false << kDatabaseName.left(2) + QLatin1Char('/') + kDatabaseName
            << LogName().left(2) + QLatin1Char('/') + LogName();
        QTest::newRow("cloud download") << true << QStringLiteral("Library/SMS/sms.db")
                                        << QStringLiteral("Library/SMS/sms.db-wal");
    }

    // Every message lies in the log; the scan reads them all, tells of no
    // damage and writes nothing into the backup.
    void logFoundAsItsDatabase()
    {
        QFETCH(bool, cloud);
        QFETCH(QString, databasePath);
        QFETCH(QString, logPath);
        const auto [database, log] = MessagesDatabase(true);
        QVERIFY(!log.isEmpty());
        QTemporaryDir backup;
        QVERIFY(WriteAll(backup.filePath(databasePath), database));
        QVERIFY(WriteAll(backup.filePath(logPath), log));
        QVERIFY(Scan(backup.path(), cloud));
        QCOMPARE(LiveMessages(), 12);
        QCOMPARE(gSkippedFileCount, 0);
        QCOMPARE(ReadAll(backup.filePath(databasePath)), database);
        QCOMPARE(ReadAll(backup.filePath(logPath)), log);
        QDir folder(QFileInfo(backup.filePath(databasePath)).path());
        QVERIFY(folder.entryList({QStringLiteral("*-shm")}, QDir::Files).isEmpty());
    }

    void damageNamed_data()
    {
        QTest::addColumn<bool>("logged");
        QTest::addColumn<int>("cutBytes"); // cut off the end of the log, else of the database
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("log cut inside a frame")
            << true << 500 << LogName()
            << QStringLiteral("it is damaged (frame %1 is cut short); its database is read with "
                              "the %2 frames before that");
        QTest::newRow("database cut at half")
            << false << -1 << kDatabaseName << QStringLiteral("it is cut short: it holds ");
    }

    // The damaged file is named among the damaged files of the notice, with
    // what could still be read, and the scan reads what it can.
    void damageNamed()
    {
        QFETCH(bool, logged);
        QFETCH(int, cutBytes);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        auto [database, log] = MessagesDatabase(logged);
        int liveMessages = 0;
        if (logged) {
            const int frames = int((log.size() - 32) / (24 + 1024));
            log.chop(cutBytes);
            reason = reason.arg(frames).arg(frames - 1);
            liveMessages = 11; // the last frame held the last message's commit
        } else {
            database.truncate(database.size() / 2048 * 1024);
        }
        QTemporaryDir backup;
        QVERIFY(WriteAll(backup.filePath(kDatabaseName), database));
        if (logged)
            QVERIFY(WriteAll(backup.filePath(LogName()), log));
        QVERIFY(Scan(backup.path(), false));
        if (logged)
            QCOMPARE(LiveMessages(), liveMessages);
        QCOMPARE(gSkippedFileCount, 1);
        QCOMPARE(gSkippedFiles.first().name, name);
        QVERIFY(gSkippedFiles.first().damaged);
        QVERIFY2(gSkippedFiles.first().reason.startsWith(reason),
                 qPrintable(gSkippedFiles.first().reason));
        const QString text = SkippedFilesText(gSkippedFiles, gSkippedFileCount);
        QVERIFY2(
            text.startsWith(
                QStringLiteral("1 file of the backup is damaged; what it still holds is shown:\n") +
                name),
            qPrintable(text));
    }

    void noticeGroupsSkippedAndDamaged()
    {
        const QList<StructSkippedFile> listed = {
            {QStringLiteral("a"), QStringLiteral("it is not a regular file"), false},
            {QStringLiteral("b"), QStringLiteral("it is cut short"), true}};
        QCOMPARE(SkippedFilesText(listed, 2),
                 QStringLiteral("1 file of the backup was skipped:\na: it is not a regular file."
                                "\n\n1 file of the backup is damaged; what it still holds is "
                                "shown:\nb: it is cut short."));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseLogs)
#include "tst_databaselogs.moc"
