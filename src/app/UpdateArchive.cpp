// A bounded reader of zip archives, inflating with zlib.
//
// Layout read here (all numbers little-endian):
//   end of central directory  "PK\5\6"  +10 entry count (2)  +12 directory size (4)
//                                       +16 directory offset (4)  +20 comment length (2)
//   central directory entry   "PK\1\2"  +5 system that made it (1; 3 = Unix)
//                                       +8 flags (2)  +10 method (2)  +16 CRC-32 (4)
//                                       +20 packed size (4)  +24 size (4)  +28 name length (2)
//                                       +30 extra length (2)  +32 comment length (2)
//                                       +38 external attributes (4; Unix mode in the top half)
//                                       +42 local header offset (4)  +46 name
//   local header              "PK\3\4"  +26 name length (2)  +28 extra length (2)  +30 name, extra,
//   data
#include "app/UpdateArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

#include <sys/stat.h>

namespace {

// Maps the whole archive into memory, finds the end record, reads the central directory into a
// list and then unpacks the entries in order. Each step returns an empty text on success or a
// reason, and the first reason stops the work. Offsets and sizes come from the file, so they are
// checked against the mapped size before data is read through them. Output is written while it is
// being checked, so a failed entry can leave a partial file behind.
constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr quint32 kDirectoryEntry = 0x02014b50;
constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint16 kFlagEncrypted = 0x0001;
constexpr quint16 kMethodStored = 0;
constexpr quint16 kMethodDeflated = 8;
// A 32-bit field with all bits set means that the real value is in a ZIP64 record.
constexpr quint32 kZip64Marker = 0xFFFFFFFF;

// A byte view of the mapped archive; reads past the end give zero.
struct ArchiveBytes
{
    const uchar* data = nullptr;
    qint64 size = 0;

    // Subtracts from the size instead of adding to the offset, so the sum cannot overflow. With
    // size 100 and count 30, offset 70 passes and 71 fails; a count above the size makes the limit
    // negative and fails too.
    bool has(qint64 offset, qint64 count) const
    {
        return offset >= 0 && count >= 0 && offset <= size - count;
    }
    quint16 u16(qint64 offset) const
    {
        return has(offset, 2) ? quint16(data[offset] | (data[offset + 1] << 8)) : 0;
    }
    // The bytes 50 4B 05 06 give the halves 0x4B50 and 0x0605, joined as 0x06054b50.
    quint32 u32(qint64 offset) const
    {
        return has(offset, 4) ? quint32(u16(offset)) | (quint32(u16(offset + 2)) << 16) : 0;
    }
};

// Holds what the central directory says about an entry. The local header is used later only to
// find where the data begins.
struct ZipEntry
{
    QString name;
    quint16 flags = 0;
    quint16 method = 0;
    quint32 crc = 0;
    quint32 packedSize = 0;
    quint32 size = 0;
    quint32 unixMode = 0; // 0 when the archive was not made on Unix
    qint64 localHeader = 0;
};

// A name is safe when it is relative and every part is an ordinary name.
bool isSafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QChar(0)))
        return false;
    QString path = name;
    // One trailing slash marks a folder and would otherwise give an empty last part: "a/b/"
    // passes, "a//b" does not.
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

// Searches backwards from the last place where the record fits. An archive under 22 bytes gives a
// negative start, so the loop is skipped and the result is -1.
qint64 findEndOfDirectory(const ArchiveBytes& bytes)
{
    // The record is 22 bytes followed by a comment of at most 65535 bytes.
    const qint64 lowest = qMax<qint64>(0, bytes.size - 22 - 65535);
    for (qint64 offset = bytes.size - 22; offset >= lowest; --offset) {
        // The signature may also occur inside other data, so the comment must end exactly at the
        // end of the file: in 1000 bytes with a 10-byte comment, the record is at 968, as 968 + 22
        // + 10 = 1000.
        if (bytes.u32(offset) == kEndOfDirectory &&
            offset + 22 + bytes.u16(offset + 20) == bytes.size)
            return offset;
    }
    return -1;
}

