// Builds the widgets of one media view from its plan, a slice at a time.
#include "views/MediaViewBuilder.h"

#include "views/MediaThumbnails.h"
#include "views/NearBlocksShown.h"
#include "views/ThumbnailDecode.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

// Five pixels more per row than the 150-pixel grid row set in SetUpGroupList, so change the two
// together or the rows no longer fit the minimum height.
constexpr int kGroupRowHeight = 155;
// Assumed, not measured from the list: four grid cells of 170 pixels need 680 pixels of width.
constexpr int kGroupColumns = 4;

// A flat 15×15 button showing `image`. An icon rather than a style sheet of
// its own: a sheet per button costs a style pass per group, and a view may
// hold thousands of groups.
QPushButton* NewGroupButton(const char* image, QWidget* parent)
{
    // Keyed by file name and kept for the life of the process, so thousands of groups share one
    // QIcon per image. There is no lock: call this from the GUI thread only.
    static QHash<QByteArray, QIcon> icons;
    auto icon = icons.find(image);
    if (icon == icons.end())
        icon = icons.insert(image, QIcon(QStringLiteral(":/images/") + QLatin1String(image)));
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setFixedSize(15, 15);
    button->setIcon(*icon);
    button->setIconSize(QSize(15, 15));
    return button;
}

QFont GroupTitleFont()
{
    QFont font(QStringLiteral("Lucida Grande"), 13);
    font.setBold(true);
    return font;
}

} // namespace

int GroupListMinimumHeight(int itemCount)
{
    // Rounds up to whole rows: 5 items give (5 + 3) / 4 = 2 rows, so 310 pixels. With 0 items the
    // division gives 0, which qMax raises to one row of 155.
    const int rows = (itemCount + kGroupColumns - 1) / kGroupColumns;
    return kGroupRowHeight * qMax(1, rows);
}

