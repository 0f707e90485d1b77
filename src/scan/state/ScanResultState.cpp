// Definitions of the result assembly's process-wide values.
#include "scan/state/ScanResultState.h"

#include <algorithm>

int32_t gCategoryCounts[kResultCountSlots] = {};
QList<QString> gBuiltInBookmarkUrls = DefaultBuiltInBookmarkUrls();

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
    gBuiltInBookmarkUrls = DefaultBuiltInBookmarkUrls();
}
