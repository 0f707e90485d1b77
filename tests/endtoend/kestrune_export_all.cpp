// kestrune-export-all BACKUP_FOLDER DESTINATION
//
// The whole road of a recovery as a user walks it, in an offscreen window:
// the local backup is listed and clicked as on the backup page, the scan is
// started with the Scan button and waited for, every category of the tree is
// checked by a click on its box, and the save runs into DESTINATION through
// the save dialog's own OK button. The dated folder the save wrote is printed
// as the last line of standard output.
//
// Exit status: 0 when the save finished with nothing left out; 1 when it
// reported items not saved (its details on standard error); 2 for bad
// arguments, a backup that cannot be listed or scanned, or a save that did
// not start.
#include "export/SaveWindowFixture.h"

#include "app/AppStyle.h"
#include "app/LocalBackups.h"
#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "platform/FakeDeviceBackend.h"
#include "platform/PrivateFolder.h"
#include "platform/Quandrel.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QSaveDialog.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/CategoryTree.h"
#include "results/ResultsState.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdio>

namespace {

constexpr int kScanTimeoutMs = 600000;

int Fail(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "kestrune-export-all: %s%s%s\n", what, detail.isEmpty() ? "" : ": ",
                 qPrintable(detail));
    return 2;
}

void WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Checks every category leaf of the result tree as a click on its box does.
void CheckEveryCategory(QTreeWidget* tree)
{
    QList<QTreeWidgetItem*> leaves;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem* item = *it;
        if (item->childCount() == 0 && item->data(0, Qt::CheckStateRole).isValid() &&
            !item->isDisabled())
            leaves.append(item);
    }
    for (QTreeWidgetItem* leaf : leaves) {
        if (leaf->checkState(0) == Qt::Checked)
            continue;
        leaf->setCheckState(0, Qt::Checked);
        emit tree->itemClicked(leaf, 0);
        QApplication::processEvents();
    }
}

