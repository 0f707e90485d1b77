// The first category with results, put on display when a scan has ended.
#include "recovery/QScanIPhoneRecovery.h"

#include "app/MainWindow.h"
#include "app/state/HomeState.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/CategoryTree.h"
#include "results/FirstCategoryChoice.h"
#include "results/RecordPreview.h"
#include "scan/state/ScanResultState.h"
#include "views/ItemChecks.h"
#include "views/SelectionRules.h"

#include <QListWidget>
#include <QScrollArea>
#include <QTextEdit>
#include <QTreeWidget>

// Puts the first category that has results on display and gives it its controls.
// ChooseFirstCategory picks it from gCategoryCounts, and FirstCategoryViewOf describes which
// frames, buttons and panes it needs. The widgets are switched first, then the tree leaf is
// selected, and a second switch fills the lists, labels and preview. Both ways out clear
// gCompletingScan, the main one after the selections and fills are done.
void QScanIPhoneRecovery::PresentFirstCategory()
{
    const FirstCategory first = ChooseFirstCategory(gCategoryCounts);
    // No category that may come first has items, so no list is opened and no leaf selected. The
    // controls can still be enabled, because gCategoriesWithItems may count categories that are
    // not candidates for the first view.
    if (first == FirstCategory::None) {
        resultPage->InfoLabel->show();
        EnableResultControls(gCategoriesWithItems > 0);
        gCompletingScan = false;
        if (gMainWindow)
            gMainWindow->SetMenuActionsEnabled(true);
        return;
    }

    QIPhonePreviewWdgt* page = resultPage;
    const FirstCategoryView view = FirstCategoryViewOf(first);
    QWidget* shown = nullptr;
    switch (first) {
    case FirstCategory::CameraRoll:
        shown = listWidgetCameraRoll;
        break;
    case FirstCategory::AppsLibrary:
        shown = scrollAreaApps;
        break;
    case FirstCategory::PhotoStream:
        shown = listWidgetPhotoStream;
        break;
    case FirstCategory::MessageAttachments:
        shown = listWidgetMessageAttachments;
        break;
    case FirstCategory::WhatsAppAttachments:
        shown = listWidgetWhatsAppAttachments;
        break;
    // The remaining categories are record lists, found by their category name.
    default:
        shown = RecordListOf(view.category);
        break;
    }
    QList<QWidget*> hidden = {listWidgetCameraRoll,
                              listWidgetPhotoStream,
                              listWidgetMessageAttachments,
                              listWidgetWhatsAppAttachments,
                              scrollAreaTimeLine,
                              scrollAreaAlbum,
                              scrollAreaApps,
                              treeWidgetNotes,
                              treeWidgetReminders,
                              treeWidgetSafariBookmarks,
                              treeWidgetVoiceMemos,
                              treeWidgetCallHistory};
    if (view.media)
        hidden << treeWidgetContacts;
    for (QWidget* widget : hidden) {
        // The list above names nearly all views, the chosen one included; skipping it keeps it
        // from being hidden here.
        if (widget != shown)
            widget->hide();
    }
    // The two frames exclude each other: exactly one is made visible.
    page->frame->setVisible(!view.inSecondFrame);
    page->frame2->setVisible(view.inSecondFrame);
    for (QWidget* radio : std::initializer_list<QWidget*>{
             page->radioShowAll, page->radioShowDeleted, page->radioShowExisting})
        radio->setVisible(view.filterButtons);
    // With ViewButtons::Unchanged neither branch runs, and the button frame stays as it was.
    if (view.viewButtons == ViewButtons::Shown)
        page->frame_Buttons->show();
    else if (view.viewButtons == ViewButtons::Hidden)
        page->frame_Buttons->hide();
    // The apps area is left out here because it is shown further down, after FillMediaList has
    // run.
    if (shown && first != FirstCategory::AppsLibrary)
        shown->show();
    if (!view.media) {
        // The pane is emptied before it can become visible, so no text of an earlier record shows
        // in it.
        ClearPreviewPane(textEditPreview);
        textEditPreview->setVisible(view.preview);
    } else {
        textEditPreview->hide();
    }
    page->InfoLabel->show();

    QTreeWidget* tree = page->treeWidget;
    // If the tree has no such leaf, the selection is skipped and the page is filled all the same.
    // gCompletingScan has not been cleared yet when the selection changes.
    if (QTreeWidgetItem* leaf = FindTreeItemByColumn2(tree, view.category))
        leaf->setSelected(true);

    const QString& category = view.category;
    // The slot is the one the choice was based on, so the count is above zero here.
    const int count = gCategoryCounts[view.countSlot];
    switch (first) {
    case FirstCategory::CameraRoll:
        page->ListView_Button->setChecked(true);
        page->InfoLabel->setText(TotalItemsText(count));
        page->DeletedItemsLabel->hide();
        EnableResultControls(true);
        FillMediaList(QStringLiteral("Camera Roll"));
        break;
    case FirstCategory::AppsLibrary:
        page->ListView_Button->setChecked(true);
        EnableResultControls(true);
        FillMediaList(QStringLiteral("Camera Roll"));
        // Must follow the fill, as this view was passed over when the others were shown.
        scrollAreaApps->show();
        page->InfoLabel->setText(TotalItemsText(count));
        page->DeletedItemsLabel->hide();
        // The selected count starts equal to the total: with 12 items both labels are given 12.
        page->SelectedItemsLabel->setText(SelectedItemsText(count));
        // Overrides the Shown setting of the view's description, so for apps the button frame ends
        // up hidden.
        page->frame_Buttons->hide();
        break;
    case FirstCategory::PhotoStream:
    case FirstCategory::MessageAttachments:
    case FirstCategory::WhatsAppAttachments:
        EnableResultControls(true);
        FillMediaList(category);
        page->InfoLabel->setText(TotalItemsText(count));
        break;
    case FirstCategory::SafariBookmarks:
        // The labels count the list's shown rows, as every later recount does.
        ShowRecordListCounts(treeWidgetSafariBookmarks, false);
        EnableResultControls(true);
        break;
    default: {
        // The first shown row is the only selected one, previewed once.
        QTreeWidget* list = RecordListOf(category);
        // This name hides the outer category of the same name until the block ends; the checks
        // after the switch read the category again.
        const int first = FirstShownRow(list);
        SelectOnlyRow(list, first);
        // Reset between the selection and the explicit preview, so that no row is marked as
        // previewed when PreviewRecordRow starts.
        rowPreviewedBySelection = nullptr;
        // A negative index means the list has no shown row, and the preview stays empty.
        if (first >= 0)
            PreviewRecordRow(list->topLevelItem(first), 1);
        EnableResultControls(true);
        break;
    }
    }

    gCompletingScan = false;
    // The Camera Roll views are still being built; their end enables the menu.
    if (first != FirstCategory::CameraRoll && first != FirstCategory::AppsLibrary && gMainWindow)
        gMainWindow->SetMenuActionsEnabled(true);
}
