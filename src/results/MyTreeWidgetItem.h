// A row of a record list and the order the lists sort their rows in.
#pragma once

#include "results/RecordListLayout.h"

#include <QIcon>
#include <QTreeWidgetItem>

#include <cstdint>

class MyTreeWidgetItem : public QTreeWidgetItem
{
public:
    // A row appended at the end of `list`.
    explicit MyTreeWidgetItem(QTreeWidget* list, const RecordListLayout* layout = nullptr);
    // A row not yet in a list (rows are made first and inserted together).
    explicit MyTreeWidgetItem(const RecordListLayout* layout);

    // Orders by the list's sort column as the layout says: texts without
    // regard to case, phone numbers by their digits, dates by date, durations
    // by seconds. Rows that compare equal keep their order (the lists sort stably).
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    struct SortKey
    {
        int64_t number = 0;
        QString text;
    };
    const SortKey& KeyOf(int column) const;

    const RecordListLayout* layout;
    // The key of the column last sorted on, made once per row and sort column.
    mutable int keyColumn = -1;
    mutable SortKey key;
};

// Sort keys of the column kinds; -1 for a text that has none (sorts first).
int64_t DigitsSortKey(const QString& text);
int64_t DateSortKey(const QString& text);
int64_t DurationSortKey(const QString& text);

// What every row of one fill shares.
struct RecordRowLook
{
    QIcon categoryIcon;
    QIcon deletedIcon;
};
RecordRowLook RecordRowLookOf(const RecordListLayout& layout);

// A detached row made from its fields: column texts, column 1 checked with
// the category icon, row height 35; field 0 exactly "Y" gives red text in
// the red columns and the deleted icon.
MyTreeWidgetItem* NewRecordRow(const RecordListLayout& layout, const QStringList& fields,
                               const RecordRowLook& look);
