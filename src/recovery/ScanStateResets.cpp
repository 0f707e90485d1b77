// The resets of the recovery window's per-scan values.
#include "recovery/ScanStateResets.h"

#include "dbreader/ResultLists.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"

#include <algorithm>
#include <iterator>

// Puts the values kept for one scan back to a starting point. ResetMediaViewState also resets view
// flags, counters and the scan number; ClearMediaViewBookkeeping leaves those alone but drops the
// check states and contact card files. Both empty the group lists and media maps through the same
// two helpers.
void ClearRecordListFilters()
{
    std::fill(std::begin(gShowDeletedOnly), std::end(gShowDeletedOnly), false);
    std::fill(std::begin(gShowExistingOnly), std::end(gShowExistingOnly), false);
}

void ResetMediaViewState()
{
    gMediaViewMode = 0;
    gListViewFilled = gTimelineViewFilled = gAlbumViewFilled = gAppsViewFilled = false;
    std::fill(std::begin(gMediaListFilled), std::end(gMediaListFilled), false);
    gCameraRollLoadStarted = false;
    // Counted up, not zeroed, so the number differs from that of the scan before.
    ++gMediaScanNumber;
    EmptyMediaMaps();
    ClearMediaGroupLists();
    gPreviewSourceByName.clear();
    gTimelineItemCount = gAlbumItemCount = gAppsItemCount = 0;
    gCategoriesWithItems = gCategoriesWithoutItems = 0;
}

void ClearMediaViewBookkeeping()
{
    ClearMediaGroupLists();
    EmptyMediaMaps();
    gPreviewSourceByName.clear();
    gItemCheckStates.clear();
    gVCardFiles.clear();
}

void ClearMediaGroupLists()
{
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
    // A single pointer, not a list, so it is nulled to keep it from outliving the tree it names.
    gAppsTree = nullptr;
}
