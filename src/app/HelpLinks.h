// The help pages and the support links: their addresses and how they are
// opened. Every link opens in the desktop's default application for its
// kind of URL (web browser, mail program, text viewer); when it cannot be
// opened the user is told what and why.
#pragma once

#include <QString>

// Keys of the links file.
inline constexpr char kEmailToSupportKey[] = "EmailToSupport";
inline constexpr char kViewSupportLinkKey[] = "ViewSupportLink";
inline constexpr char kSubmitEnquiryLinkKey[] = "SubmitEnquiryLink";
inline constexpr char kKnowledgeBaseLinkKey[] = "KBLink";
inline constexpr char kChatNameKey[] = "ChatName";
inline constexpr char kChatLinkKey[] = "ChatLink";
inline constexpr char kUpdateLinkKey[] = "UpdateLink";

// One value of the links file (gLinkPlistPath), read afresh; empty when the
// file or the key is missing.
QString LinkValue(const char* key);

// The file URL of a document in the Resources folder; page starts with "/"
// ("/Help/Kestrune.htm"). Blanks and non-ASCII characters are encoded.
QString ResourceFileUrl(const QString& page);

// True for an address (web address or e-mail address) that leads nowhere:
// empty, or on a name kept for examples (example.com, .net, .org and their
// sub-domains; the top-level names "example", "invalid", "test", "localhost").
bool IsPlaceholderAddress(const QString& address);

// What a support entry of the links file opens: its address ("mailto:" put
// before the e-mail address) when one is configured, else the program's own
// help page, so that no entry leads to a placeholder.
QString SupportEntryAddress(const char* key);

// The message shown when `url` cannot be opened: the file path or address,
// and whether the file is missing or no program could open it.
QString OpenFailureText(const QString& url, bool fileMissing);

// Opens a URL with the desktop's default application for it. A local file
// that does not exist, or a desktop that cannot open the URL (no opener such
// as xdg-open), is reported in a message box titled "Kestrune" naming the
// address. An empty or malformed URL opens nothing and says nothing.
// Returns true when the URL was handed to an opener.
bool OpenUrlWithLaunchServices(const QString& url);
// Opens a web page or help page; the desktop's default browser opens it.
bool OpenInDefaultBrowser(const QString& url);
