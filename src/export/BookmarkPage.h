// The Safari bookmarks page: a bookmark file in the Netscape format
// ("NETSCAPE-Bookmark-file-1") that browsers import and that reads as a page
// of links, deleted bookmarks marked by an icon and their own colour. UTF-8.
//
// Each entry stands on a line of its own with its address in double quotes
// after HREF, the form line-reading importers need; only web and FTP
// addresses become links, any other (javascript:, file:, data:, ...) is
// written as text.
#pragma once

#include <QString>

class QTreeWidget;
class SaveRunContext;

// The document type, character set, title, style and heading for `saveName`,
// each on its line.
QString BookmarkPageStart(const QString& saveName);

// True when `url` begins with "http:", "https:" or "ftp:" in any letter case.
bool IsLinkAddress(const QString& url);

// One entry, with its line end: a live ("a1") or deleted ("a2", with the
// delete icon) link, or the title and address as text when `url` is no link
// address.
QString BookmarkEntry(const QString& title, const QString& url, bool deleted);

// Saves the checked bookmarks that `list` shows into "Safari BookMarks/"
// ("Safari BookMark.html", both icons), in the list's order; existing ones
// not when `deletedOnly`. A page that cannot be written is reported; a stop
// ends the page after the entry taken last.
void SaveBookmarksPage(SaveRunContext& run, QTreeWidget* list, const QString& saveName,
                       bool deletedOnly);
