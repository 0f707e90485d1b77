// The check-state index of the media views.
#include "views/MediaSelectionIndex.h"

#include "views/MediaItemRoles.h"
#include "views/SelectionRules.h"

#include <QCheckBox>
#include <QListWidget>
#include <QSignalBlocker>

// Keeps a copy of the check states of media items beside the widgets, so that a click updates just
// the items, counts and boxes it affects. AddViewNodes turns lists into groups and items into
// nodes, which refer to each other by array position, and joins nodes with the same path through
// fileNodes. A write then runs from a node to its item, to the counts of its group and view, and
// to the other nodes of its file. Groups to refresh collect in touchedGroups, so a public write
// has to end with ApplyTouchedBoxes.
int MediaSelectionCode(const MediaCheckCounts& counts)
{
    const std::optional<SelectionCode> code =
        SelectionRuleCode(counts.items, counts.checked, counts.unchecked);
    return code ? int(*code) : -1;
}

Qt::CheckState MediaGroupBoxState(const MediaCheckCounts& counts)
{
    // Only items in neither state: the rule gives nothing; such a group
    // reads as partly chosen.
    const int code = MediaSelectionCode(counts);
    return code < 0 ? Qt::PartiallyChecked : CheckStateOfSelectionCode(code);
}

MediaCheckCounts CountListItems(const QList<QListWidget*>& lists)
{
    MediaCheckCounts counts;
    for (const QListWidget* list : lists) {
        if (!list)
            continue;
        for (int row = 0; row < list->count(); ++row) {
            ++counts.items;
            const Qt::CheckState state = list->item(row)->checkState();
            // The comparison adds 1 or 0, so a partly checked item raises only the item count.
            counts.checked += state == Qt::Checked;
            counts.unchecked += state == Qt::Unchecked;
        }
    }
    return counts;
}

MediaSelectionIndex::MediaSelectionIndex(QObject* parent) : QObject(parent) {}

// Drops the index alone; the widgets keep their states. Nodes, groups and files are known by their
// array positions, so the arrays and the hashes that hold those positions have to be emptied
// together.
void MediaSelectionIndex::Clear()
{
    nodes.clear();
    groups.clear();
    for (ViewEntry& view : views)
        view = ViewEntry();
    nodeOfItem.clear();
    groupOfList.clear();
    groupOfBox.clear();
    fileOfPath.clear();
    fileNodes.clear();
    touchedGroups.clear();
    pendingLists.clear();
}

bool MediaSelectionIndex::Mirrors(MediaSelectionView view)
{
    return view == MediaSelectionView::CameraRollList || view == MediaSelectionView::Timeline ||
           view == MediaSelectionView::Album;
}

void MediaSelectionIndex::AddView(MediaSelectionView view, const QList<QListWidget*>& lists,
                                  const QList<QCheckBox*>& boxes)
{
    // AddGroup marks a view present too, so a view started group by group and then given here as a
    // whole takes the rebuild path below.
    if (!views[int(view)].present) {
        AddViewNodes(view, lists, boxes);
        ApplyTouchedBoxes();
        return;
    }
    // Given again: everything is taken in anew, in the views' order, from
    // the widgets (the store of the states).
    struct Given
    {
        MediaSelectionView view;
        QList<QListWidget*> lists;
        QList<QCheckBox*> boxes;
    };
    QList<Given> given;
    for (int index = 0; index < kMediaSelectionViewCount; ++index) {
        const auto other = MediaSelectionView(index);
        if (other == view) {
            given.append({view, lists, boxes});
            continue;
        }
        if (!views[index].present)
            continue;
        Given entry{other, {}, {}};
        for (const QPointer<QListWidget>& list : views[index].lists)
            if (list)
                entry.lists.append(list);
        for (const QPointer<QCheckBox>& box : views[index].boxes)
            entry.boxes.append(box);
        given.append(entry);
    }
    // Clear would forget the lists still being built, and clicks in them would no longer be
    // mirrored. AddViewNodes takes out again those that are now indexed.
    const QSet<const QListWidget*> pending = pendingLists;
    Clear();
    pendingLists = pending;
    for (const Given& entry : given)
        AddViewNodes(entry.view, entry.lists, entry.boxes);
    ApplyTouchedBoxes();
}

