// The cloud backup lists behind the cloud page.
#include "recovery/CloudBackupList.h"

#include "app/state/AppState.h"
#include "dbreader/ResultLists.h"
#include "recovery/state/RecoveryWindowState.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {
// Turns the helper's text files and the downloaded folders into entries of gICloudBackups and
// looks backups up in them. ReadCloudListLines cuts a file into lines, CloudBackupFromLine makes a
// backup of a line, and AppendBackup stores it. FindDownloadedBackups has to run before
// DownloadedBackupFolder and IsDeletableDownloadFolder, because both look only through the paths
// it collected in gDownloadedDetailFiles. These lists are shared globals that grow here and are
// not emptied, so a caller who wants a fresh list clears them first.
const QString kFieldSeparator = QStringLiteral("^#%");
constexpr int kListFieldCount = 10;
constexpr qint64 kMaxListFileBytes = 16 * 1024 * 1024;
// Deeper than any download the helper writes; ends a search in a strange tree.
constexpr int kMaxSearchDepth = 32;

// The values are positions in the split line, so the order must follow the line format; counting
// starts at 1 because field 0 is not read.
enum ListField
{
    kBackupIdField = 1,
    kListField2Field,
    kDeviceNameField,
    kVersionField,
    kKeyField,
    kSubKeyField,
    kTimeField,
    kSizeField,
    kAppleIdField
};

// State, Location and AppleId are left out on purpose of the match: a backup at the service and
// its downloaded copy differ in State and Location, yet must count as the same one.
bool IsSameBackup(const StructiCloudBackup& one, const StructiCloudBackup& other)
{
    return one.BackupId == other.BackupId && one.DateText == other.DateText &&
           one.BackupKey == other.BackupKey && one.BackupSubKey == other.BackupSubKey;
}

// Without an answer folder there is no answer file (never one in the current folder).
QString AnswerFilePath(const QString& name)
{
    return gErrorFolder.isEmpty() ? QString() : gErrorFolder + name;
}

// Does not look for duplicates; a caller that wants none checks IsICloudBackupListed first.
void AppendBackup(const StructiCloudBackup& backup)
{
    gICloudBackups.append(backup);
    gListedCloudBackupDates.append(backup.DateText);
}

// An answer line carries its code as its first word.
bool StartsWithCode(const QString& line, QLatin1String code)
{
    // The character after the code must not be a digit: "2000 ok" matches "2000", but "20001" does
    // not.
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(code) &&
           (trimmed.size() == code.size() || !trimmed.at(code.size()).isDigit());
}

void SearchDetailFiles(const QString& folder, int depth)
{
    if (depth > kMaxSearchDepth)
        return;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            SearchDetailFiles(entry.absoluteFilePath(), depth + 1);
            continue;
        }
        const QString path = entry.absoluteFilePath();
        // The check for a known path lets the search run again after a download without listing a
        // file twice.
        if (entry.fileName().contains(QLatin1String("Details.txt"), Qt::CaseInsensitive) &&
            !gDownloadedDetailFiles.contains(path))
            gDownloadedDetailFiles.append(path);
    }
}

// The backup a downloaded folder holds: the last line of its details file.
std::optional<StructiCloudBackup> DownloadedBackup(const QString& detailsPath)
{
    const QStringList lines = ReadCloudListLines(detailsPath);
    if (lines.isEmpty())
        return std::nullopt;
    // The location is the folder around the details file, which is what a scan or a deletion later
    // works on.
    return CloudBackupFromLine(lines.last(), QLatin1String(kCloudBackupDownloaded),
                               QFileInfo(detailsPath).absolutePath());
}
} // namespace

QString CloudAnswerFilePath()
{
    return AnswerFilePath(QStringLiteral("Error1.txt"));
}

QString CloudListFilePath()
{
    return AnswerFilePath(QStringLiteral("CheckBackups.txt"));
}

QString EpochToDateText(qint64 seconds)
{
    // Zero is also what an unreadable number turns into, so such a time shows as blank and not as
    // a date in 1970.
    if (seconds == 0)
        return QString();
    const QDateTime time = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
    // The C locale gives English month names whatever language the computer uses.
    return QLocale::c().toString(time, QStringLiteral("d-MMM-yyyy, HH:mm:ss"));
}

