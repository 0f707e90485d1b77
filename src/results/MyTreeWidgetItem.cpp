// Record rows and their order.
#include "results/MyTreeWidgetItem.h"

#include "results/ResultImages.h"

#include <QTreeWidget>

#include <limits>

namespace {

// Every "%m-%d-%Y" date sorts after every year-less "%m-%d" one.
constexpr int64_t kYearFactor = 10000000000LL;

int64_t NumberOf(QStringView digits)
{
    bool ok = false;
    const int value = digits.toInt(&ok);
    return ok ? value : -1;
}

} // namespace

int64_t DigitsSortKey(const QString& text)
{
    uint64_t value = 0;
    bool anyDigit = false;
    for (QChar character : text) {
        if (character < QLatin1Char('0') || character > QLatin1Char('9'))
            continue;
        anyDigit = true;
        const uint64_t digit = uint64_t(character.unicode() - '0');
        // Longer than any phone number: stays at the largest key.
        if (value > (uint64_t(std::numeric_limits<int64_t>::max()) - digit) / 10)
            return std::numeric_limits<int64_t>::max();
        value = value * 10 + digit;
    }
    return anyDigit ? int64_t(value) : -1;
}

int64_t DateSortKey(const QString& text)
{
    // "MM-dd-yyyy", "MM-dd-yyyy hh:mm:ss" or the year-less "MM-dd hh:mm:ss".
    const QStringView view(text);
    const qsizetype blank = view.indexOf(QLatin1Char(' '));
    const QStringView datePart = blank < 0 ? view : view.left(blank);
    const QStringView timePart = blank < 0 ? QStringView() : view.mid(blank + 1);
    const auto dateFields = datePart.split(QLatin1Char('-'));
    if (dateFields.size() < 2 || dateFields.size() > 3)
        return -1;
    const int64_t month = NumberOf(dateFields[0]);
    const int64_t day = NumberOf(dateFields[1]);
    const int64_t year = dateFields.size() == 3 ? NumberOf(dateFields[2]) : 0;
    if (month < 0 || day < 0 || year < 0)
        return -1;
    int64_t secondsOfDay = 0;
    if (!timePart.isEmpty()) {
        const int64_t seconds = DurationSortKey(timePart.toString());
        if (seconds < 0)
            return -1;
        secondsOfDay = seconds;
    }
    return year * kYearFactor + (month * 100 + day) * 100000 + secondsOfDay;
}

int64_t DurationSortKey(const QString& text)
{
    const auto fields = QStringView(text).split(QLatin1Char(':'));
    if (fields.size() > 3)
        return -1;
    int64_t seconds = 0;
    for (QStringView field : fields) {
        bool ok = false;
        const qlonglong value = field.toLongLong(&ok);
        if (!ok || value < 0)
            return -1;
        seconds = seconds * 60 + value;
    }
    return seconds;
}

MyTreeWidgetItem::MyTreeWidgetItem(QTreeWidget* list, const RecordListLayout* layout)
    : QTreeWidgetItem(list), layout(layout)
{
}

MyTreeWidgetItem::MyTreeWidgetItem(const RecordListLayout* layout)
    : QTreeWidgetItem(), layout(layout)
{
}

const MyTreeWidgetItem::SortKey& MyTreeWidgetItem::KeyOf(int column) const
{
    if (keyColumn == column)
        return key;
    keyColumn = column;
    key = SortKey();
    const QString content = text(column);
    ColumnSortKind kind = ColumnSortKind::Text;
    if (layout && column >= 0 && column < layout->columns.size())
        kind = layout->columns[column].sort;
    switch (kind) {
    case ColumnSortKind::Digits:
        key.number = DigitsSortKey(content);
        break;
    case ColumnSortKind::Date:
        key.number = DateSortKey(content);
        break;
    case ColumnSortKind::Duration:
        key.number = DurationSortKey(content);
        break;
    case ColumnSortKind::Text:
        key.text = content.toLower();
        break;
    }
    return key;
}

bool MyTreeWidgetItem::operator<(const QTreeWidgetItem& other) const
{
    const QTreeWidget* list = treeWidget();
    const int column = list ? list->sortColumn() : 0;
    const auto* row = dynamic_cast<const MyTreeWidgetItem*>(&other);
    if (!row)
        return text(column).toLower() < other.text(column).toLower();
    const SortKey& mine = KeyOf(column);
    const SortKey& theirs = row->KeyOf(column);
    if (mine.number != theirs.number)
        return mine.number < theirs.number;
    return mine.text < theirs.text;
}

RecordRowLook RecordRowLookOf(const RecordListLayout& layout)
{
    RegisterResultImages();
    return {QIcon(layout.icon), QIcon(QStringLiteral(":/images/thumbnail_deleted.png"))};
}

MyTreeWidgetItem* NewRecordRow(const RecordListLayout& layout, const QStringList& fields,
                               const RecordRowLook& look)
{
    auto* row = new MyTreeWidgetItem(&layout);
    const QStringList texts = RecordRowTexts(layout, fields);
    row->setText(0, texts.value(0));
    row->setCheckState(1, Qt::Checked);
    for (int column = 1; column < texts.size(); ++column)
        row->setText(column, texts[column]);
    row->setSizeHint(1, QSize(35, 35));
    const bool deleted = fields.value(0) == QLatin1String("Y");
    row->setIcon(1, deleted ? look.deletedIcon : look.categoryIcon);
    if (deleted) {
        const QBrush red(Qt::red);
        for (int column = 0; column < layout.columns.size(); ++column) {
            if (layout.columns[column].red)
                row->setForeground(column, red);
        }
    }
    return row;
}
