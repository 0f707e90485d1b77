// The block copy of media files out of a backup.
#include "scan/MediaCopy.h"

#include "dbreader/state/ScanInputs.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>

namespace {
constexpr qint64 kCopyBlockBytes = 1024 * 1024;

// Runs of zeros are skipped rather than written, so a sparse video in the
// backup stays sparse in its copy; the file is sized to the full length after.
bool IsAllZero(const QByteArray& block, qint64 count)
{
    const char* data = block.constData();
    for (qint64 i = 0; i < count; ++i) {
        if (data[i] != 0)
            return false;
    }
    return true;
}

bool StopRequested()
{
    return gStopRequested.load(std::memory_order_relaxed);
}
} // namespace

MediaCopyResult CopyMediaFile(const QString& source, const QString& target,
                              const std::function<void(qint64)>& blockCopied)
{
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() || targetInfo.isSymLink())
        return MediaCopyResult::TargetExisted;
    // Checked on the open file: a pipe or device swapped in after the
    // manifest was read is never waited on or read without end.
    QFile in;
    if (!OpenRegularFile(in, source, kAnyFileSize, LinkPolicy::Refuse))
        return MediaCopyResult::SourceUnreadable;
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return MediaCopyResult::TargetUnwritable;

    QByteArray block(kCopyBlockBytes, Qt::Uninitialized);
    MediaCopyResult result = MediaCopyResult::Copied;
    qint64 copied = 0;
    while (true) {
        if (StopRequested()) {
            result = MediaCopyResult::Stopped;
            break;
        }
        const qint64 got = in.read(block.data(), kCopyBlockBytes);
        if (got < 0) {
            result = MediaCopyResult::SourceUnreadable;
            break;
        }
        if (got == 0)
            break;
        const bool written = IsAllZero(block, got) ? out.seek(copied + got)
                                                   : out.write(block.constData(), got) == got;
        if (!written) {
            result = MediaCopyResult::TargetUnwritable;
            break;
        }
        copied += got;
        if (blockCopied)
            blockCopied(got);
    }
    if (result == MediaCopyResult::Copied && (!out.resize(copied) || !out.flush()))
        result = MediaCopyResult::TargetUnwritable;
    out.close();
    if (result != MediaCopyResult::Copied)
        out.remove();
    return result;
}
