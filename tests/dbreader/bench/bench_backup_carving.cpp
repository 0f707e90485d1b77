// Benchmark of deleted-record recovery over a whole generated backup:
// bench_backup_carving [testdata folder]. Walks every database of the
// generator's backup and of its variants with the reader, as a scan does,
// and prints per carved table:
//   deleted   intact deleted rows the carvers can see
//   exact     of those, recovered with every field equal to the engine's
//   wrong     carved records like a deleted row but with a wrong field
//   junk      carved records that match no deleted row (nor copy a live one)
//   stale     carved records equal to a live row (or a cut-off copy of one)
//             that are still shown as deleted
//   dropped   stale copies of live rows the reader dropped
//   older     carved records kept beside a live row they differ from
//   repeats   further carved records equal to one already counted
//   spilled   deleted rows that ran on into overflow pages and whose part in
//             their page survived; of those, recovered whole, recovered cut
//             after their in-page part, and missed
// and the reader's walk-and-carve speed in MB/s.
#include "../CarvedRowKeys.h"

#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/ResultLists.h"
#include "dbreader/StaleCopies.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

QJsonDocument ReadJson(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll());
}

// Fields equal, or one text a shifted or cut copy of the other.
bool SimilarField(const QString& carved, const QString& engine)
{
    if (carved == engine)
        return true;
    if (carved.size() < 4 || engine.size() < 4)
        return false;
    return engine.contains(carved.mid(1, carved.size() - 2)) ||
           carved.contains(engine.mid(1, engine.size() - 2));
}

// A carved record that shares at least half of its fields with a row.
bool Similar(const QStringList& carved, const QStringList& row)
{
    if (carved.size() != row.size())
        return false;
    int alike = 0;
    for (qsizetype index = 0; index < carved.size(); ++index)
        alike += SimilarField(carved[index], row[index]) ? 1 : 0;
    return 2 * alike >= carved.size();
}

// A carved record equal to a live row, or a copy of it whose texts were cut.
bool CopyOf(const QStringList& carved, const QStringList& live)
{
    if (carved.size() != live.size())
        return false;
    int equal = 0;
    for (qsizetype index = 0; index < carved.size(); ++index) {
        if (!live[index].startsWith(carved[index]))
            return false;
        equal += carved[index] == live[index] ? 1 : 0;
    }
    return 2 * equal >= carved.size();
}

struct TableFigures
{
    int deleted = 0, exact = 0, wrong = 0, junk = 0, stale = 0, dropped = 0, older = 0, repeats = 0,
        carved = 0, spilled = 0, spilledWhole = 0, spilledCut = 0;
};

struct Totals
{
    TableFigures sum;
    double megabytes = 0;
    double seconds = 0;
};

// The result list a table's records go to.
QString ListOf(const QString& table)
{
    return table == QLatin1String("ZCALLRECORD") ? QStringLiteral("call") : table;
}

