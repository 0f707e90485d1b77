// Rows, parts and attachment look-ups of the Notes page.
#include "export/NotesPage.h"

#include "dbreader/FileRecords.h"
#include "export/HtmlPage.h"

#include <QUrl>

#include <algorithm>

namespace {
const RecordPageStyle& Style()
{
    return NotesPageStyle();
}

// The returned string does not own its characters. They belong to string constants of the page
// styles, so it may be passed on freely.
QLatin1String ColourOf(bool deleted)
{
    return deleted ? kDeletedRecordColour : QLatin1String(Style().existingColour);
}

// The title and date cells of a row.
QString TitleAndDate(const QString& title, const QString& date, bool deleted)
{
    // Only the title cell can carry the delete icon. The date cell, and the notes cell the callers
    // add, pass an empty icon.
    const QLatin1String icon = deleted ? QLatin1String(Style().deletedIcon) : QLatin1String();
    // The row is left open here. The callers append just the third cell and no row end, which fits
    // closesRows being false in the notes style.
    return kRecordPageRowStart +
           RecordPageCell(Style(), Style().columns.at(0).width, true, ColourOf(deleted), icon,
                          HtmlEscape(title)) +
           RecordPageCell(Style(), Style().columns.at(1).width, false, ColourOf(deleted),
                          QLatin1String(), HtmlEscape(date));
}
} // namespace

QString OldStoreNoteRow(const QString& title, const QString& date, const QString& noteHtml,
                        bool deleted)
{
    return TitleAndDate(title, date, deleted) + RecordPageCell(Style(), Style().columns.at(2).width,
                                                               false, ColourOf(deleted),
                                                               QLatin1String(), noteHtml);
}

QString NoteIos9Row(const QString& title, const QString& date, const QString& partsHtml,
                    bool deleted)
{
    // Unlike the old-store row, this cell is built with the `first` flag set, so it also gets the
    // left border. The flag has no influence on the icon, which stays empty.
    return TitleAndDate(title, date, deleted) + RecordPageCell(Style(), Style().columns.at(2).width,
                                                               true, ColourOf(deleted),
                                                               QLatin1String(), partsHtml);
}

QString NoteTextPartHtml(const QString& text)
{
    // The text is escaped before the tag is added; the other way round the line break would itself
    // be escaped.
    return HtmlEscape(text) + QLatin1String("<br>");
}

QString NotePictureHtml(const QString& savedName)
{
    // The name is a file name of the save's own folder; as an address it is
    // percent-encoded so that no character of it is read as part of a URL.
    const QString address = QString::fromLatin1(QUrl::toPercentEncoding(savedName));
    // The name is used twice: encoded in the address and escaped as the text after the picture.
    // Encoding turns an apostrophe into %27, so it cannot end the single-quoted src. "a b.png"
    // gives src='Images/a%20b.png'.
    return QLatin1String("<img src='Images/") + HtmlEscape(address) +
           QLatin1String("' height=\"100\" width=\"100\" style='vertical-align:middle'/></font>") +
           HtmlEscape(savedName) + QLatin1String("</p></p>");
}

QString NoteAttachmentExtension(const QString& kind)
{
    static const std::pair<const char*, const char*> extensions[] = {
        {"Image", ".png"},    {"Sketch", ".png"}, {"Mov", ".mov"},
        {"Location", ".loc"}, {"Audio", ".m4a"},
    };
    for (const auto& [name, extension] : extensions) {
        if (kind.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QLatin1String(extension);
    }
    return {};
}

QString NoteAttachmentSavedName(const QString& backupFileName, const QString& ownExtension,
                                const QString& kindExtension)
{
    // The kind's extension brings its own dot, while the attachment's own extension gets one
    // added. With the backup name "ab12", an own extension "JPG" gives "ab12.jpg"; an empty one
    // with the kind's ".png" gives "ab12.png".
    if (ownExtension.isEmpty())
        return backupFileName + kindExtension;
    return backupFileName + QLatin1Char('.') + ownExtension.toLower();
}

NoteAttachmentPrefixIndex::NoteAttachmentPrefixIndex(
    const QList<StructNotesAttachmentIOS9>& attachments)
{
    m_names.reserve(attachments.size());
    for (int position = 0; position < attachments.size(); ++position)
        m_names.append({attachments.at(position).fileName.toCaseFolded(), position});
    // Pairs compare by name first and position second, so all names with a common beginning form
    // one unbroken run. The positions stay valid only as long as the caller's list keeps its
    // order.
    std::sort(m_names.begin(), m_names.end());
}

QList<int> NoteAttachmentPrefixIndex::Matching(const QString& identifier) const
{
    QList<int> positions;
    // Every name starts with an empty text, so without this test the whole list would match.
    if (identifier.isEmpty())
        return positions;
    const QString prefix = identifier.toCaseFolded();
    // The position -1 sorts before every real one, so the search also finds names equal to the
    // prefix. With "ab", "abc" and "b" sorted and the prefix "ab", the walk takes the first two
    // and ends at "b".
    auto it = std::lower_bound(m_names.begin(), m_names.end(), qMakePair(prefix, -1));
    for (; it != m_names.end() && it->first.startsWith(prefix); ++it)
        positions.append(it->second);
    // The run is in name order; sorting the positions brings back the order of the list.
    std::sort(positions.begin(), positions.end());
    return positions;
}
