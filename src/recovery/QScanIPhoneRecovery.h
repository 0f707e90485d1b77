// The recovery window: the controller of one recovery from its source (device,
// local backup or cloud backup) to the save, and at the same time the local
// backup page. It owns the seven worker threads and every page and dialog of
// the recovery, and carries the slots through which the pages, the lists and
// the workers reach the recovery's operations.
//
// Its members are defined in several files, one per responsibility:
//   QScanIPhoneRecovery.cpp      construction, child widgets, destruction, going home
//   RecoveryWiring.cpp           the connections of the pages, lists and threads
//   RecoveryStartModes.cpp       the first page of each start mode, the resets
//   RecoveryToolbar.cpp          the toolbar strip of every page, About
//   RecoveryWindowEvents.cpp     keys and close requests of the window and its pages
//   LocalBackupSource.cpp        the backup list, a row click, Add Backup
//   EncryptedBackup.cpp          the password prompt, the decryption and its answer
//   DeviceSource.cpp             the device cards, device changes, a card click
//   ScanProgress.cpp             the scan start, the end of a backup or decryption, progress, help
//   ScanStop.cpp                 Stop, the end of a tool process, the way back to the source
//   ContactSlots.cpp             the contact rows, lookups and writers (src/contacts does the work)
//   export/window/SaveRun.cpp    the save dialog, the save run and its end
//   export/window/SaveMediaBodies.cpp  the save of the media and attachment folders
//   export/window/SaveContactsAndChats.cpp  the save of the contacts and the chat pages
//   export/window/SaveRecordPages.cpp  the record table pages, voice memos, bookmarks
//   MediaViewSlots.cpp           the media lists' fills, the busy dialog, the media stop
//   MediaGroupSlots.cpp          the timeline, album and apps library views
//   MediaSelectionSlots.cpp      view switching, item and group box checks
//   MediaPreviewSlots.cpp        the preview of a double-clicked media item
//   *SlotsStandIn.cpp            slots that the source, scan, cloud, contact,
//                                preview and selection code fill
//   src/results/*.cpp            the category tree, the record lists, the scan's end
#pragma once

#include "dbreader/ContactRecords.h"
#include "dbreader/FileRecords.h"
#include "scan/QThreadDecryptBackUp.h"
#include "scan/QThreadICloud.h"
#include "scan/QThreadIPhoneRecovery.h"
#include "scan/QThreadStartAnalysing.h"
#include "ui_iPhoneRecoveryScanWidget.h"
#include "views/ItemChecks.h"
#include "views/MediaSelectionIndex.h"
#include "views/MediaViewThreads.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

class MediaThumbnailCache;
class MediaViewBuilder;
struct MediaPlanSlot;
struct CountLabels;
class QCloseEvent;
class QCloudWidget;
class QEncPassDialog;
class QFrame;
class QIPhoneDetailWdgt;
class QIPhonePreviewWdgt;
class QIPhoneProgressWdgt;
class QKeyEvent;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMovie;
class QProgressWait;
class QSaveDialog;
class QSaveProgressDialog;
class QScrollArea;
class QTextEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QTrustDialog;
class myLabel;
struct iOSStruct;
class SaveRunContext;
enum class SaveBody;
struct SaveCategoryRow;

// The address-book person as the contact slots name it.
using ABPersonData = ABPerson;

// The RecoveryPageMode values given to the constructor.
constexpr int kRecoveryPageDeviceOrBackup = 1;
constexpr int kRecoveryPageCloud = 2;

class QScanIPhoneRecovery : public QWidget, public Ui::iPhoneRecoveryScanWidget
{
    Q_OBJECT

public:
    // Builds every page, list, dialog, timer and thread, connects them and
    // shows the first page of the recovery (see InitializeScanMode).
    QScanIPhoneRecovery(QWidget* parent, int pageMode);
    // Waits for every thread still inside its run, then frees the pages that
    // have no parent.
    ~QScanIPhoneRecovery() override;