TableFigures Measure(int kind, const QString& table, const QJsonObject& tableInfo)
{
    TableFigures figures;
    QStringList columns;
    for (const QJsonValue& column : tableInfo[QStringLiteral("columns")].toArray())
        columns.append(column.toString());
    QSet<QString> wanted;
    QSet<QString> anyDeleted;
    QList<QStringList> deletedRows;
    // Keys of the spilled rows a reader can give back: whole, and cut.
    QList<std::pair<QString, QString>> spilledRows;
    for (const QJsonValue& value : tableInfo[QStringLiteral("rows")].toArray()) {
        const QJsonObject row = value.toObject();
        if (!row[QStringLiteral("deleted")].toBool())
            continue;
        const QStringList fields = ExpectedCarvedFields(kind, table, row, columns);
        deletedRows.append(fields);
        anyDeleted.insert(FieldKey(fields));
        if (IsCarvable(table, row))
            wanted.insert(FieldKey(fields));
        const QJsonObject cut = SpilledRowCut(row);
        if (!cut.isEmpty()) {
            spilledRows.append(
                {FieldKey(fields), FieldKey(ExpectedCarvedFields(kind, table, cut, columns))});
            anyDeleted.insert(spilledRows.last().second);
        }
    }
    figures.spilled = int(spilledRows.size());
    figures.deleted = int(wanted.size());
    const QList<QStringList> live = ReaderRecordFields(kind, table, false);
    QHash<QString, int> liveKeys;
    for (const QStringList& fields : live)
        liveKeys.insert(FieldKey(fields), 0);
    QSet<QString> seen;
    QSet<QString> found;
    for (const QStringList& carved : ReaderRecordFields(kind, table, true)) {
        ++figures.carved;
        const QString key = FieldKey(carved);
        if (seen.contains(key)) {
            ++figures.repeats;
            continue;
        }
        seen.insert(key);
        if (wanted.contains(key)) {
            found.insert(key);
            continue;
        }
        // A deleted row whole, though the generator did not expect it found.
        if (anyDeleted.contains(key))
            continue;
        // A deleted row's address alone, as the address carver finds it.
        if (table == QLatin1String("bookmarks") && carved[0] == QLatin1String("0") &&
            carved[1].isEmpty() && carved[2].size() > 8 &&
            std::any_of(deletedRows.begin(), deletedRows.end(),
                        [&](const QStringList& row) { return row[2].startsWith(carved[2]); }))
            continue;
        const auto like = [&](const QList<QStringList>& rows, auto test) {
            return std::any_of(rows.begin(), rows.end(),
                               [&](const QStringList& row) { return test(carved, row); });
        };
        if (liveKeys.contains(key) || like(live, CopyOf)) {
            ++figures.stale;
            if (qEnvironmentVariable("BENCH_SHOW") == table)
                std::printf("  stale   %s\n", qPrintable(key.left(160)));
        } else if (like(deletedRows, Similar)) {
            ++figures.wrong;
        } else {
            // Like no deleted row: a live row's shifted or mixed fields, or
            // bytes that never were a row.
            ++figures.junk;
            if (qEnvironmentVariable("BENCH_SHOW") == table)
                std::printf("  junk    %s\n", qPrintable(key.left(160)));
        }
    }
    figures.exact = int(found.size());
    for (const auto& [whole, cut] : std::as_const(spilledRows)) {
        if (seen.contains(whole))
            ++figures.spilledWhole;
        else if (seen.contains(cut))
            ++figures.spilledCut;
    }
    // BENCH_SHOW=<table> lists that table's rows not recovered.
    if (qEnvironmentVariable("BENCH_SHOW") == table) {
        for (const QString& key : std::as_const(wanted))
            if (!found.contains(key))
                std::printf("  missing %s\n", qPrintable(key.left(160)));
        for (const QString& key : std::as_const(seen))
            if (!wanted.contains(key))
                std::printf("  carved  %s\n", qPrintable(key.left(160)));
    }
    return figures;
}

void Print(const char* label, const QString& table, const TableFigures& f)
{
    std::printf("%-12s %-31s %7d %7d %6.1f%% %6d %6d %6.2f%% %6d %7d %6d %7d %7d %7d %7d %7d %7d\n",
                label, qPrintable(table), f.deleted, f.exact,
                f.deleted == 0 ? 100.0 : 100.0 * f.exact / f.deleted, f.wrong, f.junk,
                f.carved == 0 ? 0.0 : 100.0 * f.junk / f.carved, f.stale, f.dropped, f.older,
                f.repeats, f.carved, f.spilled, f.spilledWhole, f.spilledCut,
                f.spilled - f.spilledWhole - f.spilledCut);
}

