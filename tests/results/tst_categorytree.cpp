// The category tree in its start and completed states.
#include "results/CategoryTree.h"
#include "scan/state/ScanResultState.h"

#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

namespace {

// Collects the items that have no children and at least three ancestors (root, device, group), so
// a group or device left without children is not taken for a leaf. The iterator walks each parent
// before its children, from top to bottom, so the list follows display order; startLeaves relies
// on that when it compares whole lists and picks leaves by index.
QList<QTreeWidgetItem*> Leaves(QTreeWidget& tree)
{
    QList<QTreeWidgetItem*> leaves;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if ((*it)->childCount() == 0 && (*it)->parent() && (*it)->parent()->parent() &&
            (*it)->parent()->parent()->parent())
            leaves << *it;
    }
    return leaves;
}

// QIcon has no equality operator, so icons are compared by their pixels: both sides are rendered
// at the same size and converted to one format, since images in different formats could differ for
// the same picture.
QImage IconImage(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestCategoryTree : public QObject
{
    Q_OBJECT

private slots:
    void startTreeOfEachSource_data();
    void startTreeOfEachSource();
    void startLeaves();
    void completedTree_data();
    void completedTree();
};

// The source travels as an int and the test casts it back to ScanSource. The texts are UTF-8
// literals that QTest stores as QString, so the curly apostrophe in the first row also checks that
// a non-ASCII name arrives unchanged.
void TestCategoryTree::startTreeOfEachSource_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QString>("rootText");
    QTest::addColumn<QString>("rootIcon");
    QTest::addColumn<QString>("deviceIcon");
    QTest::newRow("device") << int(ScanSource::Device) << "Anna\u2019s iPhone"
                            << "iPhone"
                            << ":/images/icon_iphone.png"
                            << ":/images/iphone.png";
    QTest::newRow("cloud backup") << int(ScanSource::CloudBackup) << "Office iPad"
                                  << "iCloud backup"
                                  << ":/images/icon_icloud.png"
                                  << ":/images/iCloudBackFile_iPhone.png";
    // An empty source name must stay empty on the device item; no fallback text may replace it.
    QTest::newRow("local backup, empty name") << int(ScanSource::LocalBackup) << ""
                                              << "iTunes backup"
                                              << ":/images/icon_itunes.png"
                                              << ":/images/IPhone_iTunes.png";
}

void TestCategoryTree::startTreeOfEachSource()
{
    QFETCH(int, source);
    QFETCH(QString, sourceName);
    QFETCH(QString, rootText);
    QFETCH(QString, rootIcon);
    QFETCH(QString, deviceIcon);

    QTreeWidget tree;
    BuildStartCategoryTree(&tree, ScanSource(source), sourceName);
    QCOMPARE(tree.topLevelItemCount(), 1);
    QCOMPARE(tree.columnCount(), 3);
    QVERIFY(tree.isColumnHidden(1));
    QVERIFY(tree.isColumnHidden(2));
    QCOMPARE(tree.iconSize(), QSize(28, 28));
    QTreeWidgetItem* root = tree.topLevelItem(0);
    QCOMPARE(root->text(0), rootText);
    QVERIFY(root->font(0).bold());
    QCOMPARE(root->sizeHint(0), QSize(25, 25));
    QVERIFY(root->isExpanded());
    QVERIFY(!QIcon(rootIcon).isNull());
    QCOMPARE(IconImage(root->icon(0)), IconImage(QIcon(rootIcon)));
    QCOMPARE(root->childCount(), 1);
    QTreeWidgetItem* device = root->child(0);
    QCOMPARE(device->text(0), sourceName);
    QCOMPARE(device->text(1), QStringLiteral("0"));
    QCOMPARE(device->checkState(0), Qt::Unchecked);
    // checkState also returns Unchecked for an item that has no check state at all. Only valid
    // data under this role shows that the device item has a check box.
    QVERIFY(device->data(0, Qt::CheckStateRole).isValid());
    QCOMPARE(IconImage(device->icon(0)), IconImage(QIcon(deviceIcon)));
    QCOMPARE(device->childCount(), 3);
    const QStringList groups = {"Photos & Videos", "Messages & Call log", "Memos & Others"};
    for (int group = 0; group < 3; ++group) {
        QCOMPARE(device->child(group)->text(0), groups[group]);
        QVERIFY(device->child(group)->font(0).bold());
        QVERIFY(device->child(group)->isExpanded());
        // The reverse of the device item: no check state data means the group row is drawn without
        // a check box.
        QVERIFY(!device->child(group)->data(0, Qt::CheckStateRole).isValid());
    }
}