    // Leaves the recovery for good: hides every page, shows the home window,
    // ends the running jobs and deletes this window once control returns to
    // the event loop (its destructor waits for the threads).
    void LeaveForHomeWindow();
    // Ends what runs: the device backup or decryption tool, the cloud helper,
    // and the scan (through the stop flag).
    void EndRunningJobs();
    // The close request of the window or the result page: asks, and ends a
    // running job when the user agrees. True when the close may go on.
    bool AcceptCloseRequest();
    // Ends the still-running process of the named tool that this program
    // started: "AppleMobileBackup" (the device backup) or "backup_tool" (the
    // decryption and the cloud helper). Nothing happens when none runs.
    void EndToolProcess(const QString& toolName);

    // The record lists (results code): the list of a category name ("Contacts",
    // "Call History", ...; null for another name) and a whole list refilled
    // from the scan's results.
    QTreeWidget* RecordListOf(const QString& category) const;
    void FillRecordList(const QString& category);
    // The record preview and the count labels of a row's list (preview and
    // selection code).
    void ShowRecordPreview(QTreeWidgetItem* row, int column);
    void RefreshCategoryCounts(QTreeWidgetItem* row, int column);

    // Selection (SelectionSlots.cpp). The check box and code of the category
    // leaf or device item `id` (code 0 none, 1 all, other some), then the
    // device roll-up unless `id` is the device item's.
    void SetCategoryCheckState(uint8_t id, uint8_t code);
    // The device item and Save/Next from the category leaves' check states.
    void UpdateRootCheckState();
    // A leaf's (or, for the device item, every filled category's) new check
    // (1 ticked, 0 cleared) written into its rows, media items and group
    // boxes; the labels of the list on display; the device roll-up.
    void ApplyTreeCheckToItems(uint8_t id, uint8_t state);
    // The three count labels of whatever list or view is on display.
    void RefreshVisibleCounts();

    // The one entry of the media lists: "Camera Roll" starts the Camera Roll
    // load (flat list, timeline, album and apps library); "Photo Stream",
    // "Message Attachments", "WhatsApp Attachments" and "Notes Attachment"
    // fill that list once per scan. Every name but "Camera Roll" ends by
    // handing the page back to the user. Returns at once while a fill runs.
    void FillMediaList(const QString& categoryName);
    // Stops the media fills and the loader threads between two files and
    // waits for them; the busy dialog goes.
    void StopMediaViews();
    // Readies the media views for a new scan: stopped, emptied, renumbered.
    void ResetMediaViewsForScan();
    // Takes one filled media list or view into the selection index; each
    // fill does so as it ends.
    void IndexMediaView(MediaSelectionView view);
    // The category tree's tick (true) or clear of a media category (Camera
    // Roll 1, Photo Stream 2, Apps Library 3, Message Attachments 7, WhatsApp
    // Attachments 9, Notes Attachment 15): every item of its lists and views
    // and every group box take the state, through the selection index.
    void ApplyTreeCheckToMedia(int categoryId, bool checked);
    // Checked and unchecked items of a media list or view: from the index
    // once the view is filled, else read from its widgets.
    MediaCheckCounts MediaCounts(MediaSelectionView view) const;
    // The index of the media items' check states (tests compare it with a recount).
    const MediaSelectionIndex* MediaSelection() const { return mediaSelection; }

