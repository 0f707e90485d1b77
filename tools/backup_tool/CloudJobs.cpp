// The helper's cloud verbs against the stand-in service.
#include "backup_tool/CloudJobs.h"

#include "backup_tool/HelperFiles.h"
#include "platform/PrivateFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {
const QString kFieldSeparator = QStringLiteral("^#%");
constexpr int kExitDone = 0;
constexpr int kExitRefused = 2;

// A field may not break the line or its separators.
QString ListField(QString text)
{
    text.replace(kFieldSeparator, QString());
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString AnswerLine(const char* code, const QString& text)
{
    return QString::fromLatin1(code) + QLatin1Char(' ') + text;
}

// The backup's size in KiB: as the service gives it, else counted from its files.
qint64 BackupSizeKiB(const CloudService& service, const CloudBackupEntry& entry)
{
    if (entry.sizeKiB >= 0)
        return entry.sizeKiB;
    qint64 bytes = 0;
    QDirIterator files(CloudBackupFolder(service, entry.backupId),
                       QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        bytes += files.fileInfo().size();
    }
    return bytes / 1024;
}

// Creates `relativeFolder` below `base` one component at a time, each an
// owner-only folder of the user; a component that exists as anything but a
// real folder of the user stops it.
bool MakeRealFolderBelow(const QString& base, const QString& relativeFolder)
{
    QString path = base;
    for (const QString& component : relativeFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (component == QLatin1String(".") || component == QLatin1String(".."))
            return false;
        path = QDir(path).filePath(component);
        if (!EnsurePrivateFolder(path).isEmpty())
            return false;
    }
    return true;
}

// Copies `relativeSource` below the service folder (a regular file, never
// reached through a link anywhere on its path) to `target` owner-only,
// through a temporary name beside it.
bool CopyIntoPlace(const CloudService& service, const QString& relativeSource,
                   const QString& target)
{
    QFile input;
    if (!OpenRegularFileBelow(input, service.folder, relativeSource, kAnyFileSize))
        return false;
    const qint64 size = input.size();
    return CopyOwnerOnly(input, target, size) == size;
}

// Copies the backup's files into `target` under their relative paths; the
// details file comes last, so a download cut short is never taken as whole.
// A link anywhere on a file's way, in the service or in the target, stops it.
bool DownloadBackup(const CloudService& service, const CloudBackupEntry& entry,
                    const QString& target, const QString& detailsLine)
{
    if (!EnsurePrivateFolder(target).isEmpty() ||
        !RemoveAnswerFile(target, QLatin1String(kDownloadDetailsFile)))
        return false;
    const QDir serviceRoot(service.folder);
    const QDir sourceRoot(CloudBackupFolder(service, entry.backupId));
    QDirIterator files(sourceRoot.path(), QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        if (files.fileInfo().isSymLink())
            continue;
        const QString relative = sourceRoot.relativeFilePath(files.filePath());
        const QString relativeFolder = QFileInfo(relative).path();
        if (relative.startsWith(QLatin1String("../")) ||
            !MakeRealFolderBelow(target, relativeFolder == QLatin1String(".") ? QString()
                                                                              : relativeFolder) ||
            !CopyIntoPlace(service, serviceRoot.relativeFilePath(files.filePath()),
                           QDir(target).filePath(relative)))
            return false;
    }
    return WriteAnswerFile(target, QLatin1String(kDownloadDetailsFile), {detailsLine});
}
} // namespace

QString CloudBackupListLine(int number, const CloudBackupEntry& entry, qint64 sizeKiB,
                            const QString& appleId)
{
    const QStringList fields{QString::number(number),       ListField(entry.backupId),
                             ListField(entry.listField2),   ListField(entry.deviceName),
                             ListField(entry.iOSVersion),   ListField(entry.backupKey),
                             ListField(entry.backupSubKey), QString::number(entry.time),
                             QString::number(sizeKiB),      ListField(appleId)};
    return fields.join(kFieldSeparator);
}

int RunCloudJob(const CloudJob& job)
{
    const bool isList = job.verb == QLatin1String("List");
    // An old list must never stand for this run's answer.
    if (isList)
        RemoveAnswerFile(job.answerFolder, QLatin1String(kCloudListFile));

    const CloudService service = OpenCloudService(job.serviceFolder);
    if (!service.available) {
        WriteAnswerFile(job.answerFolder, QLatin1String(kCloudAnswerFile),
                        {AnswerLine(kServiceUnavailable,
                                    QStringLiteral("The cloud service cannot be reached."))});
        return kExitRefused;
    }
    const CloudAccount* account = SignInToCloud(service, job.appleId, job.password);
    if (!account) {
        WriteAnswerFile(
            job.answerFolder, QLatin1String(kCloudAnswerFile),
            {AnswerLine(kSignInRefused, QStringLiteral("The Apple ID or the password is wrong."))});
        return kExitRefused;
    }
    QStringList answer{AnswerLine(kSignInSucceeded, QStringLiteral("Signed in."))};

    if (isList) {
        QStringList lines;
        for (const CloudBackupEntry& entry : account->backups)
            lines += CloudBackupListLine(lines.size() + 1, entry, BackupSizeKiB(service, entry),
                                         account->appleId);
        const bool written =
            WriteAnswerFile(job.answerFolder, QLatin1String(kCloudListFile), lines);
        WriteAnswerFile(job.answerFolder, QLatin1String(kCloudAnswerFile), answer);
        return written ? kExitDone : kExitRefused;
    }

    // Download: only a backup of the signed-in account, into a folder named by its id.
    int number = 0;
    const CloudBackupEntry* found = nullptr;
    for (const CloudBackupEntry& entry : account->backups) {
        ++number;
        if (entry.backupId == job.argument && IsValidBackupId(entry.backupId)) {
            found = &entry;
            break;
        }
    }
    if (!found || !QFileInfo(CloudBackupFolder(service, found->backupId)).isDir()) {
        answer += AnswerLine(kBackupNotFound, QStringLiteral("The backup was not found."));
        WriteAnswerFile(job.answerFolder, QLatin1String(kCloudAnswerFile), answer);
        return kExitRefused;
    }
    const QString line =
        CloudBackupListLine(number, *found, BackupSizeKiB(service, *found), account->appleId);
    const bool downloaded = DownloadBackup(
        service, *found, QDir(QDir(job.downloadFolder).absolutePath()).filePath(found->backupId),
        line);
    if (!downloaded)
        answer += AnswerLine(kDownloadFailed, QStringLiteral("The backup could not be written."));
    WriteAnswerFile(job.answerFolder, QLatin1String(kCloudAnswerFile), answer);
    return downloaded ? kExitDone : kExitRefused;
}
