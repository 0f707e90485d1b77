// Clicks on the category tree of the result page: a changed check box is
// applied to the whole category (or, on the device item, to every category
// with results); any other click puts the clicked category on display.
#include "recovery/QScanIPhoneRecovery.h"

#include "app/state/AppState.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/CategoryTree.h"
#include "results/RecordListFilters.h"
#include "results/RecordListLayout.h"
#include "results/RecordPreview.h"
#include "scan/state/ScanResultState.h"
#include "views/CountLabels.h"
#include "views/ItemChecks.h"
#include "views/SelectionRules.h"

#include <QListWidget>
#include <QScrollArea>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

const QLatin1String kNoItem("NOItem");

struct MediaCategory
{
    const char* name;
    int countSlot;
};
constexpr MediaCategory kMediaCategories[] = {
    {"Camera Roll", SlotCameraRoll},
    {"Photo Stream", SlotPhotoStream},
    {"Message Attachments", SlotMessageAttachments},
    {"WhatsApp Attachments", SlotWhatsAppAttachments},
    {"Notes Attachment", SlotNotesAttachment},
    {"Apps Library", SlotAppsLibrary},
};

const MediaCategory* FindMediaCategory(const QString& name)
{
    for (const MediaCategory& category : kMediaCategories) {
        if (name == QLatin1String(category.name))
            return &category;
    }
    return nullptr;
}

// An id or code column read as a number that fits a byte; 0 otherwise.
uint8_t ByteOfColumn(const QTreeWidgetItem* item, int column)
{
    const int number = SelectionCodeFromText(item->text(column));
    return number >= 0 && number <= 255 ? uint8_t(number) : 0;
}

} // namespace

void QScanIPhoneRecovery::OnAddSelectedItemsInTree(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(column);
    if (!item || gPreviewActive || item->text(2) == kNoItem)
        return;
    if (ApplyCategoryCheckChange(item))
        return;
    const QString name = item->text(2);
    if (FindMediaCategory(name)) {
        ShowMediaCategory(name);
        // A list being filled keeps the labels its fill writes.
        if (!MediaFillRunning())
            RefreshVisibleCounts();
    } else if (FindRecordListLayout(name)) {
        // Counted once, by the first row's recount.
        ShowRecordCategory(name);
    } else {
        RefreshVisibleCounts();
    }
}

bool QScanIPhoneRecovery::ApplyCategoryCheckChange(QTreeWidgetItem* item)
{
    const Qt::CheckState state = item->checkState(0);
    const int code = SelectionCodeFromText(item->text(3));
    uint8_t newState = 0;
    if (state == Qt::Checked && code != SelectionAll)
        newState = 1;
    else if (state == Qt::Unchecked && code != SelectionNone)
        newState = 0;
    else
        return false;
    item->setText(3, SelectionCodeText(newState));
    ApplyTreeCheckToItems(ByteOfColumn(item, 1), newState);
    return true;
}

void QScanIPhoneRecovery::ShowMediaCategory(const QString& name)
{
    QIPhonePreviewWdgt* page = resultPage;
    page->frame->hide();
    page->frame2->show();
    page->InfoLabel->show();
    for (QWidget* radio : std::initializer_list<QWidget*>{
             page->radioShowAll, page->radioShowDeleted, page->radioShowExisting})
        radio->hide();
    textEditPreview->hide();
    for (const RecordListLayout& layout : RecordListLayouts())
        RecordListOf(layout.category)->hide();

    const bool cameraRoll = name == QLatin1String("Camera Roll");
    QWidget* cameraRollView = nullptr;
    if (cameraRoll) {
        const QList<QWidget*> views = {listWidgetCameraRoll, scrollAreaTimeLine, scrollAreaAlbum};
        if (gMediaViewMode >= 0 && gMediaViewMode < views.size()) {
            cameraRollView = views[gMediaViewMode];
            for (QWidget* view : views)
                view->setVisible(view == cameraRollView);
        }
    }
    const std::pair<const char*, QWidget*> others[] = {
        {"Photo Stream", listWidgetPhotoStream},
        {"Message Attachments", listWidgetMessageAttachments},
        {"WhatsApp Attachments", listWidgetWhatsAppAttachments},
        {"Notes Attachment", listWidgetNotesAttachment},
        {"Apps Library", scrollAreaApps},
    };
    QWidget* own = cameraRollView;
    for (const auto& [otherName, widget] : others) {
        if (name == QLatin1String(otherName))
            own = widget;
        else
            widget->hide();
    }
    if (!cameraRoll) {
        listWidgetCameraRoll->hide();
        scrollAreaTimeLine->hide();
        scrollAreaAlbum->hide();
    }
    // The grouped views' areas join the media frame with the Camera Roll
    // load; before that they have no parent and would open as windows.
    if (own && own->parentWidget())
        own->show();
    page->frame_Buttons->setVisible(cameraRoll);

    if (cameraRoll || name == QLatin1String("Apps Library"))
        return;
    const MediaCategory* category = FindMediaCategory(name);
    ShowCounts(PageCountLabels(), 0, DeletedLabel::Hidden, 0, gCategoryCounts[category->countSlot]);
    FillMediaList(name);
}

void QScanIPhoneRecovery::ShowRecordCategory(const QString& name)
{
    QIPhonePreviewWdgt* page = resultPage;
    QTreeWidget* list = RecordListOf(name);
    const int id = RecordListCategoryId(list);
    page->frame_Buttons->hide();
    for (QWidget* media : std::initializer_list<QWidget*>{
             listWidgetCameraRoll, listWidgetPhotoStream, listWidgetMessageAttachments,
             listWidgetWhatsAppAttachments, listWidgetNotesAttachment, scrollAreaTimeLine,
             scrollAreaAlbum, scrollAreaApps})
        media->hide();
    page->InfoLabel->show();
    for (const RecordListLayout& layout : RecordListLayouts()) {
        QTreeWidget* other = RecordListOf(layout.category);
        if (other != list)
            other->hide();
    }
    list->show();
    ClearPreviewPane(textEditPreview);

    const bool voiceMemos = id == CategoryVoiceMemos;
    page->frame->setVisible(!voiceMemos);
    page->frame2->setVisible(voiceMemos);
    const int flag = FilterIndexOf(name);
    for (QWidget* radio : std::initializer_list<QWidget*>{
             page->radioShowAll, page->radioShowDeleted, page->radioShowExisting})
        radio->setVisible(flag >= 0);
    if (flag >= 0) {
        // The buttons show the list's filter; no filter runs.
        QRadioButton* checked = gShowDeletedOnly[flag]    ? page->radioShowDeleted
                                : gShowExistingOnly[flag] ? page->radioShowExisting
                                                          : page->radioShowAll;
        checked->setChecked(true);
    }
    textEditPreview->setVisible(HasRecordPreview(id));

    // The first shown row is the only selected one; it is previewed, and the
    // preview recounts the labels and the code (or, without a preview, it is
    // recounted directly).
    const int first = FirstShownRow(list);
    SelectOnlyRow(list, first);
    rowPreviewedBySelection = nullptr;
    if (first < 0)
        ShowRecordListCounts(list, true);
    else if (HasRecordPreview(id))
        PreviewRecordRow(list->topLevelItem(first), 1);
    else
        RefreshCategoryCounts(list->topLevelItem(first), 1);
    // Voice Memos on display has no deleted count.
    if (voiceMemos)
        page->DeletedItemsLabel->hide();
}
