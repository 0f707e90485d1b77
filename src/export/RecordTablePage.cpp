// The record table pages: their fragments, the five page styles and the row
// rule.
#include "export/RecordTablePage.h"

#include "export/HtmlPage.h"

namespace {
// The styles keep a bare pointer to this text and measure it again when it is used, so it must be
// a terminated constant that lives as long as the program.
constexpr QLatin1String kDeleteIcon("<IMG src=Images/delete.png>");
constexpr QLatin1String kDeleteIconLowerCase("<img src=Images/delete.png>");
// Cells draw only their bottom and right borders, so the left edge of the table needs this
// addition in the first cell of a row.
constexpr QLatin1String kLeftBorder("BORDER-left: rgb(255,255,255) 0px groove; ");

// The values fill RecordPageStyle in the order of its members, so a change of that order must be
// followed here. Every style starts with reminderColumns false and the upper-case delete icon; a
// style that differs changes its copy afterwards.
RecordPageStyle MakeStyle(const char* nameTail, const char* folder, const char* fileName,
                          int fontSize, const char* existingColour, bool closesRows,
                          QList<const char*> icons, QList<RecordPageColumn> columns)
{
    return {nameTail,   folder, fileName,           fontSize,         existingColour,
            closesRows, false,  kDeleteIcon.data(), std::move(icons), std::move(columns)};
}
} // namespace

const RecordPageStyle& CallHistoryPageStyle()
{
    // Each column gives its title on the page, the list column it is read from and its width in
    // the page. Reading starts at list column 1, since column 0 holds the deletion marker. The
    // style is built on the first call and lives on, so callers may keep the reference.
    static const RecordPageStyle style = MakeStyle(
        " Call History", "Call History", "Callhistory.html", 16, "#000000", true, {"delete.png"},
        {{"Name", 1, 180},
         {"Phone", 2, 180},
         {"Date", 3, 200},
         {"Type", 4, 200},
         {"Duration", 5, 130}});
    return style;
}

const RecordPageStyle& CalendarPageStyle()
{
    // "Note" and "Travel_time" are the page's own titles; the list heads
    // those columns "Notes" and "Travel Time".
    static const RecordPageStyle style = MakeStyle(" Calendar", "Calendar", "Calendar.html", 16,
                                                   "#424242", true, {"draft.png", "delete.png"},
                                                   {{"Title", 1, 180},
                                                    {"Location", 2, 180},
                                                    {"Starts Date", 3, 180},
                                                    {"Ends Date", 4, 180},
                                                    {"Note", 5, 180},
                                                    {"Url", 6, 180},
                                                    {"Travel_time", 7, 180},
                                                    {"Invitees", 8, 180},
                                                    {"Show As", 9, 180}});
    return style;
}

const RecordPageStyle& RemindersPageStyle()
{
    static const RecordPageStyle style = [] {
        // The style is adjusted on a local copy inside the lambda, so the shared object can be
        // const from the start.
        RecordPageStyle reminders = MakeStyle(" Reminder", "Reminder", "Reminder.html", 16,
                                              "#000000", false, {"draft.png", "delete.png"},
                                              {{"Title", 1, 180},
                                               {"List", 2, 180},
                                               {"Status", 3, 180},
                                               {"Date", 4, 200},
                                               {"Location", 5, 180},
                                               {"Priority", 6, 130},
                                               {"Notes", 7, 180}});
        // Makes RecordPageStart write explicit column widths ahead of the heading row.
        reminders.reminderColumns = true;
        return reminders;
    }();
    return style;
}

const RecordPageStyle& VoiceMemosPageStyle()
{
    // Voice memos are never deleted records; the folder "Images" stays empty.
    static const RecordPageStyle style = MakeStyle(
        " Voice Memos", "Voice Memos", "Voice Memos.html", 15, "#000000", false, {},
        {{"File Name", 1, 250}, {"Duration", 2, 120}, {"Created Date", 3, 200}, {"Label", 4, 250}});
    return style;
}

