// What the two chat pages of a save share: the page frame with its one-line
// style block, the pieces every bubble page uses and the picture references.
#pragma once

#include <QString>

#include <functional>

// Receives a chat page piece by piece, in order (in a save, the page file's
// writer, which writes it in blocks).
using ChatPageOutput = std::function<void(const QString&)>;

// The start of a chat page: head, title and style, the heading with
// `name` (escaped) and `kindWord` ("Messages" or "WhatsApp"), and the opening
// of the content column.
QString ChatPageStart(const QString& name, const QString& kindWord);
// The end of a chat page.
QString ChatPageEnd();
// The style block of a chat page, one line, without its <style> tags.
QString ChatPageStyle();

// The value of an image's src attribute for a file of the page's "Images"
// folder: the name percent-encoded (so "#", "%" or "?" in it stay part of
// the name), then escaped for the attribute.
QString ChatImageSource(const QString& fileName);

// "<p class='date'>Date:" and the escaped date (no closing tag, as the
// pages have always been written).
QString ChatDateLine(const QString& date);

// The pieces of a bubble.
inline constexpr const char* kGreyBubble = "<p><p class='triangle-isosceles'><font color=#000000>";
inline constexpr const char* kGreenBubble =
    "<p><p class='triangle-isosceles2'><font color=#FFFFFF>";
inline constexpr const char* kDeletedIcon =
    "<img src='Images/delete.png' style='top:2px;left:207px; position:Absolute' />";
inline constexpr const char* kDraftMark = "<img src='Images/draft.png' "
                                          "style='left:225px;position:absolute;vertical-align:"
                                          "middle'/>";

// A picture or icon of the "Images" folder inside a bubble, closing the
// bubble's font.
QString ChatBubbleImage(const QString& fileName);

// Whether a browser shows a file of this name as a picture (by its extension:
// JPEG, PNG, GIF, BMP, WebP, TIFF, HEIC/HEIF, without regard to case).
bool IsPictureFileName(const QString& fileName);

// A file of the "Images" folder that is no picture (a video, a document)
// inside a bubble: the icon `iconName` of the folder, linked to the file, closing the
// bubble's font.
QString ChatBubbleLinkedIcon(const QString& fileName, const QString& iconName);
