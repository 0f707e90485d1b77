// The media-view slots the window carries; the media views fill them.
#include "recovery/QScanIPhoneRecovery.h"

#include "app/MainWindow.h"
#include "app/state/HomeState.h"
#include "recovery/QIPhonePreviewWdgt.h"

// Lets the window work with no media views behind it: a fill request hands the controls back at
// once, and every other slot accepts its signal and does nothing. The same members are defined in
// MediaViewSlots.cpp and its neighbours for selection and preview, so a program can link only one
// definition of each.
void QScanIPhoneRecovery::FillMediaList(const QString& category)
{
    // No view to build yet: the wait ends at once, so the window never stays disabled.
    Q_UNUSED(category);
    for (QWidget* button : std::initializer_list<QWidget*>{
             resultPage->NextButton, resultPage->SaveButton, resultPage->BackButton})
        button->setEnabled(true);
    // The main window may not exist, so its menu is touched only when the pointer is set.
    if (gMainWindow)
        gMainWindow->SetMenuActionsEnabled(true);
}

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
// Has nothing to end, since FillMediaList starts no loader, builder or timer and has already
// enabled the buttons itself.
void QScanIPhoneRecovery::OnStopProgress() {}
void QScanIPhoneRecovery::OnExpandButtonAppsView() {}
void QScanIPhoneRecovery::OnCollapseButtonAppsView() {}
void QScanIPhoneRecovery::OnCollapseButtonTimeLineView() {}
void QScanIPhoneRecovery::OnExpandButtonTimeLineView() {}
void QScanIPhoneRecovery::OnExpandButtonAlbumView() {}
void QScanIPhoneRecovery::OnCollapseButtonAlbumView() {}
void QScanIPhoneRecovery::OnQuickLookSlot() {}
void QScanIPhoneRecovery::OnItemChangedSlot() {}
