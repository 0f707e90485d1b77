// The selection bookkeeping as plain values: the rule that turns a category's
// checked and unchecked items into its selection code, the device item's
// roll-up over the category leaves, and the texts of the three count labels.
//
// Selection codes are the text of column 3 of a category leaf: "0" none of the
// category's items is checked, "1" all are, "2" some are. They are not the
// toolkit's check-state numbers: code 1 shows a full check, code 2 a partial one.
#pragma once

#include <QString>
#include <Qt>

#include <optional>

enum SelectionCode : int
{
    SelectionNone = 0,
    SelectionAll = 1,
    SelectionSome = 2,
};

// Any code but 0 and 1 stands for "some".
SelectionCode SelectionCodeOf(int code);
QString SelectionCodeText(int code);
Qt::CheckState CheckStateOfSelectionCode(int code);
// The code a column-3 text holds; 0 when it is not a decimal number.
int SelectionCodeFromText(const QString& text);

// The selection rule over `total` items of which `checked` are checked and
// `unchecked` unchecked (partially checked items count as neither): some when
// either count lies strictly between 0 and the total, else all when every item
// is checked (also for no items), else none when every item is unchecked;
// nothing (the code stays) otherwise.
std::optional<SelectionCode> SelectionRuleCode(int total, int checked, int unchecked);

// The code of a record list from its shown rows: some when the shown rows are
// mixed, all when at least one is shown and all are checked, else none (no row
// shown, or every shown row unchecked).
SelectionCode ShownRowsCode(int checked, int unchecked);

// What the device item and Save/Next become, from the category leaves' check
// states and the numbers of leaves with and without items.
struct RootRollUp
{
    bool changes = false; // false: the device item and the buttons keep their state
    SelectionCode code = SelectionNone;
    bool saveEnabled = false;
};
RootRollUp RollUpRootState(int checkedLeaves, int partialLeaves, int uncheckedLeaves,
                           int categoriesWithItems, int categoriesWithoutItems);

// The three count labels' texts.
QString SelectedItemsText(qint64 count);
QString DeletedItemsText(qint64 count);
QString TotalItemsText(qint64 count);
