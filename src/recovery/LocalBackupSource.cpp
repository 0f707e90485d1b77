// The local backup page: the list of the backups on this computer, what a
// click on a row selects, and Add Backup.
#include "recovery/QScanIPhoneRecovery.h"

#include "app/LocalBackups.h"
#include "app/state/AppState.h"
#include "recovery/LocalBackupRules.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"

#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QTreeWidget>

#include <algorithm>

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
    // A second line ends in the backup folder's name, which is where two
    // backups of one device differ: shorten texts in the middle.
    tree->setTextElideMode(Qt::ElideMiddle);
    const int widths[] = {280, 250, 150};
    for (int column = kNameColumn; column <= kVersionColumn; ++column) {
        tree->header()->setSectionResizeMode(column, QHeaderView::Fixed);
        tree->header()->resizeSection(column, widths[column]);
    }
}

// Least height of a row; a row is as high as its lines of text need in the
// row font, so that a second line under the name is never cut.
constexpr int kRowHeight = 25;
constexpr int kRowTextMargin = 6;

QTreeWidgetItem* NewBackupRow(const iTunesBackupStruct& backup, const QString& secondLine)
{
    auto* row = new QTreeWidgetItem;
    row->setText(kNameColumn,
                 secondLine.isEmpty() ? backup.name : backup.name + QLatin1Char('\n') + secondLine);
    row->setText(kDateColumn, backup.lastBackupDate);
    row->setText(kVersionColumn, backup.osVersion);
    row->setText(kFolderColumn, backup.backupFolder);
    row->setText(kSerialColumn, backup.serial);
    const QFont font(QStringLiteral("Lucida Grande"), 12);
    for (int column = kNameColumn; column <= kVersionColumn; ++column)
        row->setFont(column, font);
    const int lines = secondLine.isEmpty() ? 1 : 2;
    const int textHeight = lines * QFontMetrics(font).lineSpacing() + kRowTextMargin;
    row->setSizeHint(kNameColumn, QSize(25, std::max(kRowHeight, textHeight)));
    row->setToolTip(kNameColumn, backup.backupFolder);
    row->setTextAlignment(kVersionColumn, Qt::AlignCenter);
    row->setIcon(kNameColumn,
                 QIcon(backup.IsEncrypted ? QStringLiteral(":/images/IPhoneEncryption.png")
                                          : QStringLiteral(":/images/IPhone_iTunes.png")));
    return row;
}

// The line an empty backup list shows over its rows' place.
QLabel* BackupListHint(QTreeWidget* tree)
{
    auto* hint = tree->viewport()->findChild<QLabel*>(QStringLiteral("backupListHint"));
    if (!hint) {
        hint = new QLabel(tree->viewport());
        hint->setObjectName(QStringLiteral("backupListHint"));
        hint->setWordWrap(true);
        hint->setAlignment(Qt::AlignCenter);
        hint->setTextFormat(Qt::PlainText);
        hint->setFont(QFont(QStringLiteral("Lucida Grande"), 12));
        hint->setGeometry(20, 40, 640, 120);
    }
    return hint;
}

// The text over the "Backup details" picture: the selected backup's device,
// date and encryption, in the room below the picture's heading.
QLabel* BackupDetailsLabel(QLabel* panel)
{
    auto* details = panel->findChild<QLabel*>(QStringLiteral("backupDetailsText"));
    if (!details) {
        details = new QLabel(panel);
        details->setObjectName(QStringLiteral("backupDetailsText"));
        details->setGeometry(14, 44, 253, 130);
        details->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        details->setWordWrap(true);
        details->setTextFormat(Qt::PlainText);
        details->setFont(QFont(QStringLiteral("Lucida Grande"), 11));
        // The panel's own colours, so the picture's hint beneath is covered.
        details->setStyleSheet(QStringLiteral("background-color: rgb(246, 248, 250); "
                                              "color: rgb(51, 51, 51);"));
        details->hide();
    }
    return details;
}
} // namespace

void QScanIPhoneRecovery::ShowBackupList()
{
    DetailLabel->show();
    SelectButton->show();
    StartScanButton->hide();
    NextButton->setEnabled(false);
    SetUpBackupTree(treeWidget);
    BackupDetailsLabel(DetailLabel)->hide();
    // Rows are told apart by their backup folder: backups with equal or empty
    // date texts each keep their own row, and rows that would read the same
    // get a second line.
    const QList<iTunesBackupStruct> shown = BackupsToShow(gLocalBackupList);
    const QStringList secondLines = BackupRowSecondLines(shown, BackupFolderTimeText);
    for (qsizetype index = 0; index < shown.size(); ++index)
        treeWidget->addTopLevelItem(NewBackupRow(shown.at(index), secondLines.at(index)));
    QLabel* hint = BackupListHint(treeWidget);
    hint->setText(EmptyBackupListHint(BackupSearchPlaces()));
    hint->setVisible(shown.isEmpty());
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
    QLabel* details = BackupDetailsLabel(DetailLabel);
    details->setText(BackupDetailsText(*backup));
    details->show();
    gBackupFolder = backup->backupFolder;
    gSaveFolderName = backup->name;
    gScanSourceName = backup->name;
    gBackupEncrypted = backup->IsEncrypted;
}

void QScanIPhoneRecovery::OnAddSelectedBackUp()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Open Directory"),
        gHomeFolder.isEmpty() ? QDir::homePath() : gHomeFolder,
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isEmpty())
        return;
    const AddBackupRefusal refusal = CheckBackupFolderToAdd(folder, gLocalBackupFolders);
    if (refusal != AddBackupRefusal::None) {
        QMessageBox::information(this, QStringLiteral("Kestrune"), AddBackupRefusalText(refusal));
        return;
    }
    gLocalBackupFolders.append(folder);
    ReadBackupDetails(gLocalBackupFolders);
    ShowBackupList();
}
