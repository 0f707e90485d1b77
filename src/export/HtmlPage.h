// The pages a save writes: escaping recovered text for HTML, encoding a page
// as UTF-8 or as Windows-1252, and writing it so that a page is either
// complete or absent.
#pragma once

#include <QByteArray>
#include <QString>

// `text` with &, <, >, " and ' turned into character references, so that a
// recovered text shows as itself and can never become markup.
QString HtmlEscape(const QString& text);

enum class PageEncoding
{
    Utf8,
    Windows1252
};

// The bytes of `text` in `encoding`. In Windows-1252 every character the code
// page lacks becomes "&#N;" with N its code point (one reference for a whole
// surrogate pair, "&#65533;" for a lone surrogate and for a C1 control whose
// reference a browser would show as the code page's letter); in UTF-8 a lone surrogate
// becomes U+FFFD.
QByteArray EncodePageText(const QString& text, PageEncoding encoding);

// `text` with every surrogate that is not half of a pair replaced by U+FFFD.
QString WithoutLoneSurrogates(const QString& text);

// Writes `text` in `encoding` as the file `path`: first into a new owner-only
// temporary file in the same folder, then renamed to `path` (replacing a file
// of that name) once every byte is written and the file closed. Returns an
// empty text on success, otherwise why the page was not written; no partial
// page is left behind.
QString WritePageFile(const QString& path, const QString& text, PageEncoding encoding);
