// Reading a write-ahead log. Its layout (all integers big-endian):
//
//   where            width  field
//   log offset 0     4      magic 0x377f0682 or 0x377f0683; the low bit says
//                           the order of the checksum words (1: big-endian)
//   log offset 4     4      format version 3007000
//   log offset 8     4      page size (a power of two, 512 to 65536)
//   log offset 12    4      checkpoint sequence number
//   log offset 16    4      salt 1
//   log offset 20    4      salt 2
//   log offset 24    8      checksum of bytes 0 to 23
//   then frames, each 24 bytes of frame header and one page:
//   frame + 0        4      page number
//   frame + 4        4      database size in pages after a commit frame, else 0
//   frame + 8        8      salts 1 and 2, as in the header
//   frame + 16       8      running checksum: over the previous checksum, the
//                           frame header's first 8 bytes and the page
//
// A checksum is two 32-bit sums s1, s2 taken over the bytes as pairs of
// words x0, x1: s1 += x0 + s2, s2 += x1 + s1.
#include "dbreader/WriteAheadLog.h"

#include "dbreader/DatabaseStream.h"
#include "dbreader/RecordFormat.h"

#include <algorithm>
#include <bit>

namespace {

constexpr uint32_t kMagicLittleEndianSums = 0x377f0682;
constexpr uint32_t kMagicBigEndianSums = 0x377f0683;
constexpr uint32_t kFormatVersion = 3007000;
constexpr qint64 kHeaderBytes = 32;
constexpr qint64 kFrameHeaderBytes = 24;

uint32_t BigEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
           uint32_t(bytes[3]);
}

uint32_t LittleEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[3]) << 24 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[1]) << 8 |
           uint32_t(bytes[0]);
}

struct Checksum
{
    uint32_t first = 0;
    uint32_t second = 0;
    bool operator==(const Checksum&) const = default;
};

// Adds count bytes (a multiple of 8) to a running checksum.
Checksum AddToChecksum(Checksum sum, const uint8_t* bytes, qint64 count, bool bigEndian)
{
    for (qint64 at = 0; at + 8 <= count; at += 8) {
        const uint8_t* pair = bytes + at;
        sum.first += (bigEndian ? BigEndian32(pair) : LittleEndian32(pair)) + sum.second;
        sum.second += (bigEndian ? BigEndian32(pair + 4) : LittleEndian32(pair + 4)) + sum.first;
    }
    return sum;
}

Checksum StoredChecksum(const uint8_t* bytes)
{
    return {BigEndian32(bytes), BigEndian32(bytes + 4)};
}

// What the frames read so far make of each page.
struct FrameIndex
{
    WriteAheadLog& log;
    // Frames since the last commit: page number -> offset of its bytes.
    QHash<uint32_t, qint64> pending;

    void Add(uint32_t page, qint64 pageBytes)
    {
        const auto older = pending.constFind(page);
        if (older != pending.constEnd())
            log.earlierFrames.append(older.value());
        pending.insert(page, pageBytes);
    }

    void Commit(uint64_t databasePages)
    {
        for (auto frame = pending.cbegin(); frame != pending.cend(); ++frame) {
            const auto older = log.committedPages.constFind(frame.key());
            if (older != log.committedPages.constEnd())
                log.earlierFrames.append(older.value());
            log.committedPages.insert(frame.key(), frame.value());
        }
        pending.clear();
        log.databasePages = databasePages;
    }

    // Frames after the last commit, and committed pages the last commit cut
    // off the database's end, are older versions the engine does not read.
    void Finish()
    {
        for (auto frame = pending.cbegin(); frame != pending.cend(); ++frame)
            log.earlierFrames.append(frame.value());
        pending.clear();
        for (auto frame = log.committedPages.begin(); frame != log.committedPages.end();) {
            if (frame.key() > log.databasePages) {
                log.earlierFrames.append(frame.value());
                frame = log.committedPages.erase(frame);
            } else {
                ++frame;
            }
        }
        // In the order of the log, whatever order the tables above keep.
        std::sort(log.earlierFrames.begin(), log.earlierFrames.end());
    }
};

QString HeaderFault(const uint8_t* header, qint64 size)
{
    if (size < kHeaderBytes)
        return QStringLiteral("its header is cut short");
    const uint32_t magic = BigEndian32(header);
    if (magic != kMagicLittleEndianSums && magic != kMagicBigEndianSums)
        return QStringLiteral("it does not begin as a write-ahead log");
    if (BigEndian32(header + 4) != kFormatVersion)
        return QStringLiteral("its format version %1 is unknown").arg(BigEndian32(header + 4));
    const uint32_t pageSize = BigEndian32(header + 8);
    if (pageSize < 512 || pageSize > 65536 || !std::has_single_bit(pageSize))
        return QStringLiteral("its page size %1 is not one a database can have").arg(pageSize);
    if (!(AddToChecksum({}, header, 24, magic & 1) == StoredChecksum(header + 24)))
        return QStringLiteral("its header checksum is wrong");
    return QString();
}

} // namespace

