// The record lists of the window: the list of a category, a whole list refilled.
#include "recovery/QScanIPhoneRecovery.h"

#include "recovery/state/RecoveryWindowState.h"
#include "results/MyTreeWidgetItem.h"
#include "results/RecordListFill.h"
#include "results/RecordListFilters.h"
#include "results/RecordRows.h"
#include "results/ResultsState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

QTreeWidget* QScanIPhoneRecovery::RecordListOf(const QString& category) const
{
    const std::pair<const char*, QTreeWidget*> lists[] = {
        {"Contacts", treeWidgetContacts},
        {"Calendar", treeWidgetCalendar},
        {"Notes", treeWidgetNotes},
        {"Reminders", treeWidgetReminders},
        {"Safari Bookmarks", treeWidgetSafariBookmarks},
        {"Voice Memos", treeWidgetVoiceMemos},
        {"Call History", treeWidgetCallHistory},
        {"Messages", treeWidgetMessages},
        {"WhatsApp", treeWidgetWhatsApp},
    };
    for (const auto& [name, list] : lists) {
        if (category == QLatin1String(name))
            return list;
    }
    return nullptr;
}

void QScanIPhoneRecovery::FillRecordList(const QString& category)
{
    const RecordListLayout* layout = FindRecordListLayout(category);
    QTreeWidget* list = RecordListOf(category);
    if (!layout || !list)
        return;
    list->clear();
    ApplyRecordListLayout(list, *layout);

    // Rows are made apart from the list and go in together, so the list lays
    // out and sorts once instead of at every event pass.
    const RecordRowLook look = RecordRowLookOf(*layout);
    QList<QTreeWidgetItem*> rows;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    CollectRecordRows(category, WindowRecordRowLookups(), [&](const QStringList& fields) {
        gRecordRowFields = fields;
        rows.append(NewRecordRow(*layout, gRecordRowFields, look));
        if (sinceEvents.elapsed() >= kFillEventInterval) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
    });
    InsertRecordRows(list, rows);

    const int filter = FilterIndexOf(category);
    if (filter >= 0)
        HideFilteredRows(list, gShowDeletedOnly[filter], gShowExistingOnly[filter]);
}
