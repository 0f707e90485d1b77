// The media lists of the result page: FillMediaList, the Camera Roll load and
// its flat list, the four attachment and photo-stream lists, the busy dialog
// and its end, and the stop and reset of the media views. The work itself is
// in src/views: the loaders plan and decode off the GUI thread, the builders
// make the widgets a slice at a time.
#include "recovery/QScanIPhoneRecovery.h"

#include "app/MainWindow.h"
#include "app/state/HomeState.h"
#include "dbreader/ResultLists.h"
#include "recovery/MediaCategoryLists.h"
#include "recovery/MediaPlanSlot.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QProgressWait.h"
#include "recovery/ScanStateResets.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "scan/state/ScanResultState.h"
#include "views/MediaSelectionIndex.h"
#include "views/MediaThumbnails.h"
#include "views/MediaViewBuilder.h"
#include "views/SelectionRules.h"
#include "views/ThumbnailDecode.h"

#include <QListWidget>
#include <QMovie>
#include <QScrollArea>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// Fills the media lists of the result page by two routes that both end in OnStopProgress. For the
// Camera Roll, FillMediaList starts three loader threads, each publishing a plan into its own
// slot; OnAddItemsInListView then takes the list plan on the GUI thread and hands it to a builder.
// The other categories are planned directly on the GUI thread by StartCategoryFill and share one
// builder, so they fill one at a time. The filled flags and the builders' running state decide
// when the page is handed back, and gMediaScanNumber keeps a plan of an earlier scan from being
// used. A new scan has to pass through ResetMediaViewsForScan first.
const QString kCameraRoll = QStringLiteral("Camera Roll");

// The check state of the category leaf whose column 2 reads `name`.
Qt::CheckState CategoryState(QTreeWidget* tree, const QString& name)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(2) == name)
            return (*it)->checkState(0);
    }
    // A name that is not in the tree counts as unchecked, so the caller needs no separate case for
    // it.
    return Qt::Unchecked;
}

void EnterPreviewSources(const QList<QPair<QString, QString>>& sources)
{
    // When two files share a text, a lookup by that text finds the pair entered last;
    // OnQuickLookPreview uses it only for items that carry no source of their own.
    for (const auto& [text, path] : sources)
        gPreviewSourceByName.insert(text, path);
}

// Runs on the GUI thread and reads the result lists in place. Any name not tested here falls
// through to the notes plan, so StartCategoryFill has to turn unknown names away first.
MediaViewPlan PlanCategory(const QString& name)
{
    if (name == QLatin1String("Message Attachments")) {
        QList<MessageAttachmentFile> attachments;
        // The records form a linked list; path and name are gathered into a plain list for the
        // planner, and an empty chain gives an empty list.
        for (const StructAttachment* record = gAttachmentList; record; record = record->next)
            attachments.append({record->filePath, record->fileName});
        return PlanMessageAttachments(attachments);
    }
    if (name == QLatin1String("Photo Stream"))
        return PlanPhotoStream(gPhotoStreamFiles);
    if (name == QLatin1String("WhatsApp Attachments"))
        return PlanWhatsAppAttachments(gWhatsAppCopiedFiles, gWhatsAppMediaFiles, gWhatsAppDocFiles,
                                       gVCardFiles);
    return PlanNotesAttachments(gNoteAttachmentsIOS9);
}

} // namespace

void QScanIPhoneRecovery::ShowMediaBusyDialog()
{
    scanMovie->start();
    // Qt hides a visible window when its flags change and ignores a change of modality until the
    // next show, so both are set only while the dialog is hidden.
    if (!progressWait->isVisible()) {
        progressWait->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        progressWait->setModal(true);
        progressWait->label_Movie->setMovie(scanMovie);
        progressWait->show();
    }
    for (QWidget* button : std::initializer_list<QWidget*>{
             resultPage->SaveButton, resultPage->BackButton, resultPage->NextButton})
        button->setEnabled(false);
}