WriteAheadLog ReadWriteAheadLog(QByteArrayView bytes, qint64 mainFileBytes)
{
    WriteAheadLog log;
    // An empty log is what the engine leaves once every page is back in the
    // database file.
    if (bytes.isEmpty())
        return log;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const qint64 size = bytes.size();
    log.fault = HeaderFault(data, size);
    if (!log.fault.isEmpty())
        return log;
    log.pageSize = BigEndian32(data + 8);
    const bool bigEndian = BigEndian32(data) & 1;
    const uint32_t salt1 = BigEndian32(data + 16);
    const uint32_t salt2 = BigEndian32(data + 20);
    const qint64 frameBytes = kFrameHeaderBytes + log.pageSize;
    const uint64_t mainFilePages =
        uint64_t(std::max<qint64>(mainFileBytes, 0) + log.pageSize - 1) / log.pageSize;
    log.framesInFile = (size - kHeaderBytes + frameBytes - 1) / frameBytes;

    FrameIndex index{log, {}};
    Checksum running = StoredChecksum(data + 24);
    for (qint64 frame = 0; frame < log.framesInFile; ++frame) {
        const qint64 offset = kHeaderBytes + frame * frameBytes;
        const auto stop = [&](const char* what) {
            log.fault = QStringLiteral("frame %1 %2").arg(frame + 1).arg(QLatin1String(what));
        };
        if (offset + frameBytes > size) {
            stop("is cut short");
            break;
        }
        const uint8_t* header = data + offset;
        const uint32_t page = BigEndian32(header);
        const uint32_t commitPages = BigEndian32(header + 4);
        if (BigEndian32(header + 8) != salt1 || BigEndian32(header + 12) != salt2) {
            stop("carries other salts than the log");
            break;
        }
        Checksum sum = AddToChecksum(running, header, 8, bigEndian);
        sum = AddToChecksum(sum, header + kFrameHeaderBytes, log.pageSize, bigEndian);
        if (!(sum == StoredChecksum(header + 16))) {
            stop("has a wrong checksum");
            break;
        }
        // No page of the database lies beyond what the file and the log
        // together hold.
        const uint64_t mostPages = mainFilePages + uint64_t(frame) + 1;
        if (page == 0 || page > mostPages || commitPages > mostPages) {
            stop("names a page the database cannot have");
            break;
        }
        running = sum;
        index.Add(page, offset + kFrameHeaderBytes);
        if (commitPages != 0)
            index.Commit(commitPages);
        ++log.framesRead;
    }
    index.Finish();
    return log;
}

namespace {

// The page size a database file's header gives, 0 when it has no header.
uint32_t MainFilePageSize(const DatabaseStream& database)
{
    const QByteArray header = database.PeekAt(0, 18);
    if (header.size() < 18 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(header.constData());
    return PageSizeFromHeaderField(uint16_t(bytes[16] << 8 | bytes[17]));
}

QString FramesText(qint64 count)
{
    return count == 1 ? QStringLiteral("1 frame") : QStringLiteral("%1 frames").arg(count);
}

} // namespace

QString ApplyWriteAheadLog(DatabaseStream& database, const QString& logPath)
{
    DatabaseStream logFile;
    if (!logFile.Open(logPath)) {
        if (logFile.Refusal() == FileRefusal::Missing)
            return QString();
        return QStringLiteral("it is not read: ") + FileRefusalText(logFile.Refusal());
    }
    const QByteArrayView bytes(logFile.Data(), logFile.Size());
    const WriteAheadLog log = ReadWriteAheadLog(bytes, database.Size());
    if (log.pageSize == 0)
        return log.fault.isEmpty() ? QString() : QStringLiteral("it is not read: ") + log.fault;
    const uint32_t mainPageSize = MainFilePageSize(database);
    if (mainPageSize != 0 && mainPageSize != log.pageSize && !log.committedPages.contains(1))
        return QStringLiteral("it is not read: its pages are not the size of its database's");

    QList<DatabaseStream::PlacedPage> pages;
    pages.reserve(log.committedPages.size());
    for (auto frame = log.committedPages.cbegin(); frame != log.committedPages.cend(); ++frame)
        pages.append(
            {qint64(frame.key() - 1) * log.pageSize, bytes.sliced(frame.value(), log.pageSize)});
    QList<QByteArrayView> behind;
    behind.reserve(log.earlierFrames.size());
    for (qint64 offset : log.earlierFrames)
        behind.append(bytes.sliced(offset, log.pageSize));
    const qint64 databaseBytes =
        log.databasePages != 0 ? qint64(log.databasePages) * log.pageSize : database.Size();
    if (!database.LayOver(databaseBytes, pages, behind))
        return QStringLiteral("it is not read: there is no room for its pages");
    if (log.fault.isEmpty())
        return QString();
    return QStringLiteral("it is damaged (%1); its database is read with the %2 before that, of "
                          "%3")
        .arg(log.fault, FramesText(log.framesRead), FramesText(log.framesInFile));
}
