// The three count labels written together.
#include "views/CountLabels.h"

#include "views/SelectionRules.h"

#include <QLabel>

// Writes the selected and total numbers in every mode; the mode decides only the deleted label,
// and `deleted` is used for Count alone. Hidden keeps that label's old text, while BlankHidden
// overwrites it with a blank. All three label pointers must be set.
void ShowCounts(const CountLabels& labels, qint64 selected, DeletedLabel deletedLabel,
                qint64 deleted, qint64 total)
{
    labels.selected->setText(SelectedItemsText(selected));
    switch (deletedLabel) {
    case DeletedLabel::Hidden:
        labels.deleted->hide();
        break;
    case DeletedLabel::Count:
        labels.deleted->show();
        labels.deleted->setText(DeletedItemsText(deleted));
        break;
    case DeletedLabel::Blank:
        labels.deleted->show();
        labels.deleted->setText(QStringLiteral(" "));
        break;
    case DeletedLabel::BlankHidden:
        labels.deleted->hide();
        labels.deleted->setText(QStringLiteral(" "));
        break;
    }
    labels.total->setText(TotalItemsText(total));
}
