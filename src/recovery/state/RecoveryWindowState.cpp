// Definitions of the recovery window's process-wide values.
#include "recovery/state/RecoveryWindowState.h"

#include <algorithm>

// Defines the process-wide values declared in the matching header and sets them all back in one
// function. Each definition holds a program-start value and ResetRecoveryWindowState assigns that
// value again, so a new variable needs a declaration, a definition and a line in the reset. The
// pointers here are plain references to widgets: nothing in this code creates or deletes one.
QScanIPhoneRecovery* gScanPage = nullptr;
QCloudWidget* gCloudPage = nullptr;
QPalette gViewPalette;
QString gSaveBaseFolder;
QString gSavePath;
QString gDefaultSavePath;
QString gScanSourceName;
QString gSaveFolderName;
QString gSelectedDeviceUdid;
QString gAppleId;
QString gApplePassword;
QString gSelectedCloudBackupId;
QStringList gDownloadedDetailFiles;
QStringList gListedCloudBackupDates;

bool gDeviceBackupRunning = false;
bool gCloudDownloadRunning = false;
bool gCloudSignedIn = false;
bool gScanStarted = false;
bool gStopConfirmPending = false;
QMessageBox* gStopConfirmBox = nullptr;

QList<ContactDetailsToShow> gContactDetails;
QStringList gContactFieldKeys;
QStringList gLinkedValues;
bool gContactsHtmlStarted = false;

QList<QListWidget*> gTimelineLists;
QList<QCheckBox*> gTimelineCheckBoxes;
QList<QLabel*> gTimelineLabels;
QList<QPushButton*> gTimelineExpandButtons;
QList<QPushButton*> gTimelineCollapseButtons;
QList<QListWidget*> gAlbumLists;
QList<QCheckBox*> gAlbumCheckBoxes;
QList<QLabel*> gAlbumLabels;
QList<QPushButton*> gAlbumExpandButtons;
QList<QPushButton*> gAlbumCollapseButtons;
QList<QListWidget*> gAppsLists;
QList<QPushButton*> gAppsExpandButtons;
QList<QPushButton*> gAppsCollapseButtons;
QHash<QString, QString> gTimelineGroups;
QHash<QString, QString> gAlbumGroups;
QHash<QString, QString> gPreviewSourceByName;
QHash<QString, int> gItemCheckStates;
bool gListViewFilled = false;
bool gTimelineViewFilled = false;
bool gAlbumViewFilled = false;
bool gAppsViewFilled = false;
// The empty braces set all kMediaListCount flags to false, so a larger count needs no change here.
bool gMediaListFilled[kMediaListCount] = {};
// ShowMediaCategory uses this number as an index into its list, timeline and album views; 0
// therefore starts Camera Roll in the flat list.
int gMediaViewMode = 0;
bool gMediaCheckJustChanged = false;
int gTimelineItemCount = 0;
int gAlbumItemCount = 0;
int gAppsItemCount = 0;
bool gFillingMediaList = false;
QListWidget* gAppsTree = nullptr;
int gMediaScanNumber = 0;
bool gCameraRollLoadStarted = false;

// With both arrays false a list shows all its rows. If both flags of one list were true,
// ShowRecordCategory would mark the deleted-only button, because it tests that array first.
bool gShowDeletedOnly[kRecordListFilterCount] = {};
bool gShowExistingOnly[kRecordListFilterCount] = {};
int gCategoriesWithItems = 0;
int gCategoriesWithoutItems = 0;

bool gNotesCollected = false;

void ResetRecoveryWindowState()
{
    gScanPage = nullptr;
    gCloudPage = nullptr;
    gViewPalette = QPalette();
    // The loop runs over addresses so that the variables themselves are cleared; a braced list of
    // the strings would hold copies.
    for (QString* text :
         {&gSaveBaseFolder, &gSavePath, &gDefaultSavePath, &gScanSourceName, &gSaveFolderName,
          &gSelectedDeviceUdid, &gAppleId, &gApplePassword, &gSelectedCloudBackupId})
        text->clear();
    gDownloadedDetailFiles.clear();
    gListedCloudBackupDates.clear();
    gDeviceBackupRunning = gCloudDownloadRunning = gCloudSignedIn = gScanStarted = false;
    gStopConfirmPending = false;
    gStopConfirmBox = nullptr;
    gContactDetails.clear();
    gContactFieldKeys.clear();
    gLinkedValues.clear();
    gContactsHtmlStarted = false;
    // Clearing a list of pointers forgets the widgets without deleting them; they remain with
    // their Qt parents.
    gTimelineLists.clear();
    gTimelineCheckBoxes.clear();
    gTimelineLabels.clear();
    gTimelineExpandButtons.clear();
    gTimelineCollapseButtons.clear();
    gAlbumLists.clear();
    gAlbumCheckBoxes.clear();
    gAlbumLabels.clear();
    gAlbumExpandButtons.clear();
    gAlbumCollapseButtons.clear();
    gAppsLists.clear();
    gAppsExpandButtons.clear();
    gAppsCollapseButtons.clear();
    gTimelineGroups.clear();
    gAlbumGroups.clear();
    gPreviewSourceByName.clear();
    gItemCheckStates.clear();
    gListViewFilled = gTimelineViewFilled = gAlbumViewFilled = gAppsViewFilled = false;
    // A built-in array can't be assigned as a whole, and std::begin and std::end take its length
    // from the declaration.
    std::fill(std::begin(gMediaListFilled), std::end(gMediaListFilled), false);
    gMediaViewMode = 0;
    gMediaCheckJustChanged = false;
    gTimelineItemCount = gAlbumItemCount = gAppsItemCount = 0;
    gFillingMediaList = false;
    gAppsTree = nullptr;
    // Numbering starts over here, so a loader result from before the reset could match a later
    // scan's number; no loader should be pending when this runs.
    gMediaScanNumber = 0;
    gCameraRollLoadStarted = false;
    std::fill(std::begin(gShowDeletedOnly), std::end(gShowDeletedOnly), false);
    std::fill(std::begin(gShowExistingOnly), std::end(gShowExistingOnly), false);
    gCategoriesWithItems = gCategoriesWithoutItems = 0;
    gNotesCollected = false;
}
