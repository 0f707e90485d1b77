// Counting the results of a scan: every shown record gets its record number
// (the identifier the result rows carry) and the fifteen counters of
// gCategoryCounts are filled. Runs after duplicate removal and file pruning,
// so the counters count the lists as the window shows them.
#pragma once

// Numbers the records in list order and fills gCategoryCounts. In cloud mode
// it first collects the WhatsApp media of the download.
void CountScanResults();
