// The three tool threads run against fake tool scripts: the exact argument
// lists and standard input each program gets, the end signals, a stop that
// ends the program, and programs that cannot be started or end badly.
#include "app/state/AppState.h"
#include "recovery/state/RecoveryState.h"
#include "scan/QThreadDecryptBackUp.h"
#include "scan/QThreadICloud.h"
#include "scan/QThreadStartAnalysing.h"
#include "scan/ToolArguments.h"
#include "scan/state/ToolJobState.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Upper bound for each wait on a thread or on the tool's record. It stays far below the 60 seconds
// that kSleep lasts, so a stop that does nothing fails the wait instead of passing once the sleep
// runs out.
constexpr int kJobTimeoutMs = 20000;

// What the fake tool does once it has recorded its arguments and input.
const QString kExitZero = QStringLiteral("exit 0");
// With exec the sleep takes over the shell's process, so the process the job started is the sleep
// itself. A sleep run as a child could outlive a killed shell and keep its output channels open.
const QString kSleep = QStringLiteral("exec sleep 60");

// The three threads and their end signals, for the cases run against each job.
enum ToolJob
{
    kDeviceBackupJob,
    kDecryptionJob,
    kCloudListJob,
    kCloudDownloadJob
};

// Rows shared by the tests that must hold for each job. The enum travels as a plain int, so it
// needs no registration as a test data type.
void AddJobRows()
{
    QTest::addColumn<int>("job");
    QTest::newRow("device backup") << int(kDeviceBackupJob);
    QTest::newRow("decryption") << int(kDecryptionJob);
    QTest::newRow("cloud list") << int(kCloudListJob);
    QTest::newRow("cloud download") << int(kCloudDownloadJob);
}

// The threads stand before the spies because each spy takes the address of its thread when it is
// built. Destruction runs the other way, so the spies go first.
struct ThreeToolThreads
{
    QThreadStartAnalysing backup;
    QThreadDecryptBackUp decrypt;
    QThreadICloud cloud;
    QSignalSpy backupEnded{&backup, &QThreadStartAnalysing::StartScanningDevice};
    QSignalSpy decryptEnded{&decrypt, &QThreadDecryptBackUp::StartScanningDevice};
    QSignalSpy cloudListed{&cloud, &QThreadICloud::LoadICloudBackUpList};
    QSignalSpy cloudDownloaded{&cloud, &QThreadICloud::StartScanningIcloudBackUp};

    // Starts `job`; the thread that runs it, or null when it did not start.
    QThread* Start(int job)
    {
        // Both cloud jobs fall into the default branch and share one thread; only the verb and its
        // argument differ: kCloudListJob gives "List" with "1", kCloudDownloadJob gives "Download"
        // with "B1".
        switch (job) {
        case kDeviceBackupJob:
            return backup.StartBackupThread(QStringLiteral("abcdef01")) ? &backup : nullptr;
        case kDecryptionJob:
            return decrypt.StartDecryptThread(QStringLiteral("pw")) ? &decrypt : nullptr;
        default:
            return cloud.StartICloudThread("id", "pw", job == kCloudListJob ? "List" : "Download",
                                           job == kCloudListJob ? "1" : "B1")
                       ? &cloud
                       : nullptr;
        }
    }
    // Must follow the same mapping from job to thread as Start, or a test would read the outcome
    // of a thread that never ran.
    ToolOutcome Outcome(int job) const
    {
        return job == kDeviceBackupJob ? backup.LastOutcome()
               : job == kDecryptionJob ? decrypt.LastOutcome()
                                       : cloud.LastOutcome();
    }
    // Sums all four spies, so a result of 1 also rules out a second signal from another job, such
    // as a download signal after a list job.
    int EndSignals() const
    {
        return static_cast<int>(backupEnded.count() + decryptEnded.count() + cloudListed.count() +
                                cloudDownloaded.count());
    }
    // Also reaches the threads that have no job, so the tests need StopJob to be harmless on an
    // idle thread.
    void StopAll()
    {
        backup.StopJob();
        decrypt.StopJob();
        cloud.StopJob();
    }
};
} // namespace

