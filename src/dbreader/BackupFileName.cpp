// Backup file names from SHA-1 digests, and their case-insensitive lookup.
#include "dbreader/BackupFileName.h"

#include "dbreader/DatabaseReader.h"
#include "dbreader/Sha1Hash.h"

#include <QDir>
#include <QFileInfo>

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

namespace {

bool IsPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// The entry of folder whose name equals name whatever the case, of the kind
// filters allows; the exact spellings are tried before the folder is listed.
QString FindEntryAnyCase(const QString& folder, const QString& name, QDir::Filters filters)
{
    const bool wantFiles = filters.testFlag(QDir::Files);
    for (const QString& spelling : {name.toLower(), name.toUpper()}) {
        const QFileInfo info(folder + QLatin1Char('/') + spelling);
        if (wantFiles ? info.isFile() : info.isDir()) {
            return info.filePath();
        }
    }
    const QStringList entries =
        QDir(folder).entryList(filters | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            return folder + QLatin1Char('/') + entry;
        }
    }
    return QString();
}

} // namespace

QString FindBackupFile(const QString& backupFolder, const QString& fileName)
{
    if (backupFolder.isEmpty() || !IsPlainName(fileName)) {
        return QString();
    }
    const QString flat = FindEntryAnyCase(backupFolder, fileName, QDir::Files);
    const QString subFolderName = fileName.left(2);
    if (!flat.isEmpty() || fileName.size() < 2 || !IsPlainName(subFolderName)) {
        return flat;
    }
    const QString subFolder =
        FindEntryAnyCase(backupFolder, subFolderName, QDir::Dirs | QDir::NoDotAndDotDot);
    if (subFolder.isEmpty()) {
        return QString();
    }
    return FindEntryAnyCase(subFolder, fileName, QDir::Files);
}
