// The media-view slots the window carries; the media views fill them.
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
void QScanIPhoneRecovery::OnAddItemsInListView() {}
void QScanIPhoneRecovery::OnAddItemsInTimeLineView() {}
void QScanIPhoneRecovery::OnAddItemsInAlbumView() {}
void QScanIPhoneRecovery::OnAddItemsInAppsLibrary() {}
void QScanIPhoneRecovery::OnStopProgress() {}
void QScanIPhoneRecovery::OnExpandButtonAppsView() {}
void QScanIPhoneRecovery::OnCollapseButtonAppsView() {}
void QScanIPhoneRecovery::OnCollapseButtonTimeLineView() {}
void QScanIPhoneRecovery::OnExpandButtonTimeLineView() {}
void QScanIPhoneRecovery::OnExpandButtonAlbumView() {}
void QScanIPhoneRecovery::OnCollapseButtonAlbumView() {}
void QScanIPhoneRecovery::OnQuickLookSlot() {}
void QScanIPhoneRecovery::OnItemChangedSlot() {}
