// Reading the top-level text values of a property-list file (XML or binary),
// the format of the program's links file.
#pragma once

#include <QHash>
#include <QString>

// Key -> text of every top-level string value of the dictionary in the file.
// A missing, oversized or damaged file, or one that is not a dictionary,
// gives an empty table; values of other types are left out.
QHash<QString, QString> ReadPlistTexts(const QString& path);
