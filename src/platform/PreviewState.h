// Process-wide values of the file preview: the copy being previewed and
// whether a preview window is open. The media views write the path, the
// preview writes the rest; the category tree reads gPreviewActive.
#pragma once

#include <QString>

// Path of the file to preview: a copy in gPreviewFolder. Written by the media
// views before every preview, read by the preview.
extern QString gPreviewFilePath;
// The private folder that holds the current preview copy; empty when none.
// Written by PreparePreviewCopy, emptied when the copy is removed.
extern QString gPreviewFolder;
// True while a preview window is open; read by the category tree's click handler.
extern bool gPreviewActive;
// Set once the first preview has ended and removed its copy; never cleared.
// Read by the media views to give the focus back.
extern bool gPreviewTempRemoved;

// Restores the values of this group to their program-start state.
void ResetPreviewState();
