// The plain text of a message kept as an archived attributed string (the
// messages database's attributedBody column), read from the archive's bytes
// by a small bounded parser.
#pragma once

#include <QByteArrayView>

// The UTF-8 bytes of the archived string, as a view into archive; empty when
// the bytes are no such archive, or are damaged or cut short.
QByteArrayView AttributedBodyString(QByteArrayView archive);
