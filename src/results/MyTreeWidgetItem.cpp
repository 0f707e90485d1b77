// Record rows and their order.
#include "results/MyTreeWidgetItem.h"

#include "results/ResultImages.h"

#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

namespace {

// Every "%m-%d-%Y" date sorts after every year-less "%m-%d" one.
constexpr int64_t kYearFactor = 10000000000LL;

// An item whose one stored value, an empty colour in its last column, makes
// it count `columnCount` columns.
const QTreeWidgetItem& SharedColumnsItem(int columnCount)
{
    static std::array<std::unique_ptr<QTreeWidgetItem>, 33> items;
    std::unique_ptr<QTreeWidgetItem>& item = items.at(std::clamp(columnCount, 0, 32));
    if (!item) {
        item = std::make_unique<QTreeWidgetItem>();
        if (columnCount > 0)
            item->setData(columnCount - 1, Qt::ForegroundRole, QVariant());
    }
    return *item;
}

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
    : CheckedListRow(list), layout(layout)
{
}

MyTreeWidgetItem::MyTreeWidgetItem(const RecordListLayout* layout) : layout(layout) {}

MyTreeWidgetItem::MyTreeWidgetItem(const RecordListLayout& layout, const QStringList& fields,
                                   const RecordRowLook& look)
    : layout(&layout), fields(fields), recordRow(true)
{
    Q_ASSERT(layout.columns.size() <= 32);
    deleted = fields.value(0) == QLatin1String("Y");
    // Column 1's box is kept in the row (CheckedListRow) rather than in the
    // toolkit's storage: a row's first own value there copies its whole
    // column storage, tens of MB of fresh memory over a 200,000-row list on
    // its first clear.
    ownBox = layout.columns.size() > 1;
    const QString marker = RecordRowText(layout, fields, 0);
    if (marker == QLatin1String("Y") || marker == QLatin1String("N"))
        markerLetter = marker.front().unicode();
    rowIcon = deleted ? look.deletedIcon : look.categoryIcon;
    // The toolkit counts a row's columns by the values it stores; a copy of
    // the shared item shares its storage, so this costs no memory per row
    // (the toolkit copies it on the row's first own value).
    QTreeWidgetItem::operator=(SharedColumnsItem(int(layout.columns.size())));
}

int MyTreeWidgetItem::FieldRoleOf(int role)
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return FieldText;
    case Qt::CheckStateRole:
        return FieldCheck;
    case Qt::DecorationRole:
        return FieldIcon;
    case Qt::SizeHintRole:
        return FieldHeight;
    case Qt::ForegroundRole:
        return FieldColour;
    default:
        return -1;
    }
}

bool MyTreeWidgetItem::AnswersFromFields(int column, int fieldRole) const
{
    return recordRow && fieldRole >= 0 && column >= 0 && column < 32 &&
           column < layout->columns.size() && (setColumns[fieldRole] & (1u << column)) == 0;
}

QVariant MyTreeWidgetItem::FieldValue(int column, int fieldRole) const
{
    // Column 1 holds the check box (checked when made), the row's icon and its height;
    // a deleted row's red columns are red.
    switch (fieldRole) {
    case FieldText:
        return RecordRowText(*layout, fields, column);
    case FieldCheck:
        return column == 1 ? QVariant(int(box)) : QVariant();
    case FieldIcon:
        return column == 1 ? QVariant(rowIcon) : QVariant();
    case FieldHeight:
        return column == 1 ? QVariant(QSize(35, 35)) : QVariant();
    case FieldColour:
        return deleted && layout->columns[column].red ? QVariant(QBrush(Qt::red)) : QVariant();
    default:
        return QVariant();
    }
}

QVariant MyTreeWidgetItem::data(int column, int role) const
{
    const int fieldRole = FieldRoleOf(role);
    if (AnswersFromFields(column, fieldRole))
        return FieldValue(column, fieldRole);
    return QTreeWidgetItem::data(column, role);
}

void MyTreeWidgetItem::setData(int column, int role, const QVariant& value)
{
    const int fieldRole = FieldRoleOf(role);
    if (AnswersFromFields(column, fieldRole) && fieldRole == FieldCheck && column == 1 &&
        value.isValid()) {
        const auto state = Qt::CheckState(value.toInt());
        if (state == box)
            return;
        box = state;
        TellChanged(column, role);
        return;
    }
    if (AnswersFromFields(column, fieldRole)) {
        // As the toolkit does for a value it holds: an unchanged one changes
        // nothing and tells no one.
        const QVariant current = FieldValue(column, fieldRole);
        if (current.isValid() && current == value)
            return;
        setColumns[fieldRole] |= 1u << column;
        if (fieldRole == FieldText)
            keyColumn = -1;
        if (fieldRole == FieldText && column == 0)
            markerLetter = 0;
        if (fieldRole == FieldCheck && column == 1)
            ownBox = false;
    }
    QTreeWidgetItem::setData(column, role, value);
}

void MyTreeWidgetItem::TellChanged(int column, int role)
{
    // Rows are top-level items without children, so no parent or child box
    // follows this one. With the model's signals held nothing is told, and
    // the row is not looked up either: after a sort that is a search of the
    // whole list.
    QTreeWidget* list = treeWidget();
    if (!list || list->model()->signalsBlocked())
        return;
    const QModelIndex index = list->indexFromItem(this, column);
    emit list->model()->dataChanged(index, index, {role});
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
    const auto* row =
        other.type() == kRecordRowType ? static_cast<const MyTreeWidgetItem*>(&other) : nullptr;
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
    return new MyTreeWidgetItem(layout, fields, look);
}
