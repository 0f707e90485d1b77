// The resets of the recovery window's per-scan values, shared by the window's
// start, its scan start and its way back from the results.
#pragma once

// EmptyMediaMaps lives with the scan start.
#include "recovery/ScanStart.h"

// Clears the show-deleted and show-existing flag of every record list.
void ClearRecordListFilters();
// Clears the media views' "filled" flags and view mode, empties the media maps,
// the views' group lists and the preview map, zeroes their item counts and the
// category counts, and gives the views a new scan number.
void ResetMediaViewState();
// Empties the eleven group lists of the grouped views (their widgets go with
// the views' containers).
void ClearMediaGroupLists();
// Empties what the media views kept of the last scan (their group lists,
// check boxes, buttons and maps) and the scan's contact card files; the
// widgets themselves go with their views.
void ClearMediaViewBookkeeping();
