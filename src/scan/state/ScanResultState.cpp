// Definitions of the result assembly's process-wide values.
#include "scan/state/ScanResultState.h"

#include <QStringList>

#include <algorithm>

// Keeps what a scan counted and which files it could not read in full, and turns the latter into
// text for the user. Skipped and damaged files pass through one routine that drops repeats, raises
// the total and fills a capped list. The text builder takes list and total as arguments, so it
// works on copies as well. The globals have no lock, so other threads must wait for the scan's end
// before reading them.
int32_t gCategoryCounts[kResultCountSlots] = {};
QList<QString> gBuiltInBookmarkUrls = DefaultBuiltInBookmarkUrls();
QList<StructSkippedFile> gSkippedFiles;
int gSkippedFileCount = 0;

// A folder that is a symbolic link stands for every file looked up through
// it, so the same entry with the same reason is noted once.
static void NoteFile(const QString& name, const QString& reason, bool damaged)
{
    // Name, reason and kind must all match. The list's cap also bounds this walk to 100 entries
    // per noted file.
    for (const StructSkippedFile& listed : std::as_const(gSkippedFiles)) {
        if (listed.name == name && listed.reason == reason && listed.damaged == damaged)
            return;
    }
    // Raised before the room check, so 103 different files give a count of 103 and a list of 100.
    ++gSkippedFileCount;
    if (gSkippedFiles.size() < kMaxListedSkippedFiles)
        gSkippedFiles.append({name, reason, damaged});
}

void NoteSkippedFile(const QString& name, const QString& reason)
{
    NoteFile(name, reason, false);
}

void NoteDamagedFile(const QString& name, const QString& what)
{
    NoteFile(name, what, true);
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
    // With a count of 103 and 100 files listed, 2 of them damaged, `skipped` becomes 101: its
    // heading says 101, 98 lines follow, and the text ends in "... and 3 more."
    const qsizetype damaged = std::count_if(
        listed.cbegin(), listed.cend(), [](const StructSkippedFile& file) { return file.damaged; });
    // The files not listed are counted with the skipped ones.
    const qsizetype skipped = count - damaged;
    QStringList groups;
    if (skipped > 0) {
        QString text = skipped == 1
                           ? QStringLiteral("1 file of the backup was skipped:")
                           : QStringLiteral("%1 files of the backup were skipped:").arg(skipped);
        // Both values go into one arg() call, so a "%2" inside a file name is not taken for a
        // placeholder.
        for (const StructSkippedFile& file : listed) {
            if (!file.damaged)
                text += QStringLiteral("\n%1: %2.").arg(file.name, file.reason);
        }
        groups.append(text);
    }
    if (damaged > 0) {
        QString text = damaged == 1
                           ? QStringLiteral("1 file of the backup is damaged; what it still holds "
                                            "is shown:")
                           : QStringLiteral("%1 files of the backup are damaged; what they still "
                                            "hold is shown:")
                                 .arg(damaged);
        for (const StructSkippedFile& file : listed) {
            if (file.damaged)
                text += QStringLiteral("\n%1: %2.").arg(file.name, file.reason);
        }
        groups.append(text);
    }
    QString text = groups.join(QStringLiteral("\n\n"));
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

// Goes further than the resets at a scan start: bookmark addresses set at start-up are replaced by
// the defaults too.
void ResetScanResultState()
{
    ResetResultCounters();
    ResetSkippedFiles();
    gBuiltInBookmarkUrls = DefaultBuiltInBookmarkUrls();
}
