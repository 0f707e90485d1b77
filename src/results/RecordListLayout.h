// The layout of the nine record lists: columns, header labels, widths, hidden
// columns, which fields show "--" when empty, which columns turn red on a
// deleted row, the category column and how each column sorts.
//
// Every row: column 0 the hidden deleted marker ("Y" deleted, "N" live),
// column 1 the check box with the first field and the row's icon, then the
// list's fields, then hidden columns (serial number, record number) and the
// category column holding the category's number.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTreeWidget;

// How a column's texts are ordered when the user sorts on it.
enum class ColumnSortKind
{
    Text,     // case-folded text
    Digits,   // the digits of a phone number as one number; no digits first
    Date,     // "%m-%d-%Y[ %H:%M:%S]" by date and time; other texts first
    Duration, // "ss", "mm:ss", "hh:mm:ss" by seconds; other texts first
};

struct RecordListColumn
{
    // Header label; null for a column without one (only the last columns).
    const char* label = "";
    int width = 0; // 0: the toolkit's default
    bool shown = true;
    // The field shown, by its index in the row's fields; kCategoryField for
    // the category column, kEmptyField for a column that stays empty.
    int field = 0;
    bool dashWhenEmpty = false;
    bool red = false;
    ColumnSortKind sort = ColumnSortKind::Text;
};
inline constexpr int kCategoryField = -1;
inline constexpr int kEmptyField = -2;

struct RecordListLayout
{
    QString category; // the display name, compared exactly
    int categoryId = 0;
    QString icon;
    bool smallIcons = false; // icons of 16 x 16 (Contacts)
    QList<RecordListColumn> columns;
    int fieldCount = 0; // fields a row needs
};

// The nine layouts, in the order Contacts, Calendar, Notes, Reminders, Safari
// Bookmarks, Voice Memos, Call History, Messages, WhatsApp.
const QList<RecordListLayout>& RecordListLayouts();
// The layout of a category name (exact, with case); null for another name.
const RecordListLayout* FindRecordListLayout(const QString& category);
// The layout whose category number equals `categoryId`; null when none.
const RecordListLayout* FindRecordListLayout(int categoryId);

// Sets up a list for its layout: column count, header labels, widths, hidden
// columns, fixed sections, alternating rows, font and row height, icon size.
// Applying it again changes nothing.
void ApplyRecordListLayout(QTreeWidget* list, const RecordListLayout& layout);
// The width a date column needs in the list's font for a whole date and time.
int DateColumnWidth(const QTreeWidget& list);

// The texts of a row's columns from its fields: "--" for an empty field that
// the layout marks so (a text of blanks is not empty), the category's number
// in the category column. Fields past the end count as empty.
QStringList RecordRowTexts(const RecordListLayout& layout, const QStringList& fields);
// The text of one column of those (an empty text for a column outside the layout).
QString RecordRowText(const RecordListLayout& layout, const QStringList& fields, int column);
