// The record preview the window carries; the preview code fills it. For now
// the pane stays empty and the row's labels are recounted.
#include "recovery/QScanIPhoneRecovery.h"

#include <QTextEdit>

void QScanIPhoneRecovery::ShowRecordPreview(QTreeWidgetItem* row, int column)
{
    textEditPreview->clear();
    RefreshCategoryCounts(row, column);
}
