// The check-state index of the media views on hand-made lists: the items of
// one file agree across the flat list, the timeline and the album (found by
// path, never by the shown name), the group boxes follow their groups, a box
// changes only its own group, and after random sequences of clicks, box
// clicks and ticks the index's counts equal a recount of the widgets.
#include "views/MediaSelectionIndex.h"
#include "views/MediaTestItems.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRandomGenerator>
#include <QtTest>

#include <memory>

namespace {

using View = MediaSelectionView;

// The Camera Roll views of a small backup: two IMG_0001.JPG from two camera
// folders, a name differing only in case, a photo in two albums and twice in
// one, and an item without a path. Timeline: {first, lower}, {second, upper,
// lone}; albums: Bursts {first, first}, Holidays {first, lone, upper},
// Others {second, lower}.
struct CameraRoll
{
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    QListWidget* flat = nullptr;
    QList<QListWidget*> timeline;
    QList<QCheckBox*> timelineBoxes;
    QList<QListWidget*> album;
    QList<QCheckBox*> albumBoxes;
    MediaSelectionIndex index;

    static inline const ItemSpec first{"IMG_0001.JPG", "/b/100APPLE/IMG_0001.JPG"};
    static inline const ItemSpec second{"IMG_0001.JPG", "/b/101APPLE/IMG_0001.JPG"};
    static inline const ItemSpec lower{"img_0002.jpg", "/b/100APPLE/img_0002.jpg"};
    static inline const ItemSpec upper{"IMG_0002.JPG", "/b/100APPLE/IMG_0002.JPG"};
    static inline const ItemSpec lone{"IMG_0003.JPG", "/b/100APPLE/IMG_0003.JPG"};
    static inline const ItemSpec noPath{"IMG_0001.JPG", ""};

    void AddGroup(QList<QListWidget*>& lists, QList<QCheckBox*>& boxes,
                  const QList<ItemSpec>& items)
    {
        auto* list = new QListWidget(owner.get());
        for (const ItemSpec& item : items)
            AddItem(list, item);
        auto* box = new QCheckBox(owner.get());
        box->setChecked(true);
        lists.append(list);
        boxes.append(box);
    }

    CameraRoll()
    {
        flat = new QListWidget(owner.get());
        for (const ItemSpec& item : {first, second, lower, upper, lone, noPath})
            AddItem(flat, item);
        // Timeline: each file once, by date.
        AddGroup(timeline, timelineBoxes, {first, lower});
        AddGroup(timeline, timelineBoxes, {second, upper, lone});
        // Albums: the first photo twice in Bursts and once in Holidays.
        AddGroup(album, albumBoxes, {first, first});
        AddGroup(album, albumBoxes, {first, lone, upper});
        AddGroup(album, albumBoxes, {second, lower});
    }

    void IndexAll()
    {
        index.AddView(View::CameraRollList, {flat});
        index.AddView(View::Timeline, timeline, timelineBoxes);
        index.AddView(View::Album, album, albumBoxes);
    }

    QList<QListWidget*> AllLists() const { return QList<QListWidget*>{flat} + timeline + album; }

    // The user's click on an item's box: the toolkit toggles it, then the
    // click arrives.
    bool ClickBox(QListWidgetItem* item)
    {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return index.TakeItemClick(item);
    }

    // The states of every item of a file, in list order.
    QList<Qt::CheckState> StatesOf(const QString& path) const
    {
        QList<Qt::CheckState> states;
        for (QListWidget* list : AllLists())
            for (int row = 0; row < list->count(); ++row)
                if (list->item(row)->data(kMediaFilePathRole).toString() == path)
                    states.append(list->item(row)->checkState());
        return states;
    }

    QString BoxStates() const
    {
        QString states;
        for (QCheckBox* box : timelineBoxes + QList<QCheckBox*>{nullptr} + albumBoxes)
            states += !box                                        ? '|'
                      : box->checkState() == Qt::Checked          ? 'X'
                      : box->checkState() == Qt::PartiallyChecked ? '~'
                                                                  : '-';
        return states;
    }
};

QList<Qt::CheckState> Repeat(Qt::CheckState state, int times)
{
    return QList<Qt::CheckState>(times, state);
}

} // namespace

