// Web addresses left in free space of the Safari bookmarks database.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Every "http://" or "https://" address in bytes (lower-case schemes only),
// each running to the first byte below 0x20 or above 0x7F or to the end of
// bytes; the search goes on at the byte after each scheme's start, so an
// address inside another one is found too.
QList<QByteArray> FindWebAddresses(QByteArrayView bytes);
