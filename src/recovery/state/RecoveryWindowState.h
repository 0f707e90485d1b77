// Process-wide values of the open recovery window and of the recovery it runs:
// the newest window and its cloud page, the texts of the current source, the
// job-phase flags of the device backup, the cloud and the scan, and the values
// that the contact, media-view, result-list and save code share with it. The
// recovery window writes them on the GUI thread; the code named beside each
// value reads it there. Nothing here is read by a worker thread.
#pragma once

#include <QHash>
#include <QList>
#include <QPalette>
#include <QString>
#include <QStringList>

class QCheckBox;
class QCloudWidget;
class QLabel;
class QListWidget;
class QMessageBox;
class QPushButton;
class QScanIPhoneRecovery;

// --- The window and its source (written by the recovery window) ---

// The newest recovery window; null once it has been destroyed. Read by the
// record lists' sort order.
extern QScanIPhoneRecovery* gScanPage;
// The newest window's cloud page; the cloud operations reach its widgets here.
extern QCloudWidget* gCloudPage;
// Palette of the media views and the result page; set when a window is built.
extern QPalette gViewPalette;
// Root folder chosen for saving and the dated folder of the running save (export).
extern QString gSaveBaseFolder;
extern QString gSavePath;
// Destination offered by the save dialog before the user browses (export).
extern QString gDefaultSavePath;
// Name of the device or backup being scanned, shown under the category tree.
extern QString gScanSourceName;
// Name of the save's device folder ("ios Data" when empty; export reads it).
extern QString gSaveFolderName;
// Unique identifier of the device of the current device recovery.
extern QString gSelectedDeviceUdid;
// Apple ID and password of the last cloud sign-in; kept in memory only.
extern QString gAppleId;
extern QString gApplePassword;
// Cloud backup being downloaded (its list identifier).
extern QString gSelectedCloudBackupId;
// "Details.txt" paths of the downloaded cloud backups, and the dates of the listed ones.
extern QStringList gDownloadedDetailFiles;
extern QStringList gListedCloudBackupDates;

// --- Job phases (written by the window's start, stop and end operations) ---

// The device backup tool is making the backup of the chosen device.
extern bool gDeviceBackupRunning;
// A cloud download runs; closing the cloud page is refused meanwhile.
extern bool gCloudDownloadRunning;
// The cloud account is signed in; outlives the window.
extern bool gCloudSignedIn;
// A scan start was requested in this recovery.
extern bool gScanStarted;
// The Stop confirmation box is open and not yet answered, and that box.
extern bool gStopConfirmPending;
extern QMessageBox* gStopConfirmBox;

// --- Shared with the contact rows ---

// One labelled contact row. A multi-value's row carries the value's property
// number (0 for the person's own rows), so that a writer knows a web address
// or phone by what it is, whatever its label; the "Contact Name" row of a
// person carries the name's parts for the vCard's structured name: family,
// given, middle, prefix and suffix.
struct ContactDetailsToShow
{
    QString key;
    QString value;
    int property = 0;
    QStringList nameParts;
};
// The current contact's rows, the 76 field keys and the linked persons' values.
extern QList<ContactDetailsToShow> gContactDetails;
extern QStringList gContactFieldKeys;
extern QStringList gLinkedValues;
// The contacts page of the running save has its head (the page writer sets
// it, the save clears it when its contacts are done).
extern bool gContactsHtmlStarted;

// --- Shared with the media views (the views fill them; the window empties them) ---

extern QList<QListWidget*> gTimelineLists;
extern QList<QCheckBox*> gTimelineCheckBoxes;
extern QList<QLabel*> gTimelineLabels;
extern QList<QPushButton*> gTimelineExpandButtons;
extern QList<QPushButton*> gTimelineCollapseButtons;
extern QList<QListWidget*> gAlbumLists;
extern QList<QCheckBox*> gAlbumCheckBoxes;
extern QList<QLabel*> gAlbumLabels;
extern QList<QPushButton*> gAlbumExpandButtons;
extern QList<QPushButton*> gAlbumCollapseButtons;
extern QList<QListWidget*> gAppsLists;
extern QList<QPushButton*> gAppsExpandButtons;
extern QList<QPushButton*> gAppsCollapseButtons;
// Timeline and album groups of the media, display name -> source file of a preview, and
// the check state of each media item by name.
extern QHash<QString, QString> gTimelineGroups;
extern QHash<QString, QString> gAlbumGroups;
extern QHash<QString, QString> gPreviewSourceByName;
extern QHash<QString, int> gItemCheckStates;
// A view has been built for the current scan.
extern bool gListViewFilled;
extern bool gTimelineViewFilled;
extern bool gAlbumViewFilled;
extern bool gAppsViewFilled;
// One per media list filled once per scan: Message Attachments, WhatsApp
// Attachments, Photo Stream, Apps Library, Notes Attachment.
constexpr int kMediaListCount = 5;
extern bool gMediaListFilled[kMediaListCount];
// The indices of the four attachment and photo-stream lists in gMediaListFilled.
constexpr int kMessageAttachmentsListFilled = 0;
constexpr int kWhatsAppAttachmentsListFilled = 1;
constexpr int kPhotoStreamListFilled = 2;
constexpr int kNotesAttachmentListFilled = 4;
// List widget of the apps group built last; the save measures item texts in its font.
extern QListWidget* gAppsTree;
// Number of the current scan's media views, raised at every scan start; the
// loaders' results carry it, and results of another number are dropped.
extern int gMediaScanNumber;
// The Camera Roll load of the current scan has started.
extern bool gCameraRollLoadStarted;
// Media view shown: 0 list, 1 timeline, 2 album.
extern int gMediaViewMode;
// An item's check box of a flat media list changed less than a second ago:
// the double click it belongs to opens no preview (the preview slots).
extern bool gMediaCheckJustChanged;
extern int gTimelineItemCount;
extern int gAlbumItemCount;
extern int gAppsItemCount;
// The grouped views' scroll areas have been put into the media frame (once per window).
extern bool gFillingMediaList;

// --- Shared with the result lists ---

// One flag per record list: Contacts, Messages, Call History, Calendar, Notes,
// Reminders, Safari Bookmarks, WhatsApp.
constexpr int kRecordListFilterCount = 8;
extern bool gShowDeletedOnly[kRecordListFilterCount];
extern bool gShowExistingOnly[kRecordListFilterCount];
// Filled and empty categories of the category tree.
extern int gCategoriesWithItems;
extern int gCategoriesWithoutItems;

// --- Shared with the save ---

// (The contact card files of a scan, gVCardFiles, are kept with the result lists.)
// The save has gathered the checked notes.
extern bool gNotesCollected;

// Restores every value above to its program-start state (tests use it).
void ResetRecoveryWindowState();