void SetUpGroupList(QListWidget* list)
{
    list->setViewMode(QListView::IconMode);
    list->setIconSize(kMediaIconSize);
    list->setGridSize(QSize(170, 150));
    list->setSpacing(0);
    list->setAutoScroll(false);
    list->setFrameShape(QFrame::NoFrame);
    list->setAutoFillBackground(false);
    // Icon mode makes items movable by default; static items keep the plan's order on the grid.
    list->setMovement(QListView::Static);
    list->setWrapping(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFocusPolicy(Qt::NoFocus);
    list->setUniformItemSizes(true);
}

// Only stores its arguments; Start makes the widgets. itemState keeps its default of checked
// unless SetItemState is called first.
MediaViewBuilder::MediaViewBuilder(GroupedViewKind kind, MediaViewPlan plan, QScrollArea* area,
                                   const QPalette& palette, MediaThumbnailCache* cache,
                                   MediaViewLoaderThread* loader, QObject* parent)
    : QObject(parent), grouped(true), kind(kind), plan(std::move(plan)), area(area),
      palette(palette), cache(cache), loader(loader)
{
}

// Leaves `grouped` false, so Step fills the given list directly and emits neither GroupStarted nor
// GroupBuilt. Items already in the list are not cleared.
MediaViewBuilder::MediaViewBuilder(MediaViewPlan plan, QListWidget* list, Qt::CheckState state,
                                   MediaThumbnailCache* cache, MediaViewLoaderThread* loader,
                                   QObject* parent)
    : QObject(parent), plan(std::move(plan)), flatList(list), itemState(state), cache(cache),
      loader(loader)
{
}

void MediaViewBuilder::Start()
{
    running = true;
    if (grouped && area) {
        // A new container replaces the previous one at once, even when the
        // plan has no group: nothing of an earlier scan stays on show.
        widgets.container = new QFrame;
        // The raw pointer in `widgets` would dangle once the scroll area deletes its widget, for
        // instance when another container is installed. Step tests this guard before it touches
        // the container.
        containerGuard = widgets.container;
        widgets.container->setFrameShape(QFrame::NoFrame);
        widgets.container->setPalette(palette);
        widgets.container->setAutoFillBackground(true);
        layout = new QVBoxLayout(widgets.container);
        widgets.spacer = new QLabel(widgets.container);
        // The stretch applies while the spacer is visible: outside the timeline it then takes the
        // spare height below the groups.
        layout->addWidget(widgets.spacer, kind == GroupedViewKind::Timeline ? 0 : 1);
        widgets.spacer->hide();
        // The scroll area takes ownership and deletes its former widget. The layout has to be on
        // the container before this call, or Qt does not show the widget properly.
        area->setWidget(widgets.container);
        nearBlocks = new NearBlocksShown(area, widgets.container);
    } else if (flatList && cache && loader) {
        cache->Attach(flatList, loader);
    }
    // The first slice runs from the event loop, so no signal is emitted inside Start and a caller
    // may still connect after it. With `this` as context, the call is dropped if the builder is
    // deleted first.
    QTimer::singleShot(0, this, &MediaViewBuilder::Step);
}

void MediaViewBuilder::Cancel()
{
    // A Step already queued sees the flag and returns without queuing another. Widgets and items
    // made so far stay in place.
    running = false;
}

void MediaViewBuilder::SetItemState(Qt::CheckState state)
{
    // Stored before the early return, because items and boxes still to be made read it. While
    // group 2 is filling there are 3 lists and groupIndex is 2, so the sizes match; once it is
    // complete groupIndex is 3 and the existing items are left alone.
    itemState = state;
    // Only a group started and not complete: complete ones are the index's.
    if (!running || !grouped || !currentList || widgets.lists.size() != groupIndex + 1)
        return;
    for (int row = 0; row < currentList->count(); ++row)
        currentList->item(row)->setCheckState(state);
    // An apps view has no boxes; in the other kinds the last box belongs to the group being
    // filled.
    if (!widgets.checkBoxes.isEmpty() && widgets.checkBoxes.size() == widgets.lists.size())
        widgets.checkBoxes.last()->setCheckState(state);
}

QString MediaViewBuilder::ItemText(const MediaEntry& entry, const QListWidget* list)
{
    if (!entry.elideText)
        return entry.text;
    const QString text =
        QFontMetrics(list->font()).elidedText(entry.text, Qt::ElideMiddle, kMediaIconSize.width());
    // Recorded even when the text fitted and came back unchanged, so each entry marked elideText
    // has a pair.
    elidedSources.append({text, entry.filePath});
    return text;
}

QWidget* MediaViewBuilder::NewGroupPanel()
{
    // Groups sit in panels, and panels in blocks of kGroupsPerBlock: Qt's
    // painting and geometry updates walk every sibling of a widget, so with
    // thousands of groups' widgets side by side in one container, showing
    // or scrolling a view took seconds. Only the blocks near the visible
    // part of the view are shown.
    const int spacing = layout->spacing();
    // With 64 groups to a block, 150 groups make blocks of 64, 64 and 22.
    if (!currentBlock || groupsInBlock == kGroupsPerBlock) {
        currentBlock = new QWidget(widgets.container);
        blockLayout = new QVBoxLayout(currentBlock);
        blockLayout->setContentsMargins(0, 0, 0, 0);
        // Uses the container's own spacing, and no margins, so the gap between two groups is the
        // same inside a block as across two blocks.
        blockLayout->setSpacing(spacing);
        // Blocks go before the spacer, which so stays last.
        layout->insertWidget(layout->indexOf(widgets.spacer), currentBlock);
        if (nearBlocks)
            nearBlocks->AddBlock(currentBlock);
        groupsInBlock = 0;
    }
    ++groupsInBlock;
    auto* panel = new QWidget(currentBlock);
    blockLayout->addWidget(panel);
    // A hidden block does not lay itself out, so it would not pass its new
    // height on to the view.
    currentBlock->updateGeometry();
    return panel;
}

void MediaViewBuilder::StartGroup(const MediaGroup& group)
{
    QWidget* parent = NewGroupPanel();
    auto* panelLayout = new QVBoxLayout(parent);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(layout->spacing());
    auto* header = new QHBoxLayout;
    header->setSpacing(30);
    header->setContentsMargins(5, 5, 5, 5);
    QPushButton* expand = NewGroupButton("img_expand.png", parent);
    QPushButton* collapse = NewGroupButton("img_collapse.png", parent);
    // A group starts unfolded. A hidden button takes no room in the header layout, so the two
    // buttons appear in the same place.
    expand->hide();
    header->addWidget(expand);
    header->addWidget(collapse);
    QWidget* title = nullptr;
    if (kind == GroupedViewKind::Apps) {
        title = new QLabel(group.title, parent);
    } else {
        auto* box = new QCheckBox(group.title, parent);
        box->setTristate(false);
        box->setCheckState(itemState);
        // Usable once its group is complete.
        box->setEnabled(false);
        // Every group of these kinds adds one box, which keeps box i beside list i.
        widgets.checkBoxes.append(box);
        title = box;
    }
    title->setFont(GroupTitleFont());
    title->setFixedHeight(16);
    header->addWidget(title);
    header->addStretch(1);

    currentList = new QListWidget(parent);
    SetUpGroupList(currentList);
    // Taken from the plan's entry count while the list is still empty, so the group has its full
    // minimum height before its items arrive over later slices.
    currentList->setMinimumHeight(GroupListMinimumHeight(int(group.entries.size())));
    if (cache && loader)
        cache->Attach(currentList, loader);

    auto* separator = new QLabel(parent);
    separator->setPixmap(QPixmap(QStringLiteral(":/images/img_Line.png")));
    separator->setFixedHeight(1);
    // Measured once, when the group is made; qMax keeps a very narrow view from giving a zero or
    // negative width.
    separator->setFixedWidth(
        qMax(1, (area ? area->viewport()->width() : widgets.container->width()) - 70));

    panelLayout->addLayout(header);
    panelLayout->addWidget(currentList);
    panelLayout->addWidget(separator);

    // Step compares the size of this list with groupIndex to tell whether a group has been
    // started, so exactly one list must be added per group.
    widgets.lists.append(currentList);
    widgets.expandButtons.append(expand);
    widgets.collapseButtons.append(collapse);
}

// Resumes at groupIndex and entryIndex, which persist between slices, and queues itself again
// until the plan is used up or the target widget is gone.
void MediaViewBuilder::Step()
{
    if (!running)
        return;
    QElapsedTimer clock;
    clock.start();
    const int before = itemCount;
    while (groupIndex < plan.groups.size()) {
        const MediaGroup& group = plan.groups[groupIndex];
        if (grouped) {
            if (!containerGuard)
                break;
            // Equal sizes mean the group has no widgets yet. A group resumed in a later slice
            // already has its list and skips this.
            if (widgets.lists.size() == groupIndex) {
                StartGroup(group);
                emit GroupStarted(groupIndex);
            }
        }
        QListWidget* list = grouped ? currentList : flatList.data();
        if (list == nullptr)
            break;
        while (entryIndex < group.entries.size()) {
            const MediaEntry& entry = group.entries[entryIndex++];
            list->addItem(NewMediaItem(entry, ItemText(entry, list), itemState));
            ++itemCount;
            // The clock is read only at every 32nd item of the whole view, which keeps the check
            // cheap; a slice can therefore run slightly over its limit.
            if ((itemCount & 31) == 0 && clock.elapsed() >= kSliceMilliseconds)
                break;
        }
        // A group without entries gets here at once and is started and built in the same slice.
        if (entryIndex >= group.entries.size()) {
            if (grouped) {
                if (groupIndex < widgets.checkBoxes.size())
                    widgets.checkBoxes[groupIndex]->setEnabled(true);
                emit GroupBuilt(groupIndex);
            }
            ++groupIndex;
            entryIndex = 0;
        }
        // Small groups may end without reaching a multiple of 32 items, so the time is also
        // checked after each pass.
        if (clock.elapsed() >= kSliceMilliseconds)
            break;
    }
    if (itemCount != before)
        emit Progress(itemCount);
    if (groupIndex < plan.groups.size() &&
        (grouped ? !containerGuard.isNull() : !flatList.isNull())) {
        QTimer::singleShot(0, this, &MediaViewBuilder::Step);
        return;
    }
    // Reached when the plan is done, but also when the container or list was deleted midway.
    // Cleared before Finished, so its handlers find IsRunning false.
    running = false;
    if (area)
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
    if (flatList)
        flatList->verticalScrollBar()->setValue(flatList->verticalScrollBar()->minimum());
    emit Finished();
}

namespace {

// Works through `isDown`, so it has to run while the mouse button is held, as from the pressed
// signal: Qt lifts a button before it emits clicked. The size checks allow button and list arrays
// of unequal length.
void FoldPressedGroups(const QList<QPushButton*>& pressedKind,
                       const QList<QPushButton*>& collapseButtons,
                       const QList<QPushButton*>& expandButtons, const QList<QListWidget*>& lists,
                       bool collapse)
{
    for (int group = 0; group < pressedKind.size(); ++group) {
        if (!pressedKind[group] || !pressedKind[group]->isDown())
            continue;
        if (group < expandButtons.size())
            expandButtons[group]->setVisible(collapse);
        if (group < collapseButtons.size())
            collapseButtons[group]->setVisible(!collapse);
        if (group < lists.size())
            lists[group]->setVisible(!collapse);
    }
}

} // namespace

void CollapsePressedGroups(const QList<QPushButton*>& collapseButtons,
                           const QList<QPushButton*>& expandButtons,
                           const QList<QListWidget*>& lists, QLabel* spacer)
{
    FoldPressedGroups(collapseButtons, collapseButtons, expandButtons, lists, true);
    if (spacer)
        spacer->show();
}

void ExpandPressedGroups(const QList<QPushButton*>& collapseButtons,
                         const QList<QPushButton*>& expandButtons, const QList<QListWidget*>& lists,
                         QLabel* spacer)
{
    FoldPressedGroups(expandButtons, collapseButtons, expandButtons, lists, false);
    if (spacer)
        spacer->hide();
}