void MediaSelectionIndex::AddViewNodes(MediaSelectionView view, const QList<QListWidget*>& lists,
                                       const QList<QCheckBox*>& boxes)
{
    // The reference stays valid through the loops because views is a fixed array. Groups and nodes
    // live in growing vectors and are reached by index instead.
    ViewEntry& entry = views[int(view)];
    entry.present = true;
    for (QListWidget* list : lists)
        entry.lists.append(list);
    for (QCheckBox* box : boxes)
        entry.boxes.append(box);
    const bool mirrors = Mirrors(view);
    for (int listIndex = 0; listIndex < lists.size(); ++listIndex) {
        QListWidget* list = lists[listIndex];
        // A null or already indexed list makes no group, so later groups move up: for lists A,
        // null, B, the group of B has indexInView 1 but still takes the box at position 2.
        if (list == nullptr || groupOfList.contains(list))
            continue;
        pendingLists.remove(list);
        const int groupId = int(groups.size());
        Group group;
        group.view = view;
        // Its place among the view's groups, as GroupCounts and FindBox count.
        group.indexInView = int(entry.groups.size());
        group.list = list;
        if (listIndex < boxes.size() && boxes[listIndex]) {
            group.box = boxes[listIndex];
            groupOfBox.insert(boxes[listIndex], groupId);
        }
        groups.append(group);
        groupOfList.insert(list, groupId);
        entry.groups.append(groupId);
        const int count = list->count();
        groups[groupId].nodes.reserve(count);
        for (int row = 0; row < count; ++row) {
            QListWidgetItem* item = list->item(row);
            Node node;
            node.item = item;
            node.group = groupId;
            node.state = item->checkState();
            // The id is the position the node gets when it is appended further down, so nothing
            // may be appended to nodes in between.
            const int nodeId = int(nodes.size());
            if (mirrors) {
                const QString path = item->data(kMediaFilePathRole).toString();
                if (!path.isEmpty()) {
                    auto file = fileOfPath.find(path);
                    if (file == fileOfPath.end()) {
                        // The new file's number is the position of the empty vector appended next;
                        // the two steps have to stay together.
                        file = fileOfPath.insert(path, int(fileNodes.size()));
                        fileNodes.append(QVector<int>());
                    } else if (!fileNodes[*file].isEmpty()) {
                        // The file shows already: this item takes its state.
                        const Qt::CheckState known = nodes[fileNodes[*file].first()].state;
                        if (node.state != known) {
                            item->setCheckState(known);
                            node.state = known;
                        }
                    }
                    node.file = *file;
                    // Links the items of one file: if its path is met at node 0 in the flat list
                    // and at node 57 in an album, the file's vector holds 0 and 57, and a write to
                    // either reaches the other.
                    fileNodes[*file].append(nodeId);
                }
            }
            nodes.append(node);
            nodeOfItem.insert(item, nodeId);
            groups[groupId].nodes.append(nodeId);
            CountIn(groups[groupId], node.state, 1);
        }
        // Marked even when the list is empty, so that its box is set as well: 0 items give code 1,
        // which is a checked box.
        touchedGroups.insert(groupId);
    }
}

// Goes past AddView on purpose, since that would rebuild every view once this one is present. The
// cost is that of the new group alone.
void MediaSelectionIndex::AddGroup(MediaSelectionView view, QListWidget* list, QCheckBox* box)
{
    AddViewNodes(view, {list}, {box});
    ApplyTouchedBoxes();
}

void MediaSelectionIndex::AddPendingList(const QListWidget* list)
{
    pendingLists.insert(list);
}

bool MediaSelectionIndex::HasView(MediaSelectionView view) const
{
    return views[int(view)].present;
}

bool MediaSelectionIndex::FindList(const QListWidget* list, MediaSelectionView* view,
                                   int* group) const
{
    const auto found = groupOfList.constFind(list);
    if (found == groupOfList.constEnd())
        return false;
    if (view)
        *view = groups[*found].view;
    if (group)
        *group = groups[*found].indexInView;
    return true;
}

// Unlike in FindList, neither out pointer may be null when the box is indexed. Both are left
// unwritten when it is not.
bool MediaSelectionIndex::FindBox(const QCheckBox* box, MediaSelectionView* view, int* group) const
{
    const auto found = groupOfBox.constFind(box);
    if (found == groupOfBox.constEnd())
        return false;
    *view = groups[*found].view;
    *group = groups[*found].indexInView;
    return true;
}