void TestCategoryTree::startLeaves()
{
    QTreeWidget tree;
    BuildStartCategoryTree(&tree, ScanSource::LocalBackup, QStringLiteral("Backup"));
    const QList<QTreeWidgetItem*> leaves = Leaves(tree);
    QStringList names;
    QStringList ids;
    for (QTreeWidgetItem* leaf : leaves) {
        names << leaf->text(0);
        ids << leaf->text(1);
        QCOMPARE(leaf->text(2), QStringLiteral("NOItem"));
        QCOMPARE(leaf->checkState(0), Qt::Unchecked);
        // Leaves start disabled but keep the selectable flag, so the two flags are tested
        // separately.
        QVERIFY(!(leaf->flags() & Qt::ItemIsEnabled));
        QVERIFY(leaf->flags() & Qt::ItemIsSelectable);
        QVERIFY(!leaf->font(0).bold());
        QCOMPARE(leaf->font(0).family(), QStringLiteral("Lucida Grande"));
        QCOMPARE(leaf->sizeHint(0), QSize(20, 20));
        QCOMPARE(leaf->columnCount() <= 3, true);
    }
    QCOMPARE(names, (QStringList{"Camera Roll", "Photo Stream", "Apps Library", "Contacts",
                                 "Call History", "Messages", "Message Attachments", "WhatsApp",
                                 "WhatsApp Attachments", "Notes", "Notes Attachment", "Calendar",
                                 "Reminders", "Safari Bookmarks", "Voice Memos"}));
    // Ids are not positions: Notes Attachment has id 15 but stands between Notes (10) and Calendar
    // (11).
    QCOMPARE(ids, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "15", "11", "12",
                               "13", "14"}));
    // Positions in the name list above: 9 is Notes and 3 is Contacts.
    QCOMPARE(leaves[9]->parent()->text(0), QStringLiteral("Memos & Others"));
    QCOMPARE(leaves[3]->parent()->text(0), QStringLiteral("Messages & Call log"));
}

void TestCategoryTree::completedTree_data()
{
    QTest::addColumn<QList<int>>("counts"); // by ResultCountSlot
    QTest::addColumn<int>("withItems");
    // The parentheses matter: this makes fifteen zeros, while braces would make a list of the two
    // numbers 15 and 0.
    QTest::newRow("nothing found") << QList<int>(15, 0) << 0;
    QList<int> some(15, 0);
    some[SlotContacts] = 12;
    some[SlotNotesAttachment] = 1;
    // A negative count must be treated like zero, so this row sets three slots but expects only
    // two leaves with items.
    some[SlotVoiceMemos] = -3;
    QTest::newRow("contacts and note attachments") << some << 2;
    QTest::newRow("everything") << QList<int>(15, 4) << 15;
}

// Builds the frame first, because each leaf is added through it, then checks every leaf against
// its count and finally the frame itself.
void TestCategoryTree::completedTree()
{
    QFETCH(QList<int>, counts);
    QFETCH(int, withItems);
    QTreeWidget tree;
    const CategoryTreeFrame frame =
        BuildCompletedTreeFrame(&tree, ScanSource::Device, QStringLiteral("Phone"));
    int filled = 0;
    for (const CategoryLeaf& leaf : CategoryLeaves()) {
        // The count is found through the leaf's own slot, not its id or its place in the loop.
        const int count = counts[leaf.countSlot];
        QTreeWidgetItem* item = AddCompletedLeaf(frame, leaf, count);
        const QString name = QString::fromLatin1(leaf.name);
        QCOMPARE(item->text(1), QString::number(leaf.id));
        QVERIFY(!item->icon(0).isNull());
        if (count > 0) {
            ++filled;
            // With a count of 12, column 0 reads "Contacts (12)" while hidden column 2 keeps the
            // plain "Contacts".
            QCOMPARE(item->text(0), name + QStringLiteral(" (%1)").arg(count));
            QCOMPARE(item->text(2), name);
            QCOMPARE(item->text(3), QStringLiteral("1"));
            QCOMPARE(item->checkState(0), Qt::Checked);
            QVERIFY(item->flags() & Qt::ItemIsEnabled);
            QCOMPARE(item->foreground(0).color(), QColor(Qt::black));
        } else {
            QCOMPARE(item->text(0), name);
            QCOMPARE(item->text(2), QStringLiteral("NOItem"));
            QCOMPARE(item->text(3), QStringLiteral("0"));
            QCOMPARE(item->checkState(0), Qt::Unchecked);
            QVERIFY(!(item->flags() & Qt::ItemIsEnabled));
            // NoBrush is what an item returns when no foreground was set, so the view's own colour
            // for disabled items applies.
            QCOMPARE(item->foreground(0).style(), Qt::NoBrush);
        }
    }
    // Catches a leaf list that is too short, which the checks inside the loop would pass without
    // notice.
    QCOMPARE(filled, withItems);
    QCOMPARE(tree.columnCount(), 4);
    for (int column : {1, 2, 3})
        QVERIFY(tree.isColumnHidden(column));
    QCOMPARE(tree.iconSize(), QSize(16, 16));
    // An exact match: enabled and nothing else, so the user can neither select nor check this row.
    QCOMPARE(frame.root->flags(), Qt::ItemIsEnabled);
    QCOMPARE(frame.device->text(1), QStringLiteral("25"));
    QCOMPARE(frame.device->text(2), QStringLiteral("Root Item"));
    QCOMPARE(frame.device->text(3), QStringLiteral("1"));
    QCOMPARE(frame.device->checkState(0), Qt::Checked);
    for (QTreeWidgetItem* group : frame.groups)
        QCOMPARE(group->flags(), Qt::ItemIsEnabled);
    // The text "Root Item" belongs to the device item, not to the top-level root, and the search
    // must return that very item.
    QCOMPARE(FindTreeItemByColumn2(&tree, QStringLiteral("Root Item")), frame.device);
}

// Creates the application object that widgets and pixmaps need before the tests run. The moc file
// is included because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestCategoryTree)
#include "tst_categorytree.moc"
