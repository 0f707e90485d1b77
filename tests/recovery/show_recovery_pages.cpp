// Saves a picture of every page and dialog of the recovery window into the
// folder given as the first argument (for looking at the layout; not a test).
// With the generated backup's folder as the second argument it also scans it
// and saves the category tree at the scan's start and each record list after
// it. Run it under a display server or QT_QPA_PLATFORM=offscreen.
#include "app/AppStyle.h"
#include "app/LocalBackups.h"
#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "dbreader/ResultLists.h"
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
#include "results/PreviewDocument.h"
#include "results/RecordPreview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMovie>
#include <QSet>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

void Grab(QWidget* widget, const QString& folder, const QString& name)
{
    widget->show();
    QApplication::processEvents();
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Waits while the media views are being filled (the busy dialog is up).
void WaitForMediaFill(QScanIPhoneRecovery& window)
{
    QElapsedTimer waited;
    waited.start();
    do
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    while (window.progressWait->isVisible() && waited.elapsed() < 120000);
}

// The selection as the user changes it, through the category tree: Contacts
// under "Show Only Deleted" with one shown row cleared (the leaf and the
// device item partly checked), Voice Memos (no filter buttons) and Photo
// Stream (no deleted count).
// Puts the category on display as a click on its name in the tree does.
void ShowCategory(QScanIPhoneRecovery& window, const QString& name)
{
    QTreeWidget* tree = window.resultPage->treeWidget;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(2) == name) {
            emit tree->itemClicked(*it, 0);
            tree->setCurrentItem(*it);
            break;
        }
    }
    WaitForMediaFill(window);
}