bool QScanIPhoneRecovery::MediaFillRunning() const
{
    // All four views must be filled before the load counts as over: with the flat list, timeline
    // and album done but gAppsViewFilled still false, this stays true. The apps flag therefore has
    // to be set even for a scan without app media.
    const bool cameraRollLoading =
        gCameraRollLoadStarted &&
        !(gListViewFilled && gTimelineViewFilled && gAlbumViewFilled && gAppsViewFilled);
    return cameraRollLoading || (categoryBuilder && categoryBuilder->IsRunning());
}

void QScanIPhoneRecovery::FillMediaList(const QString& categoryName)
{
    if (!mediaThumbnails) {
        mediaThumbnails = new MediaThumbnailCache(this);
        mediaThumbnails->SetScanNumber(gMediaScanNumber);
    }
    if (categoryName != kCameraRoll) {
        // A request made while another category is filling is dropped, not queued, because
        // categoryBuilder and categoryFillName hold one fill at a time.
        if (categoryBuilder && categoryBuilder->IsRunning())
            return;
        StartCategoryFill(categoryName);
        return;
    }
    // One Camera Roll load per scan.
    if (gCameraRollLoadStarted)
        return;
    // Set before the threads start, so a repeated call returns above and OnStopProgress already
    // waits for the flat list.
    gCameraRollLoadStarted = true;
    ShowMediaBusyDialog();
    // Runs until OnStopProgress finds every fill finished or StopMediaViews ends the load.
    mediaLoadTimer->start(5000);

    const int scan = gMediaScanNumber;
    // Each loader plans from its own copies (shared until written, so the
    // copies cost nothing here).
    listPlanSlot = std::make_shared<MediaPlanSlot>(scan);
    const CameraRollLists cameraRoll{gCameraRollVideos, gCameraRollFiles, gSyncedPhotos,
                                     gDeletedThumbnails};
    // The lambda holds its own reference to the slot, so the loader can still publish after the
    // member has been reset or replaced.
    listViewThread.StartListViewThread(
        scan, [slot = listPlanSlot, cameraRoll](const std::atomic<bool>& stop) {
            slot->Publish(PlanCameraRollList(cameraRoll, stop));
        });

    albumPlanSlot = std::make_shared<MediaPlanSlot>(scan);
    const bool withApps = gCategoryCounts[SlotAppsLibrary] > 0;
    albumViewThread.StartAlbumViewThread(scan, [slot = albumPlanSlot, albums = gAlbumPhotoGroups,
                                                names = gMediaNameIndex, apps = gAppDocumentGroups,
                                                documents = gAppDocumentIndex,
                                                withApps](const std::atomic<bool>& stop) {
        MediaViewPlan album = PlanAlbumView(albums, names, stop);
        // The second plan and its flag must be written before Publish: its release store is what
        // makes them visible to the GUI thread once TakeFor returns true.
        if (withApps)
            slot->second = PlanAppsView(apps, documents, stop);
        slot->hasSecond = withApps;
        slot->Publish(std::move(album));
    });

    timeLinePlanSlot = std::make_shared<MediaPlanSlot>(scan);
    timeLineViewThread.StartTimeLineViewThread(
        scan, [slot = timeLinePlanSlot, dates = gPhotoDateGroups,
               names = gPhotoDateIndex](const std::atomic<bool>& stop) {
            slot->Publish(PlanTimelineView(dates, names, stop));
        });

    // The flag stays set after the first load because a widget takes only one layout; later scans
    // reuse this one with the same three scroll areas.
    if (!gFillingMediaList) {
        auto* layout = new QVBoxLayout(resultPage->frame2);
        layout->setContentsMargins(0, 0, 0, 0);
        for (QScrollArea* area : {scrollAreaTimeLine, scrollAreaAlbum, scrollAreaApps})
            layout->addWidget(area);
        gFillingMediaList = true;
    }
}

