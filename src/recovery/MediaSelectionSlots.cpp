// The selection in the media views: switching the Camera Roll between its
// flat list, timeline and album, an item click, a group box click and the
// category tree's tick of a media category. The states live in the items and
// boxes; MediaSelectionIndex (src/views) keeps the items of one file and the
// counts of every group and view, so each click costs what it changes.
#include "recovery/QScanIPhoneRecovery.h"

#include "recovery/MediaCategoryLists.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/CategoryTree.h"
#include "views/ItemChecks.h"
#include "views/MediaViewBuilder.h"
#include "views/SelectionRules.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

using View = MediaSelectionView;

namespace {

// The media categories and the list or view that stands for each.
constexpr std::pair<int, MediaSelectionView> kMediaCategoryViews[] = {
    {CategoryCameraRoll, MediaSelectionView::CameraRollList},
    {CategoryPhotoStream, MediaSelectionView::PhotoStream},
    {CategoryAppsLibrary, MediaSelectionView::AppsLibrary},
    {CategoryMessageAttachments, MediaSelectionView::MessageAttachments},
    {CategoryWhatsAppAttachments, MediaSelectionView::WhatsAppAttachments},
    {CategoryNotesAttachment, MediaSelectionView::NotesAttachment},
};

} // namespace

MediaSelectionIndex& QScanIPhoneRecovery::SelectionIndex()
{
    if (!mediaSelection)
        mediaSelection = new MediaSelectionIndex(this);
    return *mediaSelection;
}

QList<QListWidget*> QScanIPhoneRecovery::MediaViewLists(MediaSelectionView view) const
{
    switch (view) {
    case View::CameraRollList:
        return {listWidgetCameraRoll};
    case View::Timeline:
        return gTimelineLists;
    case View::Album:
        return gAlbumLists;
    case View::PhotoStream:
        return {listWidgetPhotoStream};
    case View::MessageAttachments:
        return {listWidgetMessageAttachments};
    case View::WhatsAppAttachments:
        return {listWidgetWhatsAppAttachments};
    case View::NotesAttachment:
        return {listWidgetNotesAttachment};
    case View::AppsLibrary:
        return gAppsLists;
    }
    return {};
}

void QScanIPhoneRecovery::IndexMediaView(MediaSelectionView view)
{
    const QList<QCheckBox*> boxes = view == View::Timeline ? gTimelineCheckBoxes
                                    : view == View::Album  ? gAlbumCheckBoxes
                                                           : QList<QCheckBox*>();
    SelectionIndex().AddView(view, MediaViewLists(view), boxes);
}

MediaCheckCounts QScanIPhoneRecovery::MediaCounts(MediaSelectionView view) const
{
    if (mediaSelection && mediaSelection->HasView(view))
        return mediaSelection->ViewCounts(view);
    return CountListItems(MediaViewLists(view));
}

void QScanIPhoneRecovery::ReportMediaSelection(int categoryId, const MediaCheckCounts& counts)
{
    const int code = MediaSelectionCode(counts);
    if (code >= 0)
        SetCategoryCheckState(uint8_t(categoryId), uint8_t(code));
    resultPage->SelectedItemsLabel->setText(SelectedItemsText(counts.checked));
    resultPage->DeletedItemsLabel->hide();
}

std::optional<QScanIPhoneRecovery::ShownMedia> QScanIPhoneRecovery::ShownMediaView() const
{
    // One of these shows at a time; the Camera Roll's three views by the
    // mode they were switched to.
    if (listWidgetCameraRoll->isVisible() && gMediaViewMode == 0)
        return ShownMedia{View::CameraRollList, CategoryCameraRoll};
    const std::tuple<QListWidget*, View, int> singleLists[] = {
        {listWidgetPhotoStream, View::PhotoStream, CategoryPhotoStream},
        {listWidgetMessageAttachments, View::MessageAttachments, CategoryMessageAttachments},
        {listWidgetWhatsAppAttachments, View::WhatsAppAttachments, CategoryWhatsAppAttachments},
        {listWidgetNotesAttachment, View::NotesAttachment, CategoryNotesAttachment},
    };
    for (const auto& [list, view, id] : singleLists) {
        if (list->isVisible())
            return ShownMedia{view, id};
    }
    if (scrollAreaApps->isVisible())
        return ShownMedia{View::AppsLibrary, CategoryAppsLibrary};
    if (scrollAreaTimeLine->isVisible() && gMediaViewMode == 1)
        return ShownMedia{View::Timeline, CategoryCameraRoll};
    if (scrollAreaAlbum->isVisible() && gMediaViewMode == 2)
        return ShownMedia{View::Album, CategoryCameraRoll};
    return std::nullopt;
}

MediaCheckCounts QScanIPhoneRecovery::ShownMediaCounts(MediaSelectionView view) const
{
    // The Camera Roll's three views show one category: a photo in two albums
    // (or two date groups) is one item, counted once, as the flat list
    // holds it.
    if (view == View::Timeline || view == View::Album)
        return MediaCounts(View::CameraRollList);
    return MediaCounts(view);
}

qint64 QScanIPhoneRecovery::ShownMediaTotal(MediaSelectionView view) const
{
    switch (view) {
    case View::CameraRollList:
    case View::Timeline:
    case View::Album:
        return listWidgetCameraRoll->count();
    case View::AppsLibrary:
        return MediaCounts(view).items;
    default: {
        const QList<QListWidget*> lists = MediaViewLists(view);
        return lists.isEmpty() ? 0 : lists.first()->count();
    }
    }
}

