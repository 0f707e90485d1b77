// One scan of a backup folder through the scan thread, with the values the
// recovery window would set: shared by the scan dump tool and the whole-scan
// benchmark.
#pragma once

#include <QString>

struct ScanRunOptions
{
    QString backupFolder;
    // A decrypted copy of an encrypted backup ("" for none).
    QString decryptedFolder;
    bool cloud = false;
    // Where the work folders are made (an existing folder).
    QString workRoot;
    // Progress lines on standard error.
    bool printProgress = true;
};

// Runs the scan to its end on the scan thread (the caller's thread runs the
// event loop meanwhile, so a QCoreApplication must exist). True when the scan
// completed.
bool RunScan(const ScanRunOptions& options);