QString readDirectory(const ArchiveBytes& bytes, QList<ZipEntry>& entries)
{
    const qint64 end = findEndOfDirectory(bytes);
    if (end < 0)
        return QStringLiteral("the archive has no zip directory");
    // These two fields are the number of this part and of the part where the directory starts;
    // both are 0 in a single-file archive.
    if (bytes.u16(end + 4) != 0 || bytes.u16(end + 6) != 0)
        return QStringLiteral("archives split over several parts are not supported");
    const quint16 count = bytes.u16(end + 10);
    const qint64 directorySize = bytes.u32(end + 12);
    qint64 offset = bytes.u32(end + 16);
    if (quint32(offset) == kZip64Marker || count == 0xFFFF)
        return QStringLiteral("ZIP64 archives are not supported");
    // The directory must also end before the end record begins.
    if (!bytes.has(offset, directorySize) || offset + directorySize > end)
        return QStringLiteral("the zip directory lies outside the archive");
    const qint64 directoryEnd = offset + directorySize;

    for (int i = 0; i < count; ++i) {
        if (!bytes.has(offset, 46) || offset + 46 > directoryEnd ||
            bytes.u32(offset) != kDirectoryEntry)
            return QStringLiteral("the zip directory is damaged");
        ZipEntry entry;
        entry.flags = bytes.u16(offset + 8);
        entry.method = bytes.u16(offset + 10);
        entry.crc = bytes.u32(offset + 16);
        entry.packedSize = bytes.u32(offset + 20);
        entry.size = bytes.u32(offset + 24);
        const quint16 nameLength = bytes.u16(offset + 28);
        // The fixed part is 46 bytes; a 9-byte name without extra data or comment makes a record
        // of 55.
        const qint64 recordLength =
            46 + nameLength + bytes.u16(offset + 30) + bytes.u16(offset + 32);
        // The top half holds a Unix mode only for archives made on Unix: 0x81ED0000 gives 0x81ED,
        // octal 0100755.
        if (bytes.data[offset + 5] == 3)
            entry.unixMode = bytes.u32(offset + 38) >> 16;
        entry.localHeader = bytes.u32(offset + 42);
        // Must come before the name is read, as the name length is the file's own claim.
        if (offset + recordLength > directoryEnd)
            return QStringLiteral("the zip directory is damaged");
        entry.name =
            QString::fromUtf8(reinterpret_cast<const char*>(bytes.data + offset + 46), nameLength);
        if (entry.packedSize == kZip64Marker || entry.size == kZip64Marker ||
            quint32(entry.localHeader) == kZip64Marker)
            return QStringLiteral("ZIP64 archives are not supported");
        entries.append(entry);
        offset += recordLength;
    }
    return QString();
}

// Writes `count` bytes of stored data, or inflates `packed` bytes, into `out`;
// the result must be exactly entry.size bytes with the entry's CRC-32.
QString writeEntryData(const ZipEntry& entry, const uchar* packed, QFile& out)
{
    uLong crc = crc32(0, nullptr, 0);
    if (entry.method == kMethodStored) {
        // The caller has checked only packedSize bytes against the mapping, so equal sizes are
        // what keep the reads of entry.size bytes below inside it.
        if (entry.packedSize != entry.size)
            return QStringLiteral("%1: sizes do not agree").arg(entry.name);
        if (out.write(reinterpret_cast<const char*>(packed), entry.size) != qint64(entry.size))
            return QStringLiteral("%1: cannot write").arg(entry.name);
        crc = crc32(crc, packed, entry.size);
    } else {
        z_stream stream{};
        // Negative window bits select raw deflate data, which is how zip stores it, without a zlib
        // header.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return QStringLiteral("%1: cannot inflate").arg(entry.name);
        stream.next_in = const_cast<Bytef*>(packed);
        stream.avail_in = entry.packedSize;
        // Output passes through this one buffer, so memory use does not grow with the entry's
        // size.
        QByteArray buffer(256 * 1024, '\0');
        quint64 written = 0;
        int status = Z_OK;
        while (status != Z_STREAM_END) {
            stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            stream.avail_out = uInt(buffer.size());
            status = inflate(&stream, Z_NO_FLUSH);
            const qint64 produced = buffer.size() - qint64(stream.avail_out);
            // Stops on an inflate error, on a round that yields nothing, and on output beyond the
            // stated size. The last test comes before the write: for a size of 300000, the first
            // round may give 262144 bytes and the second at most 37856.
            if ((status != Z_OK && status != Z_STREAM_END) || (status == Z_OK && produced == 0) ||
                written + quint64(produced) > entry.size) {
                inflateEnd(&stream);
                return QStringLiteral("%1: damaged data").arg(entry.name);
            }
            crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.constData()), uInt(produced));
            if (out.write(buffer.constData(), produced) != produced) {
                inflateEnd(&stream);
                return QStringLiteral("%1: cannot write").arg(entry.name);
            }
            written += quint64(produced);
        }
        inflateEnd(&stream);
        // A stream that ends early, with fewer bytes than stated, is refused too.
        if (written != entry.size)
            return QStringLiteral("%1: damaged data").arg(entry.name);
    }
    if (crc != entry.crc)
        return QStringLiteral("%1: checksum does not match").arg(entry.name);
    return QString();
}

