// The selection rule, the device item's roll-up and the count label texts.
#include "views/SelectionRules.h"

// Turns item counts and stored code texts into one of three selection codes, and codes into check
// states and text. Raw integers go through SelectionCodeOf before they become text or a check
// state, so a number outside the enum still ends as a valid code. SelectionRuleCode judges one set
// of counts, ShownRowsCode applies it to the shown rows, and RollUpRootState makes a similar
// judgement over the category leaves. No state is kept between calls.
SelectionCode SelectionCodeOf(int code)
{
    if (code == SelectionNone)
        return SelectionNone;
    if (code == SelectionAll)
        return SelectionAll;
    return SelectionSome;
}

QString SelectionCodeText(int code)
{
    return QString::number(int(SelectionCodeOf(code)));
}

Qt::CheckState CheckStateOfSelectionCode(int code)
{
    switch (SelectionCodeOf(code)) {
    case SelectionNone:
        return Qt::Unchecked;
    case SelectionAll:
        return Qt::Checked;
    case SelectionSome:
        break;
    }
    return Qt::PartiallyChecked;
}

// The number comes back as read, not narrowed: "7" gives 7, which SelectionCodeOf then takes as
// some.
int SelectionCodeFromText(const QString& text)
{
    bool number = false;
    const int code = text.toInt(&number, 10);
    return number ? code : 0;
}

std::optional<SelectionCode> SelectionRuleCode(int total, int checked, int unchecked)
{
    if ((unchecked > 0 && unchecked < total) || (checked > 0 && checked < total))
        return SelectionSome;
    if (checked == total)
        return SelectionAll;
    if (unchecked == total)
        return SelectionNone;
    // Reached when, say, all 3 items are partially checked: both counts are 0 and neither equals
    // the total.
    return std::nullopt;
}

SelectionCode ShownRowsCode(int checked, int unchecked)
{
    // With every shown row counted the rule always gives a code.
    const int shown = checked + unchecked;
    // No rows must be caught first, since the rule would find 0 == 0 and answer all.
    return shown == 0 ? SelectionNone
                      : SelectionRuleCode(shown, checked, unchecked).value_or(SelectionNone);
}

RootRollUp RollUpRootState(int checkedLeaves, int partialLeaves, int uncheckedLeaves,
                           int categoriesWithItems, int categoriesWithoutItems)
{
    // Empty leaves are unchecked and disabled: they never hold the device back.
    const int uncheckedWithItems = uncheckedLeaves - categoriesWithoutItems;
    const int withItems = categoriesWithItems;
    RootRollUp rollUp;
    rollUp.changes = true;
    // With 3 leaves holding items and 2 empty, 3 checked and 2 unchecked leave 0 unchecked with
    // items, so this test fails and the next gives all. One partial leaf is enough for some.
    if ((uncheckedWithItems > 0 && uncheckedWithItems < withItems) ||
        (checkedLeaves > 0 && checkedLeaves < withItems) || partialLeaves > 0) {
        rollUp.code = SelectionSome;
        rollUp.saveEnabled = true;
    } else if (checkedLeaves == withItems) {
        rollUp.code = SelectionAll;
        // With no category holding anything there is nothing to save.
        rollUp.saveEnabled = withItems > 0;
    } else if (uncheckedWithItems == withItems) {
        rollUp.code = SelectionNone;
        rollUp.saveEnabled = false;
    } else {
        rollUp.changes = false;
    }
    return rollUp;
}

QString SelectedItemsText(qint64 count)
{
    return QStringLiteral("Total selected items : ") + QString::number(count);
}

QString DeletedItemsText(qint64 count)
{
    return QStringLiteral("Total deleted items : ") + QString::number(count);
}

QString TotalItemsText(qint64 count)
{
    return QStringLiteral("Total items : ") + QString::number(count);
}
