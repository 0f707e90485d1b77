// Definitions of the result assembly's process-wide values.
#include "scan/state/ScanResultState.h"

#include <algorithm>

int32_t gCategoryCounts[kResultCountSlots] = {};
QList<QString> gBuiltInBookmarkUrls = DefaultBuiltInBookmarkUrls();
QList<StructSkippedFile> gSkippedFiles;
int gSkippedFileCount = 0;

void NoteSkippedFile(const QString& name, const QString& reason)
{
    ++gSkippedFileCount;
    if (gSkippedFiles.size() < kMaxListedSkippedFiles)
        gSkippedFiles.append({name, reason});
}

void ResetSkippedFiles()
{
    gSkippedFiles.clear();
    gSkippedFileCount = 0;
}

QString SkippedFilesText(const QList<StructSkippedFile>& listed, int count)
{
    if (count <= 0)
        return QString();
    QString text = count == 1 ? QStringLiteral("1 file of the backup was skipped:")
                              : QStringLiteral("%1 files of the backup were skipped:").arg(count);
    for (const StructSkippedFile& file : listed)
        text += QStringLiteral("\n%1: %2.").arg(file.name, file.reason);
    if (count > listed.size())
        text += QStringLiteral("\n... and %1 more.").arg(count - listed.size());
    return text;
}

QList<QString> DefaultBuiltInBookmarkUrls()
{
    return {
        QStringLiteral("https://www.apple.com/iphone/"),
        QStringLiteral("https://www.yahoo.com/"),
        QStringLiteral("https://www.google.com/"),
        QStringLiteral("https://www.bing.com/"),
        QStringLiteral("https://support.apple.com/guide/iphone/welcome/ios"),
    };
}

void ResetResultCounters()
{
    std::fill(std::begin(gCategoryCounts), std::end(gCategoryCounts), 0);
}

void ResetScanResultState()
{
    ResetResultCounters();
    ResetSkippedFiles();
    gBuiltInBookmarkUrls = DefaultBuiltInBookmarkUrls();
}
