// The result page as a scan (or the device backup before it) starts: the page
// and its progress panel shown, the way back and the save put away until the
// job has ended, and the record frame placed beside the category tree.
#pragma once

class QIPhonePreviewWdgt;
class QIPhoneProgressWdgt;

void ShowResultPageForScan(QIPhonePreviewWdgt& resultPage, QIPhoneProgressWdgt& progressPanel);