const RecordPageStyle& NotesPageStyle()
{
    // The list columns are not read: the notes page fills its cells from the
    // note records themselves.
    static const RecordPageStyle style = [] {
        RecordPageStyle notes =
            MakeStyle(" Notes", "Notes", "Notes.html", 16, "#424242", false,
                      {"draft.png", "delete.png", "vcf.png", "video.png", "audio.png"},
                      {{"Title", 1, 300}, {"Date", 2, 200}, {"Notes", 3, 300}});
        notes.deletedIcon = kDeleteIconLowerCase.data();
        return notes;
    }();
    return style;
}

QString RecordPageStart(const RecordPageStyle& style, const QString& saveName)
{
    // Only the save's name is escaped; the tail is a constant that begins with its own space. A
    // save named "A&B" with the tail " Notes" is escaped once here and then used in both the title
    // and the visible heading.
    const QString name = HtmlEscape(saveName) + QLatin1String(style.nameTail);
    QString page;
    // The pages are written in Windows-1252 (RecordPageSave.cpp, NotesPageSave.cpp).
    page += QLatin1String("<html><head><meta http-equiv=\"Content-Type\" "
                          "content=\"text/html; charset=windows-1252\">"
                          "<title style=\"font-family:Lucida Sans Unicode;\">");
    page += name;
    page += QLatin1String("</title></head>");
    page += QLatin1String("<p align=center style=\"word-break:break-all;word-wrap:break-word\">"
                          "<font style=\"font-size:30px; font-family:Lucida Sans "
                          "Unicode;color:#484848;\">");
    page += name;
    page += QLatin1String("</font></p>");
    page += QLatin1String("<table align=\"center\" style=\"font-family:Lucida Sans Unicode; "
                          "word-break:break-all;word-wrap:break-word;font-size:14px; "
                          "color:#484848;\">");
    // One width of 50, five of 30 and one of 170 make seven, the number of columns in the
    // reminders style. Adding a column there means changing this block too.
    if (style.reminderColumns) {
        page += QLatin1String("<col width= \"50\">");
        for (int column = 0; column < 5; ++column)
            page += QLatin1String("<col width= \"30\">");
        page += QLatin1String("<col width= \"170\">");
    }
    page += QLatin1String("<tr align=center>");
    bool first = true;
    for (const RecordPageColumn& column : style.columns) {
        page +=
            QLatin1String("<th bgcolor=#C2CDD8 height = \"40\" style=\"BORDER-top:rgb(255,255,255) "
                          "0px groove; BORDER-bottom:rgb(255,255,255) 1px groove; ");
        // Later heading cells go without a left border, as their left neighbour already draws its
        // right one.
        if (first)
            page += kLeftBorder;
        page +=
            QLatin1String("BORDER-right: rgb(255,255,255) 1px groove\"><font color=\"#474747\">");
        page += QLatin1String(column.title);
        page += QLatin1String("</font></th>");
        first = false;
    }
    // The heading row ends by the same rule as the record rows. The table itself stays open: the
    // caller appends the rows and then kRecordPageEnd.
    page += RecordPageRowEnd(style);
    return page;
}

// Neither `html` nor `icon` is escaped here, so a caller with plain text must escape it first, as
// RecordPageRow does. `first` decides only about the left border; whether an icon appears depends
// on `icon` alone.
QString RecordPageCell(const RecordPageStyle& style, int width, bool first, QLatin1String colour,
                       QLatin1String icon, const QString& html)
{
    QString cell;
    // Makes room for about the fixed markup plus the content in one step, so the many small
    // appends seldom have to reallocate.
    cell.reserve(260 + html.size());
    cell += QLatin1String("<td bgcolor=#EEF1F4 width=\"");
    cell += QString::number(width);
    cell += QLatin1String("\" style=\"");
    if (first)
        cell += kLeftBorder;
    cell += QLatin1String("BORDER-bottom:rgb(255,255,255) 1px groove; BORDER-right: "
                          "rgb(255,255,255) 1px groove\"style=\"color:#484848; font-size:");
    cell += QString::number(style.fontSize);
    cell += QLatin1String("px; \">");
    // The icon stands before the font element, so the record's colour applies to the text only.
    cell += icon;
    cell += QLatin1String("<font color=\"");
    cell += colour;
    cell += QLatin1String("\">");
    cell += html;
    // The non-breaking space gives a cell some content even when its text is empty.
    cell += QLatin1String("</font>&nbsp;</td>");
    return cell;
}

