// Process-wide values of the scan's result assembly: the fifteen result
// counters and the addresses of the built-in Safari bookmarks. The scan
// thread writes the counters once per scan (CountScanResults); the recovery
// window, the media views and the save read them after the scan's end signal.
#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// The index of one result counter in gCategoryCounts; the names are those of
// the recovery window's category tree.
enum ResultCountSlot : int
{
    SlotCameraRoll = 0,
    SlotPhotoStream = 1,
    SlotContacts = 2,
    SlotMessages = 3,
    SlotMessageAttachments = 4,
    SlotCallHistory = 5,
    SlotCalendar = 6,
    SlotNotes = 7,
    SlotReminders = 8,
    SlotVoiceMemos = 9,
    SlotSafariBookmarks = 10,
    SlotWhatsApp = 11,
    SlotWhatsAppAttachments = 12,
    SlotAppsLibrary = 13,
    SlotNotesAttachment = 14,
};
inline constexpr int kResultCountSlots = 15;

// Records found per category, indexed by ResultCountSlot. Written by
// CountScanResults, zeroed by ResetResultCounters at every scan start; read by
// the category tree, the views and the save after the scan's end signal.
extern int32_t gCategoryCounts[kResultCountSlots];

// One file of the backup that the scan went past without reading it: a pipe,
// device or link where a file should be, a file larger than any device
// writes, or one that cannot be opened.
struct StructSkippedFile
{
    QString name;   // the file's name in the backup (or its plain path in a cloud download)
    QString reason; // why it was skipped, as a short sentence ("it is not a regular file")
    // A damaged file that was read as far as it could be, not skipped:
    // reason then says what is wrong and what could still be read.
    bool damaged = false;
};

// The files the scan skipped, in the order met: the first
// kMaxListedSkippedFiles of them (a hostile manifest can name one pipe a
// million times), and how many there were in all. Written by the scan thread
// through NoteSkippedFile (the driver and the manifest reading), emptied at
// every scan start; read by the recovery window and the scan dump after the
// scan's end signal.
inline constexpr int kMaxListedSkippedFiles = 100;
extern QList<StructSkippedFile> gSkippedFiles;
extern int gSkippedFileCount;

// Counts a skipped file, and lists it while the list has room; one already
// listed with the same reason is not counted again.
void NoteSkippedFile(const QString& name, const QString& reason);
// The same for a damaged file the scan read as far as it could.
void NoteDamagedFile(const QString& name, const QString& what);
// Empties the list and the count (at the start of every scan).
void ResetSkippedFiles();

// The text that tells the user which files a scan skipped and which it found
// damaged, one line each under a line for each group and a last line for
// those not listed ("" when none was).
QString SkippedFilesText(const QList<StructSkippedFile>& listed, int count);

// Web addresses of the five built-in bookmarks, in the order of their titles
// ("Apple", "Yahoo!", "Google", "Bing", "iPhone User Guide"). A setting: the
// shell may replace the defaults at start-up; the result assembly reads them.
extern QList<QString> gBuiltInBookmarkUrls;

// The default addresses of the built-in bookmarks.
QList<QString> DefaultBuiltInBookmarkUrls();

// Zeroes the fifteen counters (at the start of every scan).
void ResetResultCounters();

// Restores every value above to its program-start state (tests use it).
void ResetScanResultState();
