// Owner-only folders and files, and the block copy with its outcomes.
#include "TestFiles.h"
#include "export/ExportFiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Bytes are computed, so a copy can be compared with its source exactly. The term index / 4096
// shifts the sequence from one 4 KiB page to the next: index 0 gives 0, while index 4096 gives
// 28672 + 1, which masks to 1. A page that lands in its neighbour's place therefore shows up.
QByteArray patternBytes(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 index = 0; index < size; ++index)
        bytes[index] = static_cast<char>((index * 7 + index / 4096) & 0xff);
    return bytes;
}

} // namespace

// Qt Test runs the private slots in declaration order, calls initTestCase before them and
// cleanupTestCase after them, and uses each _data slot to feed the test of the same name.
class ExportFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void foldersAreOwnerOnly();
    void filesAreNewAndOwnerOnly();
    void copiesWithProgress_data();
    void copiesWithProgress();
    void refusedCopiesLeaveNothing_data();
    void refusedCopiesLeaveNothing();
    void writeFailingHalfWayLeavesNoFile();
    void stopDuringCopyLeavesNoFile();

private:
    // Shared by most tests, so each picks its own file names. The folder and its contents are
    // deleted with this object.
    QTemporaryDir m_dir;
    // The umask belongs to the whole process, so the earlier value is kept for cleanupTestCase to
    // put back.
    mode_t m_oldUmask = 0;
};

void ExportFilesTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A permissive umask must not widen what the save creates.
    m_oldUmask = ::umask(0);
}

void ExportFilesTest::cleanupTestCase()
{
    ::umask(m_oldUmask);
}

void ExportFilesTest::foldersAreOwnerOnly()
{
    const QString folder = m_dir.filePath("folders");
    // With true the folder has to be new; with false an existing real folder is accepted, as the
    // repeated calls below show.
    CreateOutcome made = MakeOwnerOnlyFolder(folder, true);
    QVERIFY2(made.ok, qPrintable(made.reason));
    QCOMPARE(ModeOf(folder), 0700);

    CreateOutcome again = MakeOwnerOnlyFolder(folder, true);
    QVERIFY(!again.ok);
    QVERIFY(again.exists);
    QVERIFY(MakeOwnerOnlyFolder(folder, false).ok);

    // A link where a folder goes is refused, new or reused.
    const QString link = m_dir.filePath("folderlink");
    // The link points to a folder that exists, so the refusals below are about the link itself and
    // not about a missing target.
    QVERIFY(QFile::link(m_dir.path(), link));
    QVERIFY(!MakeOwnerOnlyFolder(link, false).ok);
    QVERIFY(!MakeOwnerOnlyFolder(link, true).ok);
    // So is a file.
    QVERIFY(WriteTestFile(m_dir.filePath("plainfile"), "x"));
    QVERIFY(!MakeOwnerOnlyFolder(m_dir.filePath("plainfile"), false).ok);
    // A missing parent is not created.
    QVERIFY(!MakeOwnerOnlyFolder(m_dir.filePath("missing/child"), false).ok);
}

void ExportFilesTest::filesAreNewAndOwnerOnly()
{
    const QString path = m_dir.filePath("new.txt");
    CreateOutcome outcome;
    // The caller owns the returned descriptor and closes it. On failure the result is -1 and the
    // outcome says why.
    const int fd = CreateOwnerOnlyFile(path, &outcome);
    QVERIFY2(fd >= 0, qPrintable(outcome.reason));
    QVERIFY(WriteFully(fd, "abc", 3));
    ::close(fd);
    QCOMPARE(ModeOf(path), 0600);

    QCOMPARE(CreateOwnerOnlyFile(path, &outcome), -1);
    QVERIFY(outcome.exists);
    // The old content must survive the refused call, which shows that the file was not truncated
    // on the way to the error.
    QCOMPARE(ReadTestFile(path), QByteArray("abc"));

    // A dangling link is not followed: its target is never created.
    const QString target = m_dir.filePath("target-of-link");
    const QString link = m_dir.filePath("dangling");
    QVERIFY(QFile::link(target, link));
    QCOMPARE(CreateOwnerOnlyFile(link, &outcome), -1);
    QVERIFY(!ExistsAtAll(target));
}

