// The line on the result page that says the results on display are those of
// a stopped scan, and its text, which the save's end message repeats.
#pragma once

#include <QString>

class QWidget;

// "The scan was stopped: these results are incomplete."
QString ScanStoppedText();

// Shows the line (red, beside the show filters) over the result page when
// `stopped`, hides it otherwise; the label is made on first use.
void ShowScanStoppedNotice(QWidget* resultPage, bool stopped);
