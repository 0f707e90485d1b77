// The selection bookkeeping of the result page: the check box and code of a
// category leaf, the device item's roll-up with Save and Next, a tree check
// written into a category's rows, media items and group boxes, and the three
// count labels. The rules themselves are plain functions in
// views/SelectionRules.h; the list walks are in views/ItemChecks.h.
#include "recovery/QScanIPhoneRecovery.h"

#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/CategoryTree.h"
#include "results/RecordListLayout.h"
#include "scan/state/ScanResultState.h"
#include "views/CountLabels.h"
#include "views/ItemChecks.h"
#include "views/SelectionRules.h"

#include <QCheckBox>
#include <QHash>
#include <QListWidget>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <tuple>
#include <utility>

namespace {

// The categories a tick of the device item reaches, in order, with their counters.
struct DeviceOrderEntry
{
    int id;
    int countSlot;
};
constexpr DeviceOrderEntry kDeviceOrder[] = {
    {CategoryCameraRoll, SlotCameraRoll},
    {CategoryPhotoStream, SlotPhotoStream},
    {CategoryMessageAttachments, SlotMessageAttachments},
    {CategoryWhatsAppAttachments, SlotWhatsAppAttachments},
    {CategoryNotesAttachment, SlotNotesAttachment},
    {CategoryAppsLibrary, SlotAppsLibrary},
    {CategoryContacts, SlotContacts},
    {CategoryMessages, SlotMessages},
    {CategoryCallHistory, SlotCallHistory},
    {CategoryWhatsApp, SlotWhatsApp},
    {CategoryNotes, SlotNotes},
    {CategoryCalendar, SlotCalendar},
    {CategoryReminders, SlotReminders},
    {CategorySafariBookmarks, SlotSafariBookmarks},
    {CategoryVoiceMemos, SlotVoiceMemos},
};

// The record lists in the order the labels look for the one on display.
constexpr const char* kRecordListsByDisplayOrder[] = {
    "Contacts", "Call History", "Messages",         "WhatsApp",   "Notes",
    "Calendar", "Reminders",    "Safari Bookmarks", "Voice Memos"};

bool IsRecordCategory(int id)
{
    return FindRecordListLayout(id) != nullptr;
}

} // namespace

int QScanIPhoneRecovery::RecordListCategoryId(const QTreeWidget* list) const
{
    if (!list)
        return 0;
    for (const RecordListLayout& layout : RecordListLayouts()) {
        if (RecordListOf(layout.category) == list)
            return layout.categoryId;
    }
    return 0;
}

CountLabels QScanIPhoneRecovery::PageCountLabels() const
{
    return {resultPage->SelectedItemsLabel, resultPage->DeletedItemsLabel, resultPage->InfoLabel};
}

void QScanIPhoneRecovery::SetCategoryCheckState(uint8_t id, uint8_t code)
{
    const QString idText = QString::number(id);
    QTreeWidget* tree = resultPage->treeWidget;
    {
        // Written from code: the tree's own handlers do not see it.
        const QSignalBlocker quiet(tree);
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->text(1) == idText) {
                (*it)->setCheckState(0, CheckStateOfSelectionCode(code));
                (*it)->setText(3, SelectionCodeText(code));
                break;
            }
        }
    }
    if (id != kDeviceItemCategoryId)
        UpdateRootCheckState();
}

void QScanIPhoneRecovery::UpdateRootCheckState()
{
    int checked = 0;
    int partial = 0;
    int unchecked = 0;
    for (QTreeWidgetItemIterator it(resultPage->treeWidget); *it; ++it) {
        const QString id = (*it)->text(1);
        if (id == QLatin1String("25") || id == QLatin1String("0"))
            continue;
        switch ((*it)->checkState(0)) {
        case Qt::Checked:
            ++checked;
            break;
        case Qt::PartiallyChecked:
            ++partial;
            break;
        case Qt::Unchecked:
            ++unchecked;
            break;
        }
    }
    const RootRollUp rollUp =
        RollUpRootState(checked, partial, unchecked, gCategoriesWithItems, gCategoriesWithoutItems);
    if (!rollUp.changes)
        return;
    resultPage->SaveButton->setEnabled(rollUp.saveEnabled);
    resultPage->NextButton->setEnabled(rollUp.saveEnabled);
    SetCategoryCheckState(kDeviceItemCategoryId, rollUp.code);
}

void QScanIPhoneRecovery::WriteMediaCategoryChecks(int id, Qt::CheckState state)
{
    // Through the media views' index, so that the items of one file and the
    // counts of every group and view stay in step.
    const std::tuple<int, QListWidget*, MediaSelectionView> flatLists[] = {
        {CategoryCameraRoll, listWidgetCameraRoll, MediaSelectionView::CameraRollList},
        {CategoryPhotoStream, listWidgetPhotoStream, MediaSelectionView::PhotoStream},
        {CategoryMessageAttachments, listWidgetMessageAttachments,
         MediaSelectionView::MessageAttachments},
        {CategoryWhatsAppAttachments, listWidgetWhatsAppAttachments,
         MediaSelectionView::WhatsAppAttachments},
        {CategoryNotesAttachment, listWidgetNotesAttachment, MediaSelectionView::NotesAttachment},
    };
    for (const auto& [listId, flat, view] : flatLists) {
        if (listId != id)
            continue;
        const MediaCheckCounts before = MediaCounts(view);
        ApplyTreeCheckToMedia(id, state == Qt::Checked);
        // A flat list raises its item-changed signal once per write, as one
        // click on a box does, for the preview guard; the grouped views have
        // no receiver.
        const MediaCheckCounts after = MediaCounts(view);
        if (flat->count() > 0 &&
            (before.checked != after.checked || before.unchecked != after.unchecked))
            emit flat->itemChanged(flat->item(0));
        return;
    }
    ApplyTreeCheckToMedia(id, state == Qt::Checked);
}

