// The source a recovery reads and the texts that follow its scan: the
// progress line of the scan progress panel and the help page of each source.
#pragma once

#include <QString>

enum class ScanSource
{
    Device,
    LocalBackup,
    CloudBackup,
};

// The source of the open recovery, from the process-wide flags: a device when
// gRecoverFromDevice is set, a cloud backup in page mode 2, else a local backup.
ScanSource CurrentScanSource();

// The line shown in the progress panel. `progressTotal` is the sum of the
// increments so far; the percentage shown stays within 0 and 100.
QString ScanProgressText(bool deviceBackupRunning, bool completingScan, ScanSource source,
                         int progressTotal);

// The help page of a source, relative to the resource folder ("/Help/...").
QString ScanHelpPage(ScanSource source);