    QTreeWidget* treeWidgetContacts = nullptr;
    QTreeWidget* treeWidgetCalendar = nullptr;
    QTreeWidget* treeWidgetNotes = nullptr;
    QTreeWidget* treeWidgetReminders = nullptr;
    QTreeWidget* treeWidgetSafariBookmarks = nullptr;
    QTreeWidget* treeWidgetVoiceMemos = nullptr;
    QTreeWidget* treeWidgetCallHistory = nullptr;
    QTreeWidget* treeWidgetMessages = nullptr;
    QTreeWidget* treeWidgetWhatsApp = nullptr;
    QThreadIPhoneRecovery scanThread;
    QThreadStartAnalysing backupThread;
    QThreadDecryptBackUp decryptThread;
    QThreadICloud iCloudThread;
    QIPhoneDetailWdgt* deviceListPage = nullptr;
    QIPhonePreviewWdgt* resultPage = nullptr;
    QIPhoneProgressWdgt* progressPanel = nullptr;
    QThreadListView listViewThread;
    QThreadTimeLineView timeLineViewThread;
    QThreadAlbumView albumViewThread;
    QListWidget* listWidgetCameraRoll = nullptr;
    QListWidget* listWidgetPhotoStream = nullptr;
    QListWidget* listWidgetMessageAttachments = nullptr;
    QListWidget* listWidgetWhatsAppAttachments = nullptr;
    QListWidget* listWidgetNotesAttachment = nullptr;
    QTextEdit* textEditPreview = nullptr;
    QSaveDialog* saveDialog = nullptr;
    QSaveProgressDialog* saveProgressDialog = nullptr;
    QTrustDialog* trustPage = nullptr;
    QEncPassDialog* encPassDialog = nullptr;
    QProgressWait* progressWait = nullptr;
    // Content frame and end label of each media view: made by the view fills.
    QFrame* timeLineFrame = nullptr;
    QScrollArea* scrollAreaTimeLine = nullptr;
    QLabel* timeLineEndLabel = nullptr;
    QFrame* albumFrame = nullptr;
    QScrollArea* scrollAreaAlbum = nullptr;
    QLabel* albumEndLabel = nullptr;
    QFrame* appsFrame = nullptr;
    QScrollArea* scrollAreaApps = nullptr;
    QLabel* appsEndLabel = nullptr;
    QMovie* scanMovie = nullptr;
    QMovie* sourceMovie = nullptr;
    QTimer* mediaLoadTimer = nullptr;
    QTimer* previewFocusTimer = nullptr;
    QTimer* checkChangeTimer = nullptr;
    // Thumbnails of every media list, shared by the views.
    MediaThumbnailCache* mediaThumbnails = nullptr;
    myLabel* appleIdPlaceholder = nullptr;
    myLabel* passwordPlaceholder = nullptr;

signals:
    // A click, a selection change, a filter or the category display puts a
    // record row on preview (just before ShowRecordPreview runs for it).
    void RecordPreviewRequested(QTreeWidgetItem* row, int column);
    // A device backup, a decrypted backup or a downloaded cloud backup is ready to scan.
    void StartScanningDevice();
    // A cloud download has ended and its backup is to be scanned.
    void StartScanningBackUpOnICloud();

public slots:
    // Device list changes and removals, from the home window (device source code).
    void RefreshiDeviceList();
    void iOSDisconnected(QString udid);

private slots:
    void OpenAboutProduct();
    void OnBackUpSelected(QTreeWidgetItem* item, int column);
    void OnStartScan();
    void OnStartScanIosDevice();
    void OnSetProgressValue(int increment);
    void ScanProcessCompleted();
    void ScanProcessStarted();
    void setMaxProgressValue(int maximum);
    void OnAddSelectedItemsInTree(QTreeWidgetItem* item, int column);
    void OnItemSelectionChanged();
    void OnItemClicked(QTreeWidgetItem* item, int column);
    void InitializeArrayForContacts();
    QString GetLabelValue(int property, int label);
    int LinkPreferredContact(int personId);
    QString LinkPersonalData(int personId, int property, int field);
    void FetchContactABMultiValListtArr(ABMultiValueData* value);
    void FetchContactABMultiValAddressListToArr(ABMultiValueData* value);
    void FetchContactABMultiValMessengerListToArr(ABMultiValueData* value);
    void FillLinkedContactDetails(int personId);
    void FillPersonalDetailstosave(ABPersonData* person);
    QString ContactDetailTosave(ABPersonData* person);
    QString LinkImagePath(int personId);
    QString GetAddressLabel(int entryId);
    QString ComposeContactName(QString prefix, QString first, QString middle, QString last,
                               QString suffix, bool nonameWhenEmpty);
    QString FindContactNameByNumber(QString handle);
    int FindContactByValue(QString handle);
    QString GetContactMultiValue(int personId, int property, bool deletedFlag);
    // Both return false when the save was stopped.
    bool SaveAllContactsAsVCF();
    bool SaveCheckedContactsAsVCF();
    void WriteContactInHtmlFile(bool liveContact);
    void WriteContactInVCFFile(QString folder, QString fileName, bool deletedContact);
    void StartRecovery(QListWidgetItem* item);
    void MarkListWidgetParentAccToChild(QListWidgetItem* item);
    void OnAddSelectedBackUp();
    void OnStopProcess();
    void GoToHomePage();
    void SaveData();
    void OpenSaveDialg();
    void StartSavingData();
    // Rebuilds a document package as the folder `folderName` in `appFolder`
    // (no final "/") during a save.
    void CopyKeynoteFile(StructAppsLibrary document, QString folderName, QString appFolder);
    void ShowAllData();
    void ShowDeletedData();
    void ShowExistingData();
    void StartAnalysingDevice(QString folderOrUdid);
    void OnTextChangedLineEdit(QString text);
    void OnOkEncPassDlg();
    void OnListView();
    void OnTimeView();
    void OnAlbumView();
    void OnQuickLookPreview(QListWidgetItem* item);
    void OnCheckButton();
    void OnCheckAlbumButton();
    void OnAddItemsInListView();
    void OnAddItemsInTimeLineView();
    void OnAddItemsInAlbumView();
    void OnAddItemsInAppsLibrary();
    void OnStopProgress();
    void OnExpandButtonAppsView();
    void OnCollapseButtonAppsView();
    void OnCollapseButtonTimeLineView();
    void OnExpandButtonTimeLineView();
    void OnExpandButtonAlbumView();
    void OnCollapseButtonAlbumView();
    void OnQuickLookSlot();
    void OnItemChangedSlot();
    void OnReturnPressed();
    void OnTextChangedLineEditPassword();
    void OnTextChangedLineEditAppleId();
    void OnTextChangedLineEditPassword(QString text);
    void OnTextChangedLineEditAppleId(QString text);
    void StartSignInToIcloud();
    void StartScanIcloudBackUp();
    void OnStartDownloadingiCloud();
    void OnSignOutICloud();
    void LoadIcloudBackUpListInTreeWidget();
    void DeleteSelectedItem();
    void iCloudTreeItemSelected(QTreeWidgetItem* item, int column);
    void OnItemSelectionChangedTreeWidgetiCloud();
    void OnCanceliCloud();
    void OnStartScanningIcloudBackUp();
    void slotLabelIdClicked();
    void slotLabelPassClicked();
    void QuitIcloudProcess();
    void OpenHelp();
    void OpenAppleIdLink(QString link);

private:
    // The check of a media-list item changed. A plain member, not a slot:
    // its name would have the form's automatic by-name wiring look for a
    // widget "listImages"; it is connected explicitly to each media list.
    void on_listImages_itemChanged(QListWidgetItem* item);

protected:
    // Escape closes nothing; every other key stops here.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateChildWidgets();
    void ConnectSignalsAndSlots();
    void InitializeScanMode();
    void ResetScanResults();
    void StyleToolbarButtons();
    // The start of the only trusted device's backup (last step of InitializeScanMode).
    void StartDeviceBackup(const iOSStruct& device);
    // The backup of the device gSelectedDeviceUdid: the result page in its
    // backup state, the earlier backup folder emptied, the backup thread started.
    void StartBackupOfSelectedDevice();
    // Fill the source lists (device, local backup and cloud code).
    void ShowDeviceList();
    void ShowBackupList();
    void LoadDownloadedICloudBackups();
    // Puts the result page into its scanning state and hides the local backup page.
    void ShowResultPageScanning();
    // The end of a decryption (StartAnalysingDevice with an encrypted backup).
    void FinishDecryption();
    // Leaves the result page of a recovery that ends without results for the
    // page its source was chosen on (the device list, the backup list, the
    // cloud page or the home window).
    void ReturnToSourcePage();
    // Waits until every worker thread has left its run.
    void WaitForThreads();
    // The first category with results, shown when a scan has ended (results code).
    void PresentFirstCategory();
    // Enables the tree, Back, Next and, when `saveable`, Save (results code).
    void EnableResultControls(bool saveable);

