// The category tree of the result page in its start and completed states.
#include "results/CategoryTree.h"

#include "results/ResultImages.h"
#include "scan/state/ScanResultState.h"

#include <QFont>
#include <QHeaderView>
#include <QIcon>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Builds the result page's category tree in two forms from one table of leaves. The start form is
// finished in one call, with its leaves disabled; for the completed form the caller builds the
// frame first, then passes it with a count to AddCompletedLeaf for each leaf. Both share
// BuildFrame for the upper items and NewLeaf for the rows. The hidden columns carry the state that
// the click code reads back, so their texts must stay in step with the check boxes.
QFont TreeFont(bool bold)
{
    QFont font(QStringLiteral("Lucida Grande"), 12);
    if (bold)
        font.setWeight(QFont::Bold); // weight 75 of the older scale
    return font;
}

// A null parent gives a detached item that the caller must add to a tree; otherwise the parent
// owns it. Column 1 starts at "0", which is no category's number, since those begin at 1.
QTreeWidgetItem* NewUpperItem(QTreeWidgetItem* parent, const QString& text, const QString& icon)
{
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, text);
    item->setFont(0, TreeFont(true));
    item->setSizeHint(0, QSize(25, 25));
    item->setText(1, QStringLiteral("0"));
    if (!icon.isEmpty())
        item->setIcon(0, QIcon(icon));
    return item;
}

// Root, device item and groups; the caller adds what differs between the states.
// Steps of the tree's indentation: small enough that a leaf three levels
// down keeps the room for its name and a five-digit count.
constexpr int kTreeIndentation = 14;

// The tree's one shown column takes its visible width, so that nothing lies
// out of sight to the right behind a scroll bar.
void FitTreeColumn(QTreeWidget* tree)
{
    tree->setIndentation(kTreeIndentation);
    tree->header()->setMinimumSectionSize(0);
    // The stretch goes to the last visible column. Both builders hide the columns after 0 before
    // they get here, so column 0 receives the whole width.
    tree->header()->setStretchLastSection(true);
}

// Expects an empty tree, as it appends a root without clearing what is there. The tree owns the
// root and, through it, the items below; the returned frame just points at them.
CategoryTreeFrame BuildFrame(QTreeWidget* tree, ScanSource source, const QString& sourceName)
{
    RegisterResultImages();
    FitTreeColumn(tree);
    CategoryTreeFrame frame;
    frame.root = NewUpperItem(nullptr, SourceRootText(source), SourceRootIcon(source));
    tree->addTopLevelItem(frame.root);
    frame.device = NewUpperItem(frame.root, sourceName, DeviceItemIcon(source));
    // The loop index is the number that CategoryLeaf::group holds, so group names and leaf numbers
    // must keep the same order.
    for (int group = 0; group < 3; ++group)
        frame.groups[group] = NewUpperItem(frame.device, CategoryGroupNames()[group], QString());
    return frame;
}

// Qt expands an item only once it belongs to a tree widget, so this has to follow BuildFrame.
void ExpandFrame(const CategoryTreeFrame& frame)
{
    frame.root->setExpanded(true);
    frame.device->setExpanded(true);
    for (QTreeWidgetItem* group : frame.groups)
        group->setExpanded(true);
}

// The constructor appends to the group, so the order of calls is the order on screen. Column 1
// takes the category number, for example "4" for Contacts, which a check change passes on to the
// category's items.
QTreeWidgetItem* NewLeaf(QTreeWidgetItem* group, const CategoryLeaf& leaf)
{
    auto* item = new QTreeWidgetItem(group);
    item->setText(0, QString::fromLatin1(leaf.name));
    item->setFont(0, TreeFont(false));
    item->setSizeHint(0, QSize(20, 20));
    item->setText(1, QString::number(leaf.id));
    return item;
}

} // namespace

