// The category tree of the result page: the scan source, the device or backup,
// three groups and one leaf per result category. Column 0 shows the label,
// icon and check box; the hidden column 1 holds the category's number, column
// 2 "NOItem", the plain category name or "Root Item", column 3 the selection
// code ("0" none, "1" all, "2" some).
#pragma once

#include "recovery/ScanTexts.h"

#include <QString>

#include <array>
#include <cstdint>

class QTreeWidget;
class QTreeWidgetItem;

// Numbers of the categories, as column 1 holds them.
enum CategoryId : int
{
    CategoryCameraRoll = 1,
    CategoryPhotoStream = 2,
    CategoryAppsLibrary = 3,
    CategoryContacts = 4,
    CategoryCallHistory = 5,
    CategoryMessages = 6,
    CategoryMessageAttachments = 7,
    CategoryWhatsApp = 8,
    CategoryWhatsAppAttachments = 9,
    CategoryNotes = 10,
    CategoryCalendar = 11,
    CategoryReminders = 12,
    CategorySafariBookmarks = 13,
    CategoryVoiceMemos = 14,
    CategoryNotesAttachment = 15,
};
// Column 1 of the device item once the results are shown.
inline constexpr int kDeviceItemCategoryId = 25;

// What the completion does after building a leaf.
enum class LeafAfter
{
    Nothing,
    Events,             // let pending events run
    Progress,           // one progress step
    EventsThenProgress, // events, then a progress step
    ProgressThenEvents, // a progress step, then events
};

struct CategoryLeaf
{
    const char* name;
    int group; // 0 "Photos & Videos", 1 "Messages & Call log", 2 "Memos & Others"
    CategoryId id;
    int countSlot; // index into gCategoryCounts
    const char* icon;
    bool recordList; // a record list is filled for it
    LeafAfter after;
};

inline constexpr int kCategoryLeafCount = 15;
// The leaves in tree order (Notes Attachment, 15, right after Notes).
const std::array<CategoryLeaf, kCategoryLeafCount>& CategoryLeaves();
// The three group names in tree order.
const std::array<QString, 3>& CategoryGroupNames();

// The label of the source root and the icons of the root and the device item.
QString SourceRootText(ScanSource source);
QString SourceRootIcon(ScanSource source);
QString DeviceItemIcon(ScanSource source);

// The items the two tree builders make above the leaves.
struct CategoryTreeFrame
{
    QTreeWidgetItem* root = nullptr;
    QTreeWidgetItem* device = nullptr;
    std::array<QTreeWidgetItem*, 3> groups{};
};

// Builds the start state into an empty tree: three columns (1 and 2 hidden),
// icons of 28 x 28, every leaf unchecked, disabled and marked "NOItem".
void BuildStartCategoryTree(QTreeWidget* tree, ScanSource source, const QString& sourceName);

// Builds the root, the checked device item ("25", "Root Item", "1") and the
// three groups of the completed tree into an empty tree: four columns (1 to 3
// hidden), icons of 16 x 16.
CategoryTreeFrame BuildCompletedTreeFrame(QTreeWidget* tree, ScanSource source,
                                          const QString& sourceName);
// Adds one leaf of the completed tree under its group: with `count` > 0
// labelled "Name (count)", checked, enabled, black, its name in column 2 and
// "1" in column 3; else the bare name, unchecked, disabled, "NOItem" and "0".
QTreeWidgetItem* AddCompletedLeaf(const CategoryTreeFrame& frame, const CategoryLeaf& leaf,
                                  int32_t count);

// The first item, in tree order, whose column 2 equals `text`; null when none.
QTreeWidgetItem* FindTreeItemByColumn2(QTreeWidget* tree, const QString& text);
