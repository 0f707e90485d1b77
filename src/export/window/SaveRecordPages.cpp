// The save bodies of the record lists written as pages: Call History,
// Calendar, Reminders, Voice Memos (with a copy of each recording), Notes
// (NotesPageSave.h) and the Safari bookmark file.
#include "recovery/QScanIPhoneRecovery.h"

#include "app/state/AppState.h"
#include "dbreader/LiveRecordTexts.h"
#include "dbreader/ResultLists.h"
#include "export/BookmarkPage.h"
#include "export/RecordPageSave.h"
#include "export/SaveRunContext.h"
#include "export/window/NotesPageSave.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/NoteAttachments.h"
#include "results/RecordListFilters.h"
#include "scan/ResultAssemblyCloud.h"

#include <QHash>
#include <QTreeWidget>

namespace {
// The Voice Memos list keeps the recording's number in this column.
constexpr int kVoiceMemoNumberColumn = 5;

// The file of the recording `name` in the scanned backup: in a device backup
// under its digest name (in the decrypted copy for an encrypted one), in a
// cloud download under its plain path. Empty when it is not there.
QString RecordingSource(const QString& name)
{
    const QString devicePath = QStringLiteral("Media/Recordings/") + name;
    if (gCloudMode)
        return CloudFilePath(devicePath);
    return BackupFileOf(QStringLiteral("MediaDomain-") + devicePath);
}

RecordTableSave PageSave(const RecordPageStyle& style, QTreeWidget* list, bool deletedOnly)
{
    RecordTableSave save;
    save.style = &style;
    save.list = list;
    save.saveName = gSaveFolderName;
    save.deletedOnly = deletedOnly;
    return save;
}
} // namespace

void QScanIPhoneRecovery::SaveCallHistoryPage(SaveRunContext& run)
{
    SaveRecordTable(run, PageSave(CallHistoryPageStyle(), treeWidgetCallHistory,
                                  ShowsDeletedOnly(QStringLiteral("Call History"))));
}

void QScanIPhoneRecovery::SaveCalendarPage(SaveRunContext& run)
{
    SaveRecordTable(run, PageSave(CalendarPageStyle(), treeWidgetCalendar,
                                  ShowsDeletedOnly(QStringLiteral("Calendar"))));
}

void QScanIPhoneRecovery::SaveRemindersPage(SaveRunContext& run)
{
    SaveRecordTable(run, PageSave(RemindersPageStyle(), treeWidgetReminders,
                                  ShowsDeletedOnly(QStringLiteral("Reminders"))));
}

void QScanIPhoneRecovery::SaveSafariBookmarks(SaveRunContext& run)
{
    SaveBookmarksPage(run, treeWidgetSafariBookmarks, gSaveFolderName,
                      ShowsDeletedOnly(QStringLiteral("Safari Bookmarks")));
}

void QScanIPhoneRecovery::SaveNotesPage(SaveRunContext& run)
{
    WriteNotesPage(run, treeWidgetNotes, gSaveFolderName);
}

void QScanIPhoneRecovery::SaveVoiceMemos(SaveRunContext& run)
{
    // A row names its recording by number; the file is the last part of the
    // recording's path on the device (the row may show "--" for it), none
    // for a path that climbs out with "..".
    QHash<QString, const ZRECORDING*> recordings;
    for (const ZRECORDING* memo = gRecordingList; memo; memo = memo->next)
        recordings.insert(QString::number(memo->recordNumber), memo);

    QString folder;
    RecordTableSave save = PageSave(VoiceMemosPageStyle(), treeWidgetVoiceMemos, false);
    save.everyCheckedRow = true;
    save.afterRow = [&](QTreeWidgetItem* row) {
        const ZRECORDING* memo = recordings.value(row->text(kVoiceMemoNumberColumn));
        if (!memo)
            return;
        const QString name = RecordingFileName(memo->ZPATH);
        if (folder.isEmpty())
            folder = run.MakeFolder({QLatin1String(VoiceMemosPageStyle().folder)});
        if (folder.isEmpty() || name.isEmpty())
            return;
        const QString source = RecordingSource(name);
        if (source.isEmpty()) {
            run.Report().AddNotSaved(name, QStringLiteral("The recording is not in the backup."));
            return;
        }
        run.SaveFile(folder, source, name, QStringLiteral("Saving Voice Memos...."), name);
    };
    SaveRecordTable(run, save);
}
