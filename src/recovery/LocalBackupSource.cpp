// The local backup page: the list of the backups on this computer, what a
// click on a row selects, and Add Backup.
#include "recovery/QScanIPhoneRecovery.h"

#include "app/state/AppState.h"
#include "recovery/LocalBackupRules.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"

#include <QFileDialog>
#include <QFont>
#include <QHeaderView>
#include <QIcon>
#include <QMessageBox>
#include <QTreeWidget>

namespace {
// Columns of the backup list; the last two are hidden and carry the row's data.
enum BackupColumn
{
    kNameColumn = 0,
    kDateColumn = 1,
    kVersionColumn = 2,
    kFolderColumn = 3,
    kSerialColumn = 4,
    kBackupColumnCount = 5,
};

void SetUpBackupTree(QTreeWidget* tree)
{
    tree->clear();
    tree->setColumnCount(kBackupColumnCount);
    tree->setHeaderLabels({QStringLiteral("        Media Name"),
                           QStringLiteral("                 Date"),
                           QStringLiteral("             iOS Version"), QString(), QString()});
    tree->setColumnHidden(kFolderColumn, true);
    tree->setColumnHidden(kSerialColumn, true);
    tree->setIconSize(QSize(16, 16));
    const int widths[] = {280, 250, 150};
    for (int column = kNameColumn; column <= kVersionColumn; ++column) {
        tree->header()->setSectionResizeMode(column, QHeaderView::Fixed);
        tree->header()->resizeSection(column, widths[column]);
    }
}

QTreeWidgetItem* NewBackupRow(const iTunesBackupStruct& backup)
{
    auto* row = new QTreeWidgetItem;
    row->setText(kNameColumn, backup.name);
    row->setText(kDateColumn, backup.lastBackupDate);
    row->setText(kVersionColumn, backup.osVersion);
    row->setText(kFolderColumn, backup.backupFolder);
    row->setText(kSerialColumn, backup.serial);
    const QFont font(QStringLiteral("Lucida Grande"), 12);
    for (int column = kNameColumn; column <= kVersionColumn; ++column)
        row->setFont(column, font);
    row->setSizeHint(kNameColumn, QSize(25, 25));
    row->setTextAlignment(kVersionColumn, Qt::AlignCenter);
    row->setIcon(kNameColumn,
                 QIcon(backup.IsEncrypted ? QStringLiteral(":/images/IPhoneEncryption.png")
                                          : QStringLiteral(":/images/IPhone_iTunes.png")));
    return row;
}
} // namespace

void QScanIPhoneRecovery::ShowBackupList()
{
    DetailLabel->show();
    SelectButton->show();
    StartScanButton->hide();
    NextButton->setEnabled(false);
    SetUpBackupTree(treeWidget);
    // Rows are told apart by their backup folder: backups with equal or empty
    // date texts each keep their own row.
    for (const iTunesBackupStruct& backup : BackupsToShow(gLocalBackupList))
        treeWidget->addTopLevelItem(NewBackupRow(backup));
}

void QScanIPhoneRecovery::OnBackUpSelected(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(column);
    StartScanButton->setEnabled(true);
    StartScanButton->show();
    NextButton->setEnabled(true);
    gBackupEncrypted = false;
    if (gRecoverFromDevice || !item)
        return;
    const iTunesBackupStruct* backup =
        FindBackupByFolder(gLocalBackupList, item->text(kFolderColumn));
    if (!backup) {
        // A row that stands for no known backup selects nothing, so that a
        // scan never reads a backup other than the one clicked.
        gBackupFolder.clear();
        StartScanButton->setEnabled(false);
        NextButton->setEnabled(false);
        return;
    }
    gBackupFolder = backup->backupFolder;
    gSaveFolderName = backup->name;
    gScanSourceName = backup->name;
    gBackupEncrypted = backup->IsEncrypted;
}

void QScanIPhoneRecovery::OnAddSelectedBackUp()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Open Directory"), QStringLiteral("/home"),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isEmpty())
        return;
    const AddBackupRefusal refusal = CheckBackupFolderToAdd(folder, gLocalBackupFolders);
    if (refusal != AddBackupRefusal::None) {
        QMessageBox::information(this, QStringLiteral("Brontal"), AddBackupRefusalText(refusal));
        return;
    }
    gLocalBackupFolders.append(folder);
    ReadBackupDetails(gLocalBackupFolders);
    ShowBackupList();
}