class TestToolThreads : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole test object: scripts and records outlive a single test row, which
    // is why init removes the old records.
    QTemporaryDir temporary;

    QString RecordFile(const QString& name) const { return temporary.filePath(name); }

    // Writes an executable script that records its arguments (NUL-separated)
    // and its whole standard input, then runs `ending`.
    QString WriteFakeTool(const QString& ending)
    {
        // The blank in the name is deliberate: a tool path that was split at blanks would not
        // start.
        const QString path = temporary.filePath(QStringLiteral("fake tool"));
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        const QString stdinFile = RecordFile(QStringLiteral("stdin"));
        const QString argsFile = RecordFile(QStringLiteral("args"));
        // The order matters: cat returns only when the job has closed the tool's input, and the
        // arguments are written to a side file and renamed last. Once "args" exists, both records
        // are therefore complete. The arguments a and "b c" are stored as a, NUL, b c, NUL, so
        // blanks and line feeds inside an argument survive.
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "cat > '%1'\n"
                                    "printf '%s\\0' \"$@\" > '%2.part'\n"
                                    "mv '%2.part' '%2'\n"
                                    "%3\n")
                         .arg(stdinFile, argsFile, ending)
                         .toUtf8());
        // Closing writes out the buffered text and must come before the start, since the system
        // may refuse to execute a file that is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QStringList RecordedArguments() const
    {
        QFile file(RecordFile(QStringLiteral("args")));
        // A marker text instead of an empty list, so a failed comparison says plainly that the
        // tool never recorded anything.
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("<tool did not run>")};
        QByteArray bytes = file.readAll();
        // Each argument ends with a NUL, so splitting "a NUL b NUL" as it stands would add an
        // empty third entry. Just one NUL is cut, which keeps a last argument that is really
        // empty.
        if (bytes.endsWith('\0'))
            bytes.chop(1);
        QStringList arguments;
        for (const QByteArray& argument : bytes.split('\0'))
            arguments << QString::fromUtf8(argument);
        return arguments;
    }

    QByteArray RecordedInput() const
    {
        QFile file(RecordFile(QStringLiteral("stdin")));
        // Tells a missing record from an empty one: the device backup test expects empty input,
        // and must not pass because no tool ran.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    // Also serves as the signal that the tool is up and has read all its input, because the script
    // creates this file last before its ending.
    bool ToolRan() const { return QFile::exists(RecordFile(QStringLiteral("args"))); }

private slots:
    void init()
    {
        QVERIFY(temporary.isValid());
        // Runs before each data row. A record left by the row before would make ToolRan true at
        // once and hide a tool that did not start.
        QFile::remove(RecordFile(QStringLiteral("args")));
        QFile::remove(RecordFile(QStringLiteral("stdin")));
        ResetAppState();
        ResetRecoveryState();
        ResetToolJobState();
        // Set after the resets so that they cannot undo the paths. The blank in the folder name,
        // as in the cloud folder below, checks that a path arrives as one argument.
        InitWorkFolderPaths(temporary.filePath(QStringLiteral("App Data")));
        QVERIFY(QDir().mkpath(gDeviceBackupRoot));
        gCloudDownloadFolder = temporary.filePath(QStringLiteral("cloud downloads"));
    }

    void deviceBackupRunsTheToolForTheDevice_data()
    {
        QTest::addColumn<QString>("udid");
        QTest::newRow("forty hex digits") << "0123456789abcdef0123456789ABCDEF01234567";
        QTest::newRow("newer form with a dash") << "00008030-001A2C3E0E38802E";
    }

    void deviceBackupRunsTheToolForTheDevice()
    {
        QFETCH(QString, udid);
        gBackupToolPath = WriteFakeTool(kExitZero);
        QThreadStartAnalysing thread;
        QSignalSpy ended(&thread, &QThreadStartAnalysing::StartScanningDevice);
        QVERIFY(thread.StartBackupThread(udid));
        QVERIFY(thread.wait(kJobTimeoutMs));

        QCOMPARE(RecordedArguments(),
                 QStringList({"--udid", udid, "backup", "--full", gDeviceBackupRoot}));
        // An empty record, not a missing one: the script's cat came to its end, so the job closed
        // the input without writing to it.
        QCOMPARE(RecordedInput(), QByteArray());
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(0).toString(), udid);
        QVERIFY(thread.LastOutcome().Succeeded());
        QCOMPARE(gBackupTargetUdid, udid);
    }

    void deviceIdentifierThatCouldLeaveTheRootRunsNothing_data()
    {
        QTest::addColumn<QString>("udid");
        QTest::newRow("empty") << "";
        QTest::newRow("parent folder") << "../../home";
        QTest::newRow("slash inside") << "abcd/ef";
        QTest::newRow("starts with a dash") << "-abcdef";
        QTest::newRow("blank inside") << "abcd ef";
        // 65 characters, one more than the longest identifier this case takes as allowed.
        QTest::newRow("longer than 64") << QString(65, QLatin1Char('a'));
    }

    void deviceIdentifierThatCouldLeaveTheRootRunsNothing()
    {
        QFETCH(QString, udid);
        gBackupToolPath = WriteFakeTool(kExitZero);
        QThreadStartAnalysing thread;
        QSignalSpy ended(&thread, &QThreadStartAnalysing::StartScanningDevice);
        // The start itself succeeds even for a refused identifier. The refusal shows only in the
        // outcome, and the end signal still comes once, so a listener is not left waiting.
        QVERIFY(thread.StartBackupThread(udid));
        QVERIFY(thread.wait(kJobTimeoutMs));

        QVERIFY(!ToolRan());
        QCOMPARE(ended.count(), 1);
        QVERIFY(!thread.LastOutcome().started);
        QVERIFY(!thread.LastOutcome().Succeeded());
    }

    void decryptionPassesThePasswordOnlyOnInput_data()
    {
        QTest::addColumn<QString>("backupFolder");
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << "/backups/0a1b"
                               << "secret";
        QTest::newRow("folder with blanks") << "/home/me/My Backups/0a 1b"
                                            << "pw";
        // A shell would change or run parts of this text; the recorded input must hold it byte for
        // byte.
        QTest::newRow("password with blanks, quotes, semicolons") << "/b"
                                                                  << "a b'c\"d;rm -rf ~;$(x)`y`";
        QTest::newRow("password with a line feed inside") << "/b"
                                                          << "two\nlines";
        // Nine characters become 13 bytes in UTF-8, two each for ä and ö and three for the tick,
        // and the closing line feed makes 14.
        QTest::newRow("non-ASCII password") << "/b" << QString::fromUtf8("pässwörd✓");
    }

    void decryptionPassesThePasswordOnlyOnInput()
    {
        QFETCH(QString, backupFolder);
        QFETCH(QString, password);
        gHelperToolPath = WriteFakeTool(kExitZero);
        gBackupFolder = backupFolder;
        QThreadDecryptBackUp thread;
        QSignalSpy ended(&thread, &QThreadDecryptBackUp::StartScanningDevice);
        QVERIFY(thread.StartDecryptThread(password));
        QVERIFY(thread.wait(kJobTimeoutMs));

        // The whole list is compared, so a password that slipped in as an extra argument would
        // fail here. The bare "--" stands before the folders, by convention the end of the
        // options.
        QCOMPARE(RecordedArguments(), QStringList({"--answers", gErrorFolder, "--", backupFolder,
                                                   gDecryptFolder, "BRONTAL"}));
        QCOMPARE(RecordedInput(), password.toUtf8() + '\n');
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(0).toString(), gDecryptFolder);
        QVERIFY(thread.LastOutcome().Succeeded());
        // The job must leave no password behind in the global state once it has ended.
        QVERIFY(gBackupPassword.isEmpty());
    }

    void cloudJobRunsOnlyTheExactVerbs_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<int>("listSignals");
        QTest::addColumn<int>("downloadSignals");
        QTest::newRow("List") << "List"
                              << "1" << 1 << 0;
        QTest::newRow("Download") << "Download"
                                  << "BACKUP-42" << 0 << 1;
        // The verb is matched with its case: "list" starts no tool and sends neither signal,
        // though the thread itself still starts and ends.
        QTest::newRow("lower-case list") << "list"
                                         << "1" << 0 << 0;
        QTest::newRow("other verb") << "Delete"
                                    << "1" << 0 << 0;
    }

    void cloudJobRunsOnlyTheExactVerbs()
    {
        QFETCH(QString, verb);
        QFETCH(QString, argument);
        QFETCH(int, listSignals);
        QFETCH(int, downloadSignals);
        gHelperToolPath = WriteFakeTool(kExitZero);
        const QString appleId = QStringLiteral("me; touch /tmp/x@example.com");
        const QString password = QStringLiteral("p a's\"s;w");
        QThreadICloud thread;
        QSignalSpy listed(&thread, &QThreadICloud::LoadICloudBackUpList);
        QSignalSpy downloaded(&thread, &QThreadICloud::StartScanningIcloudBackUp);
        QVERIFY(thread.StartICloudThread(appleId, password, verb, argument));
        QVERIFY(thread.wait(kJobTimeoutMs));

        QCOMPARE(listed.count(), listSignals);
        QCOMPARE(downloaded.count(), downloadSignals);
        // Checked before the early return because the password must be cleared for refused verbs
        // too.
        QVERIFY(gICloudPassword.isEmpty());
        if (listSignals + downloadSignals == 0) {
            QVERIFY(!ToolRan());
            return;
        }
        QCOMPARE(RecordedArguments(),
                 QStringList({"--answers", gErrorFolder, "--", "icloud", gCloudDownloadFolder, verb,
                              argument, "BRONTAL"}));
        // Neither secret shows in the process list: both go to the helper's input.
        QCOMPARE(RecordedInput(), appleId.toUtf8() + '\n' + password.toUtf8() + '\n');
        QVERIFY(gICloudAppleId.isEmpty());
        QVERIFY(thread.LastOutcome().Succeeded());
    }

    void stopEndsTheRunningTool_data() { AddJobRows(); }

    void stopEndsTheRunningTool()
    {
        QFETCH(int, job);
        const QString tool = WriteFakeTool(kSleep);
        // Both paths name the same script because the row decides whether the job uses the backup
        // tool or the helper.
        gBackupToolPath = tool;
        gHelperToolPath = tool;
        ThreeToolThreads threads;
        QThread* thread = threads.Start(job);
        QVERIFY(thread);
        // Without this wait the stop could arrive before the program is started, and the check for
        // outcome.started below would depend on timing.
        QTRY_VERIFY_WITH_TIMEOUT(ToolRan(), kJobTimeoutMs);
        QVERIFY(thread->isRunning());

        QElapsedTimer clock;
        clock.start();
        threads.StopAll();
        QVERIFY(thread->wait(kJobTimeoutMs));
        // Far less than the 60 seconds of sleep, so the tool ended because of the stop and not by
        // itself.
        QVERIFY(clock.elapsed() < 15000);

        const ToolOutcome outcome = threads.Outcome(job);
        QVERIFY(outcome.started);
        QVERIFY(outcome.stopped);
        QVERIFY(!outcome.Succeeded());
        // A stopped job still sends its end signal, exactly once; listeners must look at the
        // outcome to tell a stop from a success.
        QCOMPARE(threads.EndSignals(), 1);
    }

    void startWhileRunningLeavesTheJobAlone()
    {
        gBackupToolPath = WriteFakeTool(kSleep);
        QThreadStartAnalysing thread;
        QSignalSpy ended(&thread, &QThreadStartAnalysing::StartScanningDevice);
        QVERIFY(thread.StartBackupThread(QStringLiteral("aaaa")));
        QTRY_VERIFY_WITH_TIMEOUT(ToolRan(), kJobTimeoutMs);

        // The refused start must not touch the running job's state: the target stays "aaaa", and
        // so does the identifier sent at the end.
        QVERIFY(!thread.StartBackupThread(QStringLiteral("bbbb")));
        QCOMPARE(gBackupTargetUdid, QStringLiteral("aaaa"));

        thread.StopJob();
        QVERIFY(thread.wait(kJobTimeoutMs));
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(0).toString(), QStringLiteral("aaaa"));

        // Once the job has ended the thread takes the next one.
        gBackupToolPath = WriteFakeTool(kExitZero);
        // The first run left its own argument list here; without removing it, the check below
        // could read "aaaa" from the old record.
        QFile::remove(RecordFile(QStringLiteral("args")));
        QVERIFY(thread.StartBackupThread(QStringLiteral("bbbb")));
        QVERIFY(thread.wait(kJobTimeoutMs));
        // Entry 0 is "--udid" and entry 1 the identifier. value() gives an empty text for a list
        // that is too short, so the comparison fails without a crash.
        QCOMPARE(RecordedArguments().value(1), QStringLiteral("bbbb"));
        // The outcome belongs to the latest job: the stop of the first one must not carry over.
        QVERIFY(thread.LastOutcome().Succeeded());
    }

    void programThatCannotStartStillEndsTheJob_data() { AddJobRows(); }

    void programThatCannotStartStillEndsTheJob()
    {
        QFETCH(int, job);
        const QString missing = temporary.filePath(QStringLiteral("no such tool"));
        gBackupToolPath = missing;
        gHelperToolPath = missing;
        ThreeToolThreads threads;
        QThread* thread = threads.Start(job);
        // A missing program does not make the start fail; it is reported later, through the
        // outcome and its error text.
        QVERIFY(thread);
        QVERIFY(thread->wait(kJobTimeoutMs));

        const ToolOutcome outcome = threads.Outcome(job);
        QCOMPARE(threads.EndSignals(), 1);
        // Only this job's signal is checked for its argument: it must name the requested device
        // even though no backup was made.
        if (job == kDeviceBackupJob)
            QCOMPARE(threads.backupEnded.at(0).at(0).toString(), QStringLiteral("abcdef01"));
        QVERIFY(!outcome.started);
        QVERIFY(!outcome.Succeeded());
        QVERIFY(!outcome.errorText.isEmpty());
    }

    void badEndingsAreRecorded_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("crashed");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("error status") << "exit 3" << false << 3;
        // The shell kills itself, so there is no exit status to report; the outcome must then hold
        // -1 beside the crash mark.
        QTest::newRow("killed by a signal") << "kill -SEGV $$" << true << -1;
    }

    void badEndingsAreRecorded()
    {
        QFETCH(QString, ending);
        QFETCH(bool, crashed);
        QFETCH(int, exitCode);
        gBackupToolPath = WriteFakeTool(ending);
        QThreadStartAnalysing thread;
        QSignalSpy ended(&thread, &QThreadStartAnalysing::StartScanningDevice);
        QVERIFY(thread.StartBackupThread(QStringLiteral("abcdef01")));
        QVERIFY(thread.wait(kJobTimeoutMs));
        const ToolOutcome outcome = thread.LastOutcome();
        QCOMPARE(ended.count(), 1);
        QVERIFY(outcome.started);
        QCOMPARE(outcome.crashed, crashed);
        QCOMPARE(outcome.exitCode, exitCode);
        // A program that ends badly by itself must not look like one that was stopped on request,
        // though neither counts as a success.
        QVERIFY(!outcome.stopped);
        QVERIFY(!outcome.Succeeded());
    }
};

// Creates an application object without a GUI, enough for the threads, processes and timed waits
// here, so the test needs no display.
QTEST_GUILESS_MAIN(TestToolThreads)
#include "tst_toolthreads.moc"
