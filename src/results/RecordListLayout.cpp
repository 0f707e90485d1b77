// The nine record list layouts and how a list and a row are set up from them.
#include "results/RecordListLayout.h"

#include <QFont>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>

namespace {

using Sort = ColumnSortKind;

// A shown column of field `field` with its label and width.
RecordListColumn Shown(const char* label, int width, int field, bool dash, bool red,
                       Sort sort = Sort::Text)
{
    return {label, width, true, field, dash, red, sort};
}

// Takes no sort kind: a hidden column sorts as Text, so the date widening in ApplyRecordListLayout
// passes it by. An empty label still fills its place in the header, while a null one is left out.
RecordListColumn Hidden(const char* label, int width, int field, bool dash, bool red)
{
    return {label, width, false, field, dash, red, Sort::Text};
}

// The braces fill RecordListLayout by position: name, number, icon, small icons, columns, field
// count. The field count is one more than the highest field index used, so Calendar with fields 0
// to 10 has 11. A column's place in the list is its place in the tree, and ShowRecordPreview reads
// the category number at fixed places, so moving a column means changing that too.
QList<RecordListLayout> MakeLayouts()
{
    QList<RecordListLayout> layouts;
    // The category number 4 lands in column 8, where ShowRecordPreview looks for "4". The null
    // label is allowed because that column is the last.
    layouts.append(
        {QStringLiteral("Contacts"),
         4,
         QStringLiteral(":/images/img_contacts.png"),
         true,
         {Hidden("", 20, 0, true, false), Shown("Name", 150, 1, true, true),
          Shown("Phone", 150, 2, true, true, Sort::Digits), Shown("Company", 150, 3, true, true),
          Shown("Email", 200, 4, true, true), Hidden("Home Page", 0, 5, true, true),
          Hidden("", 0, 6, true, false), Hidden("", 0, 7, true, false),
          Hidden(nullptr, 0, kCategoryField, false, false)},
         8});
    // Width 0 leaves the default section size; the two Date columns are widened afterwards if they
    // are too narrow. Column 11 stays empty and holds the category number in column 12, where the
    // preview expects "11".
    layouts.append(
        {QStringLiteral("Calendar"),
         11,
         QStringLiteral(":/images/cal.png"),
         false,
         {Hidden("", 0, 0, true, false), Shown("Title", 0, 1, true, true),
          Shown("Location", 0, 2, true, true), Shown("Starts Date", 0, 3, true, true, Sort::Date),
          Shown("Ends Date", 0, 4, true, true, Sort::Date), Shown("Notes", 0, 5, true, true),
          Shown("Url", 0, 6, true, true), Shown("Travel Time", 0, 7, true, true),
          Shown("Invitees", 0, 8, true, true), Shown("Show As", 0, 9, true, true),
          Hidden("", 0, 10, true, true), Hidden("", 0, kEmptyField, false, false),
          Hidden("", 0, kCategoryField, false, false)},
         11});
    // The category number 10 sits in column 5, with an always empty column after it. Messages and
    // WhatsApp use column 5 too, so there the number tells the three lists apart.
    layouts.append(
        {QStringLiteral("Notes"),
         10,
         QStringLiteral(":/images/Notes.png"),
         false,
         {Hidden("", 10, 0, true, false), Shown("Title", 250, 1, true, true),
          Shown("Date", 150, 2, true, true, Sort::Date), Shown("Notes", 250, 3, true, true),
          Hidden("", 0, 4, true, true), Hidden("", 0, kCategoryField, false, true),
          Hidden(nullptr, 0, kEmptyField, false, false)},
         5});
    layouts.append(
        {QStringLiteral("Reminders"),
         12,
         QStringLiteral(":/images/ReminderNew.png"),
         false,
         {Hidden("", 10, 0, true, false), Shown("Title", 100, 1, true, true),
          Shown("List", 100, 2, true, true), Shown("Status", 100, 3, true, true),
          Shown("Date", 100, 4, true, true, Sort::Date), Shown("Location", 100, 5, true, true),
          Shown("Priority", 100, 6, true, true), Shown("Notes", 0, 7, true, true),
          Hidden("", 0, 8, true, true), Hidden("", 0, kCategoryField, false, false)},
         9});
    layouts.append({QStringLiteral("Safari Bookmarks"),
                    13,
                    QStringLiteral(":/images/browser.png"),
                    false,
                    {Hidden("", 10, 0, true, false), Shown("Title", 250, 1, true, true),
                     Shown("URL", 350, 2, true, true), Hidden("", 0, 3, true, true),
                     Hidden("", 0, kCategoryField, false, true)},
                    4});
    layouts.append(
        {QStringLiteral("Voice Memos"),
         14,
         QStringLiteral(":/images/img_VoiceMemos.png"),
         false,
         {Hidden("", 20, 0, true, false), Shown("File Name", 250, 1, true, true),
          Shown("Duration", 150, 2, true, true, Sort::Duration),
          Shown("Created Date", 250, 3, true, true, Sort::Date), Shown("Label", 250, 4, true, true),
          Hidden("Home Page", 0, 5, true, true), Hidden("", 0, kCategoryField, false, false)},
         6});
    // Columns and fields part ways here: column 6 shows field 7, column 7 the category number and
    // column 8 field 6. Code that needs a field must go through the column's field index, not the
    // column number.
    layouts.append(
        {QStringLiteral("Call History"),
         5,
         QStringLiteral(":/images/Calls.png"),
         false,
         {Hidden("", 20, 0, true, false), Shown("Name", 150, 1, true, true),
          Shown("Phone", 110, 2, true, true, Sort::Digits),
          Shown("Date", 150, 3, true, true, Sort::Date), Shown("Type", 110, 4, true, true),
          Shown("Duration", 110, 5, true, true, Sort::Duration), Hidden("", 0, 7, true, true),
          Hidden("", 0, kCategoryField, false, false),
          // The location the device found; an empty one stays empty.
          Shown("Attribution", 110, 6, false, true)},
         8});
    layouts.append({QStringLiteral("Messages"),
                    6,
                    QStringLiteral(":/images/chat_blank.png"),
                    false,
                    {Hidden("", 20, 0, true, false), Shown("Name", 350, 1, true, true),
                     Shown("Phone/Email", 350, 2, true, true), Hidden("", 0, 3, true, true),
                     Hidden("", 0, 4, true, false), Hidden("", 0, kCategoryField, false, false)},
                    5});
    // Column 5 holds the category number 8, which pushes field 5 on to column 6.
    layouts.append({QStringLiteral("WhatsApp"),
                    8,
                    QStringLiteral(":/images/whatsapp.png"),
                    false,
                    {Hidden("", 20, 0, true, false), Shown("Chats", 150, 1, true, true),
                     Shown("Name", 225, 2, true, true), Shown("Phone", 225, 3, true, true),
                     Hidden("", 0, 4, true, false), Hidden("", 0, kCategoryField, false, false),
                     // The members, joined; a chat without members shows nothing here.
                     Hidden("", 0, 5, false, false)},
                    6});
    return layouts;
}

} // namespace

