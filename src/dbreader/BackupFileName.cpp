// Backup file names from SHA-1 digests, and their case-insensitive lookup.
#include "dbreader/BackupFileName.h"

#include "dbreader/DatabaseReader.h"
#include "dbreader/Sha1Hash.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QStringList>

#include <dirent.h>
#include <optional>
#include <sys/stat.h>

QString BackupFileName(const QString& text)
{
    // The bytes end at the first zero, as a C string would.
    QByteArray bytes = text.toUtf8();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0) {
        bytes.truncate(zero);
    }
    Sha1Hash hash;
    hash.Update(reinterpret_cast<const uint8_t*>(bytes.constData()), uint32_t(bytes.size()));
    hash.Final();
    QByteArray name;
    hash.ReportHashText(name, Sha1ReportType::HexCompact);
    return QString::fromLatin1(name);
}

QString DatabaseReader::BackupFileName(const QString& text)
{
    return ::BackupFileName(text);
}

// What an entry of a backup folder is, as its listing tells without opening it.
enum class EntryType
{
    RegularFile,
    Folder,
    Link,
    Other, // a pipe, device or socket
};

struct FolderEntry
{
    QString name;
    EntryType type = EntryType::Other;
};

// One folder's entries by case-folded name. Where several entries fold to the
// same name, the one spelled in lower case wins, then the one in upper case,
// then the first in plain text order.
class FolderListing
{
public:
    void List(const QString& folder);
    const FolderEntry* Find(const QString& name) const;

private:
    QHash<QString, FolderEntry> entries;
};

class BackupFolderIndexScope::Index
{
public:
    const FolderListing& Listing(const QString& folder);

private:
    QHash<QString, FolderListing> folders;
};

namespace {

thread_local BackupFolderIndexScope::Index* tFolderIndex = nullptr;

int SpellingRank(const QString& name)
{
    if (name == name.toLower())
        return 0;
    return name == name.toUpper() ? 1 : 2;
}

EntryType TypeOfStatus(const struct stat& status)
{
    if (S_ISREG(status.st_mode))
        return EntryType::RegularFile;
    if (S_ISDIR(status.st_mode))
        return EntryType::Folder;
    return S_ISLNK(status.st_mode) ? EntryType::Link : EntryType::Other;
}

EntryType TypeOfEntry(const QByteArray& folder, const dirent& entry)
{
    switch (entry.d_type) {
    case DT_REG:
        return EntryType::RegularFile;
    case DT_DIR:
        return EntryType::Folder;
    case DT_LNK:
        return EntryType::Link;
    case DT_UNKNOWN:
        break; // some file systems leave the type to lstat
    default:
        return EntryType::Other;
    }
    struct stat status;
    if (::lstat((folder + '/' + entry.d_name).constData(), &status) != 0)
        return EntryType::Other;
    return TypeOfStatus(status);
}

bool IsPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Whether a path that is a link leads to a regular file.
bool LinkLeadsToFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

// folder + "/" + name in one allocation: a scan joins one or two per file
// it looks up.
QString JoinPath(const QString& folder, const QString& name)
{
    QString path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder).append(QLatin1Char('/')).append(name);
    return path;
}

// The entry of folder whose name equals name whatever the case. Without an
// index the exact spellings are tried first and the folder is listed only
// when neither is there.
std::optional<FolderEntry> FindEntryAnyCase(const QString& folder, const QString& name)
{
    if (tFolderIndex) {
        const FolderEntry* entry = tFolderIndex->Listing(folder).Find(name);
        return entry ? std::optional<FolderEntry>(*entry) : std::nullopt;
    }
    for (const QString& spelling : {name.toLower(), name.toUpper()}) {
        struct stat status;
        if (::lstat(QFile::encodeName(folder + QLatin1Char('/') + spelling).constData(), &status) !=
            0)
            continue;
        return FolderEntry{spelling, TypeOfStatus(status)};
    }
    FolderListing listing;
    listing.List(folder);
    if (const FolderEntry* entry = listing.Find(name))
        return *entry;
    return std::nullopt;
}

