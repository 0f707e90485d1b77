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

// The three fill slots differ only in the kind they pass on, as an int that BuildGroupedView casts
// back.
void QScanIPhoneRecovery::OnAddItemsInTimeLineView()
{
    BuildGroupedView(int(GroupedViewKind::Timeline));
}

void QScanIPhoneRecovery::OnAddItemsInAlbumView()
{
    BuildGroupedView(int(GroupedViewKind::Album));
}

// Besides being a slot, this is called by FinishGroupedView once the album is done and its plan
// slot still holds a second plan.
void QScanIPhoneRecovery::OnAddItemsInAppsLibrary()
{
    BuildGroupedView(int(GroupedViewKind::Apps));
}

// Claims the plan for one view, hands it to a new builder, connects the builder's signals and
// starts it. A return before the builder is made leaves the view unbuilt, and no Finished signal
// follows for that call.
void QScanIPhoneRecovery::BuildGroupedView(int kindNumber)
{
    const auto kind = GroupedViewKind(kindNumber);
    // The flat list is on show under the busy dialog: it is built first, and
    // the grouped views, which cost far more per item, wait for its end.
    if (kind != GroupedViewKind::Apps && gCameraRollLoadStarted && !gListViewFilled) {
        // A kind waits in the queue once, however often its signal arrives before the flat list is
        // filled.
        if (!deferredGroupedViews.contains(kindNumber))
            deferredGroupedViews.append(kindNumber);
        return;
    }
    // Apps has no slot of its own: its plan travels as the second plan of the album slot, so both
    // kinds read albumPlanSlot.
    const std::shared_ptr<MediaPlanSlot> slot =
        kind == GroupedViewKind::Timeline ? timeLinePlanSlot : albumPlanSlot;
    if (!slot)
        return;
    MediaViewPlan plan;
    if (kind == GroupedViewKind::Apps) {
        // Taken by the album fill already, for the same scan.
        if (!slot->hasSecond || slot->scanNumber != gMediaScanNumber || appsBuilder)
            return;
        // The plan is moved out, so the flag is cleared at once; otherwise a later call would
        // build from an emptied plan.
        plan = std::move(slot->second);
        slot->hasSecond = false;
    } else {
        // The order matters: without mediaThumbnails the test stops before TakeFor, so the plan is
        // not claimed for a view that cannot be built.
        if (!mediaThumbnails || !slot->TakeFor(gMediaScanNumber))
            return;
        plan = std::move(slot->plan);
    }
    QScrollArea* area = kind == GroupedViewKind::Timeline ? scrollAreaTimeLine
                        : kind == GroupedViewKind::Album  ? scrollAreaAlbum
                                                          : scrollAreaApps;
    // The cast gives both branches one base pointer type. Apps shares the album's loader thread.
    MediaViewLoaderThread* loader = kind == GroupedViewKind::Timeline
                                        ? static_cast<MediaViewLoaderThread*>(&timeLineViewThread)
                                        : &albumViewThread;
    // The window is passed as the last argument, and the builder is also kept in the member for
    // its kind, which is a guarded pointer and turns null once the builder is deleted.
    auto* builder = new MediaViewBuilder(kind, std::move(plan), area, gViewPalette, mediaThumbnails,
                                         loader, this);
    (kind == GroupedViewKind::Timeline ? timeLineBuilder
     : kind == GroupedViewKind::Album  ? albumBuilder
                                       : appsBuilder) = builder;
    // Each group is usable once complete: connected, listed and indexed while
    // the rest of the view is still being built. A click in the group being
    // filled is mirrored by its file (MarkListWidgetParentAccToChild).
    connect(builder, &MediaViewBuilder::GroupStarted, this, [this, builder](int group) {
        // The list is looked up by group number when the signal arrives, since it belongs to the
        // group just started.
        QListWidget* list = builder->Widgets().lists[group];
        connect(list, &QListWidget::itemClicked, this, &Window::MarkListWidgetParentAccToChild);
        connect(list, &QListWidget::itemDoubleClicked, this, &Window::OnQuickLookPreview);
        SelectionIndex().AddPendingList(list);
    });
    connect(builder, &MediaViewBuilder::GroupBuilt, this,
            [this, kindNumber, builder](int group) { TakeInGroup(kindNumber, builder, group); });
    connect(builder, &MediaViewBuilder::Finished, this,
            [this, kindNumber] { FinishGroupedView(kindNumber); });
    // Start comes after the connections, so a signal sent during Start is not missed.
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

// Appends a finished group's widgets to the process-wide lists of its kind. The lists run in
// parallel: entry n of the lists, expand buttons and collapse buttons is the same group, so each
// group must be added to all of them together.
void QScanIPhoneRecovery::TakeInGroup(int kindNumber, MediaViewBuilder* builder, int group)
{
    const auto kind = GroupedViewKind(kindNumber);
    const GroupedViewWidgets& widgets = builder->Widgets();
    QListWidget* list = widgets.lists[group];
    // A view may have fewer check boxes than groups, and a group without one gets null. The
    // timeline and album branches connect the box untested, so their groups need one each; the
    // apps branch leaves it alone.
    QCheckBox* box = group < widgets.checkBoxes.size() ? widgets.checkBoxes[group] : nullptr;
    QPushButton* expand = widgets.expandButtons[group];
    QPushButton* collapse = widgets.collapseButtons[group];
    // The timeline's slots and view are the starting values; the album and apps branches replace
    // them.
    void (Window::*expandSlot)() = &Window::OnExpandButtonTimeLineView;
    void (Window::*collapseSlot)() = &Window::OnCollapseButtonTimeLineView;
    MediaSelectionView view = MediaSelectionView::Timeline;
    if (kind == GroupedViewKind::Timeline) {
        gTimelineLists.append(list);
        gTimelineCheckBoxes.append(box);
        gTimelineExpandButtons.append(expand);
        gTimelineCollapseButtons.append(collapse);
        connect(box, &QCheckBox::clicked, this, &Window::OnCheckButton);
    } else if (kind == GroupedViewKind::Album) {
        gAlbumLists.append(list);
        gAlbumCheckBoxes.append(box);
        gAlbumExpandButtons.append(expand);
        gAlbumCollapseButtons.append(collapse);
        connect(box, &QCheckBox::clicked, this, &Window::OnCheckAlbumButton);
        expandSlot = &Window::OnExpandButtonAlbumView;
        collapseSlot = &Window::OnCollapseButtonAlbumView;
        view = MediaSelectionView::Album;
    } else {
        gAppsLists.append(list);
        gAppsExpandButtons.append(expand);
        gAppsCollapseButtons.append(collapse);
        // Each apps group overwrites this, so it ends up as the list of the last group taken in.
        gAppsTree = list;
        expandSlot = &Window::OnExpandButtonAppsView;
        collapseSlot = &Window::OnCollapseButtonAppsView;
        view = MediaSelectionView::AppsLibrary;
    }
    // These slots receive no group number, which is why they later hand over the whole button
    // lists.
    connect(expand, &QPushButton::pressed, this, expandSlot);
    connect(collapse, &QPushButton::pressed, this, collapseSlot);
    SelectionIndex().AddGroup(view, list, box);
}

// Closes one view: makes sure it is indexed, adds its item count or preview sources, sets its
// filled flag and lets the builder go. For the album it then moves on to the apps library, whose
// own end comes back through here.
void QScanIPhoneRecovery::FinishGroupedView(int kindNumber)
{
    const auto kind = GroupedViewKind(kindNumber);
    QPointer<MediaViewBuilder>& builder = kind == GroupedViewKind::Timeline ? timeLineBuilder
                                          : kind == GroupedViewKind::Album  ? albumBuilder
                                                                            : appsBuilder;
    // With the builder gone there is nothing to count, and the filled flag stays as it was.
    if (!builder)
        return;
    // The groups are in the lists and the index already (TakeInGroup); a
    // view without groups is indexed empty.
    const MediaSelectionView view = kind == GroupedViewKind::Timeline ? MediaSelectionView::Timeline
                                    : kind == GroupedViewKind::Album
                                        ? MediaSelectionView::Album
                                        : MediaSelectionView::AppsLibrary;
    if (!SelectionIndex().HasView(view))
        IndexMediaView(view);
    if (kind == GroupedViewKind::Timeline) {
        // The count is added to the running total, so running this twice for one builder would
        // count its items twice.
        gTimelineItemCount += builder->ItemCount();
        gTimelineViewFilled = true;
    } else if (kind == GroupedViewKind::Album) {
        gAlbumItemCount += builder->ItemCount();
        gAlbumViewFilled = true;
    } else {
        for (const auto& [text, path] : builder->ElidedPreviewSources())
            gPreviewSourceByName.insert(text, path);
        gAppsViewFilled = true;
    }
    // This runs inside the builder's own Finished signal, so deletion waits for the event loop;
    // deleting it here would destroy the sender while it is still emitting.
    builder->deleteLater();
    if (kind == GroupedViewKind::Album) {
        // The apps plan is built only after the album. With no second plan there is nothing to
        // build, so the apps view counts as filled right away.
        if (albumPlanSlot && albumPlanSlot->hasSecond)
            OnAddItemsInAppsLibrary();
        else
            gAppsViewFilled = true;
    }
    // Called at the end of every view, after its filled flag is set, and for the album also after
    // the apps build was requested.
    OnStopProgress();
}

// The collapse and expand slots of a view pass the same parallel lists in the same order, collapse
// buttons first, along with the spacer the builder made for that view.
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

// The apps groups use the same helpers as the other views; only the lists and the spacer differ.
void QScanIPhoneRecovery::OnCollapseButtonAppsView()
{
    CollapsePressedGroups(gAppsCollapseButtons, gAppsExpandButtons, gAppsLists, appsEndLabel);
}

void QScanIPhoneRecovery::OnExpandButtonAppsView()
{
    ExpandPressedGroups(gAppsCollapseButtons, gAppsExpandButtons, gAppsLists, appsEndLabel);
}
