// What every scan start does, whatever its source: the result page set up
// for the scan, and the media maps of the previous scan emptied.
#pragma once

#include <initializer_list>

class QIPhonePreviewWdgt;
class QIPhoneProgressWdgt;
class QTextEdit;
class QTreeWidget;

// The result page and its progress panel shown, the way back and the save put
// away until the job has ended, the record frame placed beside the category tree.
void ShowResultPageForScan(QIPhonePreviewWdgt& resultPage, QIPhoneProgressWdgt& progressPanel);

// Empties the media-view maps that the scan's album assembly fills.
void EmptyMediaMaps();

// The preview pane and the record lists of the last scan emptied and hidden.
// The pane gets a new document (emptying a long transcript in place takes
// seconds) and any transcript still being written into it ends.
void EmptyRecordPanesForScan(QTextEdit& preview, std::initializer_list<QTreeWidget*> lists);
