// Saving a record list as its table page: the checked rows the list shows,
// in the list's current order, with a stop test after every row taken and
// events let run while the page is composed.
#pragma once

#include "export/RecordTablePage.h"

#include <QString>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class SaveRunContext;

struct RecordTableSave
{
    const RecordPageStyle* style = nullptr;
    QTreeWidget* list = nullptr;
    // Shown in the title and the heading.
    QString saveName;
    // The list shows deleted records only: existing ones are not written.
    bool deletedOnly = false;
    // Every checked row is written as an existing record, hidden or not,
    // whatever its marker (the Voice Memos list has no filters and no
    // deleted records).
    bool everyCheckedRow = false;
    // Runs after a row has been written (the Voice Memos copy its recording).
    std::function<void(QTreeWidgetItem* row)> afterRow;
};

// Makes the page's folder and icons and writes its page. A page that cannot
// be written goes into the run's report; a stop ends the page after the row
// taken last, complete with its end.
void SaveRecordTable(SaveRunContext& run, const RecordTableSave& save);

// Runs `write` for every row of `save.list` the page writes, in the list's
// order, with whether it is written as deleted; events run before each row,
// and a stop ends the walk after the row taken last. The style and afterRow
// of `save` are not used.
void ForEachWrittenRecordRow(SaveRunContext& run, const RecordTableSave& save,
                             const std::function<void(QTreeWidgetItem* row, bool deleted)>& write);

// The path of a page for the report: "Call History/Callhistory.html".
QString RecordPageName(const RecordPageStyle& style);