void QScanIPhoneRecovery::OnAddItemsInListView()
{
    const std::shared_ptr<MediaPlanSlot> slot = listPlanSlot;
    // Turns away a late signal after a stop (no slot), a plan of another scan, one not yet
    // published and one already taken.
    if (!slot || !slot->TakeFor(gMediaScanNumber))
        return;
    QListWidget* list = listWidgetCameraRoll;
    list->setViewMode(QListView::IconMode);
    list->setIconSize(kMediaIconSize);
    list->setGridSize(QSize(170, 130));
    list->setSpacing(20);
    list->setWrapping(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setUniformItemSizes(true);
    // Has to come before the plan is moved into the builder below.
    EnterPreviewSources(slot->plan.previewSources);

    // The tick is read once, at the start; a partly checked or unchecked category leaves the
    // selected label alone while the list fills.
    const bool counted = CategoryState(resultPage->treeWidget, kCameraRoll) == Qt::Checked;
    listViewBuilder = new MediaViewBuilder(std::move(slot->plan), list, Qt::Checked,
                                           mediaThumbnails, &listViewThread, this);
    connect(listViewBuilder, &MediaViewBuilder::Progress, this, [this, counted](int items) {
        if (counted)
            resultPage->SelectedItemsLabel->setText(SelectedItemsText(items));
    });
    connect(listViewBuilder, &MediaViewBuilder::Finished, this, [this] {
        gListViewFilled = true;
        // Deletion is deferred because this handler runs inside the builder's own signal.
        listViewBuilder->deleteLater();
        IndexMediaView(MediaSelectionView::CameraRollList);
        // The member is emptied before the loop, so each waiting view is built once and a view
        // deferred meanwhile cannot disturb the iteration.
        const QList<int> deferred = std::exchange(deferredGroupedViews, {});
        for (int kind : deferred)
            BuildGroupedView(kind);
        OnStopProgress();
    });
    // Started after both connections, so no progress or finish signal is missed.
    listViewBuilder->Start();
}

void QScanIPhoneRecovery::StartCategoryFill(const QString& categoryName)
{
    const CategoryList* category = FindCategoryList(categoryName);
    // An unknown name and a list filled earlier both go straight to the finish, which hands the
    // page back if nothing else is loading.
    if (category == nullptr || gMediaListFilled[category->filledIndex]) {
        FinishCategoryFill();
        return;
    }
    QListWidget* list = nullptr;
    if (categoryName == QLatin1String("Message Attachments"))
        list = listWidgetMessageAttachments;
    else if (categoryName == QLatin1String("Photo Stream"))
        list = listWidgetPhotoStream;
    else if (categoryName == QLatin1String("WhatsApp Attachments"))
        list = listWidgetWhatsAppAttachments;
    else
        list = listWidgetNotesAttachment;

    ShowMediaBusyDialog();
    const Qt::CheckState state = CategoryState(resultPage->treeWidget, categoryName);
    // Marked at the start of the fill, not its end; whether it is still running is told by the
    // builder alone.
    gMediaListFilled[category->filledIndex] = true;
    resultPage->InfoLabel->setText(TotalItemsText(gCategoryCounts[category->countSlot]));
    resultPage->DeletedItemsLabel->hide();

    list->setViewMode(QListView::IconMode);
    list->setIconSize(kMediaIconSize);
    list->setGridSize(category->grid);
    list->setSpacing(20);
    list->setUniformItemSizes(true);
    if (category->wrapping) {
        list->setWrapping(true);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    MediaViewPlan plan = PlanCategory(categoryName);
    EnterPreviewSources(plan.previewSources);
    resultPage->SelectedItemsLabel->setText(SelectedItemsText(0));

    // ApplyTreeCheckToMedia compares this name to tell whether the shared builder is filling the
    // category that was ticked.
    categoryFillName = categoryName;
    categoryBuilder =
        new MediaViewBuilder(std::move(plan), list, state, mediaThumbnails, &listViewThread, this);
    connect(categoryBuilder, &MediaViewBuilder::Progress, this, [this, state](int items) {
        if (state == Qt::Checked)
            resultPage->SelectedItemsLabel->setText(SelectedItemsText(items));
    });
    // The raw category pointer is used when the fill ends, so the entry it points to must outlive
    // the fill.
    connect(categoryBuilder, &MediaViewBuilder::Finished, this, [this, category] {
        EnterPreviewSources(categoryBuilder->ElidedPreviewSources());
        categoryBuilder->deleteLater();
        IndexMediaView(category->selectionView);
        FinishCategoryFill();
    });
    categoryBuilder->Start();
}

void QScanIPhoneRecovery::FinishCategoryFill()
{
    OnStopProgress();
}

void QScanIPhoneRecovery::OnStopProgress()
{
    // The page is handed back once the list on show is filled; the grouped
    // views go on building a slice at a time behind it, and saving waits for
    // them, as the save reads their items.
    const bool listOnShowReady = !gCameraRollLoadStarted || gListViewFilled;
    // If a notes fill ends while the Camera Roll's flat list is still building, this returns and
    // the dialog stays up; the flat list's own finish calls here again.
    if (!listOnShowReady || (categoryBuilder && categoryBuilder->IsRunning()))
        return;
    if (progressWait->isVisible()) {
        scanMovie->stop();
        progressWait->hide();
    }
    resultPage->BackButton->setEnabled(true);
    resultPage->setFocus();
    resultPage->activateWindow();
    resultPage->treeWidget->setFocus(Qt::MouseFocusReason);
    if (gMainWindow)
        gMainWindow->SetMenuActionsEnabled(true);
    // With the flat list done and the timeline still building, the page is usable from here on,
    // but the timer runs on and the root's check state waits for the last view.
    if (MediaFillRunning())
        return;
    mediaLoadTimer->stop();
    UpdateRootCheckState();
}

void QScanIPhoneRecovery::StopMediaViews()
{
    for (const QPointer<MediaViewBuilder>& builder :
         {listViewBuilder, timeLineBuilder, albumBuilder, appsBuilder, categoryBuilder}) {
        // A QPointer turns null once its builder is deleted, so builders that finished earlier are
        // skipped.
        if (builder) {
            builder->Cancel();
            builder->deleteLater();
        }
    }
    // All loaders are told to stop before any is waited for, so they wind down together and the
    // wait lasts as long as the slowest, not the sum of the three.
    for (MediaViewLoaderThread* loader : std::initializer_list<MediaViewLoaderThread*>{
             &listViewThread, &timeLineViewThread, &albumViewThread})
        loader->StopLoading();
    for (MediaViewLoaderThread* loader : std::initializer_list<MediaViewLoaderThread*>{
             &listViewThread, &timeLineViewThread, &albumViewThread})
        loader->wait();
    deferredGroupedViews.clear();
    // Dropped only after the threads have ended; a loader signal still queued then finds no slot
    // and does nothing.
    listPlanSlot.reset();
    timeLinePlanSlot.reset();
    albumPlanSlot.reset();
    mediaLoadTimer->stop();
    if (progressWait->isVisible()) {
        scanMovie->stop();
        progressWait->hide();
    }
}

void QScanIPhoneRecovery::ResetMediaViewsForScan()
{
    // Must come first: no loader or builder may still be working on the state and widgets cleared
    // below.
    StopMediaViews();
    ResetMediaViewState();
    // The index refers to the lists' items, so it is emptied before they are deleted.
    if (mediaSelection)
        mediaSelection->Clear();
    if (mediaThumbnails)
        mediaThumbnails->SetScanNumber(gMediaScanNumber);
    for (QListWidget* list :
         {listWidgetCameraRoll, listWidgetPhotoStream, listWidgetMessageAttachments,
          listWidgetWhatsAppAttachments, listWidgetNotesAttachment}) {
        list->clear();
        list->hide();
    }
    // The grouped views' old widgets go now: nothing of the last scan stays
    // reachable once the group lists are empty.
    for (QScrollArea* area : {scrollAreaTimeLine, scrollAreaAlbum, scrollAreaApps}) {
        // takeWidget passes ownership to the caller, so the old widget has to be deleted here; an
        // area without one gives null, which delete accepts.
        delete area->takeWidget();
        area->hide();
    }
    timeLineFrame = albumFrame = appsFrame = nullptr;
    timeLineEndLabel = albumEndLabel = appsEndLabel = nullptr;
}