// The result page with each media category on display, each shown twice:
// filled on the first show, shown filled on the second.
void GrabMediaCategories(QScanIPhoneRecovery& window, const QString& folder)
{
    const std::pair<const char*, const char*> categories[] = {
        {"Camera Roll", "camera_roll"},
        {"Photo Stream", "photo_stream"},
        {"Message Attachments", "message_attachments"},
        {"WhatsApp Attachments", "whatsapp_attachments"},
        {"Notes Attachment", "notes_attachment"},
        {"Apps Library", "apps_library"}};
    for (const auto& [name, fileName] : categories) {
        ShowCategory(window, QLatin1String(name));
        ShowCategory(window, QLatin1String(name));
        // The pictures arrive from the thumbnail threads a moment later.
        QElapsedTimer settling;
        settling.start();
        while (settling.elapsed() < 3000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        Grab(window.resultPage, folder, QStringLiteral("result_media_") + QLatin1String(fileName));
    }
}

void GrabSelection(QScanIPhoneRecovery& window, const QString& folder)
{
    const auto click = [&](const QString& name) { ShowCategory(window, name); };
    WaitForMediaFill(window);
    click(QStringLiteral("Contacts"));
    window.resultPage->radioShowDeleted->click();
    QTreeWidget* contacts = window.treeWidgetContacts;
    if (QTreeWidgetItem* row = contacts->currentItem()) {
        row->setCheckState(1, Qt::Unchecked);
        emit contacts->itemClicked(row, 1);
    }
    Grab(window.resultPage, folder, QStringLiteral("selection_contacts_show_deleted"));
    window.resultPage->radioShowAll->click();
    click(QStringLiteral("Voice Memos"));
    Grab(window.resultPage, folder, QStringLiteral("selection_voice_memos"));
    // Filled on the first show; shown filled on the second.
    click(QStringLiteral("Photo Stream"));
    click(QStringLiteral("Photo Stream"));
    Grab(window.resultPage, folder, QStringLiteral("selection_photo_stream"));
}

// One picture of the preview pane: the first row of `list` whose preview
// `wanted` accepts (its row, the document's text and image names).
struct PreviewShot
{
    const char* name;
    QTreeWidget* list;
    std::function<bool(const QTreeWidgetItem*, const QString&, const QStringList&)> wanted;
};

// Shows `row`'s preview and waits until the transcript is written and, for
// at least `settleMs`, for its pictures to arrive.
void ShowPreview(QScanIPhoneRecovery& window, QTreeWidget* list, QTreeWidgetItem* row,
                 qint64 settleMs)
{
    list->setCurrentItem(row);
    list->scrollToItem(row, QAbstractItemView::PositionAtCenter);
    window.ShowRecordPreview(row, 1);
    QElapsedTimer waited;
    waited.start();
    while ((RecordPreviewRun::Running(window.textEditPreview) || waited.elapsed() < settleMs) &&
           waited.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Shows only `list` (and the pane) in the record frame.
void ShowOnlyList(QScanIPhoneRecovery& window, QTreeWidget* list)
{
    for (QTreeWidget* other :
         {window.treeWidgetContacts, window.treeWidgetCalendar, window.treeWidgetNotes,
          window.treeWidgetReminders, window.treeWidgetSafariBookmarks, window.treeWidgetVoiceMemos,
          window.treeWidgetCallHistory, window.treeWidgetMessages, window.treeWidgetWhatsApp})
        other->setVisible(other == list);
    for (QListWidget* media :
         {window.listWidgetCameraRoll, window.listWidgetPhotoStream,
          window.listWidgetMessageAttachments, window.listWidgetWhatsAppAttachments})
        media->hide();
    window.resultPage->frame->show();
    window.resultPage->frame2->hide();
    window.textEditPreview->show();
}

// Marks the list's category in the tree as the current one, as a click on it
// leaves it (without the click: the list is already filled).
void MarkCategoryOf(QScanIPhoneRecovery& window, QTreeWidget* list)
{
    QTreeWidget* tree = window.resultPage->treeWidget;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (window.RecordListOf((*it)->text(2)) == list) {
            tree->setCurrentItem(*it);
            return;
        }
    }
}

// Each contact card (A named, also linked and deleted; B orphan values; C no
// record), each transcript (Messages live and deleted, WhatsApp, a group chat)
// and each sheet (old and newer note store, reminder, event).
void GrabPreviews(QScanIPhoneRecovery& window, const QString& folder)
{
    QSet<int> newerNotes;
    for (const ZNOTEIOS9* note = gNoteDataIOS9List; note; note = note->next)
        newerNotes.insert(note->recordNumber);
    const auto live = [](const QTreeWidgetItem* row) { return row->text(0) == QLatin1String("N"); };
    const auto unknown = [](const QTreeWidgetItem* row) {
        return row->text(1).compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0;
    };
    const auto picture = [](const QStringList& images) {
        return std::any_of(images.cbegin(), images.cend(), [](const QString& name) {
            return !name.startsWith(QLatin1String(":/images/"));
        });
    };
    const QList<PreviewShot> shots = {
        {"contact_card_a", window.treeWidgetContacts,
         [&](auto* row, const QString& text, auto&) {
             return live(row) && text.contains(QStringLiteral("(Annie)"));
         }},
        {"contact_card_a_linked", window.treeWidgetContacts,
         [&](auto* row, const QString& text, auto&) {
             return live(row) && text.contains(QStringLiteral("Link_Contact"));
         }},
        {"contact_card_a_deleted", window.treeWidgetContacts,
         [&](auto* row, auto&, auto&) {
             return !live(row) && !unknown(row) && row->text(6) != QLatin1String("0");
         }},
        {"contact_card_b", window.treeWidgetContacts,
         [&](auto* row, auto&, auto&) { return unknown(row); }},
        {"contact_card_c", window.treeWidgetContacts,
         [&](auto* row, auto&, auto&) {
             return !unknown(row) && row->text(6) == QLatin1String("0");
         }},
        {"transcript_messages", window.treeWidgetMessages,
         [&](auto* row, auto&, const QStringList& images) { return live(row) && picture(images); }},
        {"transcript_messages_deleted", window.treeWidgetMessages,
         [&](auto* row, auto&, auto&) { return !live(row); }},
        {"transcript_whatsapp", window.treeWidgetWhatsApp,
         [&](auto* row, const QString& text, const QStringList& images) {
             return live(row) && picture(images) && !text.contains(QStringLiteral("Hiking club"));
         }},
        {"transcript_whatsapp_group", window.treeWidgetWhatsApp,
         [&](auto*, const QString& text, auto&) {
             return text.contains(QStringLiteral("Hiking club"));
         }},
        {"sheet_note_old_store", window.treeWidgetNotes,
         [&](auto* row, const QString& text, auto&) {
             return !newerNotes.contains(row->text(4).toInt()) &&
                    text.contains(QStringLiteral("Title:"));
         }},
        {"sheet_note_old_store_picture", window.treeWidgetNotes,
         [&](auto*, const QString& text, auto&) {
             return text.contains(QStringLiteral("Image$0 is no picture"));
         }},
        {"sheet_note_ios9_store", window.treeWidgetNotes,
         [&](auto* row, auto&, const QStringList& images) {
             return newerNotes.contains(row->text(4).toInt()) && picture(images);
         }},
        {"sheet_reminder", window.treeWidgetReminders,
         [&](auto* row, auto&, auto&) { return live(row); }},
        {"sheet_calendar", window.treeWidgetCalendar,
         [&](auto* row, auto&, auto&) { return live(row); }}};
    for (const PreviewShot& shot : shots) {
        ShowOnlyList(window, shot.list);
        MarkCategoryOf(window, shot.list);
        QTreeWidgetItem* found = nullptr;
        for (int index = 0; index < shot.list->topLevelItemCount() && !found; ++index) {
            QTreeWidgetItem* row = shot.list->topLevelItem(index);
            ShowPreview(window, shot.list, row, 0);
            if (shot.wanted(row, DocumentText(window.textEditPreview),
                            ImageNames(window.textEditPreview)))
                found = row;
        }
        if (!found) {
            std::fprintf(stderr, "no row for the preview %s\n", shot.name);
            continue;
        }
        // Once more, now waiting for the pictures.
        ShowPreview(window, shot.list, found, 400);
        Grab(window.resultPage, folder, QStringLiteral("preview_") + QLatin1String(shot.name));
    }
}

// Scans the backup in `backupFolder` through a new window as a user would and
// saves the start tree, the nine record lists and the previews of six of them.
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
        window.textEditPreview->hide();
        if (list->topLevelItemCount() > 0)
            window.RefreshCategoryCounts(list->topLevelItem(0), 1);
        MarkCategoryOf(window, list);
        Grab(window.resultPage, folder, QStringLiteral("result_list_") + name);
    }
    GrabPreviews(window, folder);
    GrabSelection(window, folder);
    GrabMediaCategories(window, folder);
    window.EndRunningJobs();
}

} // namespace

