// The save of the recovery window: the destination dialog, the run that walks
// the category tree and hands each checked category to its body, the
// end-of-category step, and the one end of every run.
#include "recovery/QScanIPhoneRecovery.h"

#include "app/state/AppState.h"
#include "export/SaveCategories.h"
#include "export/SaveDestination.h"
#include "export/SaveEndBox.h"
#include "export/SaveRunContext.h"
#include "platform/DesktopOpen.h"
#include "recovery/DeviceSourceChecks.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QSaveDialog.h"
#include "recovery/QSaveProgressDialog.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/ResultsState.h"
#include "results/ScanStoppedNotice.h"
#include "scan/state/ScanResultState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// The save-progress dialog as the run's progress display.
class DialogProgress : public SaveProgressSink
{
public:
    // The dialog is borrowed, not owned, and must outlive this object.
    explicit DialogProgress(QSaveProgressDialog* dialog) : m_dialog(dialog) {}
    void ShowLabel(const QString& text) override { m_dialog->textLabel->setText(text); }
    // reset() leaves the bar showing no progress at all, so the value is set to 0 afterwards. A
    // `maximum` of 0 would turn it into a busy indicator, which is why callers here pass at least
    // 1.
    void ResetBar(int maximum) override
    {
        m_dialog->progressBar->reset();
        m_dialog->progressBar->setRange(0, maximum);
        m_dialog->progressBar->setValue(0);
    }
    // QProgressBar ignores a value outside its range, so the range has to be set first.
    void SetBarValue(int value) override { m_dialog->progressBar->setValue(value); }
    // Button presses are handled in here too, so slots of the window can run in the middle of a
    // save; the `activeSave` tests guard against that.
    void LetEventsRun() override { QCoreApplication::processEvents(); }

private:
    QSaveProgressDialog* m_dialog;
};

// Ends in a slash, so a folder name can be appended directly. The home folder kept in gHomeFolder
// wins over the one Qt reports.
QString DesktopBase()
{
    const QString home = gHomeFolder.isEmpty() ? QDir::homePath() : gHomeFolder;
    return DesktopFolderOf(home) + QLatin1Char('/');
}

// A category item of the tree with the rows of the table it matches.
struct SaveStep
{
    // Points into the tree, which keeps ownership; the item must stay there until the run is over.
    QTreeWidgetItem* item;
    SaveCategoryRow row;
};
} // namespace

void QScanIPhoneRecovery::SaveData()
{
    // During a run, going on would clear its stop request and overwrite the path it is saving to.
    if (activeSave)
        return;
    gStopRequested = false;
    // The source roads store the device's or backup's name as it came.
    gSaveFolderName = SafeFolderName(gSaveFolderName);
    // The cleaned name can be empty, and an empty one would put the save straight into the base
    // folder.
    if (gSaveFolderName.isEmpty())
        gSaveFolderName = QStringLiteral("ios Data");
    gSaveBaseFolder = DesktopBase();
    gDefaultSavePath = gSaveBaseFolder + gSaveFolderName + QLatin1Char('/');
    // A proposal for the dialog: with the desktop at /home/u/Desktop it reads "/home/u/Desktop/ios
    // Data/". StartSavingData replaces it with the dated folder.
    gSavePath = gDefaultSavePath;
    saveDialog->lineEdit_Save->setText(gSavePath);
    saveDialog->show();
}

void QScanIPhoneRecovery::OpenSaveDialg()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Open Directory"), QStringLiteral("/home"),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // A cancelled dialog returns an empty string. The destination then goes back to the desktop
    // default, even if another folder had been chosen earlier.
    if (folder.isEmpty()) {
        gSaveBaseFolder = DesktopBase();
        gSavePath = gDefaultSavePath;
    } else {
        // This base has no closing slash as a rule, while DesktopBase gives one, so
        // CreateSaveFolders receives both forms.
        gSaveBaseFolder = folder;
        gSavePath = folder + QLatin1Char('/') + gSaveFolderName + QLatin1Char('/');
    }
    saveDialog->lineEdit_Save->setText(gSavePath);
}