MediaCheckCounts MediaSelectionIndex::ViewCounts(MediaSelectionView view) const
{
    return views[int(view)].counts;
}

MediaCheckCounts MediaSelectionIndex::GroupCounts(MediaSelectionView view, int group) const
{
    const ViewEntry& entry = views[int(view)];
    // An unknown group yields zero counts, which MediaSelectionCode reads as all checked, just as
    // for an empty group.
    if (group < 0 || group >= entry.groups.size())
        return {};
    return groups[entry.groups[group]].counts;
}

MediaCheckCounts MediaSelectionIndex::Recount(MediaSelectionView view) const
{
    QList<QListWidget*> lists;
    // A deleted list has become null here and is skipped by CountListItems, so the result covers
    // the lists that still exist.
    for (int groupId : views[int(view)].groups)
        lists.append(groups[groupId].list);
    return CountListItems(lists);
}

// Keeps the totals of a group and its view in step. A change of state takes two calls, -1 with the
// old state and then 1 with the new: for 5 items with 2 checked and 3 unchecked, checking one goes
// through 4 items and 2 unchecked to 5 items, 3 checked and 2 unchecked.
void MediaSelectionIndex::CountIn(Group& group, Qt::CheckState state, int delta)
{
    ViewEntry& view = views[int(group.view)];
    group.counts.items += delta;
    view.counts.items += delta;
    if (state == Qt::Checked) {
        group.counts.checked += delta;
        view.counts.checked += delta;
    } else if (state == Qt::Unchecked) {
        group.counts.unchecked += delta;
        view.counts.unchecked += delta;
    }
}

void MediaSelectionIndex::WriteNode(int nodeId, Qt::CheckState state)
{
    Node& node = nodes[nodeId];
    Group& group = groups[node.group];
    // A list emptied or deleted behind the index: its items are gone.
    if (!group.list || group.list->count() != group.nodes.size())
        return;
    if (node.state != state) {
        CountIn(group, node.state, -1);
        // Stored before the item is written below. Should a change handler pass that item to
        // TakeItemClick, its state already matches the index and the call ends there.
        node.state = state;
        CountIn(group, state, 1);
        touchedGroups.insert(node.group);
    }
    // Tested apart from the indexed state, because a clicked item already shows the new state
    // while its node still holds the old one. Then only the index is updated.
    if (node.item->checkState() != state) {
        if (holdingModels)
            HoldModel(node.group);
        node.item->setCheckState(state);
    }
}

void MediaSelectionIndex::HoldModel(int groupId)
{
    // Held once per group. A second blockSignals(true) would report the model as already blocked,
    // and the release would then leave it blocked.
    if (heldModels.contains(groupId))
        return;
    heldModels.insert(groupId, groups[groupId].list->model()->blockSignals(true));
}

void MediaSelectionIndex::ReleaseHeldModels()
{
    for (auto held = heldModels.constBegin(); held != heldModels.constEnd(); ++held) {
        const Group& group = groups[held.key()];
        // The model belonged to the list and went with it, so there is nothing to restore.
        if (!group.list)
            continue;
        group.list->model()->blockSignals(held.value());
        group.list->viewport()->update();
    }
    heldModels.clear();
    holdingModels = false;
}

// A file of -1 means that the node mirrors nothing. An exceptNode of -1 matches no node, so every
// item of the file is written.
void MediaSelectionIndex::WriteFile(int file, Qt::CheckState state, int exceptNode)
{
    if (file < 0)
        return;
    for (int other : fileNodes[file]) {
        if (other != exceptNode)
            WriteNode(other, state);
    }
}

int MediaSelectionIndex::NodeOf(const QListWidgetItem* item) const
{
    // A null item is never a key, so it ends here with -1 and is not dereferenced below.
    const auto found = nodeOfItem.constFind(item);
    if (found == nodeOfItem.constEnd())
        return -1;
    // An item made where an indexed one was freed is not that item.
    const Group& group = groups[nodes[*found].group];
    if (!group.list || item->listWidget() != group.list ||
        group.list->count() != group.nodes.size())
        return -1;
    return *found;
}