std::optional<StructiCloudBackup> CloudBackupFromLine(const QString& line, const QString& state,
                                                      const QString& location)
{
    // Empty parts are kept so that a blank field does not shift the later ones to wrong positions.
    const QStringList fields = line.split(kFieldSeparator, Qt::KeepEmptyParts);
    if (fields.size() < kListFieldCount)
        return std::nullopt;
    StructiCloudBackup backup;
    backup.BackupId = fields.at(kBackupIdField);
    backup.ListField2 = fields.at(kListField2Field);
    backup.DeviceName = fields.at(kDeviceNameField);
    backup.iOSVersion = fields.at(kVersionField);
    backup.BackupKey = fields.at(kKeyField);
    backup.BackupSubKey = fields.at(kSubKeyField);
    // toLongLong gives 0 for text that is no number.
    backup.DateText = EpochToDateText(fields.at(kTimeField).trimmed().toLongLong());
    // Whole-number division drops the remainder: 1536 KiB becomes "1 MB", and anything under 1024
    // KiB becomes "0 MB".
    backup.SizeText = QString::number(fields.at(kSizeField).trimmed().toLongLong() / 1024) +
                      QStringLiteral(" MB");
    backup.AppleId = fields.at(kAppleIdField);
    backup.State = state;
    backup.Location = location;
    return backup;
}

QStringList ReadCloudListLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A longer file is cut at the limit without notice, so its last line may be incomplete.
    const QString text = QString::fromUtf8(file.read(kMaxListFileBytes));
    QStringList lines;
    // The lines are not trimmed, only a closing carriage return goes, so spaces inside the first
    // and last fields survive.
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    return lines;
}

bool IsICloudBackupListed(const StructiCloudBackup& backup)
{
    for (const StructiCloudBackup& listed : std::as_const(gICloudBackups)) {
        if (IsSameBackup(listed, backup))
            return true;
    }
    return false;
}

void ReadICloudBackupList(const QString& path, const QString& state)
{
    if (state == QLatin1String(kCloudBackupDownloaded)) {
        // No duplicate check is made here, so reading the same details file twice adds its backup
        // twice.
        if (const auto backup = DownloadedBackup(path))
            AppendBackup(*backup);
        return;
    }
    for (const QString& line : ReadCloudListLines(path)) {
        const auto backup = CloudBackupFromLine(line, state, path);
        // The check sees downloaded backups and lines added earlier in this loop, so a backup that
        // is already on the disk gets no second entry as a listed one.
        if (backup && !IsICloudBackupListed(*backup))
            AppendBackup(*backup);
    }
}

void FindDownloadedBackups(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    SearchDetailFiles(QFileInfo(folder).absoluteFilePath(), 0);
}

QString DownloadedBackupFolder(const StructiCloudBackup& backup)
{
    for (const QString& path : std::as_const(gDownloadedDetailFiles)) {
        // Each call reads the details files from the disk again, so the result follows their
        // present content.
        const auto downloaded = DownloadedBackup(path);
        if (downloaded && IsSameBackup(*downloaded, backup))
            return downloaded->Location;
    }
    return QString();
}

CloudSignInResult ReadSignInAnswer(const QString& answerPath)
{
    bool succeeded = false;
    for (const QString& line : ReadCloudListLines(answerPath)) {
        // A refusal ends the reading at once and wins even after a "2000" line, which is why
        // success is only noted until all lines are read.
        if (StartsWithCode(line, QLatin1String("2002")))
            return CloudSignInResult::Refused;
        if (StartsWithCode(line, QLatin1String("2000")))
            succeeded = true;
    }
    return succeeded ? CloudSignInResult::Succeeded : CloudSignInResult::NoAnswer;
}

bool IsDeletableDownloadFolder(const QString& folder)
{
    // An empty or relative path would be resolved against the current folder, so it is turned down
    // before the disk is asked.
    if (folder.isEmpty() || gCloudDownloadFolder.isEmpty() || QDir::isRelativePath(folder))
        return false;
    const QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir())
        return false;
    // Canonical paths have links and ".." resolved, so a path cannot merely look as if it lay
    // inside the root. The added slash keeps out the root itself and neighbours: with root "/a/b",
    // "/a/b/c" passes but "/a/bc" does not.
    const QString root = QFileInfo(gCloudDownloadFolder).canonicalFilePath();
    const QString target = info.canonicalFilePath();
    if (root.isEmpty() || !target.startsWith(root + QLatin1Char('/')))
        return false;
    // The search recorded absolute paths without resolving links, so this comparison uses the same
    // form and not the canonical one.
    const QString absolute = info.absoluteFilePath();
    for (const QString& details : std::as_const(gDownloadedDetailFiles)) {
        if (QFileInfo(details).absolutePath() == absolute)
            return true;
    }
    return false;
}
