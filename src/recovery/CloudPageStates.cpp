// The states of the cloud page's controls.
#include "recovery/CloudPageStates.h"

#include "recovery/QCloudWidget.h"

#include <QFont>
#include <QIcon>
#include <QTreeWidget>

namespace {
// Moves backups into the rows of the cloud page's list and back, and sets the page's controls to
// fit. ShowCloudBackupRows stores a backup's fields as column texts, and BackupOfRow and RowKindOf
// read them again, so the row itself is the record and a changed state column changes the row's
// kind. SetRowButtons does not look at the list; callers pass it the kind of the row they mean,
// usually found with FirstSelectedRow and RowKindOf.
constexpr int kShownColumns = 4;
constexpr int kRowIconSize = 28;
constexpr int kRowHeight = 30;

QIcon RowIcon(const QString& state)
{
    return QIcon(state == QLatin1String(kCloudBackupListed)
                     ? QStringLiteral(":/images/iphoneRec.png")
                     : QStringLiteral(":/images/iphone.png"));
}
} // namespace

void SetSignInControls(QCloudWidget& page, bool signedIn)
{
    page.lineEdit_AppleId->setEnabled(!signedIn);
    page.lineEdit_Password->setEnabled(!signedIn);
    page.ForgetLink->setVisible(!signedIn);
    page.SignInButton->setVisible(!signedIn);
    // The password field decides whether the button works, so a caller that empties the field
    // should do so before this call.
    page.SignInButton->setEnabled(!signedIn && !page.lineEdit_Password->text().isEmpty());
    page.SignOutButton->setVisible(signedIn);
    page.SignOutButton->setEnabled(signedIn);
}

void SetRowButtons(QCloudWidget& page, CloudRowKind kind)
{
    const bool downloaded = kind == CloudRowKind::Downloaded;
    page.Delete_Button->setEnabled(downloaded);
    page.ScanDownloadedButton->setVisible(downloaded);
    page.ScanDownloadedButton->setEnabled(downloaded);
    // The download and scan buttons take turns: exactly one is set visible, and with no row it is
    // the download button, switched off.
    page.DownloadScanButton->setVisible(!downloaded);
    page.DownloadScanButton->setEnabled(kind != CloudRowKind::None);
}

CloudRowKind RowKindOf(const QTreeWidgetItem* row)
{
    if (!row)
        return CloudRowKind::None;
    // Any state text other than the downloaded one, empty text included, counts as Listed.
    return row->text(kCloudStateColumn) == QLatin1String(kCloudBackupDownloaded)
               ? CloudRowKind::Downloaded
               : CloudRowKind::Listed;
}

void ShowCloudBackupRows(QCloudWidget& page, const QList<StructiCloudBackup>& backups)
{
    QTreeWidget* list = page.treeWidget;
    // This deletes the old row items, so row pointers taken before the call must not be used
    // afterwards.
    list->clear();
    list->setIconSize(QSize(kRowIconSize, kRowIconSize));
    const QFont font(QStringLiteral("Lucida Grande"), 12);
    // Sorting while rows are added would reorder them under our hands.
    const bool sorting = list->isSortingEnabled();
    list->setSortingEnabled(false);
    for (const StructiCloudBackup& backup : backups) {
        // The constructor appends the row to the list, which then owns it.
        auto* row = new QTreeWidgetItem(list);
        row->setText(kCloudDeviceColumn, backup.DeviceName);
        row->setText(kCloudDateColumn, backup.DateText);
        row->setText(kCloudVersionColumn, backup.iOSVersion);
        row->setText(kCloudAppleIdColumn, backup.AppleId);
        row->setText(kCloudKeyColumn, backup.BackupKey);
        row->setText(kCloudSubKeyColumn, backup.BackupSubKey);
        row->setText(kCloudLocationColumn, backup.Location);
        row->setText(kCloudStateColumn, backup.State);
        row->setText(kCloudListField2Column, backup.ListField2);
        row->setText(kCloudBackupIdColumn, backup.BackupId);
        row->setIcon(kCloudDeviceColumn, RowIcon(backup.State));
        for (int column = 0; column < kShownColumns; ++column) {
            row->setFont(column, font);
            row->setSizeHint(column, QSize(kRowHeight, kRowHeight));
        }
    }
    // If sorting was on, the rows are sorted now, so their order can differ from that of the
    // backups.
    list->setSortingEnabled(sorting);
}

// A null row gives an empty backup. SizeText has no column and stays unset, but the identifier,
// date and keys that identify a backup all come back.
StructiCloudBackup BackupOfRow(const QTreeWidgetItem* row)
{
    StructiCloudBackup backup;
    if (!row)
        return backup;
    backup.DeviceName = row->text(kCloudDeviceColumn);
    backup.DateText = row->text(kCloudDateColumn);
    backup.iOSVersion = row->text(kCloudVersionColumn);
    backup.AppleId = row->text(kCloudAppleIdColumn);
    backup.BackupKey = row->text(kCloudKeyColumn);
    backup.BackupSubKey = row->text(kCloudSubKeyColumn);
    backup.Location = row->text(kCloudLocationColumn);
    backup.State = row->text(kCloudStateColumn);
    backup.ListField2 = row->text(kCloudListField2Column);
    backup.BackupId = row->text(kCloudBackupIdColumn);
    return backup;
}

QTreeWidgetItem* FirstSelectedRow(QCloudWidget& page)
{
    QTreeWidget* list = page.treeWidget;
    // Walking the list from the top gives the uppermost selected row, whatever order the rows were
    // selected in.
    for (int index = 0; index < list->topLevelItemCount(); ++index) {
        if (list->topLevelItem(index)->isSelected())
            return list->topLevelItem(index);
    }
    return nullptr;
}

void SelectFirstRow(QCloudWidget& page)
{
    // Only the uppermost selected row is deselected here.
    if (QTreeWidgetItem* selected = FirstSelectedRow(page))
        selected->setSelected(false);
    // With an empty list the buttons stay as they are, so callers that refill the list set them
    // for no row beforehand.
    if (page.treeWidget->topLevelItemCount() > 0) {
        QTreeWidgetItem* first = page.treeWidget->topLevelItem(0);
        page.treeWidget->setCurrentItem(first);
        first->setSelected(true);
        SetRowButtons(page, RowKindOf(first));
    }
}
