// The grouped media views of the result page: the timeline, album and apps
// library fills started by the loaders' signals, and the collapse and expand
// of their groups. The views' widgets are made by MediaViewBuilder; these
// slots hand the results to the process-wide group lists and connect them.
#include "recovery/QScanIPhoneRecovery.h"

#include "recovery/MediaPlanSlot.h"
#include "recovery/state/RecoveryWindowState.h"
#include "views/MediaThumbnails.h"
#include "views/MediaViewBuilder.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>

using Window = QScanIPhoneRecovery;

void QScanIPhoneRecovery::OnAddItemsInTimeLineView()
{
    BuildGroupedView(int(GroupedViewKind::Timeline));
}

void QScanIPhoneRecovery::OnAddItemsInAlbumView()
{
    BuildGroupedView(int(GroupedViewKind::Album));
}

void QScanIPhoneRecovery::OnAddItemsInAppsLibrary()
{
    BuildGroupedView(int(GroupedViewKind::Apps));
}

void QScanIPhoneRecovery::BuildGroupedView(int kindNumber)
{
    const auto kind = GroupedViewKind(kindNumber);
    // The flat list is on show under the busy dialog: it is built first, and
    // the grouped views, which cost far more per item, wait for its end.
    if (kind != GroupedViewKind::Apps && gCameraRollLoadStarted && !gListViewFilled) {
        if (!deferredGroupedViews.contains(kindNumber))
            deferredGroupedViews.append(kindNumber);
        return;
    }
    const std::shared_ptr<MediaPlanSlot> slot =
        kind == GroupedViewKind::Timeline ? timeLinePlanSlot : albumPlanSlot;
    if (!slot)
        return;
    MediaViewPlan plan;
    if (kind == GroupedViewKind::Apps) {
        // Taken by the album fill already, for the same scan.
        if (!slot->hasSecond || slot->scanNumber != gMediaScanNumber || appsBuilder)
            return;
        plan = std::move(slot->second);
        slot->hasSecond = false;
    } else {
        if (!mediaThumbnails || !slot->TakeFor(gMediaScanNumber))
            return;
        plan = std::move(slot->plan);
    }
    QScrollArea* area = kind == GroupedViewKind::Timeline ? scrollAreaTimeLine
                        : kind == GroupedViewKind::Album  ? scrollAreaAlbum
                                                          : scrollAreaApps;
    MediaViewLoaderThread* loader = kind == GroupedViewKind::Timeline
                                        ? static_cast<MediaViewLoaderThread*>(&timeLineViewThread)
                                        : &albumViewThread;
    auto* builder = new MediaViewBuilder(kind, std::move(plan), area, gViewPalette, mediaThumbnails,
                                         loader, this);
    (kind == GroupedViewKind::Timeline ? timeLineBuilder
     : kind == GroupedViewKind::Album  ? albumBuilder
                                       : appsBuilder) = builder;
    connect(builder, &MediaViewBuilder::Finished, this,
            [this, kindNumber] { FinishGroupedView(kindNumber); });
    builder->Start();
    // The container is installed at once; the page keeps its pointers.
    const GroupedViewWidgets& widgets = builder->Widgets();
    if (kind == GroupedViewKind::Timeline) {
        timeLineFrame = widgets.container;
        timeLineEndLabel = widgets.spacer;
    } else if (kind == GroupedViewKind::Album) {
        albumFrame = widgets.container;
        albumEndLabel = widgets.spacer;
    } else {
        appsFrame = widgets.container;
        appsEndLabel = widgets.spacer;
    }
}

