// The checks of the device road that need no window.
#include "recovery/DeviceSourceChecks.h"

#include "app/LocalBackups.h"
#include "platform/Quandrel.h"
#include "scan/BackupManifest.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The description files every device backup holds beside its manifest and
// data files: the backup descriptions and the decryption read them.
const char* const kBackupDescriptionFiles[] = {"Manifest.plist", "Info.plist"};
// The longest file name the usual file systems take, in bytes.
constexpr int kMaxFolderNameBytes = 255;
} // namespace

bool DeviceHasTrustedComputer(const QString& udid)
{
    DeviceBackend* backend = Quandrel::singleton()->backend();
    return backend && backend->HasPairRecord(udid);
}

QString DeviceBackupProblem(const ToolOutcome& outcome, const QString& backupFolder)
{
    if (outcome.stopped)
        return QStringLiteral("The backup of the device was stopped.");
    if (!outcome.Succeeded()) {
        QString text = QStringLiteral("The backup of the device could not be made.");
        if (!outcome.errorText.isEmpty())
            text += QLatin1Char('\n') + outcome.errorText;
        return text;
    }
    const QString incomplete =
        QStringLiteral("The backup of the device is incomplete: %1 is missing.");
    // Either manifest will do: Manifest.db from iOS 10 on, Manifest.mbdb before.
    const BackupManifest manifest = FindBackupManifest(backupFolder);
    if (manifest.kind == ManifestKind::None || !QFileInfo(manifest.path).isFile())
        return incomplete.arg(QStringLiteral("Manifest.db or Manifest.mbdb"));
    const QDir folder(backupFolder);
    for (const char* name : kBackupDescriptionFiles) {
        if (!QFileInfo(folder.filePath(QLatin1String(name))).isFile())
            return incomplete.arg(QLatin1String(name));
    }
    return QString();
}

bool DeviceBackupIsEncrypted(const QString& backupFolder)
{
    const std::optional<iTunesBackupStruct> backup = ReadBackupDescription(backupFolder);
    return backup && backup->IsEncrypted;
}

QString SafeFolderName(const QString& name)
{
    QString safe;
    safe.reserve(name.size());
    for (QChar c : name) {
        const bool harmful = c == QLatin1Char('/') || c.unicode() < 0x20 || c.unicode() == 0x7f;
        safe += harmful ? QLatin1Char('_') : c;
    }
    qsizetype start = 0;
    while (start < safe.size() && (safe[start] == QLatin1Char('.') || safe[start].isSpace()))
        ++start;
    safe.remove(0, start);
    while (safe.toUtf8().size() > kMaxFolderNameBytes) {
        // Drop whole characters, a surrogate pair at once.
        safe.chop(safe.size() >= 2 && safe.back().isLowSurrogate() ? 2 : 1);
    }
    return safe;
}