// Built on the first call and never changed afterwards, so the pointers that FindRecordListLayout
// hands out stay valid until the program ends.
const QList<RecordListLayout>& RecordListLayouts()
{
    static const QList<RecordListLayout> layouts = MakeLayouts();
    return layouts;
}

const RecordListLayout* FindRecordListLayout(const QString& category)
{
    for (const RecordListLayout& layout : RecordListLayouts()) {
        if (layout.category == category)
            return &layout;
    }
    return nullptr;
}

// The numbers have gaps: 7 and 9, for example, belong to no layout and give null, so a caller has
// to check the result.
const RecordListLayout* FindRecordListLayout(int categoryId)
{
    for (const RecordListLayout& layout : RecordListLayouts()) {
        if (layout.categoryId == categoryId)
            return &layout;
    }
    return nullptr;
}

// Measures with the font the list has at the time of the call, so the row font must be set first.
int DateColumnWidth(const QTreeWidget& list)
{
    // Digits are of one width in the list's fonts; the widest date text.
    const int text = list.fontMetrics().horizontalAdvance(QStringLiteral("12-31-2000 00:00:00"));
    // The cell's margins on both sides and the header's sort arrow.
    const QStyle* style = list.style();
    // The frame margin plus one pixel counts once for each side: a style margin of 2 gives 2 * (2
    // + 1) = 6, and the sort arrow's size is added to that.
    const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1) +
                        style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, &list);
    // Eight pixels to spare, so that the text does not end right at the column's edge.
    return text + margins + 8;
}

