// The source of a recovery and the texts of its scan.
#include "recovery/ScanTexts.h"

#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/state/RecoveryState.h"

#include <QtGlobal>

ScanSource CurrentScanSource()
{
    if (gRecoverFromDevice)
        return ScanSource::Device;
    if (gRecoveryPageMode == kRecoveryPageCloud)
        return ScanSource::CloudBackup;
    return ScanSource::LocalBackup;
}

QString ScanProgressText(bool deviceBackupRunning, bool completingScan, ScanSource source,
                         int progressTotal)
{
    if (deviceBackupRunning)
        return QStringLiteral("Analysing your iPhone...");
    // The increments of a scan and of the list filling may add up to more
    // than a whole; a percentage past 100 would only puzzle the user.
    const QString percent =
        QString::number(qBound(0, progressTotal, 100)) + QStringLiteral("% completed.");
    if (completingScan)
        return QStringLiteral("Data Loading...") + percent;
    switch (source) {
    case ScanSource::CloudBackup:
        return QStringLiteral("Scanning your iCloud backup...") + percent;
    case ScanSource::LocalBackup:
        return QStringLiteral("Scanning iTunes backup...") + percent;
    case ScanSource::Device:
        break;
    }
    return QStringLiteral("Scanning your iPhone...") + percent;
}

QString ScanHelpPage(ScanSource source)
{
    switch (source) {
    case ScanSource::CloudBackup:
        return QStringLiteral("/Help/Scan_iCloud_Backup_Files.htm");
    case ScanSource::LocalBackup:
        return QStringLiteral("/Help/Scan_Backup.htm");
    case ScanSource::Device:
        break;
    }
    return QStringLiteral("/Help/Scan_Device.htm");
}