void ExportFilesTest::copiesWithProgress_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QList<int>>("percents");
    // Counts the beforeFullBlock calls: one for each full block that has more data after it, so
    // the last block adds none.
    QTest::addColumn<int>("eventTurns");
    // With no bytes to copy there is no block to report, so not even 100 is expected.
    QTest::newRow("empty") << qint64(0) << QList<int>{} << 0;
    QTest::newRow("small") << qint64(4096) << QList<int>{100} << 0;
    QTest::newRow("exactly 1 MiB is one last block") << kCopyBlockBytes << QList<int>{100} << 0;
    // After the first block 1048576 of 1048577 bytes are done, which rounds down to 99; 100 is
    // left for the real end.
    QTest::newRow("1 MiB and a byte") << kCopyBlockBytes + 1 << QList<int>{99, 100} << 1;
    // Blocks end at 1, 2 and 2.5 MiB, giving 40, 80 and 100 percent. Only the first two are full
    // blocks with data still to come.
    QTest::newRow("2.5 MiB") << kCopyBlockBytes * 5 / 2 << QList<int>{40, 80, 100} << 2;
}

void ExportFilesTest::copiesWithProgress()
{
    QFETCH(qint64, size);
    QFETCH(QList<int>, percents);
    QFETCH(int, eventTurns);
    // The size in the name keeps the rows apart in the shared folder, where a leftover copy would
    // make the next one fail.
    const QString source = m_dir.filePath(QStringLiteral("source-%1").arg(size));
    const QString destination = m_dir.filePath(QStringLiteral("copy-%1").arg(size));
    const QByteArray bytes = patternBytes(size);
    QVERIFY(WriteTestFile(source, bytes));

    QList<int> seen;
    int turns = 0;
    CopyHooks hooks;
    hooks.beforeFullBlock = [&] { ++turns; };
    hooks.progress = [&](int percent) { seen.append(percent); };
    hooks.stopRequested = [] { return false; };
    const CopyResult result = BlockCopyFile(source, destination, hooks);
    QVERIFY2(result.status == CopyStatus::Copied, qPrintable(result.reason));
    QCOMPARE(result.bytesCopied, size);
    QCOMPARE(seen, percents);
    QCOMPARE(turns, eventTurns);
    QCOMPARE(ReadTestFile(destination), bytes);
    QCOMPARE(ModeOf(destination), 0600);
}

void ExportFilesTest::refusedCopiesLeaveNothing_data()
{
    QTest::addColumn<QString>("sourceKind");
    QTest::addColumn<QString>("destinationKind");
    QTest::addColumn<bool>("destinationExisted");
    QTest::newRow("missing source") << "missing"
                                    << "free" << false;
    QTest::newRow("source is a link") << "link"
                                      << "free" << false;
    QTest::newRow("source is a folder") << "folder"
                                        << "free" << false;
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a copy
    // that did so would hang the test.
    QTest::newRow("source is a FIFO") << "fifo"
                                      << "free" << false;
    QTest::newRow("destination exists") << "file"
                                        << "file" << true;
    // The link's target is absent, yet the destination counts as existing because the link itself
    // occupies the name.
    QTest::newRow("destination is a link") << "file"
                                           << "link" << true;
    QTest::newRow("destination folder missing") << "file"
                                                << "no folder" << false;
}

