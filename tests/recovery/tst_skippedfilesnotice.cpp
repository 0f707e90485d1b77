// The notice at the end of a scan that names the files the scan skipped: shown
// over the window without holding it, and only when files were skipped.
#include "recovery/SkippedFilesNotice.h"
#include "scan/state/ScanResultState.h"

#include <QMessageBox>
#include <QtTest>

class TestSkippedFilesNotice : public QObject
{
    Q_OBJECT

private slots:
    void init() { ResetSkippedFiles(); }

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
        for (int file = 0; file < skipped; ++file)
            NoteSkippedFile(QStringLiteral("file%1").arg(file),
                            QStringLiteral("it is not a regular file"));
        QWidget window;
        window.show();
        ShowSkippedFilesNotice(&window);
        // Shown without waiting: the call has returned while the box is up.
        auto* box = window.findChild<QMessageBox*>(QStringLiteral("skippedFilesNotice"));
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
};

QTEST_MAIN(TestSkippedFilesNotice)
#include "tst_skippedfilesnotice.moc"