const std::array<CategoryLeaf, kCategoryLeafCount>& CategoryLeaves()
{
    // Built on the first call and shared afterwards. The click code finds categories by these
    // names, so a renamed leaf must be renamed there too. Too many rows fail to compile, but a
    // missing one leaves a zeroed last entry with a null name.
    static const std::array<CategoryLeaf, kCategoryLeafCount> leaves = {{
        {"Camera Roll", 0, CategoryCameraRoll, SlotCameraRoll, ":/images/photo.png", false,
         LeafAfter::Events},
        {"Photo Stream", 0, CategoryPhotoStream, SlotPhotoStream, ":/images/PhotoStream.png", false,
         LeafAfter::Events},
        {"Apps Library", 0, CategoryAppsLibrary, SlotAppsLibrary, ":/images/wallpaper.png", false,
         LeafAfter::Nothing},
        {"Contacts", 1, CategoryContacts, SlotContacts, ":/images/img_contacts.png", true,
         LeafAfter::EventsThenProgress},
        {"Call History", 1, CategoryCallHistory, SlotCallHistory, ":/images/Calls.png", true,
         LeafAfter::EventsThenProgress},
        {"Messages", 1, CategoryMessages, SlotMessages, ":/images/chat_blank.png", true,
         LeafAfter::EventsThenProgress},
        {"Message Attachments", 1, CategoryMessageAttachments, SlotMessageAttachments,
         ":/images/sms.png", false, LeafAfter::Nothing},
        {"WhatsApp", 1, CategoryWhatsApp, SlotWhatsApp, ":/images/whatsapp.png", true,
         LeafAfter::ProgressThenEvents},
        {"WhatsApp Attachments", 1, CategoryWhatsAppAttachments, SlotWhatsAppAttachments,
         ":/images/whatsapp-32.png", false, LeafAfter::Nothing},
        {"Notes", 2, CategoryNotes, SlotNotes, ":/images/Notes.png", true, LeafAfter::Nothing},
        {"Notes Attachment", 2, CategoryNotesAttachment, SlotNotesAttachment,
         ":/images/NotesAttach.png", false, LeafAfter::Progress},
        {"Calendar", 2, CategoryCalendar, SlotCalendar, ":/images/cal.png", true,
         LeafAfter::EventsThenProgress},
        {"Reminders", 2, CategoryReminders, SlotReminders, ":/images/ReminderNew.png", true,
         LeafAfter::EventsThenProgress},
        {"Safari Bookmarks", 2, CategorySafariBookmarks, SlotSafariBookmarks,
         ":/images/browser.png", true, LeafAfter::EventsThenProgress},
        {"Voice Memos", 2, CategoryVoiceMemos, SlotVoiceMemos, ":/images/img_VoiceMemos.png", true,
         LeafAfter::Nothing},
    }};
    return leaves;
}

const std::array<QString, 3>& CategoryGroupNames()
{
    static const std::array<QString, 3> names = {QStringLiteral("Photos & Videos"),
                                                 QStringLiteral("Messages & Call log"),
                                                 QStringLiteral("Memos & Others")};
    return names;
}

QString SourceRootText(ScanSource source)
{
    switch (source) {
    case ScanSource::Device:
        return QStringLiteral("iPhone");
    case ScanSource::CloudBackup:
        return QStringLiteral("iCloud backup");
    // The local backup leaves the switch for the final return, which also covers a value outside
    // the enum. Without a default label, a compiler can warn when a new source isn't handled.
    case ScanSource::LocalBackup:
        break;
    }
    return QStringLiteral("iTunes backup");
}

QString SourceRootIcon(ScanSource source)
{
    switch (source) {
    case ScanSource::Device:
        return QStringLiteral(":/images/icon_iphone.png");
    case ScanSource::CloudBackup:
        return QStringLiteral(":/images/icon_icloud.png");
    case ScanSource::LocalBackup:
        break;
    }
    return QStringLiteral(":/images/icon_itunes.png");
}

QString DeviceItemIcon(ScanSource source)
{
    switch (source) {
    case ScanSource::Device:
        return QStringLiteral(":/images/iphone.png");
    case ScanSource::CloudBackup:
        return QStringLiteral(":/images/iCloudBackFile_iPhone.png");
    case ScanSource::LocalBackup:
        break;
    }
    return QStringLiteral(":/images/IPhone_iTunes.png");
}

