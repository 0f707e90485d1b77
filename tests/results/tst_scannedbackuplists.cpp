// The generated backup scanned through the recovery window as a new user
// scans it: the leaf labels, and the nine record lists as shown (every
// column, in display order) against the checked-in golden rows file.
// KESTRUNE_UPDATE_GOLDEN=1 rewrites the file instead (see golden/README.md).
#include "ScannedBackupWindow.h"
#include "app/LocalBackups.h"
#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "dbreader/ResultLists.h"
#include "platform/FakeDeviceBackend.h"
#include "platform/PrivateFolder.h"
#include "platform/Quandrel.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/ResultsState.h"
#include "scan/state/ScanResultState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

namespace {

// The names are keys for RecordListOf and their order is the order of the sections in the golden
// file, so a change here requires the file to be rewritten.
const char* const kListsInTreeOrder[] = {
    "Contacts", "Call History", "Messages",         "WhatsApp",   "Notes",
    "Calendar", "Reminders",    "Safari Bookmarks", "Voice Memos"};

// Backslashes go first; otherwise those added for line breaks and bars would be doubled. A cell
// a|b becomes a\|b, so a bare bar only separates columns and every row stays on one line.
QString Escaped(QString text)
{
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('|'), QLatin1String("\\|"));
}

// The tree's leaf labels, then each list's header labels and rows as shown.
QStringList DumpOf(QScanIPhoneRecovery& window)
{
    QStringList lines;
    lines << QStringLiteral("## Category tree");
    for (QTreeWidgetItemIterator it(window.resultPage->treeWidget); *it; ++it) {
        const QTreeWidgetItem* item = *it;
        // One arg call with four strings substitutes them in a single pass, so a label that
        // contains "%2" is left as it is.
        lines << QStringLiteral("%1 | %2 | %3 | %4")
                     .arg(Escaped(item->text(0)), item->text(1), item->text(2), item->text(3));
    }
    for (const char* category : kListsInTreeOrder) {
        QTreeWidget* list = window.RecordListOf(QString::fromLatin1(category));
        lines << QStringLiteral("## %1: %2 rows")
                     .arg(QLatin1String(category))
                     .arg(list->topLevelItemCount());
        QStringList headers;
        for (int column = 0; column < list->columnCount(); ++column)
            headers << Escaped(list->headerItem()->text(column));
        lines << QStringLiteral("headers | ") + headers.join(QStringLiteral(" | "));
        for (int index = 0; index < list->topLevelItemCount(); ++index) {
            const QTreeWidgetItem* row = list->topLevelItem(index);
            QStringList texts;
            for (int column = 0; column < list->columnCount(); ++column)
                texts << Escaped(row->text(column));
            lines << texts.join(QStringLiteral(" | "));
        }
    }
    return lines;
}

} // namespace

class TestScannedBackupLists : public QObject
{
    Q_OBJECT

private slots:
    void listsOfTheGeneratedBackup();
};

// Runs a whole scan against a fake device backend, then checks leaf labels, attachment files and
// finally the dump. Declaration order matters: the window is destroyed before the main window, and
// the temporary folder goes last.
void TestScannedBackupLists::listsOfTheGeneratedBackup()
{
    const QString backup = GeneratedBackupFolder();
    QTemporaryDir work;
    QVERIFY(work.isValid());
    Quandrel::setSingleton(new Quandrel(new FakeDeviceBackend));
    MainWindow home;
    gMainWindow = &home;
    PrepareLocalBackupScan(work.path(), backup);
    // A failed check inside a helper returns only from that helper, so the test has to stop itself
    // here and after the scan.
    if (QTest::currentTestFailed())
        return;

    QScanIPhoneRecovery window(nullptr, kRecoveryPageDeviceOrBackup);
    ScanFirstBackup(window);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(window.resultPage->treeWidget->isEnabled());

    // Every leaf with results is labelled with its counter.
    int filledLeaves = 0;
    // Skips the root, nodes without a name and those marked "NOItem". What remains has to equal
    // the number of categories counted with items.
    for (QTreeWidgetItemIterator it(window.resultPage->treeWidget); *it; ++it) {
        const QString name = (*it)->text(2);
        if (name.isEmpty() || name == QLatin1String("NOItem") || name == QLatin1String("Root Item"))
            continue;
        ++filledLeaves;
        QVERIFY((*it)->text(0).endsWith(QStringLiteral(")")));
    }
    QCOMPARE(filledLeaves, gCategoriesWithItems);

    // Every message attachment of the backup is found on disk.
    int attachments = 0;
    for (const StructAttachment* attachment = gAttachmentList; attachment;
         attachment = attachment->next) {
        ++attachments;
        QVERIFY2(QFile::exists(attachment->filePath), qPrintable(attachment->filePath));
    }
    // Without this an empty list would pass, as the loop would have checked nothing.
    QVERIFY(attachments > 0);

    const QStringList dump = DumpOf(window);
    const QString goldenPath = qEnvironmentVariable("KESTRUNE_SOURCE_DIR") +
                               QStringLiteral("/tests/results/golden/record_lists.txt");
    // Only the variable's presence counts, so even the value 0 rewrites the file.
    if (qEnvironmentVariableIsSet("KESTRUNE_UPDATE_GOLDEN")) {
        QFile golden(goldenPath);
        QVERIFY(golden.open(QIODevice::WriteOnly | QIODevice::Truncate));
        golden.write((dump.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        // Reports the run as skipped, so that a rewrite is not mistaken for a passed comparison.
        QSKIP("golden rows rewritten");
    }
    QFile golden(goldenPath);
    QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(goldenPath));
    // Dropping empty parts removes the one left after the final line break.
    const QStringList expected =
        QString::fromUtf8(golden.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Compares line by line before the sizes, so a failure shows the first differing row and not
    // just two counts. The shorter length keeps both indexes in range, and the size check below
    // catches missing or extra lines at the end.
    for (int line = 0; line < std::min(dump.size(), expected.size()); ++line)
        QCOMPARE(dump[line], expected[line]);
    QCOMPARE(dump.size(), expected.size());
    // Ends the jobs while the window still exists; it is destroyed when the function returns.
    window.EndRunningJobs();
}

QTEST_MAIN(TestScannedBackupLists)
#include "tst_scannedbackuplists.moc"
