// Local backup source and encrypted backups; stand-ins until that code lands.
#include "recovery/QScanIPhoneRecovery.h"

#include "recovery/state/RecoveryState.h"

// Local backup source: the backup list, a row click, Add Backup, the password prompt.
void QScanIPhoneRecovery::ShowBackupList() {}
void QScanIPhoneRecovery::OnBackUpSelected(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(item);
    Q_UNUSED(column);
}
void QScanIPhoneRecovery::OnAddSelectedBackUp() {}
void QScanIPhoneRecovery::OnTextChangedLineEdit(QString text)
{
    Q_UNUSED(text);
}
void QScanIPhoneRecovery::OnOkEncPassDlg() {}

