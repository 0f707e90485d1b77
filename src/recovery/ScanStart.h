// What every scan start does, whatever its source: the result page set up
// for the scan, and the media maps of the previous scan emptied.
#pragma once

class QIPhonePreviewWdgt;
class QIPhoneProgressWdgt;

// The result page and its progress panel shown, the way back and the save put
// away until the job has ended, the record frame placed beside the category tree.
void ShowResultPageForScan(QIPhonePreviewWdgt& resultPage, QIPhoneProgressWdgt& progressPanel);

// Empties the media-view maps that the scan's album assembly fills.
void EmptyMediaMaps();
