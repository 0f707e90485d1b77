// The notice at the end of a scan that names the files the scan skipped and
// counts those a decryption in part left out: shown over the window without
// holding it, and only when there is something to tell.
#include "dbreader/state/ScanInputs.h"
#include "recovery/SkippedFilesNotice.h"
#include "recovery/state/RecoveryState.h"
#include "scan/state/ScanResultState.h"

#include <QMessageBox>
#include <QtTest>

namespace {
// Lists `skipped` files as skipped, shows the notice over `window` and
// returns it (null when none is shown).
QMessageBox* ShowNoticeFor(QWidget& window, int skipped)
{
    for (int file = 0; file < skipped; ++file)
        NoteSkippedFile(QStringLiteral("file%1").arg(file),
                        QStringLiteral("it is not a regular file"));
    window.show();
    ShowSkippedFilesNotice(&window);
    return window.findChild<QMessageBox*>(QStringLiteral("skippedFilesNotice"));
}
} // namespace

class TestSkippedFilesNotice : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ResetSkippedFiles();
        ResetRecoveryState();
    }

    void noticeNamesTheSkippedFiles_data()
    {
        QTest::addColumn<int>("skipped");
        QTest::newRow("none skipped") << 0;
        QTest::newRow("one pipe") << 1;
        QTest::newRow("more than are listed") << kMaxListedSkippedFiles + 3;
    }

    void noticeNamesTheSkippedFiles()
    {
        QFETCH(int, skipped);
        QWidget window;
        // Shown without waiting: the call has returned while the box is up.
        QMessageBox* box = ShowNoticeFor(window, skipped);
        QCOMPARE(box != nullptr, skipped > 0);
        if (!box)
            return;
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowTitle(), QStringLiteral("Kestrune"));
        QVERIFY(
            box->informativeText().contains(QStringLiteral("file0: it is not a regular file.")));
        QVERIFY(box->informativeText().startsWith(
            skipped == 1 ? QStringLiteral("1 file of the backup was skipped:")
                         : QStringLiteral("%1 files of the backup were skipped:").arg(skipped)));
        QCOMPARE(box->informativeText().contains(QStringLiteral("more.")),
                 skipped > kMaxListedSkippedFiles);
        box->close();
    }

    // The files a decryption left out are told first, over the scan of an
    // encrypted backup only.
    void noticeCountsFilesNotDecrypted_data()
    {
        QTest::addColumn<bool>("encrypted");
        QTest::addColumn<int>("notDecrypted");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<QString>("text"); // "" for no notice
        const QString rest = QStringLiteral(" (damaged, missing or not regular files); the scan "
                                            "shows the rest of the backup.");
        QTest::newRow("decrypted whole") << true << 0 << 0 << QString();
        QTest::newRow("one file left out")
            << true << 1 << 0 << "1 file of the backup could not be decrypted" + rest;
        QTest::newRow("files left out and a file skipped")
            << true << 3 << 1
            << "3 files of the backup could not be decrypted" + rest +
                   "\n\n1 file of the backup was skipped:\nfile0: it is not a regular file.";
        QTest::newRow("left out, uncounted")
            << true << -1 << 0 << "Some files of the backup could not be decrypted" + rest;
        QTest::newRow("a count left from a decryption, over a plain backup's scan")
            << false << 3 << 0 << QString();
    }

    void noticeCountsFilesNotDecrypted()
    {
        QFETCH(bool, encrypted);
        QFETCH(int, notDecrypted);
        QFETCH(int, skipped);
        QFETCH(QString, text);
        gBackupEncrypted = encrypted;
        gFilesNotDecrypted = notDecrypted;
        QWidget window;
        QMessageBox* box = ShowNoticeFor(window, skipped);
        QCOMPARE(box != nullptr, !text.isEmpty());
        if (!box)
            return;
        QCOMPARE(box->informativeText(), text);
        box->close();
    }
};

QTEST_MAIN(TestSkippedFilesNotice)
#include "tst_skippedfilesnotice.moc"
