// One database of the generated test backup (tests/generator), read by the
// reader's own walk, and the rows the SQLite engine wrote into it, for the
// live-decoding tests: the expected values of one column are turned into the
// texts and numbers the decoders must give, by the rules of the record
// format and of the date texts.
#pragma once

#include "SqliteFixture.h"
#include "app/state/AppState.h"
#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/ResultLists.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

// A reader that leaves free space alone, so that its lists hold live rows only.
class LiveOnlyReader : public DatabaseReader
{
public:
    void CarveFreeSpace(FreeSpaceRegion, qint64, uint32_t, uint32_t, uint8_t) override {}
};

// One row as the engine stored it: the value and the engine's type of each column.
struct ExpectedRow
{
    qint64 rowid = 0;
    QHash<QString, QJsonValue> values;
    QHash<QString, QString> types;
};

inline QString TestDataFolder()
{
    return qEnvironmentVariable("KESTRUNE_BINARY_DIR") + QStringLiteral("/testdata");
}

inline QJsonDocument LoadJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll());
}

// Index of the generated backup's databases.
inline const QString kBackupDatabases = QStringLiteral("databases.json");
// Index of the databases whose CREATE TABLE statements are written over
// several lines and whose message dates count nanoseconds.
inline const QString kSchemaFormDatabases = QStringLiteral("schema_forms.json");

// The database of one DatabaseKind listed in an index of expected/ (the
// backup's unless told otherwise) and its expected JSON.
struct GeneratedDatabase
{
    QString path;
    QJsonObject expected;

    bool Load(int kind, const QString& indexName = kBackupDatabases)
    {
        const QString folder = TestDataFolder();
        const QJsonArray index =
            LoadJson(folder + QStringLiteral("/expected/") + indexName).array();
        for (const QJsonValue& entry : index) {
            if (entry[QStringLiteral("kind")].toInt() != kind)
                continue;
            path = folder + QLatin1Char('/') +
                   entry[QStringLiteral("folder")].toString(QStringLiteral("backup")) +
                   QLatin1Char('/') + entry[QStringLiteral("backupFile")].toString();
            expected = LoadJson(folder + QStringLiteral("/expected/") +
                                entry[QStringLiteral("expected")].toString())
                           .object();
            return QFile::exists(path) && !expected.isEmpty();
        }
        return false;
    }

    // Empties the result lists and reads the database with the reader's walk.
    void Walk(int kind)
    {
        ClearResultLists();
        WalkAgain(kind);
    }

    // Reads the database with a reader of its own, appending to the lists as
    // they are (a second walk joins the records the first one left).
    void WalkAgain(int kind)
    {
        LiveOnlyReader reader;
        gDatabaseFile.Open(path);
        reader.WalkDatabaseFile(uint8_t(kind));
        gDatabaseFile.Close();
    }

    // The live rows of a table in the order of their row ids. The walk meets
    // them leaf page by leaf page, which is another order once the table's
    // rows have moved between pages: tests pair nodes and rows by a key
    // (RowsInNodeOrder), never by position.
    QList<ExpectedRow> LiveRows(const QString& table) const
    {
        const QJsonObject content = expected[QStringLiteral("tables")][table].toObject();
        const QJsonArray columns = content[QStringLiteral("columns")].toArray();
        QList<ExpectedRow> rows;
        for (const QJsonValue& row : content[QStringLiteral("rows")].toArray()) {
            if (row[QStringLiteral("deleted")].toBool())
                continue;
            ExpectedRow expectedRow;
            expectedRow.rowid = row[QStringLiteral("rowid")].toInteger();
            for (int i = 0; i < columns.size(); ++i) {
                const QString name = columns[i].toString();
                expectedRow.values.insert(name, row[QStringLiteral("values")][i]);
                expectedRow.types.insert(name, row[QStringLiteral("types")][i].toString());
            }
            rows.append(expectedRow);
        }
        std::sort(rows.begin(), rows.end(),
                  [](const ExpectedRow& a, const ExpectedRow& b) { return a.rowid < b.rowid; });
        return rows;
    }
};

