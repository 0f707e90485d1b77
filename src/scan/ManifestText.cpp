// Bounded reads of the manifest's bytes and the texts derived from its records.
#include "scan/ManifestText.h"

#include "dbreader/BackupFileName.h"
#include "platform/RegularFile.h"
#include "scan/state/ScanResultState.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstring>

// U16At and U32At read through this check byte by byte, so a number that straddles the end keeps
// its real bytes: with size 5, U16At(4) is byte 4 shifted left by 8, with a zero low byte.
uint8_t ManifestBytes::ByteAt(qint64 offset) const
{
    return offset >= 0 && offset < size ? data[offset] : 0;
}

uint32_t ManifestBytes::U16At(qint64 offset) const
{
    return (uint32_t(ByteAt(offset)) << 8) | ByteAt(offset + 1);
}

uint32_t ManifestBytes::U32At(qint64 offset) const
{
    return (U16At(offset) << 16) | U16At(offset + 2);
}

QString ManifestBytes::TextAt(qint64 offset, qint64 count) const
{
    if (count <= 0 || offset >= size || offset < 0)
        return QString();
    // The count often comes from a length field in the file, so it is cut to the bytes left after
    // offset.
    const qint64 available = qMin(count, size - offset);
    const char* start = reinterpret_cast<const char*>(data + offset);
    const void* zero = std::memchr(start, 0, size_t(available));
    const qint64 length = zero ? static_cast<const char*>(zero) - start : available;
    return QString::fromUtf8(start, length);
}

bool ManifestBytes::WordAt(qint64 offset, const char* word) const
{
    // The comparison below reads memory directly, not through ByteAt, so all 10 bytes must lie
    // inside the file first.
    if (offset < 0 || offset + 10 > size)
        return false;
    return qstrnicmp(reinterpret_cast<const char*>(data + offset), word, 10) == 0;
}

WordStarts::WordStarts(const char* firstLetters)
{
    for (const char* letter = firstLetters; *letter; ++letter) {
        starts[uint8_t(*letter)] = true;
        // The arithmetic holds for small letters only: 'm' (109) also marks 'M' (77).
        starts[uint8_t(*letter - 'a' + 'A')] = true;
    }
}

qint64 ManifestBytes::NextWordStart(qint64 from, qint64 end, const WordStarts& starts) const
{
    // The search stops at the file's end, yet a miss returns the caller's end even when that lies
    // beyond size. A hit is only a candidate: one matching byte, not a whole word.
    const qint64 last = qMin(end, size);
    for (qint64 offset = qMax<qint64>(from, 0); offset < last; ++offset) {
        if (starts.Contains(data[offset]))
            return offset;
    }
    return end;
}

bool ReadManifestPath(const ManifestBytes& bytes, qint64 lengthOffset, QString& path,
                      qint64& pathEnd)
{
    const uint32_t length = bytes.U16At(lengthOffset);
    // Set before the length is judged, so the caller has a position to go on from even when false
    // comes back.
    pathEnd = lengthOffset + 2;
    if (IsNoLength(length))
        return false;
    path = bytes.TextAt(pathEnd, length);
    // Advances by the stored byte length, not by the decoded text's: a length of 20 at offset 100
    // gives 122. In a damaged manifest this can pass the end of the file.
    pathEnd += length;
    return IsSafeRelativePath(path);
}

bool IsSafeRelativePath(const QString& path)
{
    if (path.startsWith(QLatin1Char('/')))
        return false;
    // Only a whole component is refused, so "a/../b" fails while "a..b/c" passes. An empty path
    // passes too.
    const QStringList components = path.split(QLatin1Char('/'));
    return !components.contains(QStringLiteral(".."));
}

QString PathExtension(const QString& path)
{
    // The dot is sought in the whole path, folders included: "a.b/c" gives "b/c".
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot >= 1 ? path.mid(dot + 1) : QString();
}

QString PathBaseName(const QString& path, const QString& extension)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 1)
        return QString();
    QString base = path.mid(slash + 1);
    // Removal is case-sensitive and not limited to the end: "a/x.jpg.jpg" with "jpg" gives "x",
    // but "a/x.JPG" keeps its ending.
    base.remove(QLatin1Char('.') + extension, Qt::CaseSensitive);
    return base;
}

QString AppNameOfDomain(const QString& domain)
{
    const qsizetype dot = domain.lastIndexOf(QLatin1Char('.'));
    return dot >= 1 ? domain.mid(dot + 1) : QString();
}

QString NoteAttachmentKey(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 1)
        return QString();
    const QString folder = path.left(slash);
    const qsizetype percent = folder.lastIndexOf(QLatin1Char('%'));
    // "a%b/c.jpg" gives "b". A "%" that is the folder's first character does not count, so
    // "%b/c.jpg" gives "%b".
    return percent >= 1 ? folder.mid(percent + 1) : folder;
}

QString LastPathComponent(const QString& text)
{
    // Without a slash lastIndexOf gives -1, so the text is taken from position 0.
    return text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ManifestPrefix(const QString& path, int count)
{
    return path.size() > 12 ? path.left(count) : QString();
}

bool IsOneOf(const QString& text, std::initializer_list<const char*> words,
             Qt::CaseSensitivity sensitivity)
{
    for (const char* word : words) {
        if (text.compare(QLatin1String(word), sensitivity) == 0)
            return true;
    }
    return false;
}

QString AbsentManifestFilePath(const QString& folder, const QString& backupFileName)
{
    const QFileInfo absent(QDir(folder).filePath(backupFileName.toLower()));
    // exists() follows a link and is false for a dangling one, so isSymLink() is asked as well.
    return absent.exists() || absent.isSymLink() ? QString() : absent.filePath();
}

QString ManifestFilePath(const QString& folder, const QString& name)
{
    // One step in the scan's listing of the folder: an entry whose file the
    // backup lacks is dropped here, as it is read, so a manifest that names
    // millions of absent files costs no memory for them and no call to the
    // file system. The listing also tells what the entry is, without a
    // further call per file.
    BackupEntryType type = BackupEntryType::Other;
    const QString found = LocateBackupFile(folder, name, &type);
    if (found.isEmpty())
        return QString();
    if (type != BackupEntryType::RegularFile) {
        NoteSkippedFile(LastPathComponent(found),
                        FileRefusalText(type == BackupEntryType::Link ? FileRefusal::Link
                                                                      : FileRefusal::NotRegular));
        return QString();
    }
    return found;
}
