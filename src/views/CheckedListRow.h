// A list row that keeps its column-1 box and its column-0 marker letter in
// itself, so that the whole-list walks of views/ItemChecks.h read them
// without the toolkit's per-value lookups (a virtual call, a variant and a
// string per row). The record rows of results/MyTreeWidgetItem.h are such
// rows; the walks ask any other row through its values.
#pragma once

#include <QString>
#include <QTreeWidgetItem>

class CheckedListRow : public QTreeWidgetItem
{
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 1;

    explicit CheckedListRow(QTreeWidget* list) : QTreeWidgetItem(list, kType) {}
    CheckedListRow() : QTreeWidgetItem(kType) {}

    // checkState(1) of any row.
    static Qt::CheckState BoxOf(const QTreeWidgetItem* row)
    {
        const CheckedListRow* own = OwnOf(row);
        return own && own->ownBox ? own->box : row->checkState(1);
    }

    // Whether text(0) of any row equals `marker` exactly.
    static bool MarkerIs(const QTreeWidgetItem* row, const QString& marker)
    {
        const CheckedListRow* own = OwnOf(row);
        if (own && own->markerLetter != 0)
            return marker.size() == 1 && marker.front() == QChar(own->markerLetter);
        return row->text(0) == marker;
    }

    // Asks the processor for what BoxOf and MarkerIs read of `row` (its
    // type and the members after the toolkit's part): the rows of a sorted
    // list lie scattered over memory, and a walk that asks a few rows ahead
    // waits for several at once instead of one after another.
    static void Prefetch(const QTreeWidgetItem* row)
    {
        const char* bytes = reinterpret_cast<const char*>(row);
        __builtin_prefetch(bytes);
        __builtin_prefetch(bytes + sizeof(QTreeWidgetItem));
    }

protected:
    // The subclass keeps these in step with what its data() answers.
    bool ownBox = false; // `box` is column 1's check state
    Qt::CheckState box = Qt::Checked;
    char16_t markerLetter = 0; // column 0 reads this one letter; 0: ask the text

private:
    static const CheckedListRow* OwnOf(const QTreeWidgetItem* row)
    {
        return row->type() == kType ? static_cast<const CheckedListRow*>(row) : nullptr;
    }
};