void QScanIPhoneRecovery::FinishGroupedView(int kindNumber)
{
    const auto kind = GroupedViewKind(kindNumber);
    QPointer<MediaViewBuilder>& builder = kind == GroupedViewKind::Timeline ? timeLineBuilder
                                          : kind == GroupedViewKind::Album  ? albumBuilder
                                                                            : appsBuilder;
    if (!builder)
        return;
    const GroupedViewWidgets& widgets = builder->Widgets();
    for (QListWidget* list : widgets.lists) {
        connect(list, &QListWidget::itemClicked, this, &Window::MarkListWidgetParentAccToChild);
        connect(list, &QListWidget::itemDoubleClicked, this, &Window::OnQuickLookPreview);
    }
    void (Window::*expandSlot)() = &Window::OnExpandButtonTimeLineView;
    void (Window::*collapseSlot)() = &Window::OnCollapseButtonTimeLineView;
    if (kind == GroupedViewKind::Timeline) {
        gTimelineLists += widgets.lists;
        gTimelineCheckBoxes += widgets.checkBoxes;
        gTimelineExpandButtons += widgets.expandButtons;
        gTimelineCollapseButtons += widgets.collapseButtons;
        gTimelineItemCount += builder->ItemCount();
        for (QCheckBox* box : widgets.checkBoxes)
            connect(box, &QCheckBox::clicked, this, &Window::OnCheckButton);
    } else if (kind == GroupedViewKind::Album) {
        gAlbumLists += widgets.lists;
        gAlbumCheckBoxes += widgets.checkBoxes;
        gAlbumExpandButtons += widgets.expandButtons;
        gAlbumCollapseButtons += widgets.collapseButtons;
        gAlbumItemCount += builder->ItemCount();
        for (QCheckBox* box : widgets.checkBoxes)
            connect(box, &QCheckBox::clicked, this, &Window::OnCheckAlbumButton);
        expandSlot = &Window::OnExpandButtonAlbumView;
        collapseSlot = &Window::OnCollapseButtonAlbumView;
    } else {
        gAppsLists += widgets.lists;
        gAppsExpandButtons += widgets.expandButtons;
        gAppsCollapseButtons += widgets.collapseButtons;
        if (!widgets.lists.isEmpty())
            gAppsTree = widgets.lists.last();
        for (const auto& [text, path] : builder->ElidedPreviewSources())
            gPreviewSourceByName.insert(text, path);
        expandSlot = &Window::OnExpandButtonAppsView;
        collapseSlot = &Window::OnCollapseButtonAppsView;
    }
    for (QPushButton* button : widgets.expandButtons)
        connect(button, &QPushButton::pressed, this, expandSlot);
    for (QPushButton* button : widgets.collapseButtons)
        connect(button, &QPushButton::pressed, this, collapseSlot);
    builder->deleteLater();
    IndexMediaView(kind == GroupedViewKind::Timeline ? MediaSelectionView::Timeline
                   : kind == GroupedViewKind::Album  ? MediaSelectionView::Album
                                                     : MediaSelectionView::AppsLibrary);

    if (kind == GroupedViewKind::Timeline) {
        gTimelineViewFilled = true;
    } else if (kind == GroupedViewKind::Album) {
        gAlbumViewFilled = true;
        if (albumPlanSlot && albumPlanSlot->hasSecond)
            OnAddItemsInAppsLibrary();
        else
            gAppsViewFilled = true;
    } else {
        gAppsViewFilled = true;
    }
    OnStopProgress();
}

void QScanIPhoneRecovery::OnCollapseButtonTimeLineView()
{
    CollapsePressedGroups(gTimelineCollapseButtons, gTimelineExpandButtons, gTimelineLists,
                          timeLineEndLabel);
}

void QScanIPhoneRecovery::OnExpandButtonTimeLineView()
{
    ExpandPressedGroups(gTimelineCollapseButtons, gTimelineExpandButtons, gTimelineLists,
                        timeLineEndLabel);
}

void QScanIPhoneRecovery::OnCollapseButtonAlbumView()
{
    CollapsePressedGroups(gAlbumCollapseButtons, gAlbumExpandButtons, gAlbumLists, albumEndLabel);
}

void QScanIPhoneRecovery::OnExpandButtonAlbumView()
{
    ExpandPressedGroups(gAlbumCollapseButtons, gAlbumExpandButtons, gAlbumLists, albumEndLabel);
}

void QScanIPhoneRecovery::OnCollapseButtonAppsView()
{
    CollapsePressedGroups(gAppsCollapseButtons, gAppsExpandButtons, gAppsLists, appsEndLabel);
}

void QScanIPhoneRecovery::OnExpandButtonAppsView()
{
    ExpandPressedGroups(gAppsCollapseButtons, gAppsExpandButtons, gAppsLists, appsEndLabel);
}