void QScanIPhoneRecovery::MarkListWidgetParentAccToChild(QListWidgetItem* item)
{
    // The clicked item's file agrees everywhere first, whichever view shows;
    // then the view on show decides what is counted.
    if (item)
        SelectionIndex().TakeItemClick(item);
    const std::optional<ShownMedia> shown = ShownMediaView();
    if (!shown)
        return;
    const MediaCheckCounts counts = ShownMediaCounts(shown->view);
    // An empty flat Camera Roll list leaves the category as it is; with no
    // app group at all the counts are empty: code 1, none selected.
    if (shown->view == View::CameraRollList && counts.items == 0)
        return;
    ReportMediaSelection(shown->categoryId, counts);
}

void QScanIPhoneRecovery::OnGroupBoxClicked(MediaSelectionView view)
{
    auto* box = qobject_cast<QCheckBox*>(sender());
    MediaSelectionView boxView = view;
    int group = -1;
    if (!box || !SelectionIndex().FindBox(box, &boxView, &group) || boxView != view)
        return;
    // Whatever the toolkit made of the click: a checked group is cleared,
    // an unchecked or partly checked one is checked. Only this group changes.
    const MediaCheckCounts before = mediaSelection->GroupCounts(view, group);
    const bool wasChecked = before.checked == before.items;
    mediaSelection->SetGroupState(view, group, wasChecked ? Qt::Unchecked : Qt::Checked);
    ReportMediaSelection(CategoryCameraRoll, ShownMediaCounts(view));
}

void QScanIPhoneRecovery::OnCheckButton()
{
    OnGroupBoxClicked(View::Timeline);
}

void QScanIPhoneRecovery::OnCheckAlbumButton()
{
    OnGroupBoxClicked(View::Album);
}

void QScanIPhoneRecovery::SwitchMediaView(int mode)
{
    gMediaViewMode = mode;
    resultPage->ListView_Button->setChecked(mode == 0);
    resultPage->TimeView_Button->setChecked(mode == 1);
    resultPage->AlbumView_Button->setChecked(mode == 2);
    // Hidden first, so the page never lays out two views at once.
    QWidget* const shown = mode == 0   ? static_cast<QWidget*>(listWidgetCameraRoll)
                           : mode == 1 ? static_cast<QWidget*>(scrollAreaTimeLine)
                                       : static_cast<QWidget*>(scrollAreaAlbum);
    for (QWidget* view : std::initializer_list<QWidget*>{listWidgetCameraRoll, scrollAreaTimeLine,
                                                         scrollAreaAlbum}) {
        if (view != shown)
            view->hide();
    }
    shown->show();
    const View view = mode == 0 ? View::CameraRollList : mode == 1 ? View::Timeline : View::Album;
    resultPage->SelectedItemsLabel->setText(SelectedItemsText(ShownMediaCounts(view).checked));
    resultPage->DeletedItemsLabel->hide();
    resultPage->InfoLabel->setText(TotalItemsText(ShownMediaTotal(view)));
}

void QScanIPhoneRecovery::OnListView()
{
    SwitchMediaView(0);
}

void QScanIPhoneRecovery::OnTimeView()
{
    SwitchMediaView(1);
}

void QScanIPhoneRecovery::OnAlbumView()
{
    SwitchMediaView(2);
}

void QScanIPhoneRecovery::ApplyTreeCheckToMedia(int categoryId, bool checked)
{
    const auto category =
        std::find_if(std::begin(kMediaCategoryViews), std::end(kMediaCategoryViews),
                     [categoryId](const auto& entry) { return entry.first == categoryId; });
    if (category == std::end(kMediaCategoryViews))
        return;
    const View view = category->second;
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    MediaSelectionIndex& index = SelectionIndex();
    const QList<View> views = categoryId == CategoryCameraRoll
                                  ? QList<View>{View::CameraRollList, View::Timeline, View::Album}
                                  : QList<View>{view};
    // A view still being built is written directly; its items are taken in
    // with their file's state when it ends.
    for (View each : views) {
        if (index.HasView(each))
            continue;
        for (QListWidget* list : MediaViewLists(each)) {
            if (list)
                WriteItemChecks(list, state);
        }
        if (each == View::Timeline || each == View::Album) {
            for (QCheckBox* box : each == View::Timeline ? gTimelineCheckBoxes : gAlbumCheckBoxes)
                box->setCheckState(state);
        }
    }
    index.SetCategoryState(view, state);
    // The items a view still being built has yet to make take the state too.
    const QList<QPointer<MediaViewBuilder>> builders =
        categoryId == CategoryCameraRoll
            ? QList<QPointer<MediaViewBuilder>>{listViewBuilder, timeLineBuilder, albumBuilder}
        : categoryId == CategoryAppsLibrary ? QList<QPointer<MediaViewBuilder>>{appsBuilder}
                                            : QList<QPointer<MediaViewBuilder>>{categoryBuilder};
    for (const QPointer<MediaViewBuilder>& builder : builders) {
        if (builder && builder->IsRunning() &&
            (builder != categoryBuilder || categoryFillName == CategoryListName(view)))
            builder->SetItemState(state);
    }
}