// The non-folder entry named fileName in the backup's flat or two-character
// layout. A symbolic link is never followed, not even to a folder: a link
// under the file's name, or a sub-folder that is a link, is itself the entry,
// so that the caller refuses it and names it.
std::optional<QPair<QString, EntryType>> LocateEntry(const QString& backupFolder,
                                                     const QString& fileName)
{
    if (backupFolder.isEmpty() || !IsPlainName(fileName))
        return std::nullopt;
    const auto inFolder = [&](const QString& folder) -> std::optional<QPair<QString, EntryType>> {
        const std::optional<FolderEntry> entry = FindEntryAnyCase(folder, fileName);
        if (!entry || entry->type == EntryType::Folder)
            return std::nullopt;
        return qMakePair(JoinPath(folder, entry->name), entry->type);
    };
    if (const auto flat = inFolder(backupFolder))
        return flat;
    const QString subFolderName = fileName.left(2);
    if (fileName.size() < 2 || !IsPlainName(subFolderName))
        return std::nullopt;
    const std::optional<FolderEntry> subFolder = FindEntryAnyCase(backupFolder, subFolderName);
    if (!subFolder)
        return std::nullopt;
    const QString subFolderPath = JoinPath(backupFolder, subFolder->name);
    if (subFolder->type == EntryType::Link)
        return qMakePair(subFolderPath, EntryType::Link);
    if (subFolder->type != EntryType::Folder)
        return std::nullopt;
    return inFolder(subFolderPath);
}

} // namespace

void FolderListing::List(const QString& folder)
{
    entries.clear();
    const QByteArray encoded = QFile::encodeName(folder);
    DIR* directory = ::opendir(encoded.constData());
    if (!directory)
        return;
    while (const dirent* entry = ::readdir(directory)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!IsPlainName(name))
            continue;
        const FolderEntry found{name, TypeOfEntry(encoded, *entry)};
        FolderEntry& kept = entries[name.toCaseFolded()];
        const bool first = kept.name.isEmpty();
        const int rank = SpellingRank(name);
        const int keptRank = first ? 3 : SpellingRank(kept.name);
        if (rank < keptRank || (rank == keptRank && name < kept.name))
            kept = found;
    }
    ::closedir(directory);
}

const FolderEntry* FolderListing::Find(const QString& name) const
{
    const auto found = entries.constFind(name.toCaseFolded());
    return found == entries.constEnd() ? nullptr : &*found;
}

const FolderListing& BackupFolderIndexScope::Index::Listing(const QString& folder)
{
    const auto found = folders.constFind(folder);
    if (found != folders.constEnd())
        return *found;
    FolderListing& listing = folders[folder];
    listing.List(folder);
    return listing;
}

BackupFolderIndexScope::BackupFolderIndexScope()
{
    if (!tFolderIndex) {
        index = std::make_unique<Index>();
        tFolderIndex = index.get();
    }
}

BackupFolderIndexScope::~BackupFolderIndexScope()
{
    if (index)
        tFolderIndex = nullptr;
}

QString FindBackupFile(const QString& backupFolder, const QString& fileName)
{
    const auto entry = LocateEntry(backupFolder, fileName);
    if (!entry)
        return QString();
    if (entry->second == EntryType::RegularFile ||
        (entry->second == EntryType::Link && LinkLeadsToFile(entry->first)))
        return entry->first;
    return QString();
}

QString LocateBackupFile(const QString& backupFolder, const QString& fileName,
                         BackupEntryType* type)
{
    const auto entry = LocateEntry(backupFolder, fileName);
    if (!entry)
        return QString();
    if (type) {
        *type = entry->second == EntryType::RegularFile ? BackupEntryType::RegularFile
                : entry->second == EntryType::Link      ? BackupEntryType::Link
                                                        : BackupEntryType::Other;
    }
    return entry->first;
}

QString LocateDownloadedFile(const QString& folder, const QString& relativePath)
{
    const QStringList parts = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (folder.isEmpty() || parts.isEmpty())
        return QString();
    for (const QString& part : parts) {
        if (!IsPlainName(part))
            return QString();
    }
    QString path = folder;
    for (qsizetype index = 0; index < parts.size(); ++index) {
        path += QLatin1Char('/') + parts.at(index);
        if (index + 1 == parts.size())
            break;
        struct stat status;
        if (::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode))
            return path;
    }
    // A path that names a folder keeps its closing "/".
    return relativePath.endsWith(QLatin1Char('/')) ? path + QLatin1Char('/') : path;
}
