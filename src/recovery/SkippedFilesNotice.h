// The notice at the end of a scan that names the files of the backup the
// scan went past (a pipe, a device, a link, a file larger than any device
// writes) and says how many files a decryption in part left out.
#pragma once

class QWidget;

// When the last scan skipped files (gSkippedFiles) or its encrypted backup
// was decrypted in part (gFilesNotDecrypted), shows a warning that says so,
// window-modal over parent and without waiting for it to be closed, so the
// window goes on showing the results; does nothing otherwise.
void ShowSkippedFilesNotice(QWidget* parent);
