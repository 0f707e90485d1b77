// The recovery window's connections: timers, worker threads, and the buttons
// and lists of every page and dialog. Every connection is of the automatic
// kind, so the workers' signals arrive queued on the GUI thread and the
// window's own signals run their slots at once.
#include "recovery/QScanIPhoneRecovery.h"

#include "recovery/AppleIdLink.h"
#include "recovery/QCloudWidget.h"
#include "recovery/QEncPassDialog.h"
#include "recovery/QIPhoneDetailWdgt.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QSaveDialog.h"
#include "recovery/QSaveProgressDialog.h"
#include "recovery/QTrustDialog.h"
#include "recovery/ScanTexts.h"
#include "recovery/state/RecoveryState.h"
#include "views/CheckKeyClicks.h"
#include "views/KeyboardSelection.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>

using Window = QScanIPhoneRecovery;

// Every page, dialog and list named here must exist before this call, as their members are read at
// once. It must run only once per window: connections add up, so a second call would make each
// signal run its slot twice, and it would also replace the three timers while the old ones stay
// connected.
void QScanIPhoneRecovery::ConnectSignalsAndSlots()
{
    // The three timers belong to the window and are only created here, not started. A QTimer
    // repeats by default, so once started it keeps firing until it is stopped or made single-shot.
    mediaLoadTimer = new QTimer(this);
    connect(mediaLoadTimer, &QTimer::timeout, this, &Window::OnStopProgress);
    previewFocusTimer = new QTimer(this);
    connect(previewFocusTimer, &QTimer::timeout, this, &Window::OnQuickLookSlot);
    checkChangeTimer = new QTimer(this);
    connect(checkChangeTimer, &QTimer::timeout, this, &Window::OnItemChangedSlot);

    // The view threads only announce that items are due; the slots add them on the GUI thread, the
    // one place where widgets may be touched.
    connect(&listViewThread, &QThreadListView::StartLoadingItemsInListView, this,
            &Window::OnAddItemsInListView);
    connect(&timeLineViewThread, &QThreadTimeLineView::StartLoadingItemsInTimeLineView, this,
            &Window::OnAddItemsInTimeLineView);
    connect(&albumViewThread, &QThreadAlbumView::StartLoadingItemsInAlbumView, this,
            &Window::OnAddItemsInAlbumView);
    // The backup thread and the decryption thread both end in StartAnalysingDevice, which tells
    // them apart by gBackupEncrypted: when it is set the call goes on to FinishDecryption, when it
    // is clear the fresh device backup is checked first.
    connect(&backupThread, &QThreadStartAnalysing::StartScanningDevice, this,
            &Window::StartAnalysingDevice);
    // Emitted at the end of StartAnalysingDevice, once the backup has proved readable and not
    // encrypted.
    connect(this, &Window::StartScanningDevice, this, &Window::OnStartScanIosDevice);
    connect(&decryptThread, &QThreadDecryptBackUp::StartScanningDevice, this,
            &Window::StartAnalysingDevice);
    // InitializeScanMode calls this slot directly when the account is already signed in.
    connect(&iCloudThread, &QThreadICloud::LoadICloudBackUpList, this,
            &Window::LoadIcloudBackUpListInTreeWidget);
    connect(&iCloudThread, &QThreadICloud::StartScanningIcloudBackUp, this,
            &Window::OnStartScanningIcloudBackUp);

    connect(saveDialog->BrowseButton, &QPushButton::clicked, this, &Window::OpenSaveDialg);
    connect(saveDialog->OkButton, &QPushButton::clicked, this, &Window::StartSavingData);
    connect(trustPage->BackButton, &QPushButton::clicked, this, &Window::GoToHomePage);
    connect(BackButton, &QPushButton::clicked, this, &Window::GoToHomePage);
    // Next and the Start button below share one slot; InitializeScanMode disables the first and
    // hides the second until a source is ready.
    connect(NextButton, &QPushButton::clicked, this, &Window::OnStartScan);
    connect(SelectButton, &QPushButton::clicked, this, &Window::OnAddSelectedBackUp);
    connect(StartScanButton, &QPushButton::clicked, this, &Window::OnStartScan);
    connect(treeWidget, &QTreeWidget::itemClicked, this, &Window::OnBackUpSelected);
    // Rows reached with the keyboard take the same slot as a click; the column is passed as 0
    // because a key press has none.
    ActOnKeyboardSelection(treeWidget, [this](QTreeWidgetItem* row) { OnBackUpSelected(row, 0); });

    connect(resultPage->ListView_Button, &QPushButton::clicked, this, &Window::OnListView);
    connect(resultPage->TimeView_Button, &QPushButton::clicked, this, &Window::OnTimeView);
    connect(resultPage->AlbumView_Button, &QPushButton::clicked, this, &Window::OnAlbumView);
    connect(resultPage->BackButton, &QPushButton::clicked, this, &Window::GoToHomePage);
    // The same slot as the result page's Next button, which StyleToolbarButtons connects.
    connect(resultPage->SaveButton, &QPushButton::clicked, this, &Window::SaveData);
    connect(resultPage->StopButton, &QPushButton::clicked, this, &Window::OnStopProcess);
    // The radio buttons use clicked, not toggled: it is not emitted when code calls setChecked,
    // nor by the button that loses its mark, so one choice by the user runs one slot.
    connect(resultPage->radioShowAll, &QRadioButton::clicked, this, &Window::ShowAllData);
    connect(resultPage->radioShowDeleted, &QRadioButton::clicked, this, &Window::ShowDeletedData);
    connect(resultPage->radioShowExisting, &QRadioButton::clicked, this, &Window::ShowExistingData);
    connect(resultPage->treeWidget, &QTreeWidget::itemClicked, this,
            &Window::OnAddSelectedItemsInTree);
    // Column 1: the row, not its box (a box is toggled by Space, which clicks).
    ActOnKeyboardSelection(resultPage->treeWidget, [this](QTreeWidgetItem* category) {
        OnAddSelectedItemsInTree(category, 1);
    });
    connect(saveProgressDialog->StopButton, &QPushButton::clicked, this, &Window::OnStopProcess);
    connect(deviceListPage->BackButton, &QPushButton::clicked, this, &Window::GoToHomePage);
    connect(deviceListPage->listWidget_iDevice, &QListWidget::itemClicked, this,
            &Window::StartRecovery);

    connect(&scanThread, &QThreadIPhoneRecovery::ScanProcessStart, this,
            &Window::ScanProcessStarted);
    connect(&scanThread, &QThreadIPhoneRecovery::setMaximumProgress, this,
            &Window::setMaxProgressValue);
    // The value is a step to add, not a total; OnSetProgressValue keeps the sum.
    connect(&scanThread, &QThreadIPhoneRecovery::SetProgressValue, this,
            &Window::OnSetProgressValue);
    // A scan that ran to its end and one that was stopped finish through the same slot, so the
    // window leaves its scanning state by one road.
    connect(&scanThread, &QThreadIPhoneRecovery::ScanProcessComplete, this,
            &Window::ScanProcessCompleted);
    connect(&scanThread, &QThreadIPhoneRecovery::ProcessStopped, this,
            &Window::ScanProcessCompleted);

    // The category tree is not among these lists, because its clicks already go to
    // OnAddSelectedItemsInTree.
    for (QTreeWidget* list :
         {treeWidgetContacts, treeWidgetCalendar, treeWidgetMessages, treeWidgetWhatsApp,
          treeWidgetNotes, treeWidgetReminders, treeWidgetSafariBookmarks, treeWidgetCallHistory,
          treeWidgetVoiceMemos})
        connect(list, &QTreeWidget::itemClicked, this, &Window::OnItemClicked);
    // A box toggled from the keyboard (Space on a leaf or a row) is
    // handled as the mouse's click on it.
    auto* keyClicks = new CheckKeyClicks(this);
    for (QTreeWidget* list :
         {resultPage->treeWidget, treeWidgetContacts, treeWidgetCalendar, treeWidgetMessages,
          treeWidgetWhatsApp, treeWidgetNotes, treeWidgetReminders, treeWidgetSafariBookmarks,
          treeWidgetCallHistory, treeWidgetVoiceMemos})
        keyClicks->Watch(list);
    // Six of the nine record lists also follow the selection, which moves with the arrow keys as
    // well as with clicks. Bookmarks, call history and voice memos are connected for clicks only.
    for (QTreeWidget* list : {treeWidgetContacts, treeWidgetCalendar, treeWidgetMessages,
                              treeWidgetWhatsApp, treeWidgetNotes, treeWidgetReminders})
        connect(list, &QTreeWidget::itemSelectionChanged, this, &Window::OnItemSelectionChanged);
    const QList<QListWidget*> mediaLists = {
        listWidgetCameraRoll, listWidgetPhotoStream, listWidgetMessageAttachments,
        listWidgetWhatsAppAttachments, listWidgetNotesAttachment};
    for (QListWidget* list : mediaLists)
        connect(list, &QListWidget::itemClicked, this, &Window::MarkListWidgetParentAccToChild);
    // A double click emits itemClicked for its first click, so the slot above runs before the
    // preview opens.
    for (QListWidget* list : mediaLists)
        connect(list, &QListWidget::itemDoubleClicked, this, &Window::OnQuickLookPreview);
    // Unlike itemClicked, itemChanged also fires when code alters an item already in a list, so
    // this slot is reached without any action by the user.
    for (QListWidget* list : mediaLists)
        connect(list, &QListWidget::itemChanged, this, &Window::on_listImages_itemChanged);

    connect(encPassDialog->lineEdit_Password, &QLineEdit::textChanged, this,
            &Window::OnTextChangedLineEdit);
    connect(encPassDialog->OkButton, &QPushButton::clicked, this, &Window::OnOkEncPassDlg);
    connect(encPassDialog->lineEdit_Password, &QLineEdit::returnPressed, this,
            &Window::OnOkEncPassDlg);
    // The prompt closed without a password after a device's encrypted backup:
    // the result page waits for nothing more, the road goes back.
    connect(encPassDialog, &QDialog::rejected, this, [this] {
        // Each test rules out a case. For a local backup OnStartScan opens the prompt before it
        // shows the result page, so there is nothing to go back from. gBackupEncrypted is set by
        // StartAnalysingDevice just before it prompts. A running decryption means the scan is
        // still to come.
        if (CurrentScanSource() == ScanSource::Device && gBackupEncrypted &&
            !decryptThread.isRunning())
            ReturnToBackupSelection();
    });

    connect(cloudPage, &QCloudWidget::closeProcess, this, &Window::QuitIcloudProcess);
    connect(cloudPage->BackButton, &QPushButton::clicked, this, &Window::GoToHomePage);
    connect(cloudPage->CancelButton, &QPushButton::clicked, this, &Window::OnCanceliCloud);
    // Enter emits both returnPressed and editingFinished, so in the password field it runs this
    // slot and the one connected next.
    connect(cloudPage->lineEdit_Password, &QLineEdit::returnPressed, this,
            &Window::OnReturnPressed);
    connect(cloudPage->lineEdit_Password, &QLineEdit::editingFinished, this,
            qOverload<>(&Window::OnTextChangedLineEditPassword));
    // The slots for both fields come in two forms, and qOverload picks one: the form with a
    // QString follows each edit, the form without arguments runs when Enter is pressed or the
    // field loses focus.
    connect(cloudPage->lineEdit_AppleId, &QLineEdit::textChanged, this,
            qOverload<QString>(&Window::OnTextChangedLineEditAppleId));
    connect(cloudPage->lineEdit_Password, &QLineEdit::textChanged, this,
            qOverload<QString>(&Window::OnTextChangedLineEditPassword));
    connect(cloudPage->lineEdit_AppleId, &QLineEdit::editingFinished, this,
            qOverload<>(&Window::OnTextChangedLineEditAppleId));
    connect(cloudPage->SignInButton, &QPushButton::clicked, this, &Window::StartSignInToIcloud);
    connect(cloudPage->SignOutButton, &QPushButton::clicked, this, &Window::OnSignOutICloud);
    connect(cloudPage->Delete_Button, &QPushButton::clicked, this, &Window::DeleteSelectedItem);
    // Also reached through the window's own StartScanningBackUpOnICloud signal, connected at the
    // end.
    connect(cloudPage->ScanDownloadedButton, &QPushButton::clicked, this,
            &Window::StartScanIcloudBackUp);
    connect(cloudPage->DownloadScanButton, &QPushButton::clicked, this,
            &Window::OnStartDownloadingiCloud);

    // The link label opens the vendor's page itself, so a click opens it once.
    cloudPage->ForgetLink->setOpenExternalLinks(true);
    // Both texts are escaped because the label reads them as HTML, where a bare & or < would be
    // taken as markup. They go into a single arg call, which fills both places in one pass: with
    // two chained calls, an address holding "%2F" would have its "%2" replaced by the link text.
    cloudPage->ForgetLink->setText(
        QStringLiteral("<a href=\"%1\">%2</a>")
            .arg(AppleIdRecoveryAddress().toHtmlEscaped(),
                 QCoreApplication::translate("iCloudWidget", "Forgot Apple Id or Password?")
                     .toHtmlEscaped()));
    cloudPage->ForgetLink->show();
    connect(cloudPage->ForgetLink, &QLabel::linkActivated, this, &Window::OpenAppleIdLink);

    connect(cloudPage->treeWidget, &QTreeWidget::itemClicked, this,
            &Window::iCloudTreeItemSelected);
    // Covers selection changes made with the keyboard or by code, which itemClicked does not
    // report.
    connect(cloudPage->treeWidget, &QTreeWidget::itemSelectionChanged, this,
            &Window::OnItemSelectionChangedTreeWidgetiCloud);
    connect(this, &Window::StartScanningBackUpOnICloud, this, &Window::StartScanIcloudBackUp);
}