void QScanIPhoneRecovery::StartSavingData()
{
    // The run lets events run; a second press must not start a run inside it.
    if (activeSave)
        return;
    saveDialog->hide();
    gJobRunning = true;
    gStopRequested = false;

    const SaveFolders folders =
        CreateSaveFolders(gSaveBaseFolder, gSaveFolderName, QDateTime::currentDateTime());
    // No run exists yet, so FinishSavingProcess is not used: the job flag is taken back and the
    // problem shown.
    if (folders.datedFolder.isEmpty()) {
        gJobRunning = false;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Kestrune"),
                        QStringLiteral("The save could not start."), QMessageBox::Ok, resultPage);
        box.setInformativeText(folders.problem);
        box.exec();
        return;
    }
    // From here on the path names the folder really created; the end step opens it and names it in
    // the message.
    gSavePath = folders.datedFolder;
    QCoreApplication::processEvents();

    // The categories to save, in tree order; the device item and the groups
    // match no row. The bar counts these.
    QList<SaveStep> steps;
    // The steps are collected before the first one runs, which gives the bar its total and fixes
    // which categories are visited. The media bodies still read their item's check state when
    // their turn comes.
    for (QTreeWidgetItemIterator it(resultPage->treeWidget, QTreeWidgetItemIterator::All); *it;
         ++it) {
        QTreeWidgetItem* item = *it;
        const auto state = static_cast<Qt::CheckState>(item->data(0, Qt::CheckStateRole).toInt());
        // An item without a check box has no such data, and toInt() would turn that into 0, the
        // same as unchecked. Validity therefore has to be tested separately.
        if (!item->data(0, Qt::CheckStateRole).isValid())
            continue;
        // One item may match several rows; each becomes a step of its own and counts separately in
        // the bar.
        for (const SaveCategoryRow& row :
             MatchingSaveRows(item->text(1), state, gCategoryCounts, kResultCountSlots))
            steps.append({item, row});
    }

    // Declared before `run`, which uses it, so that it is destroyed after it.
    DialogProgress progress(saveProgressDialog);
    SaveRunContext run(gSavePath, progress, [] { return gStopRequested.load(); });
    // Marks the run as active for the guards above and lets CopyKeynoteFile and
    // FinishSavingProcess reach it. It points to a local object, so it must be cleared before this
    // method returns.
    activeSave = &run;
    saveCategoriesTotal = static_cast<int>(steps.size());
    saveCategoriesFinished = 0;
    progress.ResetBar(qMax(1, saveCategoriesTotal));
    progress.ShowLabel(QStringLiteral("Saving is in progress...."));
    saveProgressDialog->show();

    for (const SaveStep& step : steps) {
        if (run.StopRequested())
            break;
        if (step.row.body == SaveBody::CameraRoll) {
            progress.ResetBar(qMax(1, saveCategoriesTotal));
            progress.ShowLabel(QStringLiteral("Saving is in progress...."));
        }
        progress.ShowLabel(QString::fromLatin1(step.row.label));
        RunSaveBody(step.row, step.item, run);
        // Asked again after the body, so a category cut short by a stop is not counted as
        // finished.
        if (run.StopRequested())
            break;
        EndSaveCategory(run);
    }
    // Reached after a full run and after a stop alike. It must come before `activeSave` is
    // cleared, because the end message is composed from the run's report; the pointer also blocks
    // a new run while the message box is open.
    FinishSavingProcess();
    activeSave = nullptr;
}

// The media bodies receive the tree item because its check state decides between all files and the
// checked ones. A body value without a case would save nothing.
void QScanIPhoneRecovery::RunSaveBody(const SaveCategoryRow& row, QTreeWidgetItem* categoryItem,
                                      SaveRunContext& run)
{
    switch (row.body) {
    case SaveBody::CameraRoll:
        SaveCameraRoll(categoryItem, run);
        break;
    case SaveBody::PhotoStream:
        SavePhotoStream(categoryItem, run);
        break;
    case SaveBody::MessageAttachments:
        SaveMessageAttachments(categoryItem, run);
        break;
    case SaveBody::WhatsAppAttachments:
        SaveWhatsAppAttachments(categoryItem, run);
        break;
    case SaveBody::NotesAttachment:
        SaveNotesAttachments(categoryItem, run);
        break;
    case SaveBody::AppsLibrary:
        SaveAppsLibrary(categoryItem, run);
        break;
    // These four share one body, which is told by the value which of them to save.
    case SaveBody::AllContacts:
    case SaveBody::SelectedContacts:
    case SaveBody::Messages:
    case SaveBody::WhatsApp:
        SaveContactsAndChats(row.body, run);
        break;
    case SaveBody::CallHistory:
        SaveCallHistoryPage(run);
        break;
    case SaveBody::Calendar:
        SaveCalendarPage(run);
        break;
    case SaveBody::Notes:
        SaveNotesPage(run);
        break;
    case SaveBody::Reminders:
        SaveRemindersPage(run);
        break;
    case SaveBody::VoiceMemos:
        SaveVoiceMemos(run);
        break;
    case SaveBody::SafariBookmarks:
        SaveSafariBookmarks(run);
        break;
    }
}

void QScanIPhoneRecovery::EndSaveCategory(SaveRunContext& run)
{
    run.LetEventsRun();
    ++saveCategoriesFinished;
    // The bodies may have used the bar for their own files, so both range and value are set anew:
    // after the third of five categories the bar runs from 0 to 5 and stands at 3.
    run.Progress().ResetBar(qMax(1, saveCategoriesTotal));
    run.Progress().SetBarValue(saveCategoriesFinished);
    run.LetEventsRun();
}

void QScanIPhoneRecovery::FinishSavingProcess()
{
    gJobRunning = false;
    resultPage->InfoLabel->show();
    resultPage->frame->setGeometry(271, 80, 779, 511);
    saveProgressDialog->hide();
    resultPage->treeWidget->setEnabled(true);
    resultPage->SaveButton->setEnabled(true);
    resultPage->NextButton->setEnabled(true);
    // Opens the dated folder before the message box appears, since exec() below waits until the
    // box is closed.
    if (saveDialog->checkBox->isChecked())
        OpenWithDefaultApplication(gSavePath);
    resultPage->setFocus(Qt::OtherFocusReason);
    resultPage->activateWindow();

    // Stands in when no run is active, so the message can be composed without one.
    const SaveReport emptyReport;
    const SaveEndMessage message =
        ComposeSaveEndMessage(activeSave ? activeSave->Report() : emptyReport, gSavePath,
                              gScanWasStopped ? ScanStoppedText() : QString());
    QMessageBox box(resultPage);
    PrepareSaveEndBox(box, message);
    box.exec();
    // Clears a stop that ended this run, so that it does not carry over into the next job.
    gStopRequested = false;
}
