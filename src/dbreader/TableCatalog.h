// The catalogue of device databases and tables the reader knows: the
// DatabaseKind numbers (one per database file of a backup), the TableCode
// numbers (one per known table), the names under which a table's schema row
// is recognised, the columns looked up in its CREATE TABLE statement, and the
// column map that statement gives.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// Highest TableCode; codes run from 1 to 47.
constexpr int kLastTableCode = 47;
// Most columns any table looks up (ABPerson).
constexpr int kMostLookedUpColumns = 23;
// Highest DatabaseKind; kinds run from 1 to 14.
constexpr int kLastDatabaseKind = 14;

// DatabaseKind numbers of the database files.
namespace DatabaseKind {
constexpr uint8_t Messages = 1;
constexpr uint8_t Contacts = 2;
constexpr uint8_t CallHistory = 3;
constexpr uint8_t Notes = 4;
constexpr uint8_t Calendar = 5;
constexpr uint8_t WebBookmarks = 6;
constexpr uint8_t VoiceMemos = 7;
constexpr uint8_t ContactPictures = 8;
constexpr uint8_t WhatsApp = 9;
constexpr uint8_t PhotoLibrary = 10;
constexpr uint8_t WebHistory = 11;
constexpr uint8_t CallRecords = 12;
constexpr uint8_t SecondWhatsApp = 13;
constexpr uint8_t NewerNotes = 14;
} // namespace DatabaseKind

// TableCode numbers the messages decoders use by name.
namespace TableCode {
constexpr uint8_t Message = 1;
constexpr uint8_t Handle = 2;
constexpr uint8_t Attachment = 3;
constexpr uint8_t MessageAttachmentJoin = 4;
constexpr uint8_t Chat = 19;
constexpr uint8_t ChatHandleJoin = 20;
constexpr uint8_t ChatMessageJoin = 47;
constexpr uint8_t GenericAsset = 25;
constexpr uint8_t AlbumAssetJoin = 27;
} // namespace TableCode

// One known table.
struct TableCatalogEntry
{
    // Names its schema row may carry (several only for the album-asset join).
    QStringList tableNames;
    // The database kinds whose schema holds it (0 when only one).
    uint8_t kind = 0;
    uint8_t otherKind = 0;
    // Each looked-up column: the names that count as that column. The entry's
    // index is the column's index in the table's column map.
    QList<QStringList> columns;
};

// The entry of a code 1-35 or 41-47; an empty entry for any other number.
const TableCatalogEntry& CatalogEntry(uint8_t code);

// Codes 36-40 stand for the tables of 21, 22, 23, 24 and 35 in the second
// WhatsApp store and use their root pages and column maps; every other code
// is its own.
uint8_t StorageCode(uint8_t code);

// The codes of a database kind in the order the walk decodes them (36-40 for
// the second WhatsApp store), empty for an unknown kind.
QList<uint8_t> WalkedTableCodes(uint8_t kind);

// The codes whose schema rows a database of the kind holds (21-24 and 35 for
// the second WhatsApp store).
QList<uint8_t> SchemaTableCodes(uint8_t kind);

// How many known tables the schema of a kind has (the schema walk ends once
// it has found that many).
int KnownTableCount(uint8_t kind);

// The code whose table name equals name (any letter case) in a database of
// the kind, or 0. Any table named Z_<n>ASSETS may be the album-asset join
// (its name changes between releases); its columns tell.
uint8_t MatchTableName(const QString& name, uint8_t kind);
// Whether name is one of the names the catalogue lists for code.
bool IsListedTableName(const QString& name, uint8_t code);

// The column map of one CREATE TABLE statement.
struct ColumnMap
{
    // Position of each looked-up column among the declared columns, -1 when
    // the statement does not name it.
    QList<int> ordinals;
    // Number of declared columns (table constraints are none).
    int columnCount = 0;
};

// Column positions of every code's looked-up columns, -1 where absent.
using ColumnOrdinalTable = std::array<std::array<int, kMostLookedUpColumns>, kLastTableCode + 1>;
// A table in which every column is absent.
ColumnOrdinalTable AbsentColumnOrdinals();

// The column map of a code's CREATE TABLE statement. False (and nothing to
// store) when the statement does not begin with "create" or holds no
// readable column list: the table's columns stay absent, never shifted.
bool ParseColumnList(const QString& statement, uint8_t code, ColumnMap& map);
