// The scan dump tool on the generated backup and its download: every list is
// printed as JSON Lines, paths stand for their folders, and the exit status
// tells a completed scan from a missing folder and from bad arguments.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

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