    // Selection (SelectionSlots.cpp): the category number of a record list
    // (0 for another widget), the new check of one category written into its
    // rows (returning the shown rows' counts) or media items, and the labels
    // of one list or view.
    int RecordListCategoryId(const QTreeWidget* list) const;
    CountLabels PageCountLabels() const;
    ShownRowCounts WriteCategoryChecks(int id, Qt::CheckState state);
    void WriteMediaCategoryChecks(int id, Qt::CheckState state);
    // For a media category on display writes its tick labels; true when the
    // category's own list or view is on display.
    bool ShowTickLabels(int id, bool ticked);
    void ShowRecordListCounts(QTreeWidget* list, bool updateCode);
    // The counts a filter's walk has just taken, for the recount of the
    // preview that follows in the same click (one walk per click); taken once.
    const QTreeWidget* justCountedList = nullptr;
    ShownRowCounts justCountedRows;

    // Clicks on the category tree and the record lists, and the show filters
    // (src/results/CategoryTreeClicks.cpp, RecordListClicks.cpp, RecordListFilters.cpp).
    // Returns true when the leaf's box was changed and applied.
    bool ApplyCategoryCheckChange(QTreeWidgetItem* item);
    void ShowMediaCategory(const QString& name);
    void ShowRecordCategory(const QString& name);
    void ApplyRecordFilter(int filter);
    // RecordPreviewRequested, then ShowRecordPreview.
    void PreviewRecordRow(QTreeWidgetItem* row, int column);
    // The row the last selection change previewed, and its box then: the
    // click that ends the same mouse press does not preview it a second time,
    // and recounts only when it toggled the box. Compared, never used.
    QTreeWidgetItem* rowPreviewedBySelection = nullptr;
    Qt::CheckState rowPreviewedCheck = Qt::Unchecked;