void ExportFilesTest::refusedCopiesLeaveNothing()
{
    QFETCH(QString, sourceKind);
    QFETCH(QString, destinationKind);
    QFETCH(bool, destinationExisted);
    // A fresh folder for each row, since the rows reuse the same names.
    QTemporaryDir dir;
    const QString source = dir.filePath("source");
    const QString real = dir.filePath("real");
    QVERIFY(WriteTestFile(real, "real source"));
    // "missing" matches no branch, so nothing is created at the source path. "free" does the same
    // for the destination below.
    if (sourceKind == "link")
        QVERIFY(QFile::link(real, source));
    else if (sourceKind == "folder")
        QVERIFY(QDir().mkdir(source));
    else if (sourceKind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
    else if (sourceKind == "file")
        QVERIFY(WriteTestFile(source, "new content"));

    QString destination = dir.filePath("destination");
    const QString linkTarget = dir.filePath("link-target");
    if (destinationKind == "file")
        QVERIFY(WriteTestFile(destination, "earlier"));
    else if (destinationKind == "link")
        QVERIFY(QFile::link(linkTarget, destination));
    else if (destinationKind == "no folder")
        destination = dir.filePath("absent/destination");

    const CopyResult result = BlockCopyFile(source, destination);
    QCOMPARE(result.status, CopyStatus::Failed);
    QVERIFY(!result.reason.isEmpty());
    QCOMPARE(result.destinationExisted, destinationExisted);
    if (destinationKind == "file")
        QCOMPARE(ReadTestFile(destination), QByteArray("earlier"));
    else if (destinationKind == "free")
        QVERIFY(!ExistsAtAll(destination));
    // Holds for every row, and matters for "link": writing through the dangling link would have
    // created this file.
    QVERIFY(!ExistsAtAll(linkTarget));
}

void ExportFilesTest::writeFailingHalfWayLeavesNoFile()
{
    const QString source = m_dir.filePath("big-source");
    const QString destination = m_dir.filePath("big-copy");
    // Written before the limit is lowered, because the limit would cut this file short too.
    QVERIFY(WriteTestFile(source, patternBytes(kCopyBlockBytes * 3)));

    // A file size limit makes the write fail part-way, even for root.
    struct rlimit oldLimit
    {
    };
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that the
    // copy can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Starts from the old values so that the hard limit stays as it was; an unprivileged process
    // could not raise it again afterwards.
    struct rlimit limit = oldLimit;
    // One and a half blocks: the first block fits and the second crosses the limit, so a partial
    // file exists when the error comes.
    limit.rlim_cur = kCopyBlockBytes * 3 / 2;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const CopyResult result = BlockCopyFile(source, destination);
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    // Limit and handler are restored before any check, since a failing QCOMPARE returns at once
    // and would leave both changed for later tests.
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(result.status, CopyStatus::Failed);
    QVERIFY2(result.reason.contains("big-copy"), qPrintable(result.reason));
    QVERIFY(!ExistsAtAll(destination));
}

void ExportFilesTest::stopDuringCopyLeavesNoFile()
{
    const QString source = m_dir.filePath("stop-source");
    const QString destination = m_dir.filePath("stop-copy");
    QVERIFY(WriteTestFile(source, patternBytes(kCopyBlockBytes * 3)));
    bool stop = false;
    int turns = 0;
    CopyHooks hooks;
    // The user presses Stop while the first block's events run.
    hooks.beforeFullBlock = [&] {
        ++turns;
        stop = true;
    };
    // Captures by reference, so it sees the change made by the hook above during the same copy.
    hooks.stopRequested = [&] { return stop; };
    const CopyResult result = BlockCopyFile(source, destination, hooks);
    QCOMPARE(result.status, CopyStatus::Stopped);
    // One turn shows that the stop took effect before the second full block, which would have
    // called the hook again.
    QCOMPARE(turns, 1);
    QVERIFY(!ExistsAtAll(destination));

    // Stopped before it began: nothing is written either.
    const CopyResult early = BlockCopyFile(source, destination, hooks);
    // The flag is still true from the first copy, so this one meets the stop request from the
    // start.
    QCOMPARE(early.status, CopyStatus::Stopped);
    QVERIFY(!ExistsAtAll(destination));
}

// Supplies main with a QCoreApplication, so no display is needed. The moc file follows because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(ExportFilesTest)
#include "tst_exportfiles.moc"
