// Cloud sign-in, backup list, download and deletion; stand-ins until that code lands.
#include "recovery/QScanIPhoneRecovery.h"

#include "recovery/state/RecoveryState.h"

// Cloud sign-in and backup list.
void QScanIPhoneRecovery::LoadDownloadedICloudBackups() {}
void QScanIPhoneRecovery::LoadIcloudBackUpListInTreeWidget() {}
void QScanIPhoneRecovery::OnReturnPressed() {}
void QScanIPhoneRecovery::OnTextChangedLineEditPassword() {}
void QScanIPhoneRecovery::OnTextChangedLineEditAppleId() {}
// Overloads the slot above that takes no argument, so a connect by member pointer has to pick one
// with qOverload. The by-value text is released on return, and no copy of the typed password stays
// behind here.
void QScanIPhoneRecovery::OnTextChangedLineEditPassword(QString text)
{
    Q_UNUSED(text);
}
void QScanIPhoneRecovery::OnTextChangedLineEditAppleId(QString text)
{
    Q_UNUSED(text);
}
void QScanIPhoneRecovery::StartSignInToIcloud() {}
// Neither argument is read: item is not dereferenced, so a null item passes without effect, and
// column may hold any value.
void QScanIPhoneRecovery::iCloudTreeItemSelected(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(item);
    Q_UNUSED(column);
}
void QScanIPhoneRecovery::OnItemSelectionChangedTreeWidgetiCloud() {}
void QScanIPhoneRecovery::slotLabelIdClicked() {}
void QScanIPhoneRecovery::slotLabelPassClicked() {}

// Cloud download, scan and deletion.
void QScanIPhoneRecovery::StartScanIcloudBackUp() {}
void QScanIPhoneRecovery::OnStartDownloadingiCloud() {}
void QScanIPhoneRecovery::OnSignOutICloud() {}
void QScanIPhoneRecovery::DeleteSelectedItem() {}
void QScanIPhoneRecovery::OnCanceliCloud() {}
void QScanIPhoneRecovery::OnStartScanningIcloudBackUp() {}
void QScanIPhoneRecovery::QuitIcloudProcess() {}
// The link is dropped unread, so a call opens no page and changes no window state.
void QScanIPhoneRecovery::OpenAppleIdLink(QString link)
{
    Q_UNUSED(link);
}