// For a file, the name, kind, compression and data bounds are all checked before anything is
// created on disk.
QString unpackEntry(const ArchiveBytes& bytes, const ZipEntry& entry, const QDir& target)
{
    if (!isSafeEntryName(entry.name))
        return QStringLiteral("the entry name \"%1\" is not allowed").arg(entry.name);
    if (entry.flags & kFlagEncrypted)
        return QStringLiteral("%1 is encrypted").arg(entry.name);
    // Type 0 means that the archive gives no Unix type, and the trailing slash alone decides. A
    // symbolic link has a type that matches neither kind and is refused.
    const quint32 type = entry.unixMode & S_IFMT;
    const bool isFolder = entry.name.endsWith(QLatin1Char('/'));
    if (type != 0 && type != (isFolder ? quint32(S_IFDIR) : quint32(S_IFREG)))
        return QStringLiteral("%1 is neither a file nor a folder").arg(entry.name);

    const QString path = target.filePath(entry.name);
    if (isFolder)
        return QDir().mkpath(path) ? QString() : QStringLiteral("cannot create %1").arg(entry.name);

    if (entry.method != kMethodStored && entry.method != kMethodDeflated)
        return QStringLiteral("%1: unsupported compression").arg(entry.name);
    const qint64 local = entry.localHeader;
    if (!bytes.has(local, 30) || bytes.u32(local) != kLocalHeader)
        return QStringLiteral("%1: damaged entry").arg(entry.name);
    // The lengths are taken from the local header because its extra field can differ from the
    // directory's. With a 9-byte name and 28 extra bytes, data starts 67 bytes after the header.
    const qint64 dataOffset = local + 30 + bytes.u16(local + 26) + bytes.u16(local + 28);
    if (!bytes.has(dataOffset, entry.packedSize))
        return QStringLiteral("%1: data lies outside the archive").arg(entry.name);

    // An archive may list a file before its folder, or not list the folder at all.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return QStringLiteral("cannot create the folder of %1").arg(entry.name);
    QFile out(path);
    // Opening a link would write to its target, so an existing link is refused. If a name occurs
    // twice, the later entry replaces the earlier data.
    if (QFileInfo(path).isSymLink() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("cannot write %1").arg(entry.name);
    const QString failure = writeEntryData(entry, bytes.data + dataOffset, out);
    out.close();
    if (!failure.isEmpty())
        return failure;
    // Files are 0644, or 0755 when the archive marks them executable (the
    // program must stay runnable); no other bit of the archive is kept.
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadUser | QFileDevice::WriteUser |
                                           QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (entry.unixMode & S_IXUSR)
        permissions |= QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup |
                       QFileDevice::ExeOther;
    QFile::setPermissions(path, permissions);
    return QString();
}

} // namespace

QString UnpackZipArchive(const QString& archivePath, const QString& targetFolder)
{
    QFile archive(archivePath);
    if (!archive.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot open the archive");
    // The end record alone takes 22 bytes, so nothing shorter can be a zip archive.
    if (archive.size() < 22)
        return QStringLiteral("the archive is too short");
    ArchiveBytes bytes;
    bytes.size = archive.size();
    bytes.data = archive.map(0, bytes.size);
    if (!bytes.data)
        return QStringLiteral("cannot read the archive");

    QList<ZipEntry> entries;
    QString failure = readDirectory(bytes, entries);
    const QDir target(targetFolder);
    // A damaged directory may already have added entries to the list; the test at the top of the
    // loop keeps them from being unpacked.
    for (const ZipEntry& entry : entries) {
        if (!failure.isEmpty())
            break;
        failure = unpackEntry(bytes, entry, target);
    }
    // Comes after the last entry, as the entries' data is read straight from the mapping.
    archive.unmap(const_cast<uchar*>(bytes.data));
    return failure;
}
