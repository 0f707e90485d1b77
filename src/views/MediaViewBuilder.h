// Builds the widgets of one media view from its plan, a slice at a time from
// the event loop: each slice adds items for a few milliseconds and returns,
// so input, painting and the busy animation go on between slices, and no
// other handler runs inside a fill. Two forms:
//  - a grouped view (timeline, album, apps library): a new container with a
//    header row, an icon list and a separator per group, installed in the
//    view's scroll area at once (the previous container goes with it);
//  - a flat list: the plan's one group put into an existing list.
#pragma once

#include "views/MediaViewPlans.h"

#include <QFrame>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>

class MediaThumbnailCache;
class MediaViewLoaderThread;
class NearBlocksShown;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

enum class GroupedViewKind
{
    Timeline,
    Album,
    Apps,
};

// The widgets of a grouped view, entry i of each list belonging to group i.
struct GroupedViewWidgets
{
    QFrame* container = nullptr;
    QLabel* spacer = nullptr;
    QList<QListWidget*> lists;
    // Timeline and album only.
    QList<QCheckBox*> checkBoxes;
    QList<QPushButton*> expandButtons;
    QList<QPushButton*> collapseButtons;
};

// The minimum height of a group list of `itemCount` items: 155 per started
// row of four, at least 155.
int GroupListMinimumHeight(int itemCount);

// Sets up a list of a grouped view (icon mode, 125×84 icons, 170×150 grid,
// no focus, no frame).
void SetUpGroupList(QListWidget* list);

class MediaViewBuilder : public QObject
{
    Q_OBJECT

public:
    // A grouped view into `area`.
    MediaViewBuilder(GroupedViewKind kind, MediaViewPlan plan, QScrollArea* area,
                     const QPalette& palette, MediaThumbnailCache* cache,
                     MediaViewLoaderThread* loader, QObject* parent);
    // A flat list: its items take `state`.
    MediaViewBuilder(MediaViewPlan plan, QListWidget* list, Qt::CheckState state,
                     MediaThumbnailCache* cache, MediaViewLoaderThread* loader, QObject* parent);

    // Starts building; Finished follows from the event loop.
    void Start();
    // Stops adding; Finished is not emitted.
    void Cancel();
    bool IsRunning() const { return running; }
    // The state of the items still to come, and of those of the group being
    // built (a grouped view's items start checked; the category tree's tick
    // changes that while the view is built).
    void SetItemState(Qt::CheckState state);

    const GroupedViewWidgets& Widgets() const { return widgets; }
    // Items put in so far.
    int ItemCount() const { return itemCount; }
    // Text -> file of the items whose text was elided here, in order.
    const QList<QPair<QString, QString>>& ElidedPreviewSources() const { return elidedSources; }

    // Milliseconds one slice may take.
    static constexpr int kSliceMilliseconds = 12;

signals:
    // Items were added (once per slice).
    void Progress(int itemCount);
    // A grouped view's group `group` has its widgets (its list fills next),
    // and has all its items; its box can be used from then on.
    void GroupStarted(int group);
    void GroupBuilt(int group);
    void Finished();

private:
    void Step();
    void StartGroup(const MediaGroup& group);
    // A new panel for one group's header, list and separator.
    QWidget* NewGroupPanel();
    QString ItemText(const MediaEntry& entry, const QListWidget* list);

    bool grouped = false;
    GroupedViewKind kind = GroupedViewKind::Timeline;
    MediaViewPlan plan;
    QPointer<QScrollArea> area;
    QPalette palette;
    QPointer<QListWidget> flatList;
    Qt::CheckState itemState = Qt::Checked;
    QPointer<MediaThumbnailCache> cache;
    MediaViewLoaderThread* loader = nullptr;

    GroupedViewWidgets widgets;
    QPointer<QFrame> containerGuard;
    QVBoxLayout* layout = nullptr;
    static constexpr int kGroupsPerBlock = 64;
    QWidget* currentBlock = nullptr;
    NearBlocksShown* nearBlocks = nullptr;
    QVBoxLayout* blockLayout = nullptr;
    int groupsInBlock = 0;
    QListWidget* currentList = nullptr;
    int groupIndex = 0;
    int entryIndex = 0;
    int itemCount = 0;
    bool running = false;
    QList<QPair<QString, QString>> elidedSources;
};

// The collapse and expand of grouped-view groups: every group whose button of
// that kind is down (the one the user presses) is folded or unfolded; the
// spacer is shown by a collapse and hidden by an expand.
void CollapsePressedGroups(const QList<QPushButton*>& collapseButtons,
                           const QList<QPushButton*>& expandButtons,
                           const QList<QListWidget*>& lists, QLabel* spacer);
void ExpandPressedGroups(const QList<QPushButton*>& collapseButtons,
                         const QList<QPushButton*>& expandButtons, const QList<QListWidget*>& lists,
                         QLabel* spacer);
