// The bookmark file of a save.
#include "export/BookmarkPage.h"

#include "export/HtmlPage.h"
#include "export/PageFileWriter.h"
#include "export/PageFolder.h"
#include "export/RecordPageSave.h"
#include "export/RecordTablePage.h"
#include "export/SaveRunContext.h"

#include <QTreeWidget>

namespace {
// Used only when a failure is reported. The file itself is opened under the folder and file name
// spelled out in SaveBookmarksPage, so a rename has to be made in both places.
constexpr QLatin1String kPageName("Safari BookMarks/Safari BookMark.html");
} // namespace

QString BookmarkPageStart(const QString& saveName)
{
    const QString name = HtmlEscape(saveName);
    QString page;
    page += QLatin1String("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n");
    page += QLatin1String(
        "<HTML><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n");
    page += QLatin1String("<Title>") + name + QLatin1String(" Safari Bookmark</Title>\n");
    page += QLatin1String("<style type=\"text/css\">body{ font-family:Lucida Sans Unicode; "
                          "font-size:14px;color:#484848;}.a1:link { color: #000000;}.a2:link { "
                          "color: #FF6100;}</style>\n");
    page += QLatin1String("<H1 style=\"font-size:30px;\">") + name +
            QLatin1String(" Safari Bookmark</H1>\n");
    return page;
}

bool IsLinkAddress(const QString& url)
{
    // The colon belongs to each prefix, so "https:" needs its own entry: "http:" does not match
    // it. The match is at the very start, so an address with a leading space is no link and ends
    // up as text.
    for (const char* scheme : {"http:", "https:", "ftp:"}) {
        if (url.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString BookmarkEntry(const QString& title, const QString& url, bool deleted)
{
    // Empty for a live entry, so both forms below can add it without asking again.
    const QLatin1String icon =
        deleted ? QLatin1String("<IMG src=Images/delete.png>") : QLatin1String();
    if (!IsLinkAddress(url)) {
        // Shown, never followed: the address is text beside the title.
        return QLatin1String("<DT>") + icon + QLatin1String("<font color=\"") +
               (deleted ? kDeletedRecordColour : QLatin1String("#000000")) + QLatin1String("\">") +
               HtmlEscape(title) + QLatin1String("</font> ") + HtmlEscape(url) + QLatin1Char('\n');
    }
    return QLatin1String("<DT><A HREF=\"") + HtmlEscape(url) + QLatin1String("\" class=\"") +
           (deleted ? QLatin1String("a2") : QLatin1String("a1")) + QLatin1String("\">") + icon +
           HtmlEscape(title) + QLatin1String("</A>\n");
}

void SaveBookmarksPage(SaveRunContext& run, QTreeWidget* list, const QString& saveName,
                       bool deletedOnly)
{
    // An empty result means there is no folder to write to, and the save ends here without adding
    // a report of its own.
    const QString folder =
        PreparePageFolder(run, QStringLiteral("Safari BookMarks"), {"draft.png", "delete.png"});
    if (folder.isEmpty())
        return;
    PageFileWriter page(folder + QStringLiteral("Safari BookMark.html"), PageEncoding::Utf8);
    if (!page.Open()) {
        run.Report().AddNotSaved(kPageName, page.Problem());
        return;
    }
    page.Append(BookmarkPageStart(saveName));
    RecordTableSave rows;
    rows.list = list;
    rows.deletedOnly = deletedOnly;
    // Each row goes to the page as it is visited, so the entries keep the order of the visit.
    // Column 1 holds the title and column 2 the address.
    ForEachWrittenRecordRow(run, rows, [&page](QTreeWidgetItem* row, bool deleted) {
        page.Append(BookmarkEntry(row->text(1), row->text(2), deleted));
    });
    // Written after the loop however it ended, so a page cut short by a stop is still closed.
    page.Append(kRecordPageEnd);
    // The Append calls above are not checked one by one; this is the only place after opening
    // where a failed page is noticed and reported.
    if (!page.Finish())
        run.Report().AddNotSaved(kPageName, page.Problem());
}