class TestMediaSelectionIndex : public QObject
{
    Q_OBJECT

private slots:
    void selectionCodes_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("checked");
        QTest::addColumn<int>("unchecked");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("box");
        QTest::newRow("all checked") << 5 << 5 << 0 << 1 << int(Qt::Checked);
        QTest::newRow("none checked") << 5 << 0 << 5 << 0 << int(Qt::Unchecked);
        QTest::newRow("some checked") << 5 << 3 << 2 << 2 << int(Qt::PartiallyChecked);
        QTest::newRow("empty group reads checked") << 0 << 0 << 0 << 1 << int(Qt::Checked);
        QTest::newRow("one unchecked, rest in neither")
            << 3 << 0 << 1 << 2 << int(Qt::PartiallyChecked);
        QTest::newRow("only items in neither state")
            << 2 << 0 << 0 << -1 << int(Qt::PartiallyChecked);
    }

    void selectionCodes()
    {
        QFETCH(int, items);
        QFETCH(int, checked);
        QFETCH(int, unchecked);
        QFETCH(int, code);
        QFETCH(int, box);
        const MediaCheckCounts counts{items, checked, unchecked};
        QCOMPARE(MediaSelectionCode(counts), code);
        QCOMPARE(int(MediaGroupBoxState(counts)), box);
    }

    // A click in any view reaches the items of the same file everywhere and
    // nothing else; the boxes of the groups touched follow.
    void itemClickMirrorsByFile_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("itemsOfFile");
        QTest::addColumn<QString>("boxes");
        QTest::newRow("first IMG_0001 in the flat list")
            << int(View::CameraRollList) << 0 << 0 << CameraRoll::first.path << 5 << "~X|-~X";
        QTest::newRow("second IMG_0001 in the flat list")
            << int(View::CameraRollList) << 0 << 1 << CameraRoll::second.path << 3 << "X~|XX~";
        QTest::newRow("lower-case name is its own file")
            << int(View::CameraRollList) << 0 << 2 << CameraRoll::lower.path << 3 << "~X|XX~";
        QTest::newRow("upper-case name from an album")
            << int(View::Album) << 1 << 2 << CameraRoll::upper.path << 3 << "X~|X~X";
        QTest::newRow("twice in one album, clicked in the timeline")
            << int(View::Timeline) << 0 << 0 << CameraRoll::first.path << 5 << "~X|-~X";
        QTest::newRow("second copy in the Bursts album")
            << int(View::Album) << 0 << 1 << CameraRoll::first.path << 5 << "~X|-~X";
    }

    void itemClickMirrorsByFile()
    {
        QFETCH(int, view);
        QFETCH(int, group);
        QFETCH(int, row);
        QFETCH(QString, path);
        QFETCH(int, itemsOfFile);
        QFETCH(QString, boxes);
        CameraRoll roll;
        roll.IndexAll();
        QListWidget* list = view == int(View::CameraRollList) ? roll.flat
                            : view == int(View::Timeline)     ? roll.timeline[group]
                                                              : roll.album[group];
        QVERIFY(roll.ClickBox(list->item(row)));
        QCOMPARE(roll.StatesOf(path), Repeat(Qt::Unchecked, itemsOfFile));
        // Nothing else changed: every other item is still checked.
        int unchecked = 0;
        for (QListWidget* each : roll.AllLists())
            for (int index = 0; index < each->count(); ++index)
                unchecked += each->item(index)->checkState() == Qt::Unchecked;
        QCOMPARE(unchecked, itemsOfFile);
        QCOMPARE(roll.BoxStates(), boxes);
        for (View each : {View::CameraRollList, View::Timeline, View::Album})
            QCOMPARE(roll.index.ViewCounts(each), roll.index.Recount(each));
        // Checking it again restores every item and box.
        QVERIFY(roll.ClickBox(list->item(row)));
        QCOMPARE(roll.StatesOf(path), Repeat(Qt::Checked, itemsOfFile));
        QCOMPARE(roll.BoxStates(), QStringLiteral("XX|XXX"));
    }

    void iconClickAndPathlessItemsChangeNothingElse()
    {
        CameraRoll roll;
        roll.IndexAll();
        // A click beside the box: no state changed, nothing to do.
        QVERIFY(!roll.index.TakeItemClick(roll.flat->item(0)));
        QVERIFY(!roll.index.CheckStateChanged(roll.flat->item(0)));
        // The item without a path shares its name with two files but mirrors nothing.
        QVERIFY(roll.ClickBox(roll.flat->item(5)));
        QCOMPARE(roll.StatesOf(CameraRoll::first.path), Repeat(Qt::Checked, 5));
        QCOMPARE(roll.StatesOf(CameraRoll::second.path), Repeat(Qt::Checked, 3));
        QCOMPARE(roll.index.ViewCounts(View::CameraRollList), (MediaCheckCounts{6, 5, 1}));
        // An item of a list nobody indexed is not taken in.
        QListWidget stray;
        QListWidgetItem* item = AddItem(&stray, CameraRoll::first);
        item->setCheckState(Qt::Unchecked);
        QVERIFY(!roll.index.TakeItemClick(item));
        QCOMPARE(roll.StatesOf(CameraRoll::first.path), Repeat(Qt::Checked, 5));
    }

    // A group box checks its group from unchecked or partial and clears it
    // from checked; only its own group and the same files elsewhere change,
    // and a partly chosen album elsewhere keeps its partial choice.
    void groupBoxChangesOnlyItsGroup_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("boxesBefore");
        QTest::addColumn<int>("clickedAlbum");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("boxesAfter");
        QTest::newRow("checked Holidays cleared")
            << ""
            << "XX|XXX" << 1 << int(Qt::Unchecked) << "~~|--X";
        QTest::newRow("partial Holidays checked, Others stays partial")
            << "lone and lower off"
            << "~~|X~~" << 1 << int(Qt::Checked) << "~X|XX~";
        QTest::newRow("unchecked Bursts checked") << "Bursts off"
                                                  << "~X|-~X" << 0 << int(Qt::Checked) << "XX|XXX";
    }

    void groupBoxChangesOnlyItsGroup()
    {
        QFETCH(QString, before);
        QFETCH(QString, boxesBefore);
        QFETCH(int, clickedAlbum);
        QFETCH(int, target);
        QFETCH(QString, boxesAfter);
        CameraRoll roll;
        roll.IndexAll();
        if (before == QLatin1String("lone and lower off")) {
            QVERIFY(roll.ClickBox(roll.album[1]->item(1)));
            QVERIFY(roll.ClickBox(roll.album[2]->item(1)));
        } else if (before == QLatin1String("Bursts off")) {
            roll.index.SetGroupState(View::Album, 0, Qt::Unchecked);
        }
        QCOMPARE(roll.BoxStates(), boxesBefore);
        // The toolkit's own idea of the click does not matter: the group's
        // counts before it decide.
        roll.albumBoxes[clickedAlbum]->click();
        const MediaCheckCounts counts = roll.index.GroupCounts(View::Album, clickedAlbum);
        const Qt::CheckState state = counts.checked == counts.items ? Qt::Unchecked : Qt::Checked;
        QCOMPARE(int(state), target);
        roll.index.SetGroupState(View::Album, clickedAlbum, state);
        const QListWidget* clicked = roll.album[clickedAlbum];
        for (int row = 0; row < clicked->count(); ++row)
            QCOMPARE(clicked->item(row)->checkState(), state);
        QCOMPARE(roll.BoxStates(), boxesAfter);
        for (View each : {View::CameraRollList, View::Timeline, View::Album})
            QCOMPARE(roll.index.ViewCounts(each), roll.index.Recount(each));
        // A box that has been partial once is a three-state box.
        for (QCheckBox* box : roll.timelineBoxes + roll.albumBoxes)
            if (box->checkState() == Qt::PartiallyChecked)
                QVERIFY(box->isTristate());
    }

    // A view taken in later takes the states its files have already.
    void laterViewTakesKnownStates()
    {
        CameraRoll roll;
        roll.index.AddView(View::CameraRollList, {roll.flat});
        QVERIFY(roll.ClickBox(roll.flat->item(1))); // second IMG_0001
        roll.index.AddView(View::Album, roll.album, roll.albumBoxes);
        QCOMPARE(roll.album[2]->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(roll.albumBoxes[2]->checkState(), Qt::PartiallyChecked);
        QCOMPARE(roll.album[0]->item(0)->checkState(), Qt::Checked);
        // The same view given again is indexed anew, not twice.
        roll.index.AddView(View::CameraRollList, {roll.flat});
        QCOMPARE(roll.index.ViewCounts(View::CameraRollList), (MediaCheckCounts{6, 5, 1}));
        QCOMPARE(roll.index.ViewCounts(View::Album), (MediaCheckCounts{7, 6, 1}));
    }

    // A view taken in group by group while it is built: a click in a group
    // already taken in, and one in the group still being filled, both reach
    // every item of their file, and the boxes and counts follow.
    void viewBuiltGroupByGroup()
    {
        CameraRoll roll;
        roll.index.AddView(View::CameraRollList, {roll.flat});
        roll.index.AddView(View::Timeline, roll.timeline, roll.timelineBoxes);
        roll.index.AddGroup(View::Album, roll.album[0], roll.albumBoxes[0]);
        roll.index.AddPendingList(roll.album[2]);
        QVERIFY(roll.index.HasView(View::Album));

        // In Bursts, taken in: the first photo everywhere, Holidays not yet.
        QVERIFY(roll.ClickBox(roll.album[0]->item(0)));
        QCOMPARE(roll.flat->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(roll.album[0]->item(1)->checkState(), Qt::Unchecked);
        QCOMPARE(roll.timeline[0]->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(roll.album[1]->item(0)->checkState(), Qt::Checked);

        // In Others, still being filled: mirrored by its path.
        QVERIFY(roll.ClickBox(roll.album[2]->item(1))); // lower
        QCOMPARE(roll.flat->item(2)->checkState(), Qt::Unchecked);
        QCOMPARE(roll.timeline[0]->item(1)->checkState(), Qt::Unchecked);
        QCOMPARE(roll.timelineBoxes[0]->checkState(), Qt::Unchecked);
        // A click that changes nothing known changes nothing.
        QVERIFY(!roll.index.TakeItemClick(roll.album[2]->item(0)));

        roll.index.AddGroup(View::Album, roll.album[1], roll.albumBoxes[1]);
        roll.index.AddGroup(View::Album, roll.album[2], roll.albumBoxes[2]);
        QCOMPARE(roll.StatesOf(CameraRoll::first.path), Repeat(Qt::Unchecked, 5));
        QCOMPARE(roll.StatesOf(CameraRoll::lower.path), Repeat(Qt::Unchecked, 3));
        QCOMPARE(roll.BoxStates(), QStringLiteral("-X|-~~"));
        for (View view : {View::CameraRollList, View::Timeline, View::Album})
            QCOMPARE(roll.index.ViewCounts(view), roll.index.Recount(view));
        // The groups are the view's 0, 1 and 2: a box click on the last one.
        roll.index.SetGroupState(View::Album, 2, Qt::Checked);
        QCOMPARE(roll.StatesOf(CameraRoll::lower.path), Repeat(Qt::Checked, 3));
        QCOMPARE(roll.index.GroupCounts(View::Album, 2), (MediaCheckCounts{2, 2, 0}));
    }

    // Random item clicks, box clicks and category ticks: afterwards every
    // item of a file agrees, each box follows its group and the counts equal
    // a recount of the widgets.
    void randomSequencesKeepEverythingConsistent_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 7u, 42u, 2024u, 65537u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }

    void randomSequencesKeepEverythingConsistent()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        // A larger roll: 60 files, 7 dates, 5 albums (some files twice).
        QWidget owner;
        auto* flat = new QListWidget(&owner);
        QList<QListWidget*> timeline, album;
        QList<QCheckBox*> timelineBoxes, albumBoxes;
        const auto newGroup = [&](QList<QListWidget*>& lists, QList<QCheckBox*>& boxes) {
            lists.append(new QListWidget(&owner));
            boxes.append(new QCheckBox(&owner));
            boxes.last()->setChecked(true);
        };
        for (int group = 0; group < 7; ++group)
            newGroup(timeline, timelineBoxes);
        for (int group = 0; group < 5; ++group)
            newGroup(album, albumBoxes);
        for (int file = 0; file < 60; ++file) {
            const ItemSpec spec{QStringLiteral("IMG_%1.JPG").arg(file % 20, 4, 10, QChar('0')),
                                QStringLiteral("/b/%1APPLE/%2").arg(100 + file / 20).arg(file)};
            AddItem(flat, spec);
            AddItem(timeline[random.bounded(7)], spec);
            for (int copies = random.bounded(3); copies > 0; --copies)
                AddItem(album[random.bounded(5)], spec);
        }
        MediaSelectionIndex index;
        index.AddView(View::CameraRollList, {flat});
        index.AddView(View::Timeline, timeline, timelineBoxes);
        index.AddView(View::Album, album, albumBoxes);
        const QList<QListWidget*> all = QList<QListWidget*>{flat} + timeline + album;

        for (int step = 0; step < 400; ++step) {
            const int action = random.bounded(100);
            if (action < 70) {
                QListWidget* list = all[random.bounded(all.size())];
                if (list->count() == 0)
                    continue;
                QListWidgetItem* item = list->item(random.bounded(list->count()));
                // One click in four only touches the icon.
                if (random.bounded(4) != 0)
                    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked
                                                                          : Qt::Checked);
                index.TakeItemClick(item);
            } else if (action < 95) {
                const View view = random.bounded(2) ? View::Timeline : View::Album;
                const int group = random.bounded(view == View::Timeline ? 7 : 5);
                const MediaCheckCounts counts = index.GroupCounts(view, group);
                index.SetGroupState(view, group,
                                    counts.checked == counts.items ? Qt::Unchecked : Qt::Checked);
            } else {
                index.SetCategoryState(View::CameraRollList,
                                       random.bounded(2) ? Qt::Checked : Qt::Unchecked);
            }
        }

        QHash<QString, Qt::CheckState> stateOfFile;
        for (QListWidget* list : all) {
            for (int row = 0; row < list->count(); ++row) {
                const QListWidgetItem* item = list->item(row);
                const QString path = item->data(kMediaFilePathRole).toString();
                const auto known = stateOfFile.constFind(path);
                if (known != stateOfFile.constEnd())
                    QCOMPARE(item->checkState(), *known);
                else
                    stateOfFile.insert(path, item->checkState());
            }
        }
        for (int group = 0; group < 7; ++group)
            QCOMPARE(timelineBoxes[group]->checkState(),
                     MediaGroupBoxState(CountListItems({timeline[group]})));
        for (int group = 0; group < 5; ++group)
            QCOMPARE(albumBoxes[group]->checkState(),
                     MediaGroupBoxState(CountListItems({album[group]})));
        for (View view : {View::CameraRollList, View::Timeline, View::Album})
            QCOMPARE(index.ViewCounts(view), index.Recount(view));
    }

    // The single lists mirror nothing: same paths in two attachment lists
    // stay apart, and a tick sets only its own list.
    void singleListsStayApart()
    {
        QListWidget photoStream, messages;
        for (QListWidget* list : {&photoStream, &messages})
            for (const ItemSpec& spec : {CameraRoll::first, CameraRoll::second})
                AddItem(list, spec);
        MediaSelectionIndex index;
        index.AddView(View::PhotoStream, {&photoStream});
        index.AddView(View::MessageAttachments, {&messages});
        photoStream.item(0)->setCheckState(Qt::Unchecked);
        QVERIFY(index.TakeItemClick(photoStream.item(0)));
        QCOMPARE(messages.item(0)->checkState(), Qt::Checked);
        QCOMPARE(photoStream.item(1)->checkState(), Qt::Checked);
        index.SetCategoryState(View::MessageAttachments, Qt::Unchecked);
        QCOMPARE(index.ViewCounts(View::MessageAttachments), (MediaCheckCounts{2, 0, 2}));
        QCOMPARE(index.ViewCounts(View::PhotoStream), (MediaCheckCounts{2, 1, 1}));
        QCOMPARE(photoStream.item(1)->checkState(), Qt::Checked);
    }
};

QTEST_MAIN(TestMediaSelectionIndex)
#include "tst_mediaselectionindex.moc"
