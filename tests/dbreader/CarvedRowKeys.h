// What a deleted row looks like once carved, as comparable field lists: one
// function turns the engine's row (from the generator's expected JSON) into
// the fields the reader must produce, the others collect the fields of the
// records the reader holds. Every field the carved-record decoder fills is
// compared, so a record matches only when it is whole and exact.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The fields of an engine row of a carved table (empty for a table not
// keyed). kind is the database kind (the two WhatsApp stores read different
// columns).
QStringList ExpectedCarvedFields(int kind, const QString& table, const QJsonObject& row,
                                 const QStringList& columns);
// The fields of every record of a table the reader holds, deleted or live.
QList<QStringList> ReaderRecordFields(int kind, const QString& table, bool deleted);
// One text of a field list, for sets and messages.
QString FieldKey(const QStringList& fields);
// The keys of every deleted record the reader holds for a table.
QSet<QString> CarvedKeys(int kind, const QString& table);
// Whether the carvers can see a deleted row of the expected JSON at all.
bool IsCarvable(const QString& table, const QJsonObject& row);
// A deleted row whose record ran on into overflow pages and whose in-page
// part survived, as the reader must give it back: whole where its chain
// survived, else cut after its in-page part (the generator's cutTypes and
// cutValues). An empty object for any other row.
QJsonObject SpilledRowAsRecovered(const QJsonObject& row);
// The same row cut after its in-page part, whether or not its chain survived.
QJsonObject SpilledRowCut(const QJsonObject& row);
// The carved tables of each database kind the reader marks deleted records in.
QList<QPair<int, QString>> CarvedTables();