bool MediaSelectionIndex::CheckStateChanged(const QListWidgetItem* item) const
{
    const int nodeId = NodeOf(item);
    return nodeId >= 0 && item->checkState() != nodes[nodeId].state;
}

bool MediaSelectionIndex::TakeItemClick(QListWidgetItem* item)
{
    const int nodeId = NodeOf(item);
    if (nodeId < 0) {
        if (!item || !pendingLists.contains(item->listWidget()))
            return false;
        // A group still being built.
        const auto file = fileOfPath.constFind(item->data(kMediaFilePathRole).toString());
        // The first node speaks for the whole file, as its nodes are kept in one state. An empty
        // path is never entered in fileOfPath, so an item without one is not mirrored.
        if (file == fileOfPath.constEnd() || fileNodes[*file].isEmpty() ||
            nodes[fileNodes[*file].first()].state == item->checkState())
            return false;
        // The clicked item has no node yet, so there is none to leave out.
        WriteFile(*file, item->checkState(), -1);
        ApplyTouchedBoxes();
        return true;
    }
    const Qt::CheckState state = item->checkState();
    if (state == nodes[nodeId].state)
        return false;
    // The clicked node goes first and is then left out of the file write, which reaches the file's
    // other items.
    WriteNode(nodeId, state);
    WriteFile(nodes[nodeId].file, state, nodeId);
    ApplyTouchedBoxes();
    return true;
}

void MediaSelectionIndex::SetGroupState(MediaSelectionView view, int group, Qt::CheckState state)
{
    const ViewEntry& entry = views[int(view)];
    if (group < 0 || group >= entry.groups.size())
        return;
    const int groupId = entry.groups[group];
    // Copied: the nodes of the group stay, but WriteNode may touch groups.
    const QVector<int> members = groups[groupId].nodes;
    // From here WriteNode holds a list's model just before its first write to that list. This
    // covers the lists that other items of the same files sit in, not only the group's own.
    holdingModels = true;
    for (int nodeId : members) {
        WriteNode(nodeId, state);
        WriteFile(nodes[nodeId].file, state, nodeId);
    }
    ReleaseHeldModels();
    // Marked even if no item changed, since a click may have altered the box itself. On an empty
    // group a cleared box is thus set back to checked.
    touchedGroups.insert(groupId);
    ApplyTouchedBoxes();
}

void MediaSelectionIndex::SetCategoryState(MediaSelectionView view, Qt::CheckState state)
{
    QList<MediaSelectionView> targets{view};
    // The three views are written in full, so their items agree without a walk over the nodes of
    // each file.
    if (Mirrors(view))
        targets = {MediaSelectionView::CameraRollList, MediaSelectionView::Timeline,
                   MediaSelectionView::Album};
    for (MediaSelectionView target : targets) {
        for (int groupId : views[int(target)].groups) {
            Group& group = groups[groupId];
            // The same test as in WriteNode, made once per list because no item is added or
            // removed during the loop.
            if (!group.list || group.list->count() != group.nodes.size())
                continue;
            {
                // One write for the whole list: the model's per-item
                // notifications (a layout pass and a signal each) are held
                // and the list is repainted once.
                const QSignalBlocker holdModel(group.list->model());
                for (int nodeId : std::as_const(group.nodes)) {
                    Node& node = nodes[nodeId];
                    if (node.item->checkState() != state)
                        node.item->setCheckState(state);
                    // Needs the old state, so it has to run before node.state is overwritten.
                    CountIn(group, node.state, -1);
                    node.state = state;
                    CountIn(group, state, 1);
                }
            }
            group.list->viewport()->update();
            touchedGroups.insert(groupId);
        }
    }
    ApplyTouchedBoxes();
}

void MediaSelectionIndex::ApplyBoxState(int groupId)
{
    QCheckBox* box = groups[groupId].box;
    if (!box)
        return;
    const Qt::CheckState state = MediaGroupBoxState(groups[groupId].counts);
    if (state == Qt::PartiallyChecked)
        box->setTristate(true);
    if (box->checkState() != state)
        box->setCheckState(state);
}

// touchedGroups is a set, so a group in which a hundred items changed has its box set once, from
// the final counts.
void MediaSelectionIndex::ApplyTouchedBoxes()
{
    for (int groupId : std::as_const(touchedGroups))
        ApplyBoxState(groupId);
    touchedGroups.clear();
}
