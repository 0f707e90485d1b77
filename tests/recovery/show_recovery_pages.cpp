// Saves a picture of every page and dialog of the recovery window into the
// folder given as the first argument (for looking at the layout; not a test).
// With the generated backup's folder as the second argument it also scans it
// and saves the category tree at the scan's start and each record list after
// it. Run it under a display server or QT_QPA_PLATFORM=offscreen.
#include "app/LocalBackups.h"
#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "platform/FakeDeviceBackend.h"
#include "platform/Quandrel.h"
#include "recovery/QCloudWidget.h"
#include "recovery/QEncPassDialog.h"
#include "recovery/QIPhoneDescWdgt.h"
#include "recovery/QIPhoneDetailWdgt.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QIPhoneProgressWdgt.h"
#include "recovery/QProgressWait.h"
#include "recovery/QSaveDialog.h"
#include "recovery/QSaveProgressDialog.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/QTrustDialog.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMovie>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

void Grab(QWidget* widget, const QString& folder, const QString& name)
{
    widget->show();
    QApplication::processEvents();
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Scans the backup in `backupFolder` through a new window as a user would and
// saves the start tree and the nine record lists.
void GrabScannedLists(const QString& folder, const QString& backupFolder)
{
    gLocalBackupFolders = {backupFolder};
    ReadLocalBackupInfo(gLocalBackupFolders);
    QScanIPhoneRecovery window(nullptr, 1);
    window.show();
    emit window.treeWidget->itemClicked(window.treeWidget->topLevelItem(0), 0);
    window.StartScanButton->click();
    Grab(window.resultPage, folder, QStringLiteral("result_page_start_tree"));
    QElapsedTimer waited;
    waited.start();
    while ((window.scanThread.isRunning() || !window.resultPage->treeWidget->isEnabled()) &&
           waited.elapsed() < 300000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const QList<std::pair<QString, QTreeWidget*>> lists = {
        {"contacts", window.treeWidgetContacts},
        {"call_history", window.treeWidgetCallHistory},
        {"messages", window.treeWidgetMessages},
        {"whatsapp", window.treeWidgetWhatsApp},
        {"notes", window.treeWidgetNotes},
        {"calendar", window.treeWidgetCalendar},
        {"reminders", window.treeWidgetReminders},
        {"safari_bookmarks", window.treeWidgetSafariBookmarks},
        {"voice_memos", window.treeWidgetVoiceMemos}};
    for (const auto& [name, list] : lists) {
        for (const auto& other : lists)
            other.second->hide();
        for (QListWidget* media :
             {window.listWidgetCameraRoll, window.listWidgetPhotoStream,
              window.listWidgetMessageAttachments, window.listWidgetWhatsAppAttachments})
            media->hide();
        const bool inSecondFrame = list == window.treeWidgetVoiceMemos;
        window.resultPage->frame->setVisible(!inSecondFrame);
        window.resultPage->frame2->setVisible(inSecondFrame);
        list->show();
        if (list->topLevelItemCount() > 0)
            window.RefreshCategoryCounts(list->topLevelItem(0), 1);
        Grab(window.resultPage, folder, QStringLiteral("result_list_") + name);
    }
    window.EndRunningJobs();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    QTemporaryDir work;
    InitWorkFolderPaths(work.path() + QStringLiteral("/"));
    auto* backend = new FakeDeviceBackend;
    Quandrel::setSingleton(new Quandrel(backend));
    MainWindow home;
    gMainWindow = &home;
    gBackupToolPath = QStringLiteral("/bin/true");

    gRecoverFromDevice = false;
    QScanIPhoneRecovery window(nullptr, 1);
    Grab(&window, folder, QStringLiteral("local_backup_page"));
    window.StartScanButton->show();
    window.NextButton->setEnabled(true);
    Grab(&window, folder, QStringLiteral("local_backup_page_chosen"));
    window.hide();

    // The device list with two cards filled as the device code fills them.
    QListWidget* list = window.deviceListPage->listWidget_iDevice;
    const QStringList names = {QStringLiteral("Anna\u2019s iPhone"), QStringLiteral("Office iPad")};
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(list);
        item->setSizeHint(QSize(340, 463));
        auto* card = new QIPhoneDescWdgt(list);
        card->labelDeviceName->setText(name);
        card->labelDeviceType->setText(name.contains(QStringLiteral("iPad"))
                                           ? QStringLiteral("iPad Air")
                                           : QStringLiteral("iPhone 5s"));
        card->labelSerialNo->setText(QStringLiteral("F2LMX0AAFF9R"));
        const QString picture = name.contains(QStringLiteral("iPad")) ? QStringLiteral("iPad")
                                                                      : QStringLiteral("iPhone");
        card->labelDevice->setStyleSheet(
            QStringLiteral("QLabel{border-image: url(:/images/%1_Gray.png);width: 227px; "
                           "height:321px}QLabel:hover { border-image: "
                           "url(:/images/%1_Blue.png);width: 227px; height:321px}")
                .arg(picture));
        list->setItemWidget(item, card);
    }
    Grab(window.deviceListPage, folder, QStringLiteral("device_list_page"));
    window.deviceListPage->hide();
    Grab(window.trustPage, folder, QStringLiteral("trust_page"));
    window.trustPage->hide();
    Grab(gCloudPage, folder, QStringLiteral("cloud_page"));
    gCloudPage->hide();

    // The result page as a device backup leaves it, then with the result widgets.
    window.progressPanel->ProgressDialog->setMovie(window.sourceMovie);
    window.sourceMovie->start();
    window.progressPanel->ProgressPercentLabel->setText(QStringLiteral("Analysing your iPhone..."));
    window.resultPage->show();
    window.progressPanel->show();
    window.resultPage->SaveButton->hide();
    Grab(window.resultPage, folder, QStringLiteral("result_page_progress"));
    window.progressPanel->hide();
    window.resultPage->StopButton->hide();
    window.resultPage->SaveButton->show();
    window.resultPage->InfoLabel->setText(QStringLiteral("Total Items: 120"));
    window.resultPage->SelectedItemsLabel->setText(QStringLiteral("Selected Items: 12"));
    window.resultPage->DeletedItemsLabel->setText(QStringLiteral("Deleted Items: 3"));
    window.treeWidgetContacts->show();
    window.textEditPreview->show();
    Grab(window.resultPage, folder, QStringLiteral("result_page_results"));
    window.resultPage->hide();

    window.progressWait->label_Movie->setMovie(window.scanMovie);
    window.scanMovie->start();
    Grab(window.progressWait, folder, QStringLiteral("busy_dialog"));
    Grab(window.encPassDialog, folder, QStringLiteral("password_dialog"));
    Grab(window.saveDialog, folder, QStringLiteral("save_dialog"));
    window.saveProgressDialog->textLabel->setText(QStringLiteral("Saving Contacts..."));
    window.saveProgressDialog->progressBar->setValue(40);
    window.saveProgressDialog->percentLabel->setText(QStringLiteral("40%"));
    Grab(window.saveProgressDialog, folder, QStringLiteral("save_progress_dialog"));
    window.saveProgressDialog->hide();
    if (argc > 2)
        GrabScannedLists(folder, QString::fromLocal8Bit(argv[2]));
    return 0;
}