// Prints, for every category leaf with items, one line "count", the leaf's
// name, the count the tree shows, the rows of its record list (-1 for a media
// category) and the total the footer shows once the leaf is clicked, tab-
// separated: what the user reads of one category in three places.
void PrintCategoryCounts(QScanIPhoneRecovery& window)
{
    QTreeWidget* tree = window.resultPage->treeWidget;
    for (const CategoryLeaf& leaf : CategoryLeaves()) {
        QTreeWidgetItem* item = FindTreeItemByColumn2(tree, QLatin1String(leaf.name));
        if (item == nullptr)
            continue;
        const QString text = item->text(0);
        const QString treeCount = text.mid(text.lastIndexOf(QLatin1Char('(')) + 1).chopped(1);
        if (treeCount == QLatin1String("0"))
            continue;
        tree->setCurrentItem(item);
        emit tree->itemClicked(item, 1);
        // A media list fills in steps: its footer is final once the views are.
        WaitFor(
            [&] {
                return !gCameraRollLoadStarted || (gListViewFilled && gTimelineViewFilled &&
                                                   gAlbumViewFilled && gAppsViewFilled);
            },
            kScanTimeoutMs);
        for (int pass = 0; pass < 20; ++pass)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QTreeWidget* list =
            leaf.recordList ? window.RecordListOf(QLatin1String(leaf.name)) : nullptr;
        const QString footer = window.resultPage->InfoLabel->text();
        std::printf("count\t%s\t%s\t%d\t%s\n", leaf.name, qPrintable(treeCount),
                    list ? list->topLevelItemCount() : -1,
                    qPrintable(footer.section(QLatin1Char(':'), -1).trimmed()));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    UseLayoutFontResolution();
    QApplication application(argc, argv);
    ApplyApplicationStyle();
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() != 2 || arguments.first().startsWith(QLatin1String("--"))) {
        std::fputs("usage: kestrune-export-all BACKUP_FOLDER DESTINATION\n", stderr);
        return 2;
    }
    const QString backup = QDir::cleanPath(QDir::current().absoluteFilePath(arguments.at(0)));
    const QString destination = QDir::cleanPath(QDir::current().absoluteFilePath(arguments.at(1)));
    if (!QFileInfo(backup).isDir())
        return Fail("not a backup folder", backup);
    if (!QFileInfo(destination).isDir())
        return Fail("the destination is not a folder", destination);

    QTemporaryDir work;
    if (!work.isValid())
        return Fail("cannot create a temporary work folder");
    Quandrel::setSingleton(new Quandrel(new FakeDeviceBackend));
    MainWindow home;
    gMainWindow = &home;
    gRecoverFromDevice = false;
    gCloudMode = false;
    gHomeFolder = work.path();
    InitWorkFolderPaths(work.path() + QStringLiteral("/AppData/"));
    for (const QString& folder : {gErrorFolder, gDecryptFolder, gDeviceWorkFolder}) {
        const QString problem = EnsurePrivateFolder(QDir::cleanPath(folder));
        if (!problem.isEmpty())
            return Fail("cannot prepare the work folders", problem);
    }
    gLocalBackupFolders = {backup};
    ReadLocalBackupInfo(gLocalBackupFolders);
    if (gLocalBackupList.isEmpty())
        return Fail("the folder is not a backup that can be listed", backup);

    QScanIPhoneRecovery window(nullptr, kRecoveryPageDeviceOrBackup);
    window.show();
    if (window.treeWidget->topLevelItemCount() == 0)
        return Fail("the backup page lists no backup");
    QTreeWidgetItem* row = window.treeWidget->topLevelItem(0);
    window.treeWidget->setCurrentItem(row);
    emit window.treeWidget->itemClicked(row, 0);
    if (!window.StartScanButton->isEnabled())
        return Fail("the backup cannot be scanned", backup);
    window.StartScanButton->click();
    WaitFor([&] { return gScanResultsShown && !gCompletingScan && !window.scanThread.isRunning(); },
            kScanTimeoutMs);
    if (!gScanResultsShown)
        return Fail("the scan did not end with results");
    // The page hands its controls back once the list on show is filled.
    WaitFor([&] { return window.resultPage->SaveButton->isEnabled(); }, kScanTimeoutMs);
    if (!window.resultPage->treeWidget->isEnabled())
        return Fail("the result page stayed disabled");

    PrintCategoryCounts(window);
    CheckEveryCategory(window.resultPage->treeWidget);

    // The save as a user runs it: Save, the destination picked with Browse
    // (set here as the folder dialog's answer sets it), OK.
    if (!window.resultPage->SaveButton->isEnabled())
        return Fail("nothing to save: the Save button stays disabled");
    window.resultPage->SaveButton->click();
    if (!window.saveDialog->isVisible())
        return Fail("the Save button opened no save dialog");
    window.saveDialog->checkBox->setChecked(false);
    gSaveBaseFolder = destination;
    gSavePath = destination + QLatin1Char('/') + gSaveFolderName + QLatin1Char('/');
    window.saveDialog->lineEdit_Save->setText(gSavePath);
    EndBoxRecorder endBox;
    endBox.Arm();
    window.saveDialog->OkButton->click();
    WaitFor([&] { return !endBox.texts.isEmpty(); }, kScanTimeoutMs);
    window.EndRunningJobs();

    if (endBox.texts.isEmpty())
        return Fail("the save showed no end box");
    const QString datedFolder = QDir::cleanPath(gSavePath);
    if (!datedFolder.startsWith(destination + QLatin1Char('/')) || !QFileInfo(datedFolder).isDir())
        return Fail("the save did not start", endBox.texts.first());
    if (endBox.texts.first() != QLatin1String("The save finished.")) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(endBox.texts.first()),
                     qPrintable(endBox.details.first()));
        std::printf("%s\n", qPrintable(datedFolder));
        return 1;
    }
    std::printf("%s\n", qPrintable(datedFolder));
    return 0;
}
