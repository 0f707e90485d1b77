// The table pages of the record categories (Call History, Calendar,
// Reminders, Voice Memos, Notes): one title, a centred heading and a table
// with a header row and one row per saved record, a deleted record set off
// by its colour and an icon. Pages are Windows-1252 text (HtmlPage.h). The
// fragments below are the pages' own, byte for byte; recovered texts are
// escaped before they go in.
#pragma once

#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

#include <Qt>

// One column of a page: its heading, the record list column whose text
// fills it, and its width in pixels.
struct RecordPageColumn
{
    const char* title;
    int listColumn;
    int width;
};

// What sets one page apart from the others.
struct RecordPageStyle
{
    // " Call History": follows the save name in the title and the heading.
    const char* nameTail;
    // The page's folder in the dated folder and its file in that folder.
    const char* folder;
    const char* fileName;
    int fontSize;
    // Colour of an existing record's cells.
    const char* existingColour;
    // The header row and every data row end with "</tr>".
    bool closesRows;
    // The seven column elements of the Reminders page follow the table start.
    bool reminderColumns;
    // What stands before the first cell's font of a deleted record.
    const char* deletedIcon;
    // Icons written into the folder "Images" of the page's folder.
    QList<const char*> icons;
    QList<RecordPageColumn> columns;
};

const RecordPageStyle& CallHistoryPageStyle();
const RecordPageStyle& CalendarPageStyle();
const RecordPageStyle& RemindersPageStyle();
const RecordPageStyle& VoiceMemosPageStyle();
const RecordPageStyle& NotesPageStyle();

// The colour of every cell of a deleted record.
inline constexpr QLatin1String kDeletedRecordColour("#FF6100");
// Every page ends so (the Safari page too, though it opens no table).
inline constexpr QLatin1String kRecordPageEnd("</table></html>");

// Head, heading, table start and header row of a page for `saveName`.
QString RecordPageStart(const RecordPageStyle& style, const QString& saveName);

// One data cell holding `html` (already escaped or made safe). `first` gives
// it the first column's left border; `icon` (may be empty) stands before its
// font.
QString RecordPageCell(const RecordPageStyle& style, int width, bool first, QLatin1String colour,
                       QLatin1String icon, const QString& html);

// One data row of plain texts (escaped here), one per page column in order,
// as an existing or as a deleted record.
QString RecordPageRow(const RecordPageStyle& style, const QStringList& texts, bool deleted);

// The start and end of a data row.
inline constexpr QLatin1String kRecordPageRowStart("<tr align=left>");
QLatin1String RecordPageRowEnd(const RecordPageStyle& style);

// How a checked list row goes onto a page.
enum class RecordRowTake
{
    // Not checked or hidden: passed over without a stop test.
    PassedOver,
    // Taken in, but not written (its marker or the show-deleted filter).
    NotWritten,
    Existing,
    Deleted,
};

// The row rule of the record pages: a row whose box is checked and that the
// list shows ("Y" deleted, "N" existing unless the list shows deleted
// records only; other markers not written).
RecordRowTake TakeRecordRow(Qt::CheckState state, bool hidden, const QString& marker,
                            bool deletedOnly);

// The compiled-in picture written as the page icon `name` ("draft.png",
// "delete.png", "vcf.png", "video.png", "audio.png", "pdf.png",
// "location.png", "contact.png", "ContactPic.png", "WhatsGroup.png"); empty
// for other names.
QString PageIconResource(const QString& name);
