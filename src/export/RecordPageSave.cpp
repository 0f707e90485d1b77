// A record list saved as its table page.
#include "export/RecordPageSave.h"

#include "export/PageFileWriter.h"
#include "export/PageFolder.h"
#include "export/SaveRunContext.h"

#include <QTreeWidget>

QString RecordPageName(const RecordPageStyle& style)
{
    return QLatin1String(style.folder) + QLatin1Char('/') + QLatin1String(style.fileName);
}

void ForEachWrittenRecordRow(SaveRunContext& run, const RecordTableSave& save,
                             const std::function<void(QTreeWidgetItem* row, bool deleted)>& write)
{
    // A missing list counts as empty, so the page then has its heading and its end but no rows.
    const int rowCount = save.list ? save.list->topLevelItemCount() : 0;
    for (int index = 0; index < rowCount; ++index) {
        // Events run before the row is read, so a box ticked or cleared in the meantime counts for
        // this row.
        run.KeepResponsive();
        QTreeWidgetItem* row = save.list->topLevelItem(index);
        RecordRowTake take = RecordRowTake::PassedOver;
        // Column 1 carries the check box and column 0 the deletion marker. With everyCheckedRow
        // the marker, the hidden state and deletedOnly are all ignored.
        if (save.everyCheckedRow)
            take = row->checkState(1) == Qt::Checked ? RecordRowTake::Existing
                                                     : RecordRowTake::PassedOver;
        else
            take =
                TakeRecordRow(row->checkState(1), row->isHidden(), row->text(0), save.deletedOnly);
        // A row passed over skips the stop test below, while a checked, visible row that is not
        // written still reaches it.
        if (take == RecordRowTake::PassedOver)
            continue;
        if (take != RecordRowTake::NotWritten)
            write(row, take == RecordRowTake::Deleted);
        if (run.StopRequested())
            break;
    }
}

void SaveRecordTable(SaveRunContext& run, const RecordTableSave& save)
{
    // The style must be set, since it is used without a test.
    const RecordPageStyle& style = *save.style;
    const QString folder = PreparePageFolder(run, QLatin1String(style.folder), style.icons);
    if (folder.isEmpty())
        return;
    // The folder has to exist by now, because the writer creates its temporary file beside the
    // page. The encoding must agree with the charset that RecordPageStart declares.
    PageFileWriter page(folder + QLatin1String(style.fileName), PageEncoding::Windows1252);
    if (!page.Open()) {
        run.Report().AddNotSaved(RecordPageName(style), page.Problem());
        return;
    }
    page.Append(RecordPageStart(style, save.saveName));

    QStringList texts;
    ForEachWrittenRecordRow(run, save, [&](QTreeWidgetItem* row, bool deleted) {
        texts.clear();
        // The texts are gathered in the order of the style's columns, because RecordPageRow
        // matches them by position. In the call history the first cell reads list column 1.
        for (const RecordPageColumn& column : style.columns)
            texts.append(row->text(column.listColumn));
        // Write errors are not tested here: the writer remembers the first one for Finish. The
        // walk goes on, so afterRow still runs for the remaining rows.
        page.Append(RecordPageRow(style, texts, deleted));
        if (save.afterRow)
            save.afterRow(row);
    });
    page.Append(kRecordPageEnd);
    if (!page.Finish())
        run.Report().AddNotSaved(RecordPageName(style), page.Problem());
}
