// The media-view slots of view switching, item checks and the file preview
// that the window carries; the selection and preview code fills them.
#include "recovery/QScanIPhoneRecovery.h"

void QScanIPhoneRecovery::MarkListWidgetParentAccToChild(QListWidgetItem* item)
{
    Q_UNUSED(item);
}
void QScanIPhoneRecovery::OnListView() {}
void QScanIPhoneRecovery::OnTimeView() {}
void QScanIPhoneRecovery::OnAlbumView() {}
void QScanIPhoneRecovery::OnQuickLookPreview(QListWidgetItem* item)
{
    Q_UNUSED(item);
}
void QScanIPhoneRecovery::on_listImages_itemChanged(QListWidgetItem* item)
{
    Q_UNUSED(item);
}
void QScanIPhoneRecovery::OnCheckButton() {}
void QScanIPhoneRecovery::OnCheckAlbumButton() {}
void QScanIPhoneRecovery::OnQuickLookSlot() {}
void QScanIPhoneRecovery::OnItemChangedSlot() {}
