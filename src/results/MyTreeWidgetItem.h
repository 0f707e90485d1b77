// A row of a record list and the order the lists sort their rows in.
#pragma once

#include "results/RecordListLayout.h"
#include "views/CheckedListRow.h"

#include <QIcon>

#include <cstdint>

struct RecordRowLook;

class MyTreeWidgetItem : public CheckedListRow
{
public:
    // The item type of every row of a record list.
    static constexpr int kRecordRowType = CheckedListRow::kType;

    // A row appended at the end of `list`.
    explicit MyTreeWidgetItem(QTreeWidget* list, const RecordListLayout* layout = nullptr);
    // A row not yet in a list (rows are made first and inserted together).
    explicit MyTreeWidgetItem(const RecordListLayout* layout);
    // A detached record row that answers its column texts, check box, icon,
    // height and red texts from its fields and the layout (NewRecordRow).
    MyTreeWidgetItem(const RecordListLayout& layout, const QStringList& fields,
                     const RecordRowLook& look);

    // A record row's values, until one is set, come from its fields: a list
    // of hundreds of thousands of rows is made without storing a dozen
    // values per row. A value set afterwards is kept by the toolkit as usual.
    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;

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

    // The roles a record row answers from its fields.
    enum FieldRole
    {
        FieldText,
        FieldCheck,
        FieldIcon,
        FieldHeight,
        FieldColour,
        FieldRoleCount
    };
    static int FieldRoleOf(int role);
    // The value a record row gives from its fields; invalid for none.
    QVariant FieldValue(int column, int fieldRole) const;
    bool AnswersFromFields(int column, int fieldRole) const;
    // Tells the list's model that one value of this row changed, as the
    // toolkit does for a value it stores.
    void TellChanged(int column, int role);

    const RecordListLayout* layout;
    // A record row's fields and icon; empty for other rows.
    QStringList fields;
    QIcon rowIcon;
    bool recordRow = false;
    bool deleted = false;
    // Per role, the columns whose value was set since the row was made
    // (bit n: column n); those come from the toolkit's own storage.
    uint32_t setColumns[FieldRoleCount] = {};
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