    // Media views (MediaViewSlots.cpp, MediaGroupSlots.cpp).
    void ShowMediaBusyDialog();
    // True while a media fill or the Camera Roll load is under way.
    bool MediaFillRunning() const;
    // Fills one of the four attachment and photo-stream lists.
    void StartCategoryFill(const QString& categoryName);
    // The steps that end every FillMediaList but "Camera Roll" (OnStopProgress).
    void FinishCategoryFill();
    // Media selection (MediaSelectionSlots.cpp) and preview (MediaPreviewSlots.cpp).
    MediaSelectionIndex& SelectionIndex();
    QList<QListWidget*> MediaViewLists(MediaSelectionView view) const;
    // The media list or view on show and the category it stands for; null
    // when none shows (a record list, or nothing).
    struct ShownMedia
    {
        MediaSelectionView view;
        int categoryId;
    };
    std::optional<ShownMedia> ShownMediaView() const;
    // The counts the labels show for a media view: the Camera Roll's three
    // views count the category's items once each (by its flat list), the
    // other views their own items.
    MediaCheckCounts ShownMediaCounts(MediaSelectionView view) const;
    // The "Total items" of a media view on show: the Camera Roll's flat list
    // (also for its timeline and album views) and the flat lists count their
    // items, the apps view every item of its groups.
    qint64 ShownMediaTotal(MediaSelectionView view) const;
    // The selected-items label and the category's code from its counts.
    void ReportMediaSelection(int categoryId, const MediaCheckCounts& counts);
    void SwitchMediaView(int mode);
    void OnGroupBoxClicked(MediaSelectionView view);
    MediaSelectionIndex* mediaSelection = nullptr;
    // Starts a grouped view's widgets from the plan its loader left.
    void BuildGroupedView(int kind);
    void FinishGroupedView(int kind);
    void TakeInGroup(int kind, MediaViewBuilder* builder, int group);
    // The plans the loader threads leave for the fills, one per thread.
    std::shared_ptr<MediaPlanSlot> listPlanSlot;
    std::shared_ptr<MediaPlanSlot> timeLinePlanSlot;
    std::shared_ptr<MediaPlanSlot> albumPlanSlot;
    QPointer<MediaViewBuilder> listViewBuilder;
    QPointer<MediaViewBuilder> timeLineBuilder;
    QPointer<MediaViewBuilder> albumBuilder;
    QPointer<MediaViewBuilder> appsBuilder;
    QPointer<MediaViewBuilder> categoryBuilder;
    // Grouped views whose plans arrived while the flat list was being built.
    QList<int> deferredGroupedViews;
    QString categoryFillName;