// A text column as the decoders read it: carriage returns and line feeds
// become blanks, a zero byte ends it; NULL gives "".
inline QString ExpectedText(const ExpectedRow& row, const QString& column,
                            bool keepLineBreaks = false)
{
    QString text = row.values.value(column).toString();
    const qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0)
        text.truncate(zero);
    if (!keepLineBreaks)
        text.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// An integer column's low 32 bits; NULL gives 0.
inline int32_t ExpectedInt(const ExpectedRow& row, const QString& column)
{
    return int32_t(row.values.value(column).toInteger());
}

// A REAL column truncated toward zero.
inline int64_t ExpectedWholeSeconds(const ExpectedRow& row, const QString& column)
{
    return int64_t(std::trunc(row.values.value(column).toDouble()));
}

// The bytes of a blob column (stored in the JSON as hexadecimal).
inline QByteArray ExpectedBlob(const ExpectedRow& row, const QString& column)
{
    return QByteArray::fromHex(row.values.value(column).toString().toLatin1());
}

// Bytes of the integer serial type the engine stores a value with.
inline int StoredIntegerWidth(int64_t value)
{
    if (value == 0 || value == 1)
        return 0; // the constants 0 and 1 take no bytes
    const int64_t magnitude = value < 0 ? -(value + 1) : value;
    if (magnitude < 0x80)
        return 1;
    if (magnitude < 0x8000)
        return 2;
    if (magnitude < 0x800000)
        return 3;
    if (magnitude < 0x80000000LL)
        return 4;
    if (magnitude < 0x800000000000LL)
        return 6;
    return 8;
}

inline QString LocalText(int64_t unixSeconds, const QString& format)
{
    return QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::LocalTime).toString(format);
}

// A date column's text: seconds since 2001-01-01 (978307200 after 1970), or
// since 1970 for a value that is a date after 2000 counted from 1970, in
// local time as "MM-dd-yyyy HH:mm:ss"; "" for NULL, 0, 1 and integers that
// are neither 4 nor 8 bytes wide; "MM-dd HH:mm:ss" for values before 2001.
inline QString ExpectedDate(const ExpectedRow& row, const QString& column)
{
    const QJsonValue value = row.values.value(column);
    const QString type = row.types.value(column);
    if (type != QLatin1String("integer") && type != QLatin1String("real"))
        return QString();
    const double real = value.toDouble();
    const int64_t seconds = int64_t(std::floor(real));
    // Whole reals are stored as integers in columns of REAL and NUMERIC affinity.
    const int width = real == double(seconds) ? StoredIntegerWidth(seconds) : 8;
    if (seconds == 0 || seconds == 1)
        return QString();
    if (seconds < 0)
        return LocalText(seconds + 978307200, QStringLiteral("MM-dd HH:mm:ss"));
    if (width != 4 && width != 8)
        return QString();
    const bool countedFrom2001 =
        QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).date().year() <= 2000;
    return LocalText(countedFrom2001 ? seconds + 978307200 : seconds,
                     QStringLiteral("MM-dd-yyyy HH:mm:ss"));
}

// Collects the nodes of a result list in list order.
template <typename Node> QList<const Node*> ListNodes(const Node* head)
{
    QList<const Node*> nodes;
    for (const Node* node = head; node != nullptr; node = node->next)
        nodes.append(node);
    return nodes;
}

