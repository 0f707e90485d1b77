// The selection rule, the codes and the device item's roll-up, as values.
#include "views/SelectionRules.h"

#include <QtTest>

// Tests the pure functions that turn selection counts into codes, check states and label texts.
// Each slot ending in _data builds a table, and Qt Test then runs the slot of the same name once
// for each row, where QFETCH reads the columns by name and type; a renamed or retyped column must
// therefore change in both slots. The label test has no table and runs once. No state passes
// between slots. The macro below registers Qt::CheckState, which one table uses as a column type.
Q_DECLARE_METATYPE(Qt::CheckState)

class TestSelectionRules : public QObject
{
    Q_OBJECT

private slots:
    void codes_data();
    void codes();
    void rule_data();
    void rule();
    void shownRows_data();
    void shownRows();
    void rollUp_data();
    void rollUp();
    void labelTexts();
};

void TestSelectionRules::codes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::CheckState>("state");
    QTest::newRow("none") << 0 << "0" << Qt::Unchecked;
    QTest::newRow("all") << 1 << "1" << Qt::Checked;
    // The codes are not the toolkit's numbers: 2 is the partial state.
    QTest::newRow("some") << 2 << "2" << Qt::PartiallyChecked;
    // Codes outside 0 to 2 fold into 2, so the text for 7 is "2" and not "7".
    QTest::newRow("any other value is some") << 7 << "2" << Qt::PartiallyChecked;
    QTest::newRow("byte's top is some") << 255 << "2" << Qt::PartiallyChecked;
}

void TestSelectionRules::codes()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(Qt::CheckState, state);
    QCOMPARE(SelectionCodeText(code), text);
    QCOMPARE(CheckStateOfSelectionCode(code), state);
    // The way back ends at the folded code, not at the raw input: 255 gives "2", which reads as 2,
    // the value SelectionCodeOf(255) must also give.
    QCOMPARE(SelectionCodeFromText(text), int(SelectionCodeOf(code)));
    QCOMPARE(SelectionCodeFromText(QStringLiteral("x1")), 0);
    QCOMPARE(SelectionCodeFromText(QString()), 0);
}

void TestSelectionRules::rule_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("unchecked");
    QTest::addColumn<int>("code"); // -1: unchanged
    QTest::newRow("all checked") << 5 << 5 << 0 << 1;
    QTest::newRow("none checked") << 5 << 0 << 5 << 0;
    QTest::newRow("mixed") << 5 << 3 << 2 << 2;
    QTest::newRow("one unchecked") << 5 << 4 << 1 << 2;
    // 3 checked and 0 unchecked leave 2 of the 5 items partial, so an unchecked count of 0 alone
    // must not give code 1.
    QTest::newRow("partial items counted in neither, rest checked") << 5 << 3 << 0 << 2;
    // With both counts 0 and a total of 2, neither the all nor the none case applies, and the
    // result carries no code.
    QTest::newRow("only partial items") << 2 << 0 << 0 << -1;
    // A total of 0 equals both counts; this row fixes that the all case wins, giving 1.
    QTest::newRow("no items is all") << 0 << 0 << 0 << 1;
    QTest::newRow("one item checked") << 1 << 1 << 0 << 1;
    QTest::newRow("one item unchecked") << 1 << 0 << 1 << 0;
}

void TestSelectionRules::rule()
{
    QFETCH(int, total);
    QFETCH(int, checked);
    QFETCH(int, unchecked);
    QFETCH(int, code);
    const std::optional<SelectionCode> result = SelectionRuleCode(total, checked, unchecked);
    // The -1 rows expect an empty optional, so presence is compared first and the value is read
    // only when there is one.
    QCOMPARE(result.has_value(), code >= 0);
    if (result)
        QCOMPARE(int(*result), code);
}

void TestSelectionRules::shownRows_data()
{
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("unchecked");
    QTest::addColumn<int>("code");
    QTest::newRow("four of ten") << 4 << 6 << 2;
    QTest::newRow("both shown deleted rows checked") << 2 << 0 << 1;
    // Unlike SelectionRuleCode, which gives 1 for no items, an empty view gives 0 here.
    QTest::newRow("every row hidden") << 0 << 0 << 0;
    QTest::newRow("all shown unchecked") << 0 << 3 << 0;
}

void TestSelectionRules::shownRows()
{
    QFETCH(int, checked);
    QFETCH(int, unchecked);
    QFETCH(int, code);
    QCOMPARE(int(ShownRowsCode(checked, unchecked)), code);
}

void TestSelectionRules::rollUp_data()
{
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("partial");
    QTest::addColumn<int>("unchecked"); // every unchecked leaf, empty ones included
    QTest::addColumn<int>("withItems");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("saveEnabled");
    // Fifteen leaves in all: withItems filled, the rest empty (unchecked).
    QTest::newRow("every filled leaf checked") << 6 << 0 << 9 << 6 << true << 1 << true;
    QTest::newRow("every filled leaf cleared") << 0 << 0 << 15 << 6 << true << 0 << false;
    QTest::newRow("one partial, rest checked") << 5 << 1 << 9 << 6 << true << 2 << true;
    QTest::newRow("one cleared, rest checked") << 5 << 0 << 10 << 6 << true << 2 << true;
    QTest::newRow("one filled leaf, checked") << 1 << 0 << 14 << 1 << true << 1 << true;
    QTest::newRow("one filled leaf, partial") << 0 << 1 << 14 << 1 << true << 2 << true;
    // Nothing found: the device item reads all, but nothing can be saved.
    QTest::newRow("nothing found") << 0 << 0 << 15 << 0 << true << 1 << false;
    // Counts that fit no case (a leaf the counters do not know of) change nothing.
    QTest::newRow("more checked than filled") << 7 << 0 << 8 << 6 << false << 0 << false;
}

void TestSelectionRules::rollUp()
{
    QFETCH(int, checked);
    QFETCH(int, partial);
    QFETCH(int, unchecked);
    QFETCH(int, withItems);
    QFETCH(bool, changes);
    QFETCH(int, code);
    QFETCH(bool, saveEnabled);
    // The last argument is the number of empty leaves. With 6 filled it is 9, which equals the
    // unchecked count when every filled leaf is checked.
    const RootRollUp rollUp =
        RollUpRootState(checked, partial, unchecked, withItems, 15 - withItems);
    QCOMPARE(rollUp.changes, changes);
    // Without a change the other two fields are not compared, so the 0 and false in the last row
    // are only fillers.
    if (changes) {
        QCOMPARE(int(rollUp.code), code);
        QCOMPARE(rollUp.saveEnabled, saveEnabled);
    }
}

void TestSelectionRules::labelTexts()
{
    // The large count pins down that the digits are written without group separators.
    QCOMPARE(SelectedItemsText(200000), QStringLiteral("Total selected items : 200000"));
    QCOMPARE(DeletedItemsText(0), QStringLiteral("Total deleted items : 0"));
    QCOMPARE(TotalItemsText(12), QStringLiteral("Total items : 12"));
}

QTEST_GUILESS_MAIN(TestSelectionRules)
#include "tst_selectionrules.moc"
