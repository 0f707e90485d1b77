// Reading a property-list file (binary or XML) into Qt values with libplist.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The whole file as nested values: a dictionary becomes a QVariantMap, an
// array a QVariantList, a string a QString, an integer a qint64, a
// real a double, a boolean a bool, a date a QDateTime (UTC), data a QByteArray.
// A missing, unreadable, oversized or damaged file gives an invalid QVariant.
QVariant ReadPropertyListFile(const QString& path);

// The value at a key path such as "Lockdown/DeviceName" (dictionary keys
// joined by "/"); invalid when a step is missing or not a dictionary.
QVariant PropertyListValue(const QVariant& root, const QString& keyPath);

// A value that reads as text (string, integer or real) as text; nothing for
// any other value or an invalid one, which callers treat as a missing key.
std::optional<QString> PropertyListText(const QVariant& value);
