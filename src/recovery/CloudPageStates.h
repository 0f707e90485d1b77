// The states of the cloud page's controls: the sign-in controls, the row
// buttons by the kind of the selected backup, and the rows of the backup list.
#pragma once

#include "dbreader/FileRecords.h"
#include "recovery/CloudBackupList.h"

#include <QList>

class QCloudWidget;
class QTreeWidgetItem;

// Columns of the backup list; 4 to 9 are hidden and carry the row's data.
enum CloudListColumn
{
    kCloudDeviceColumn = 0,
    kCloudDateColumn = 1,
    kCloudVersionColumn = 2,
    kCloudAppleIdColumn = 3,
    kCloudKeyColumn = 4,
    kCloudSubKeyColumn = 5,
    kCloudLocationColumn = 6,
    kCloudStateColumn = 7,
    kCloudListField2Column = 8,
    kCloudBackupIdColumn = 9
};

// Sign-in fields, the forgot link and the Sign In / Sign Out buttons.
void SetSignInControls(QCloudWidget& page, bool signedIn);

// Delete, scan-downloaded and download buttons for no row, a row listed at
// the service or a downloaded row.
enum class CloudRowKind
{
    None,
    Listed,
    Downloaded
};
void SetRowButtons(QCloudWidget& page, CloudRowKind kind);
// The kind of a row by its state column.
CloudRowKind RowKindOf(const QTreeWidgetItem* row);

// Empties the backup list and adds one row per backup, in order.
void ShowCloudBackupRows(QCloudWidget& page, const QList<StructiCloudBackup>& backups);

// The backup a row shows, read back from its columns.
StructiCloudBackup BackupOfRow(const QTreeWidgetItem* row);

// The first selected row in list order, or null.
QTreeWidgetItem* FirstSelectedRow(QCloudWidget& page);

// Deselects the selected row and selects the first row of the list, if any.
void SelectFirstRow(QCloudWidget& page);
