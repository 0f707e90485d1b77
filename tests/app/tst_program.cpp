// The real program started offscreen: one instance at a time, and a crashed
// instance's lock does not block the next start. Every folder and setting the
// program uses points into a temporary folder.
#include <QtTest>

#include <signal.h>

class TestProgram : public QObject
{
    Q_OBJECT

    QTemporaryDir temp;

    QString programPath() const
    {
        return qEnvironmentVariable("KESTRUNE_BINARY_DIR") + "/src/app/kestrune";
    }

    QString workRoot() const { return temp.path() + "/AppData/"; }

    void startProgram(QProcess& process)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KESTRUNE_SETTINGS_DIR", temp.path());
        environment.insert("KESTRUNE_UNATTENDED", "1");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        process.start(programPath(), {});
        QVERIFY2(process.waitForStarted(10000), qPrintable(process.errorString()));
    }

    // The start-up thread has re-created the work folders: the instance is up.
    bool waitUntilWorkFoldersReady(QProcess& process)
    {
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            if (QFileInfo(workRoot() + "AppTool").isDir() &&
                !QFileInfo::exists(workRoot() + "leftover.txt"))
                return true;
            if (process.state() == QProcess::NotRunning)
                return false;
            QTest::qWait(100);
        }
        return false;
    }

    void plantLeftover()
    {
        QVERIFY(QDir().mkpath(workRoot()));
        QFile leftover(workRoot() + "leftover.txt");
        QVERIFY(leftover.open(QIODevice::WriteOnly));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(temp.isValid());
        QVERIFY(QFileInfo(programPath()).isExecutable());
        QSettings settings(temp.path() + "/Kestrune.conf", QSettings::IniFormat);
        settings.setValue("WorkFolders/Root", workRoot());
        settings.setValue("WorkFolders/AgreementFile", temp.path() + "/agreement/.AgreementFile");
        settings.setValue("Startup/InstanceLock", temp.path() + "/kestrune.lock");
        settings.setValue("Backups/HomeFolder", temp.path() + "/home");
        settings.sync();
        QVERIFY(QDir().mkpath(temp.path() + "/agreement"));
        QFile marker(temp.path() + "/agreement/.AgreementFile");
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.write("Agree\r\n");
    }

    void secondInstanceIsRefusedAndAKilledOneDoesNotBlock()
    {
        plantLeftover();
        QProcess first;
        startProgram(first);
        QVERIFY2(waitUntilWorkFoldersReady(first), first.readAllStandardError().constData());

        QProcess second;
        startProgram(second);
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        QVERIFY(second.readAllStandardError().contains(
            "You already have this app running.\r\nOnly one instance is allowed."));
        QCOMPARE(first.state(), QProcess::Running);

        // A crash leaves the lock file behind, naming a process that is gone.
        ::kill(pid_t(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished(10000));
        QVERIFY(QFileInfo::exists(temp.path() + "/kestrune.lock"));

        plantLeftover();
        QProcess third;
        startProgram(third);
        QVERIFY2(waitUntilWorkFoldersReady(third), third.readAllStandardError().constData());
        // Past the wait dialog's two seconds the program is still running.
        QTest::qWait(3000);
        QCOMPARE(third.state(), QProcess::Running);
        third.terminate();
        QVERIFY(third.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
