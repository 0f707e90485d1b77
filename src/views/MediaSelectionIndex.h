// The check states of every media item, indexed once a view is filled, so
// that a click costs what it changes. The widgets stay the store of the
// states (the save reads them there); the index mirrors them with
//  - the items of each file: a Camera Roll photo shows in the flat list, in
//    its date group and in each of its albums, and all of those are one
//    selection, found by the file's path (kMediaFilePathRole), never by the
//    shown name, which phones reuse in every camera folder;
//  - checked and unchecked counts per group and per view, from which the
//    group boxes and the category's selection code follow.
// Every write of a media item's check state goes through here, so the counts
// stay exact; Recount walks the widgets to prove it.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVector>

class QCheckBox;
class QListWidget;
class QListWidgetItem;

enum class MediaSelectionView
{
    CameraRollList,
    Timeline,
    Album,
    PhotoStream,
    MessageAttachments,
    WhatsAppAttachments,
    NotesAttachment,
    AppsLibrary,
};
inline constexpr int kMediaSelectionViewCount = 8;

// Checked and unchecked items of a group or view; an item in neither state
// counts in neither.
struct MediaCheckCounts
{
    int items = 0;
    int checked = 0;
    int unchecked = 0;

    bool operator==(const MediaCheckCounts&) const = default;
};

// The selection code of a category from the counts of its items, by the
// selection rule (views/SelectionRules.h): 1 all checked (also for no
// items), 2 some, 0 none; -1 leaves the code as it is (only partly checked
// items).
int MediaSelectionCode(const MediaCheckCounts& counts);
// A group box's state from its group's items: the same rule.
Qt::CheckState MediaGroupBoxState(const MediaCheckCounts& counts);

// The checked and unchecked items of `lists`, read from the widgets.
MediaCheckCounts CountListItems(const QList<QListWidget*>& lists);

// A QObject only to be owned by the window; it has no signals.
class MediaSelectionIndex : public QObject
{
public:
    explicit MediaSelectionIndex(QObject* parent = nullptr);

    // Forgets every view (the next scan's widgets are new).
    void Clear();
    // Takes in a filled view: its group lists and, for the timeline and the
    // album, their boxes (same index = same group). A Camera Roll item whose
    // file already shows in a view taken in before takes that item's state,
    // so a file checked or cleared meanwhile agrees everywhere; the boxes are
    // then set from their groups. A view given again replaces its earlier
    // lists.
    void AddView(MediaSelectionView view, const QList<QListWidget*>& lists,
                 const QList<QCheckBox*>& boxes = {});
    // Takes in one more group of a view still being built, with the same
    // rules as AddView; the group is the view's next one.
    void AddGroup(MediaSelectionView view, QListWidget* list, QCheckBox* box = nullptr);
    // A group list whose items are still being made: a click in it is
    // mirrored by path until AddGroup takes it in.
    void AddPendingList(const QListWidget* list);
    bool HasView(MediaSelectionView view) const;

    // The view and group a list or a box belongs to; false when it is not indexed.
    bool FindList(const QListWidget* list, MediaSelectionView* view, int* group = nullptr) const;
    bool FindBox(const QCheckBox* box, MediaSelectionView* view, int* group) const;

    MediaCheckCounts ViewCounts(MediaSelectionView view) const;
    MediaCheckCounts GroupCounts(MediaSelectionView view, int group) const;
    // The same counts read from the widgets, for checking the index.
    MediaCheckCounts Recount(MediaSelectionView view) const;

    // True when `item` is indexed and its check state is not the one the
    // index holds (the toolkit has applied a click not yet taken in).
    bool CheckStateChanged(const QListWidgetItem* item) const;

    // The user's click on `item` (the toolkit has already applied any check
    // change): when its state differs from the one indexed, the change is
    // taken in and written into every other item of the same file, and the
    // boxes of the groups touched are set again. True when a state changed.
    // An item of a pending list (its group is still being built) is
    // mirrored by its file's path into the items taken in; its group takes
    // the same state when it is added. Other lists are not taken in.
    bool TakeItemClick(QListWidgetItem* item);
    // Sets every item of one group to `state`, mirrored into the items of
    // the same files elsewhere; the boxes of the groups touched follow.
    void SetGroupState(MediaSelectionView view, int group, Qt::CheckState state);
    // Sets every item of a view to `state` (the Camera Roll's three views
    // together when `view` is one of them), with every box of those views.
    // One write per list: the lists' item-changed signals do not fire.
    void SetCategoryState(MediaSelectionView view, Qt::CheckState state);

private:
    struct Node
    {
        QListWidgetItem* item = nullptr;
        int group = -1;
        int file = -1; // index into filesNodes; -1 when the item mirrors nothing
        Qt::CheckState state = Qt::Unchecked;
    };
    struct Group
    {
        MediaSelectionView view = MediaSelectionView::CameraRollList;
        int indexInView = 0;
        QPointer<QListWidget> list;
        QPointer<QCheckBox> box;
        QVector<int> nodes;
        MediaCheckCounts counts;
    };
    struct ViewEntry
    {
        bool present = false;
        QVector<int> groups;
        MediaCheckCounts counts;
        // What AddView was given, to rebuild when a view is given again.
        QList<QPointer<QListWidget>> lists;
        QList<QPointer<QCheckBox>> boxes;
    };

    // The node of an item still in its indexed list; -1 otherwise.
    int NodeOf(const QListWidgetItem* item) const;
    void AddViewNodes(MediaSelectionView view, const QList<QListWidget*>& lists,
                      const QList<QCheckBox*>& boxes);
    static bool Mirrors(MediaSelectionView view);
    void CountIn(Group& group, Qt::CheckState state, int delta);
    // Writes `state` into one node's item and counts; the group is marked for
    // a box update.
    void WriteNode(int nodeId, Qt::CheckState state);
    void WriteFile(int file, Qt::CheckState state, int exceptNode);
    // While a whole group is written, the models of the lists written hold
    // their per-item notifications; each list is repainted once at the end.
    void HoldModel(int groupId);
    void ReleaseHeldModels();
    // Sets a group's box from its items (checked when the group is empty);
    // a box given the partial state once becomes a three-state box.
    void ApplyBoxState(int groupId);
    void ApplyTouchedBoxes();

    QVector<Node> nodes;
    QVector<Group> groups;
    ViewEntry views[kMediaSelectionViewCount];
    QHash<const QListWidgetItem*, int> nodeOfItem;
    QHash<const QListWidget*, int> groupOfList;
    QHash<const QCheckBox*, int> groupOfBox;
    QHash<QString, int> fileOfPath;
    QVector<QVector<int>> fileNodes;
    QSet<int> touchedGroups;
    QSet<const QListWidget*> pendingLists;
    bool holdingModels = false;
    // Group -> whether its model's signals were blocked before it was held.
    QHash<int, bool> heldModels;
};