QString RecordPageRow(const RecordPageStyle& style, const QStringList& texts, bool deleted)
{
    // The colour holds for every cell of the row, while the delete icon below goes into the first
    // cell only.
    const QLatin1String colour =
        deleted ? kDeletedRecordColour : QLatin1String(style.existingColour);
    QString row = kRecordPageRowStart;
    for (qsizetype index = 0; index < style.columns.size(); ++index) {
        const bool first = index == 0;
        const QLatin1String icon =
            first && deleted ? QLatin1String(style.deletedIcon) : QLatin1String();
        // value() returns an empty text when the list is shorter than the columns, so a missing
        // text becomes an empty cell and the row keeps its full width.
        row += RecordPageCell(style, style.columns.at(index).width, first, colour, icon,
                              HtmlEscape(texts.value(index)));
    }
    row += RecordPageRowEnd(style);
    return row;
}

QLatin1String RecordPageRowEnd(const RecordPageStyle& style)
{
    // HTML allows a row's end tag to be left out when another row or the end of the table follows,
    // so the styles without it still give separate rows.
    return style.closesRows ? QLatin1String("</tr>") : QLatin1String();
}

RecordRowTake TakeRecordRow(Qt::CheckState state, bool hidden, const QString& marker,
                            bool deletedOnly)
{
    // Decided before the marker is looked at, so a hidden or unchecked row is passed over even
    // when it is a deleted record.
    if (state != Qt::Checked || hidden)
        return RecordRowTake::PassedOver;
    // Deleted records are written whether or not deletedOnly is set, so the flag is not tested
    // here. The comparison is exact: "y" would not count.
    if (marker == QLatin1String("Y"))
        return RecordRowTake::Deleted;
    if (marker == QLatin1String("N") && !deletedOnly)
        return RecordRowTake::Existing;
    // Reached by "N" while only deleted records are wanted, and by any marker other than "Y" and
    // "N", such as an empty one. The row still counts as taken, so the walk tests for a stop after
    // it.
    return RecordRowTake::NotWritten;
}

QString PageIconResource(const QString& name)
{
    // The left name is the file's name in "Images", the right one the compiled-in resource. Two
    // file names may share a resource, as contact.png and ContactPic.png do.
    static const std::pair<const char*, const char*> icons[] = {
        {"draft.png", ":/images/142.png"},
        {"delete.png", ":/images/thumbnail_deleted.png"},
        {"vcf.png", ":/images/img_vcf.png"},
        {"video.png", ":/images/img_video.png"},
        {"audio.png", ":/images/img_audio.png"},
        {"pdf.png", ":/images/img_pdf.png"},
        {"location.png", ":/images/img_loc.png"},
        // The face of a contact or chat without a picture, and of a group chat.
        {"contact.png", ":/images/ContactFace.png"},
        {"ContactPic.png", ":/images/ContactFace.png"},
        {"WhatsGroup.png", ":/images/IconGroup.png"},
    };
    for (const auto& [file, resource] : icons) {
        // Names are compared with regard to case, so a style has to spell an icon exactly as in
        // the table.
        if (name == QLatin1String(file))
            return QString::fromLatin1(resource);
    }
    // An unknown name gives an empty path, which ends as a false result in WritePageIcon.
    return {};
}
