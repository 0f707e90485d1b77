// The show-all, show-deleted and show-existing filters of the record list on
// display: the list's show flags, its hidden rows, the count labels, its
// selection code and its first shown row.
#include "results/RecordListFilters.h"

#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/CategoryTree.h"
#include "results/RecordPreview.h"
#include "views/CountLabels.h"
#include "views/ItemChecks.h"
#include "views/SelectionRules.h"

#include <QTextEdit>
#include <QTreeWidget>

// Applies one of three filters to the record list on display by hiding rows, never removing them.
// The choice is stored in per-list flags, which a later refill reads to hide the same kind of rows
// again. Control then runs from the rows to what depends on them: selection, count labels, the
// category's check state and finally the preview. Each of these steps uses the counts taken while
// the rows were being hidden.
int FilterIndexOf(const QString& category)
{
    static const char* const kFilteredLists[kRecordListFilterCount] = {
        "Contacts", "Messages",  "Call History",     "Calendar",
        "Notes",    "Reminders", "Safari Bookmarks", "WhatsApp"};
    for (int index = 0; index < kRecordListFilterCount; ++index) {
        if (category == QLatin1String(kFilteredLists[index]))
            return index;
    }
    return -1;
}

bool ShowsDeletedOnly(const QString& category)
{
    const int filter = FilterIndexOf(category);
    // The index is tested first, since a list without a filter, such as Voice Memos, gives -1.
    return filter >= 0 && gShowDeletedOnly[filter];
}

QString HiddenMarkerOf(RecordFilter filter)
{
    // The marker names the rows to hide, not those to keep: showing deleted rows only hides the
    // "N" rows.
    switch (filter) {
    case RecordFilter::All:
        break;
    case RecordFilter::DeletedOnly:
        return QStringLiteral("N");
    case RecordFilter::ExistingOnly:
        return QStringLiteral("Y");
    }
    return {};
}

bool HasRecordPreview(int categoryId)
{
    switch (categoryId) {
    case CategoryContacts:
    case CategoryCalendar:
    case CategoryNotes:
    case CategoryReminders:
    case CategoryMessages:
    case CategoryWhatsApp:
        return true;
    default:
        return false;
    }
}

void QScanIPhoneRecovery::ShowAllData()
{
    ApplyRecordFilter(int(RecordFilter::All));
}

void QScanIPhoneRecovery::ShowDeletedData()
{
    ApplyRecordFilter(int(RecordFilter::DeletedOnly));
}

void QScanIPhoneRecovery::ShowExistingData()
{
    ApplyRecordFilter(int(RecordFilter::ExistingOnly));
}

void QScanIPhoneRecovery::ApplyRecordFilter(int filterNumber)
{
    const auto filter = RecordFilter(filterNumber);
    // The list on display; nothing at all with Voice Memos or a media view.
    static const char* const kFilterOrder[] = {"Contacts",     "Notes",     "Messages",
                                               "Call History", "Reminders", "Safari Bookmarks",
                                               "WhatsApp",     "Calendar"};
    // The names must be spelled as in RecordListOf, which returns null for others; the first
    // visible list wins.
    QTreeWidget* list = nullptr;
    QString category;
    for (const char* name : kFilterOrder) {
        QTreeWidget* candidate = RecordListOf(QString::fromLatin1(name));
        if (candidate->isVisible()) {
            list = candidate;
            category = QString::fromLatin1(name);
            break;
        }
    }
    if (!list)
        return;
    // Every name in kFilterOrder is also in kFilteredLists, so the index is never -1 here.
    const int flag = FilterIndexOf(category);
    // Both flags are written each time, so at most one is set, and showing all clears both.
    gShowDeletedOnly[flag] = filter == RecordFilter::DeletedOnly;
    gShowExistingOnly[flag] = filter == RecordFilter::ExistingOnly;

    const ShownRowCounts counts = ShowRowsByMarker(list, HiddenMarkerOf(filter));
    // No hidden row stays selected: the first shown row becomes the only
    // selected one (none when the filter hides every row).
    SelectOnlyRow(list, counts.firstShown);
    rowPreviewedBySelection = nullptr;
    // Comes before the test for an empty list, so the labels are brought up to date for that one
    // too.
    ShowCounts(PageCountLabels(), counts.checked, DeletedLabel::Count, counts.deleted,
               counts.shown);
    if (list->topLevelItemCount() == 0)
        return;
    const int id = RecordListCategoryId(list);
    SetCategoryCheckState(uint8_t(id), ShownRowsCode(counts.checked, counts.unchecked));
    // The list has rows but the filter hides them all: without this the pane would keep showing a
    // record no longer in view.
    if (counts.firstShown < 0) {
        ClearPreviewPane(textEditPreview);
        return;
    }
    if (HasRecordPreview(id)) {
        // Lends the fresh counts to the preview for the length of this call. The pointer is
        // cleared afterwards because later ticks or filters make the counts stale.
        justCountedList = list;
        justCountedRows = counts;
        PreviewRecordRow(list->topLevelItem(counts.firstShown), 0);
        justCountedList = nullptr;
    }
}
