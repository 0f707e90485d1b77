// The real program started offscreen: one instance at a time, and a crashed
// instance's lock does not block the next start. Every folder and setting the
// program uses points into a temporary folder.
#include <QtTest>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

// The program runs as a child process and is judged from outside, by its exit code, its error
// output and the files it leaves. The temp folder lives as long as the test object, so the
// settings and agreement written by initTestCase() serve the later tests.
class TestProgram : public QObject
{
    Q_OBJECT

    QTemporaryDir temp;

    QString programPath() const
    {
        return qEnvironmentVariable("KESTRUNE_BINARY_DIR") + "/src/app/kestrune";
    }

    // The trailing slash is needed: callers append file names directly.
    QString workRoot() const { return temp.path() + "/AppData/"; }

    // Starts from the system environment so that search paths survive, then overrides three
    // variables. Without a settings folder of its own, the program uses the one prepared by
    // initTestCase(). Returns once the process exists, which does not yet mean that start-up is
    // done.
    void startProgram(QProcess& process, const QString& settingsFolder = QString())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KESTRUNE_SETTINGS_DIR",
                           settingsFolder.isEmpty() ? temp.path() : settingsFolder);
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
            // Both conditions are needed. AppTool may remain from an earlier run, so the planted
            // file must also be gone, which shows that this instance has emptied the root before
            // creating its folders.
            if (QFileInfo(workRoot() + "AppTool").isDir() &&
                !QFileInfo::exists(workRoot() + "leftover.txt"))
                return true;
            // A program that has ended won't become ready, so the wait stops at once instead of
            // using up the full minute.
            if (process.state() == QProcess::NotRunning)
                return false;
            // qWait keeps the event loop running while it waits, which lets QProcess notice an
            // exit and update state().
            QTest::qWait(100);
        }
        return false;
    }

    // Call this before a start that waitUntilWorkFoldersReady() will watch. Without the file, the
    // AppTool left by the first instance would make the third look ready at once.
    void plantLeftover()
    {
        QVERIFY(QDir().mkpath(workRoot()));
        QFile leftover(workRoot() + "leftover.txt");
        QVERIFY(leftover.open(QIODevice::WriteOnly));
    }