int main(int argc, char** argv)
{
    UseLayoutFontResolution();
    QApplication application(argc, argv);
    ApplyApplicationStyle();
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
    // No backup found: the list says where it looked.
    gHomeFolder = QStringLiteral("/home/anna");
    gLocalBackupList.clear();
    {
        QScanIPhoneRecovery empty(nullptr, 1);
        Grab(&empty, folder, QStringLiteral("local_backup_page_empty"));
        empty.hide();
    }
    // Two backups of one device that read the same, and an encrypted one.
    const QString backups = work.path() + QStringLiteral("/backups/");
    const auto describe = [&](const QString& name, const QString& date, bool encrypted,
                              const QString& folderName) {
        iTunesBackupStruct backup;
        backup.name = name;
        backup.lastBackupDate = date;
        backup.osVersion = QStringLiteral("10.0.2");
        backup.modelName = QStringLiteral("iPhone 6s");
        backup.serial = QStringLiteral("F2LMX0AAFF9R");
        backup.backupFolder = backups + folderName;
        backup.IsEncrypted = encrypted;
        QDir().mkpath(backup.backupFolder);
        return backup;
    };
    gLocalBackupList = {
        describe(QStringLiteral("Anna\u2019s iPhone"), QStringLiteral("March 05 2016,02:07:09 pm"),
                 false, QStringLiteral("3d0d7e5fb2ce288813306e4d4636395e047a3d28")),
        describe(QStringLiteral("Anna\u2019s iPhone"), QStringLiteral("March 05 2016,02:07:09 pm"),
                 false, QStringLiteral("3d0d7e5fb2ce288813306e4d4636395e047a3d28-20160305")),
        describe(QStringLiteral("Office iPad"), QStringLiteral("January 02 2017,03:04:05 am"), true,
                 QStringLiteral("a1b2c3d4e5f60718293a4b5c6d7e8f9012345678"))};
    QScanIPhoneRecovery window(nullptr, 1);
    Grab(&window, folder, QStringLiteral("local_backup_page"));
    emit window.treeWidget->itemClicked(window.treeWidget->topLevelItem(2), 0);
    window.treeWidget->setCurrentItem(window.treeWidget->topLevelItem(2));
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
    // Signed in, with a typed Apple ID and the second backup selected.
    gCloudPage->lineEdit_AppleId->setText(QStringLiteral("anna@icloud.com"));
    for (const QStringList& row :
         {QStringList{QStringLiteral("Anna\u2019s iPhone"), QStringLiteral("01-Jan-2015, 00:00:00"),
                      QStringLiteral("9.3"), QStringLiteral("anna@icloud.com")},
          QStringList{QStringLiteral("Office iPad"), QStringLiteral("13-Mar-2011, 07:06:40"),
                      QStringLiteral("10.0.2"), QStringLiteral("anna@icloud.com")}})
        gCloudPage->treeWidget->addTopLevelItem(new QTreeWidgetItem(row));
    gCloudPage->treeWidget->setCurrentItem(gCloudPage->treeWidget->topLevelItem(1));
    gCloudPage->treeWidget->setFocus();
    Grab(gCloudPage, folder, QStringLiteral("cloud_page_selected"));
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
    window.encPassDialog->label_Error->show();
    Grab(window.encPassDialog, folder, QStringLiteral("password_dialog_wrong_password"));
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
