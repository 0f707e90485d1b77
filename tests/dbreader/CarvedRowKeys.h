// What a deleted row looks like once carved, as comparable key texts: one
// function turns the engine's row (from the generator's expected JSON) into
// the key the reader must produce, the other collects the keys of the
// records the reader carved. Only fields the carver reads are keyed.
#pragma once

#include <QJsonObject>
#include <QSet>
#include <QString>

// The key of an engine row of a carved table ("" for a table not keyed).
QString ExpectedCarvedKey(const QString& table, const QJsonObject& row, const QStringList& columns);
// The keys of every deleted record the reader holds for a table.
QSet<QString> CarvedKeys(const QString& table);
