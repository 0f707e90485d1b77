// Note bodies turned into the texts the record lists, the preview and the
// save show.
#pragma once

#include <QString>

// The text without its markup: every run from a "<" to the next ">" removed
// (an unclosed "<" removes the rest) and every "&nbsp;" turned into a blank.
QString StripHtmlFromText(const QString& text);
