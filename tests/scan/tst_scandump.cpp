// The scan dump tool on the generated backup and its download: every list is
// printed as JSON Lines, paths stand for their folders, and the exit status
// tells a completed scan from a missing folder and from bad arguments. In the
// sanitizer build the dump also ends with the leak check, which must find
// every block of record texts still held.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

QString Tool()
{
    return qEnvironmentVariable("KESTRUNE_BINARY_DIR") +
           QStringLiteral("/tests/kestrune-scan-dump");
}

QString TestData()
{
    return qEnvironmentVariable("KESTRUNE_BINARY_DIR") + QStringLiteral("/testdata");
}

struct DumpRun
{
    int exitCode = -1;
    QList<QJsonObject> lines;
    QByteArray errors;
};

DumpRun RunDump(const QStringList& arguments)
{
    QProcess process;
    process.start(Tool(), arguments);
    DumpRun run;
    if (!process.waitForFinished(120000))
        return run;
    run.exitCode = process.exitCode();
    run.errors = process.readAllStandardError();
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            run.lines << QJsonDocument::fromJson(line).object();
    }
    return run;
}

QJsonArray FileList(const DumpRun& run, const QString& name)
{
    for (const QJsonObject& line : run.lines) {
        if (line.value("files").toString() == name)
            return line.value("entries").toArray();
    }
    return {};
}

} // namespace

class TestScanDump : public QObject
{
    Q_OBJECT

private slots:
    void dumpsEveryList()
    {
        const DumpRun run = RunDump({TestData() + "/backup"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.errors.contains("100% completed."));
        QVERIFY(run.lines.size() > 15);
        QVERIFY(run.lines.last().contains("counters"));
        QCOMPARE(run.lines.last().value("counters").toArray().size(), 15);
        // The assembly ran: the five built-in bookmarks are counted at least.
        QVERIFY(run.lines.last().value("counters").toArray().at(10).toInt() >= 5);
        QSet<QString> recordLists;
        for (const QJsonObject& line : run.lines) {
            if (line.contains("list")) {
                QVERIFY(line.value("record").isObject());
                QVERIFY(line.value("deleted").isBool());
                recordLists << line.value("list").toString();
            }
        }
        QVERIFY(recordLists.contains("gChatList"));
        for (const char* list : {"gCameraRollFiles", "gCameraRollVideos", "gDeletedThumbnails",
                                 "gWhatsAppMediaFiles", "gAppsLibrary", "gNoteAttachmentsIOS9"})
            QVERIFY2(!FileList(run, list).isEmpty(), list);
        const QJsonObject photo = FileList(run, "gCameraRollFiles").first().toObject();
        QVERIFY(photo.value("filePath").toString().startsWith("$BACKUP/"));
        const QJsonObject video = FileList(run, "gCameraRollVideos").first().toObject();
        QVERIFY(video.value("copyPath").toString().startsWith("$WORK/VideoFiles/"));
    }

    void sameOutputTwice()
    {
        const DumpRun first = RunDump({TestData() + "/backup"});
        const DumpRun second = RunDump({TestData() + "/backup"});
        QCOMPARE(first.exitCode, 0);
        QCOMPARE(first.lines, second.lines);
    }

    void cloudDownload()
    {
        const DumpRun run = RunDump({"--cloud", TestData() + "/cloud"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(FileList(run, "gCameraRollFiles").size(), 2);
        QCOMPARE(FileList(run, "gDeletedThumbnails").size(), 2);
    }

    // An address book of thousands of persons whose dates become texts of
    // more than 15 bytes: whole blocks of texts are then held only by the
    // persons' fields. The leak check finds a block only through a reference
    // at an aligned place; one it cannot find it reports as a leak, and the
    // dump ends with status 1.
    void everyHeldTextBlockIsFoundByTheLeakCheck()
    {
        QTemporaryDir backup;
        QVERIFY(backup.isValid());
        sqlite3* db = nullptr;
        const QString addressBook = backup.filePath("31bb7ba8914766d4ba40d6dfb6113c8b614be442");
        QCOMPARE(sqlite3_open(QFile::encodeName(addressBook).constData(), &db), SQLITE_OK);
        QString sql = "CREATE TABLE ABPerson (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, First TEXT, "
                      "Last TEXT, Note TEXT, Birthday TEXT, CreationDate INTEGER);";
        sql += "BEGIN;";
        for (int person = 1; person <= 4000; ++person)
            sql +=
                QStringLiteral("INSERT INTO ABPerson (First, Last, Note, Birthday, CreationDate) "
                               "VALUES ('First name %1', 'Family name %1', 'A note about "
                               "person %1', '%2', %3);")
                    .arg(person)
                    .arg(300000000 + person)
                    .arg(400000000 + person * 100);
        sql += "COMMIT;";
        QCOMPARE(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        const DumpRun run = RunDump({backup.path()});
        QVERIFY2(!run.errors.contains("LeakSanitizer"), run.errors.right(2000).constData());
        QCOMPARE(run.exitCode, 0);
        int persons = 0;
        for (const QJsonObject& line : run.lines)
            persons += line.value("list").toString() == "gABPersonList" ? 1 : 0;
        QCOMPARE(persons, 4000);
    }

    void exitStatus_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("no argument") << QStringList{} << 2;
        QTest::newRow("two folders") << QStringList{"a", "b"} << 2;
        QTest::newRow("unknown option") << QStringList{"--fast", "a"} << 2;
        QTest::newRow("missing folder") << QStringList{"/nonexistent/backup"} << 1;
        QTest::newRow("missing decryption folder")
            << QStringList{"--decrypted", "/nonexistent/decrypt", TestData() + "/backup"} << 1;
    }

    void exitStatus()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        const DumpRun run = RunDump(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(!run.errors.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestScanDump)
#include "tst_scandump.moc"
