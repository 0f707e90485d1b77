// Reading a property-list file (binary or XML) into Qt values with libplist.
#pragma once

#include "platform/RegularFile.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

// Backup description files are a few kilobytes; anything far larger is not one.
inline constexpr qint64 kMaxPropertyListSize = 64 * 1024 * 1024;

// The whole file as nested values: a dictionary becomes a QVariantMap, an
// array a QVariantList, a string a QString, an integer a qint64, a
// real a double, a boolean a bool, a date a QDateTime (UTC), data a QByteArray.
// A missing, unreadable, damaged or too deeply nested file, one that expands
// to too many values, one larger than `maxSize` bytes, or anything but a
// regular file (a pipe or device is never waited on) gives an invalid
// QVariant, and, when `why` is given, a short sentence saying why ("it is
// larger than 64 MiB"). With LinkPolicy::Refuse a symbolic link is not
// followed either (a list in a backup folder).
QVariant ReadPropertyListFile(const QString& path, qint64 maxSize = kMaxPropertyListSize,
                              QString* why = nullptr, LinkPolicy links = LinkPolicy::Follow);

// The values of a property list held in `content`, checked and converted as
// ReadPropertyListFile does; invalid (with `why`) for a damaged, too deeply
// nested or too far expanding list.
QVariant ParsePropertyList(const QByteArray& content, QString* why = nullptr);

// Key -> text of every top-level string value of the dictionary in a small
// file such as the program's links file (at most 4 MiB). A file that cannot
// be read, or is not a dictionary, gives an empty table; values of other
// types are left out.
QHash<QString, QString> ReadPropertyListTexts(const QString& path);

// The value at a key path such as "Lockdown/DeviceName" (dictionary keys
// joined by "/"); invalid when a step is missing or not a dictionary.
QVariant PropertyListValue(const QVariant& root, const QString& keyPath);

// A value that reads as text (string, integer or real) as text; nothing for
// any other value or an invalid one, which callers treat as a missing key.
std::optional<QString> PropertyListText(const QVariant& value);