    // Local backup source and encrypted backups (LocalBackupSource.cpp, EncryptedBackup.cpp).
    void ReadBackupDetails(QStringList folders);
    // The password prompt of an encrypted backup; OnStartScan opens it.
    void OpenBackupPasswordDialog();
    void ShowDecryptionBusyDialog(bool show);
    // The local backup page after a decryption that led to no scan (the
    // device list, for a device's encrypted backup).
    void ReturnToBackupSelection();
    // Empties the decryption folder (when it is our own real folder).
    void RemoveDecryptedBackup();

    // The contacts and the Messages and WhatsApp pages of a save
    // (src/export/window/SaveContactsAndChats.cpp).
    void SaveContactsAndChats(SaveBody body, SaveRunContext& run);

    // The save run (src/export/window): its one end, the body of one
    // category, the step after each category, and the media bodies.
    void FinishSavingProcess();
    void RunSaveBody(const SaveCategoryRow& row, QTreeWidgetItem* categoryItem,
                     SaveRunContext& run);
    void EndSaveCategory(SaveRunContext& run);
    void SaveCameraRoll(QTreeWidgetItem* categoryItem, SaveRunContext& run);
    void SavePhotoStream(QTreeWidgetItem* categoryItem, SaveRunContext& run);
    void SaveMessageAttachments(QTreeWidgetItem* categoryItem, SaveRunContext& run);
    void SaveWhatsAppAttachments(QTreeWidgetItem* categoryItem, SaveRunContext& run);
    void SaveNotesAttachments(QTreeWidgetItem* categoryItem, SaveRunContext& run);
    void SaveAppsLibrary(QTreeWidgetItem* categoryItem, SaveRunContext& run);
    // The record pages and the bookmark file (export/window/SaveRecordPages.cpp).
    void SaveCallHistoryPage(SaveRunContext& run);
    void SaveCalendarPage(SaveRunContext& run);
    void SaveRemindersPage(SaveRunContext& run);
    void SaveVoiceMemos(SaveRunContext& run);
    void SaveNotesPage(SaveRunContext& run);
    void SaveSafariBookmarks(SaveRunContext& run);
    // The save that runs now (null when none), and the categories it has to
    // save and has finished, which the bar shows.
    SaveRunContext* activeSave = nullptr;
    int saveCategoriesTotal = 0;
    int saveCategoriesFinished = 0;

    // This window's cloud page (gCloudPage points to the newest window's).
    QCloudWidget* cloudPage = nullptr;
};