// The rows put in the order of the nodes: each node gets the first unused
// row whose key equals the node's key (nodeKey of the node, rowKey of the
// row). A node that finds none gets an empty row (row id -1), which its
// field comparisons then report. Callers compare the counts first.
template <typename Node, typename NodeKey, typename RowKey>
QList<ExpectedRow> RowsInNodeOrder(const QList<const Node*>& nodes, const QList<ExpectedRow>& rows,
                                   NodeKey nodeKey, RowKey rowKey)
{
    QMultiHash<QString, qsizetype> unused;
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        unused.insert(rowKey(rows[i]), i); // the last insert is found first
    QList<ExpectedRow> ordered;
    for (const Node* node : nodes) {
        const auto found = unused.find(nodeKey(node));
        if (found == unused.end()) {
            ExpectedRow missing;
            missing.rowid = -1;
            ordered.append(missing);
            continue;
        }
        ordered.append(rows[found.value()]);
        unused.erase(found);
    }
    return ordered;
}

// Pairs by row id: the node field that holds it.
template <typename Node, typename Field>
QList<ExpectedRow> RowsInNodeOrder(const QList<const Node*>& nodes, const QList<ExpectedRow>& rows,
                                   Field Node::*rowid)
{
    return RowsInNodeOrder(
        nodes, rows, [rowid](const Node* node) { return QString::number(node->*rowid); },
        [](const ExpectedRow& row) { return QString::number(row.rowid); });
}

// The fields of a record type that hold one column each, for CompareLiveRows.
template <typename Node> struct ColumnFields
{
    int32_t Node::*rowid = nullptr; // the field that holds the row number, if any
    QList<QPair<QString Node::*, const char*>> texts;
    QList<QPair<int32_t Node::*, const char*>> integers;
    QList<QPair<QString Node::*, const char*>> dates;
};

// Compares a result list with a table's live rows field by field, each node
// with the row of its row id or, for a record without one, with the row
// whose compared columns all read as the node's fields (the lists hold the
// same records in any order); a failure ends the calling test function's
// checks here (callers return when QTest::currentTestFailed()).
template <typename Node>
void CompareLiveRows(const Node* head, const QList<ExpectedRow>& liveRows,
                     const ColumnFields<Node>& fields)
{
    const QList<const Node*> nodes = ListNodes(head);
    QVERIFY(!liveRows.isEmpty()); // every compared table has live rows
    QCOMPARE(nodes.size(), liveRows.size());
    QList<ExpectedRow> rows;
    if (fields.rowid != nullptr) {
        rows = RowsInNodeOrder(nodes, liveRows, fields.rowid);
    } else {
        const auto nodeKey = [&](const Node* node) {
            QStringList key;
            for (const auto& [field, column] : fields.texts)
                key << node->*field;
            for (const auto& [field, column] : fields.integers)
                key << QString::number(node->*field);
            for (const auto& [field, column] : fields.dates)
                key << node->*field;
            return key.join(QChar(0));
        };
        const auto rowKey = [&](const ExpectedRow& row) {
            QStringList key;
            for (const auto& [field, column] : fields.texts)
                key << ExpectedText(row, QLatin1String(column));
            for (const auto& [field, column] : fields.integers)
                key << QString::number(ExpectedInt(row, QLatin1String(column)));
            for (const auto& [field, column] : fields.dates)
                key << ExpectedDate(row, QLatin1String(column));
            return key.join(QChar(0));
        };
        rows = RowsInNodeOrder(nodes, liveRows, nodeKey, rowKey);
    }
    for (int i = 0; i < nodes.size(); ++i) {
        if (fields.rowid != nullptr)
            QCOMPARE(nodes[i]->*fields.rowid, rows[i].rowid);
        for (const auto& [field, column] : fields.texts)
            QCOMPARE(nodes[i]->*field, ExpectedText(rows[i], QLatin1String(column)));
        for (const auto& [field, column] : fields.integers)
            QCOMPARE(nodes[i]->*field, ExpectedInt(rows[i], QLatin1String(column)));
        for (const auto& [field, column] : fields.dates)
            QCOMPARE(nodes[i]->*field, ExpectedDate(rows[i], QLatin1String(column)));
    }
}
