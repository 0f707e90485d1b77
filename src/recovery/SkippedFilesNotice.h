// The notice at the end of a scan that names the files of the backup the
// scan went past (a pipe, a device, a file larger than any device writes).
#pragma once

class QWidget;

// When the last scan skipped files (gSkippedFiles), shows a warning that names
// each, window-modal over parent and without waiting for it to be closed, so
// the window goes on showing the results; does nothing otherwise.
void ShowSkippedFilesNotice(QWidget* parent);