ShownRowCounts QScanIPhoneRecovery::WriteCategoryChecks(int id, Qt::CheckState state)
{
    if (const RecordListLayout* layout = FindRecordListLayout(id))
        return WriteRowChecks(RecordListOf(layout->category), state);
    WriteMediaCategoryChecks(id, state);
    return {};
}

bool QScanIPhoneRecovery::ShowTickLabels(int id, bool ticked)
{
    // A media view on show: all its items or none. A media category has no
    // record list, so one not on show ends below.
    if (const std::optional<ShownMedia> shown = ShownMediaView();
        shown && shown->categoryId == id) {
        const qint64 total = ShownMediaTotal(shown->view);
        ShowCounts(PageCountLabels(), ticked ? total : 0, DeletedLabel::Hidden, 0, total);
        return true;
    }
    // A record list: its shown rows, as the write walk counted them.
    const RecordListLayout* layout = FindRecordListLayout(id);
    const QTreeWidget* list = layout ? RecordListOf(layout->category) : nullptr;
    return list && list->isVisible();
}

void QScanIPhoneRecovery::ApplyTreeCheckToItems(uint8_t id, uint8_t state)
{
    const Qt::CheckState check = state ? Qt::Checked : Qt::Unchecked;
    const bool ticked = state != 0;
    const auto showRowLabels = [this, ticked](int listId, const ShownRowCounts& counts) {
        ShowCounts(PageCountLabels(), ticked ? counts.shown : 0,
                   listId == CategoryVoiceMemos ? DeletedLabel::Blank : DeletedLabel::Count,
                   counts.deleted, counts.shown);
    };
    if (id == kDeviceItemCategoryId) {
        QHash<int, ShownRowCounts> written;
        for (const DeviceOrderEntry& entry : kDeviceOrder) {
            if (gCategoryCounts[entry.countSlot] <= 0)
                continue;
            written.insert(entry.id, WriteCategoryChecks(entry.id, check));
            SetCategoryCheckState(uint8_t(entry.id), ticked ? SelectionAll : SelectionNone);
        }
        for (int media : {int(CategoryCameraRoll), int(CategoryPhotoStream),
                          int(CategoryMessageAttachments), int(CategoryWhatsAppAttachments),
                          int(CategoryNotesAttachment), int(CategoryAppsLibrary)}) {
            if (ShowTickLabels(media, ticked))
                break;
        }
        // Whatever the media tests gave, a record list on display counts; its
        // rows were counted by the write walk (a list of a category without
        // results was not written and is counted here).
        for (const char* name : kRecordListsByDisplayOrder) {
            QTreeWidget* list = RecordListOf(QString::fromLatin1(name));
            if (!list->isVisible())
                continue;
            const int listId = RecordListCategoryId(list);
            showRowLabels(listId,
                          written.contains(listId) ? written.value(listId) : CountShownRows(list));
            break;
        }
    } else if (id >= CategoryCameraRoll && id <= CategoryNotesAttachment) {
        const ShownRowCounts counts = WriteCategoryChecks(id, check);
        if (IsRecordCategory(id)) {
            if (ShowTickLabels(id, ticked))
                showRowLabels(id, counts);
        } else {
            ShowTickLabels(id, ticked);
        }
    }
    UpdateRootCheckState();
}

void QScanIPhoneRecovery::ShowRecordListCounts(QTreeWidget* list, bool updateCode)
{
    const int id = RecordListCategoryId(list);
    if (id == 0)
        return;
    const ShownRowCounts counts = list == justCountedList ? justCountedRows : CountShownRows(list);
    justCountedList = nullptr;
    if (updateCode)
        SetCategoryCheckState(uint8_t(id), ShownRowsCode(counts.checked, counts.unchecked));
    const bool voiceMemos = id == CategoryVoiceMemos;
    DeletedLabel deletedLabel = DeletedLabel::Count;
    if (voiceMemos)
        deletedLabel = updateCode ? DeletedLabel::Blank : DeletedLabel::BlankHidden;
    ShowCounts(PageCountLabels(), counts.checked, deletedLabel, counts.deleted, counts.shown);
}

void QScanIPhoneRecovery::RefreshCategoryCounts(QTreeWidgetItem* row, int column)
{
    Q_UNUSED(column);
    // The row's category is the list that holds it: its column texts can
    // equal another list's category number.
    if (row)
        ShowRecordListCounts(row->treeWidget(), true);
}

void QScanIPhoneRecovery::RefreshVisibleCounts()
{
    if (const std::optional<ShownMedia> shown = ShownMediaView()) {
        const MediaCheckCounts counts = ShownMediaCounts(shown->view);
        ShowCounts(PageCountLabels(), counts.checked, DeletedLabel::Hidden, 0,
                   ShownMediaTotal(shown->view));
        return;
    }
    for (const char* name : kRecordListsByDisplayOrder) {
        QTreeWidget* list = RecordListOf(QString::fromLatin1(name));
        if (list->isVisible()) {
            ShowRecordListCounts(list, false);
            return;
        }
    }
}