private slots:
    // Runs once before the other tests. It writes the settings file read by the child processes
    // and an accepted agreement, so that start-up gets past that check.
    void initTestCase()
    {
        QVERIFY(temp.isValid());
        QVERIFY(QFileInfo(programPath()).isExecutable());
        QSettings settings(temp.path() + "/Kestrune.conf", QSettings::IniFormat);
        settings.setValue("WorkFolders/Root", workRoot());
        settings.setValue("WorkFolders/AgreementFile", temp.path() + "/agreement/.AgreementFile");
        settings.setValue("Startup/InstanceLock", temp.path() + "/kestrune.lock");
        settings.setValue("Backups/HomeFolder", temp.path() + "/home");
        // Writes the values to disk now, since another process will read them.
        settings.sync();
        QVERIFY(QDir().mkpath(temp.path() + "/agreement"));
        QFile marker(temp.path() + "/agreement/.AgreementFile");
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.write("Agree\r\n");
    }

    // Three starts share one lock: the first holds it, the second must give up, and the third must
    // get past the lock left by the killed first.
    void secondInstanceIsRefusedAndAKilledOneDoesNotBlock()
    {
        plantLeftover();
        QProcess first;
        startProgram(first);
        QVERIFY2(waitUntilWorkFoldersReady(first), first.readAllStandardError().constData());

        QProcess second;
        startProgram(second);
        // The refused instance must end by itself, with exit code 1 and not by a crash. The first
        // must still be running afterwards.
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        QVERIFY(second.readAllStandardError().contains(
            "You already have this app running.\r\nOnly one instance is allowed."));
        QCOMPARE(first.state(), QProcess::Running);

        // A crash leaves the lock file behind, naming a process that is gone.
        ::kill(pid_t(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished(10000));
        // Checks the precondition for the third start: SIGKILL leaves a process no chance to clean
        // up, so the lock file must still be there.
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

    // Started with settings of its own: a linked work folder, or no agreement yet.
    void startsThatEndAtOnce_data()
    {
        QTest::addColumn<bool>("linkedWorkFolder");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("linked work folder is refused")
            << true << 2 << QByteArray("is a symbolic link, not a folder");
        QTest::newRow("agreement not accepted")
            << false << 0 << QByteArray("agreement has not been accepted");
    }

    // The linked AppData exists in both rows, and only the agreement differs. The second row ends
    // with the agreement message and code 0 despite the link, so the agreement is checked before
    // the work folder.
    void startsThatEndAtOnce()
    {
        QFETCH(bool, linkedWorkFolder);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, message);
        QTemporaryDir own;
        const QString outside = own.path() + "/outside";
        QVERIFY(QDir().mkpath(outside));
        QFile keep(outside + "/keep.txt");
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        QVERIFY(QFile::link(outside, own.path() + "/AppData"));
        QSettings settings(own.path() + "/Kestrune.conf", QSettings::IniFormat);
        settings.setValue("WorkFolders/Root", own.path() + "/AppData/");
        // The first row borrows the accepted marker from initTestCase(), so the program gets as
        // far as the work folder; the second names a marker that does not exist.
        settings.setValue("WorkFolders/AgreementFile",
                          linkedWorkFolder ? temp.path() + "/agreement/.AgreementFile"
                                           : own.path() + "/.AgreementFile");
        settings.setValue("Startup/InstanceLock", own.path() + "/kestrune.lock");
        settings.setValue("Backups/HomeFolder", own.path() + "/home");
        settings.sync();

        QProcess program;
        startProgram(program, own.path());
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        QVERIFY(program.readAllStandardError().contains(message));
        // The folder behind the link must be neither emptied nor given work folders such as Error.
        QVERIFY(QFile::exists(outside + "/keep.txt"));
        QVERIFY(!QFile::exists(outside + "/Error"));
    }

    // Two users of one computer, each with the default work folders in a
    // shared folder: after the first has run, the second starts too and gets
    // folders of its own, owner-only. Runs the program as another user, so it
    // needs the superuser.
    void secondUserStartsWithFoldersOfItsOwn()
    {
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (geteuid() != 0 || setpriv.isEmpty())
            QSKIP("running the program as another user needs the superuser and setpriv");
        const uint other = 65534;
        QTemporaryDir top;
        // QTemporaryDir makes its folder owner-only. These Qt flags amount to mode 0755, which
        // lets the second user pass through to the folders inside.
        QVERIFY(QFile::setPermissions(top.path(), QFileDevice::Permissions(0x7755)));
        const QString shared = top.path() + "/shared";
        QVERIFY(QDir().mkpath(shared));
        // Mode 01777 is that of a shared temporary folder: anyone may create entries, but the
        // sticky bit stops users from removing each other's.
        QVERIFY(chmod(QFile::encodeName(shared).constData(), 01777) == 0);

        // Each user: own settings, home and lock, the agreement given, and
        // every work folder left at its default in the shared folder.
        const auto prepareUser = [&](const QString& name, uint uid) {
            // Settings, home and lock go into a folder per user, while the marker goes into the
            // shared parent under a name ending in the user id, for example ".BrontalTemp-65534".
            const QString folder = top.path() + "/" + name;
            QVERIFY(QDir().mkpath(folder + "/home"));
            QSettings settings(folder + "/Kestrune.conf", QSettings::IniFormat);
            settings.setValue("WorkFolders/SharedParent", shared);
            settings.setValue("Startup/InstanceLock", folder + "/kestrune.lock");
            settings.setValue("Backups/HomeFolder", folder + "/home");
            settings.sync();
            const QString markerFolder = shared + QString("/.BrontalTemp-%1").arg(uid);
            QVERIFY(QDir().mkpath(markerFolder + "/.Kestrune"));
            QFile marker(markerFolder + "/.Kestrune/.AgreementFile");
            QVERIFY(marker.open(QIODevice::WriteOnly));
            marker.write("Agree\r\n");
            marker.close();
            // Everything so far was created by the superuser. Without the change of owner, the
            // second user could not write a lock into the folder or use the marker folder once it
            // is owner-only.
            for (const QString& path :
                 {folder, folder + "/home", folder + "/Kestrune.conf", markerFolder,
                  markerFolder + "/.Kestrune", marker.fileName()})
                QVERIFY(chown(QFile::encodeName(path).constData(), uid, gid_t(uid)) == 0);
            QVERIFY(chmod(QFile::encodeName(markerFolder).constData(), 0700) == 0);
        };
        prepareUser("first", geteuid());
        prepareUser("second", other);
        // The first user's folder of an earlier version, under the plain name.
        QVERIFY(QDir().mkpath(shared + "/AppData"));

        // Like startProgram(), but with HOME pointing to the user's folder and, if asked, under
        // the other user's id.
        const auto start = [&](QProcess& process, const QString& name, bool asOther) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("KESTRUNE_SETTINGS_DIR", top.path() + "/" + name);
            environment.insert("KESTRUNE_UNATTENDED", "1");
            environment.insert("QT_QPA_PLATFORM", "offscreen");
            environment.insert("HOME", top.path() + "/" + name);
            // The inherited runtime folder belongs to whoever runs the tests, not to the user
            // being played.
            environment.remove("XDG_RUNTIME_DIR");
            process.setProcessEnvironment(environment);
            // Standard output is passed through to the test's own, while error output stays
            // readable for the failure messages.
            process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
            // setpriv changes user and group, drops the extra groups and then becomes the program
            // itself, so state() and terminate() act on the program and not on a wrapper.
            if (asOther)
                process.start(setpriv,
                              {QString("--reuid=%1").arg(other), QString("--regid=%1").arg(other),
                               "--clear-groups", programPath()});
            else
                process.start(programPath(), {});
            QVERIFY2(process.waitForStarted(10000), qPrintable(process.errorString()));
        };
        // AppTool alone is enough here, with no planted file: each of the two roots is waited for
        // once and has no AppTool before that.
        const auto readyIn = [](QProcess& process, const QString& root) {
            QDeadlineTimer deadline(60000);
            while (!deadline.hasExpired()) {
                if (QFileInfo(root + "/AppTool").isDir())
                    return true;
                if (process.state() == QProcess::NotRunning)
                    return false;
                QTest::qWait(100);
            }
            return false;
        };

        QProcess first;
        start(first, "first", false);
        QVERIFY2(readyIn(first, shared + "/AppData"), first.readAllStandardError().constData());
        // The first user's instance is stopped before the second starts; what matters is the
        // folders it leaves behind.
        first.terminate();
        QVERIFY(first.waitForFinished(10000));

        QProcess second;
        start(second, "second", true);
        // The plain AppData belongs to the first user, so the second must get a root with the user
        // id in its name: "AppData-65534".
        const QString secondRoot = shared + QString("/AppData-%1").arg(other);
        QVERIFY2(readyIn(second, secondRoot), second.readAllStandardError().constData());
        QTest::qWait(3000);
        QCOMPARE(second.state(), QProcess::Running);
        struct stat status
        {
        };
        // lstat looks at the entry itself, so a link in place of the folder would not pass for
        // one. The mask 07777 below removes the file type bits and leaves the mode.
        QCOMPARE(lstat(QFile::encodeName(secondRoot).constData(), &status), 0);
        QCOMPARE(uint(status.st_uid), other);
        QCOMPARE(status.st_mode & 07777, mode_t(0700));
        // The first user's folders were not touched.
        QCOMPARE(QFileInfo(shared + "/AppData").ownerId(), geteuid());
        second.terminate();
        QVERIFY(second.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