// Walks one database and measures every carved table of its kind.
void MeasureDatabase(const char* label, int kind, const QString& path, const QJsonObject& expected,
                     Totals& totals)
{
    ClearResultLists();
    QElapsedTimer timer;
    timer.start();
    gDatabaseFile.Open(path);
    DatabaseReader reader;
    reader.WalkDatabaseFile(uint8_t(kind));
    gDatabaseFile.Close();
    const QHash<QString, StaleCopyCount> stale = DropStaleCarvedCopies();
    totals.seconds += timer.nsecsElapsed() / 1e9;
    totals.megabytes += QFileInfo(path).size() / 1e6;
    const QJsonObject tables = expected[QStringLiteral("tables")].toObject();
    for (const auto& [tableKind, table] : CarvedTables()) {
        if (tableKind != kind || !tables.contains(table))
            continue;
        TableFigures figures = Measure(kind, table, tables[table].toObject());
        figures.dropped = stale.value(ListOf(table)).dropped;
        figures.older = stale.value(ListOf(table)).olderKept;
        Print(label, table, figures);
        TableFigures& sum = totals.sum;
        sum.deleted += figures.deleted;
        sum.exact += figures.exact;
        sum.wrong += figures.wrong;
        sum.junk += figures.junk;
        sum.stale += figures.stale;
        sum.dropped += figures.dropped;
        sum.older += figures.older;
        sum.repeats += figures.repeats;
        sum.carved += figures.carved;
        sum.spilled += figures.spilled;
        sum.spilledWhole += figures.spilledWhole;
        sum.spilledCut += figures.spilledCut;
    }
    ClearResultLists();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString data = arguments.size() > 1 ? arguments[1]
                                              : qEnvironmentVariable("KESTRUNE_BINARY_DIR") +
                                                    QStringLiteral("/testdata");
    std::printf("%-12s %-31s %7s %7s %7s %6s %6s %7s %6s %7s %6s %7s %7s %7s %7s %7s %7s\n",
                "database", "table", "deleted", "exact", "recall", "wrong", "junk", "junk%",
                "stale", "dropped", "older", "repeats", "carved", "spilled", "whole", "cut",
                "missed");
    Totals totals;
    const QJsonArray databases =
        ReadJson(data + QStringLiteral("/expected/databases.json")).array();
    for (const QJsonValue& value : databases) {
        const QJsonObject database = value.toObject();
        const QJsonObject expected = ReadJson(data + QStringLiteral("/expected/") +
                                              database[QStringLiteral("expected")].toString())
                                         .object();
        MeasureDatabase("backup", database[QStringLiteral("kind")].toInt(),
                        data + QStringLiteral("/backup/") +
                            database[QStringLiteral("backupFile")].toString(),
                        expected, totals);
    }
    const QJsonArray variants = ReadJson(data + QStringLiteral("/expected/variants.json")).array();
    for (const QJsonValue& value : variants) {
        const QJsonObject variant = value.toObject();
        const QString stem = QFileInfo(variant[QStringLiteral("file")].toString()).baseName();
        const QJsonObject expected = ReadJson(data + QStringLiteral("/expected/") +
                                              variant[QStringLiteral("expected")].toString())
                                         .object();
        MeasureDatabase(qPrintable(stem), variant[QStringLiteral("kind")].toInt(),
                        data + QStringLiteral("/") + variant[QStringLiteral("file")].toString(),
                        expected, totals);
    }
    // The carved tables laid out as other releases do, and with long deleted
    // rows that ran on into overflow pages.
    const QList<QPair<QString, const char*>> layouts = {
        {QStringLiteral("layouts_reordered"), "reordered"},
        {QStringLiteral("layouts_extended"), "extended"},
        {QStringLiteral("layouts_reordered_1024"), "reord_1024"},
        {QStringLiteral("spilled"), "spilled"},
        {QStringLiteral("spilled_1024"), "spilled_1024"}};
    for (const auto& [index, label] : layouts) {
        const QJsonArray databases =
            ReadJson(data + QStringLiteral("/expected/") + index + QStringLiteral(".json")).array();
        for (const QJsonValue& value : databases) {
            const QJsonObject database = value.toObject();
            const QJsonObject expected = ReadJson(data + QStringLiteral("/expected/") +
                                                  database[QStringLiteral("expected")].toString())
                                             .object();
            MeasureDatabase(label, database[QStringLiteral("kind")].toInt(),
                            data + QLatin1Char('/') +
                                database[QStringLiteral("folder")].toString() + QLatin1Char('/') +
                                database[QStringLiteral("backupFile")].toString(),
                            expected, totals);
        }
    }
    Print("all", QStringLiteral("(every table)"), totals.sum);
    std::printf("walk and carve: %.1f MB in %.3f s, %.1f MB/s\n", totals.megabytes, totals.seconds,
                totals.seconds > 0 ? totals.megabytes / totals.seconds : 0.0);
    return 0;
}
