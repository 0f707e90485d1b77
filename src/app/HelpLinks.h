// The help pages and the support links: their addresses and how they are
// opened. Every link opens in the desktop's default application for its
// kind of URL (web browser, mail program, PDF viewer).
#pragma once

#include <QString>

// Keys of the links file.
inline constexpr char kEmailToSupportKey[] = "EmailToSupport";
inline constexpr char kViewSupportLinkKey[] = "ViewSupportLink";
inline constexpr char kSubmitEnquiryLinkKey[] = "SubmitEnquiryLink";
inline constexpr char kKnowledgeBaseLinkKey[] = "KBLink";
inline constexpr char kChatNameKey[] = "ChatName";
inline constexpr char kChatLinkKey[] = "ChatLink";

// One value of the links file (gLinkPlistPath), read afresh; empty when the
// file or the key is missing.
QString LinkValue(const char* key);

// The file URL of a document in the Resources folder; page starts with "/"
// ("/Help/Kestrune.htm"). Blanks and non-ASCII characters are encoded.
QString ResourceFileUrl(const QString& page);

// Opens a URL with the desktop's default application for it; nothing is
// reported when that fails, and an empty URL opens nothing.
void OpenUrlWithLaunchServices(const QString& url);
// Opens a web page; the desktop's default browser is the one that opens it.
void OpenInDefaultBrowser(const QString& url);