void ApplyRecordListLayout(QTreeWidget* list, const RecordListLayout& layout)
{
    if (layout.smallIcons)
        list->setIconSize(QSize(16, 16));
    const int columnCount = int(layout.columns.size());
    // The sections must exist before the loop below can resize or hide them.
    list->setColumnCount(columnCount);
    QHeaderView* header = list->header();
    QStringList labels;
    for (int column = 0; column < columnCount; ++column) {
        const RecordListColumn& spec = layout.columns[column];
        // Zero means no width of its own, and resizing to it would collapse the column.
        if (spec.width > 0)
            header->resizeSection(column, spec.width);
        // Set both ways, so a column hidden under an earlier layout comes back when this one shows
        // it.
        list->setColumnHidden(column, !spec.shown);
        // Labels are matched to columns by position. Skipping a null one in the middle would shift
        // every later label one column to the left; at the end it just leaves that column without
        // a label from here.
        if (spec.label)
            labels << QString::fromLatin1(spec.label);
    }
    header->setSectionsMovable(false);
    list->setAlternatingRowColors(true);
    list->setHeaderLabels(labels);
    // Every shown column carries the row font; one row height for all rows
    // lets the list lay out hundreds of thousands of rows at once.
    list->setFont(QFont(QStringLiteral("Lucida Grande"), 12));
    list->setUniformRowHeights(true);
    // A date column is at least as wide as a whole date and time in that
    // font: a cut one ("01-07-20...") cannot be read.
    const int dateWidth = DateColumnWidth(*list);
    // A second pass, since the width depends on the font set just above. It only widens: a Date
    // column laid out at 250 keeps its 250 unless the measured width is larger.
    for (int column = 0; column < columnCount; ++column) {
        if (layout.columns[column].sort == ColumnSortKind::Date &&
            header->sectionSize(column) < dateWidth)
            header->resizeSection(column, dateWidth);
    }
}

// Gives one text per column, hidden ones included, so the result's size is the layout's column
// count whatever the number of fields. A Call History row has 9 texts from 8 fields.
QStringList RecordRowTexts(const RecordListLayout& layout, const QStringList& fields)
{
    QStringList texts;
    texts.reserve(layout.columns.size());
    for (int column = 0; column < layout.columns.size(); ++column)
        texts << RecordRowText(layout, fields, column);
    return texts;
}

// The column's field index decides the text: the two special negative values are handled first,
// then missing fields, then real ones. For Call History, column 7 gives "5", column 6 gives field
// 7, and column 8 gives field 6.
QString RecordRowText(const RecordListLayout& layout, const QStringList& fields, int column)
{
    if (column < 0 || column >= layout.columns.size())
        return QString();
    const RecordListColumn& spec = layout.columns[column];
    // Must come before the range test below, which would take -1 for a missing field and lose the
    // category number.
    if (spec.field == kCategoryField)
        return QString::number(layout.categoryId);
    if (spec.field == kEmptyField)
        return QString();
    // A row with too few fields is treated as if the rest were empty: with 3 fields, the Contacts
    // column "Company" (field 3) shows "--".
    if (spec.field < 0 || spec.field >= fields.size())
        return spec.dashWhenEmpty ? QStringLiteral("--") : QString();
    // Only a text of length zero becomes "--". Where the layout does not ask for the dash, as in
    // "Attribution", the empty text is passed on.
    const QString& field = fields[spec.field];
    return spec.dashWhenEmpty && field.isEmpty() ? QStringLiteral("--") : field;
}