void BuildStartCategoryTree(QTreeWidget* tree, ScanSource source, const QString& sourceName)
{
    tree->setIconSize(QSize(28, 28));
    // The columns must exist before they are hidden, because Qt ignores a request to hide a column
    // the tree doesn't have.
    tree->setColumnCount(3);
    tree->setColumnHidden(1, true);
    tree->setColumnHidden(2, true);
    const CategoryTreeFrame frame = BuildFrame(tree, source, sourceName);
    frame.device->setCheckState(0, Qt::Unchecked);
    for (const CategoryLeaf& leaf : CategoryLeaves()) {
        QTreeWidgetItem* item = NewLeaf(frame.groups[leaf.group], leaf);
        item->setCheckState(0, Qt::Unchecked);
        // The click handler returns at once on this marker, so a click on such a leaf changes
        // nothing on display.
        item->setText(2, QStringLiteral("NOItem"));
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
    ExpandFrame(frame);
}

CategoryTreeFrame BuildCompletedTreeFrame(QTreeWidget* tree, ScanSource source,
                                          const QString& sourceName)
{
    tree->setIconSize(QSize(16, 16));
    tree->setColumnCount(4);
    tree->setColumnHidden(1, true);
    tree->setColumnHidden(2, true);
    tree->setColumnHidden(3, true);
    CategoryTreeFrame frame = BuildFrame(tree, source, sourceName);
    // Leaves the root neither selectable nor checkable. The enabled flag has to stay, since Qt
    // disables the children of a disabled item.
    frame.root->setFlags(Qt::ItemIsEnabled);
    frame.device->setCheckState(0, Qt::Checked);
    frame.device->setText(1, QString::number(kDeviceItemCategoryId));
    frame.device->setText(2, QStringLiteral("Root Item"));
    // Matches the checked box set above. ApplyCategoryCheckChange compares the two: after the user
    // unchecks the device, the box disagrees with "1", so the code becomes "0" and the change is
    // applied under number 25.
    frame.device->setText(3, QStringLiteral("1"));
    for (QTreeWidgetItem* group : frame.groups)
        group->setFlags(Qt::ItemIsEnabled);
    ExpandFrame(frame);
    return frame;
}

// The count comes from the caller; the leaf's countSlot and its follow-up step aren't used here. A
// negative count is treated like zero.
QTreeWidgetItem* AddCompletedLeaf(const CategoryTreeFrame& frame, const CategoryLeaf& leaf,
                                  int32_t count)
{
    QTreeWidgetItem* item = NewLeaf(frame.groups[leaf.group], leaf);
    const QString name = QString::fromLatin1(leaf.name);
    if (count > 0) {
        // With a count of 12, Contacts reads "Contacts (12)". The plain name goes to column 2,
        // because lookups compare it exactly and the count would spoil the match.
        item->setText(0, name + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')'));
        item->setCheckState(0, Qt::Checked);
        item->setText(2, name);
        item->setForeground(0, QBrush(Qt::black));
        // Agrees with the checked box, so a first click on the label shows the category and isn't
        // taken for a check change.
        item->setText(3, QStringLiteral("1"));
    } else {
        item->setCheckState(0, Qt::Unchecked);
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        item->setText(2, QStringLiteral("NOItem"));
        item->setText(3, QStringLiteral("0"));
    }
    // Set outside the branches, so a leaf without results has its icon too.
    item->setIcon(0, QIcon(QString::fromLatin1(leaf.icon)));
    return item;
}

// Walks parents before their children and compares exactly, including case. A completed leaf with
// no results holds "NOItem", so searching for its name gives null, while searching for "NOItem"
// gives the first such leaf.
QTreeWidgetItem* FindTreeItemByColumn2(QTreeWidget* tree, const QString& text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(2) == text)
            return *it;
    }
    return nullptr;
}
