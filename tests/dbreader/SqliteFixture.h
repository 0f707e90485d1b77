// Small database files written by the SQLite engine for the reader tests,
// and the reader's view of one table's root leaf page in them.
#pragma once

#include "dbreader/DatabaseReader.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

// One open engine connection on a file; closed with the object.
class SqliteFixture
{
public:
    SqliteFixture(const QString& path, int pageSize)
    {
        sqlite3_open(path.toUtf8().constData(), &m_db);
        Exec(QStringLiteral("PRAGMA page_size=%1").arg(pageSize));
    }
    ~SqliteFixture() { sqlite3_close(m_db); }

    bool Exec(const QString& sql)
    {
        return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // Runs sql with one bound value: a QByteArray is bound as a blob, a
    // QString as text (its UTF-8 bytes, zeros included), anything else as a
    // 64-bit integer or a real.
    bool ExecWith(const QString& sql, const QVariant& value)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) !=
            SQLITE_OK)
            return false;
        const QByteArray utf8 = value.toString().toUtf8();
        const QByteArray blob = value.toByteArray();
        switch (value.typeId()) {
        case QMetaType::QByteArray:
            sqlite3_bind_blob(statement, 1, blob.constData(), int(blob.size()), SQLITE_STATIC);
            break;
        case QMetaType::QString:
            sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
            break;
        case QMetaType::Double:
            sqlite3_bind_double(statement, 1, value.toDouble());
            break;
        default:
            sqlite3_bind_int64(statement, 1, value.toLongLong());
        }
        const bool done = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_finalize(statement);
        return done;
    }

    // The root page number of a table, as the engine records it.
    int RootPage(const QString& table)
    {
        return Query(
                   QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='%1'").arg(table))
            .toInt();
    }

    // The first column of the first row of a query: integers as qlonglong,
    // reals as double, texts as the raw bytes, blobs as bytes.
    QVariant Query(const QString& sql)
    {
        sqlite3_stmt* statement = nullptr;
        QVariant result;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            switch (sqlite3_column_type(statement, 0)) {
            case SQLITE_INTEGER:
                result = qlonglong(sqlite3_column_int64(statement, 0));
                break;
            case SQLITE_FLOAT:
                result = sqlite3_column_double(statement, 0);
                break;
            case SQLITE_NULL:
                break;
            default:
                result = QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                                    sqlite3_column_bytes(statement, 0));
            }
        }
        sqlite3_finalize(statement);
        return result;
    }

private:
    sqlite3* m_db = nullptr;
};

// The engine's row as the generator's JSON holds it.
inline QJsonObject EngineRow(SqliteFixture& db, const QString& table, const QStringList& columns,
                             int rowid)
{
    QJsonArray types;
    QJsonArray values;
    for (const QString& column : columns) {
        const QString where = QStringLiteral(" FROM \"%1\" WHERE rowid=%2").arg(table).arg(rowid);
        const QString type =
            db.Query(QStringLiteral("SELECT typeof(\"%1\")").arg(column) + where).toString();
        types.append(type);
        const QVariant value = db.Query(QStringLiteral("SELECT \"%1\"").arg(column) + where);
        if (type == QLatin1String("text"))
            values.append(QString::fromUtf8(value.toByteArray()));
        else if (type == QLatin1String("integer"))
            values.append(value.toLongLong());
        else if (type == QLatin1String("real"))
            values.append(value.toDouble());
        else
            values.append(QJsonValue());
    }
    return {{QStringLiteral("types"), types}, {QStringLiteral("values"), values}};
}

// One cell of a table leaf page, decoded up to its first column's content.
struct LeafCell
{
    uint16_t cellStart = 0;
    int64_t rowId = 0;
    int64_t serialType = 0;
    qint64 contentOffset = 0; // file offset of the first column's content
};

// Reads the cells of the leaf page at pageOffset with the reader's own
// primitives (the file must be open in gDatabaseFile, pageSize set).
inline QList<LeafCell> ReadLeafCells(DatabaseReader& reader, qint64 pageOffset)
{
    QList<LeafCell> cells;
    gDatabaseFile.Seek(pageOffset + 3);
    const uint64_t cellCount = reader.ReadBigEndian(gDatabaseFile, 2);
    for (uint64_t index = 0; index < cellCount; ++index) {
        gDatabaseFile.Seek(pageOffset + 8 + 2 * qint64(index));
        LeafCell cell;
        cell.cellStart = uint16_t(reader.ReadBigEndian(gDatabaseFile, 2));
        gDatabaseFile.Seek(pageOffset + cell.cellStart);
        reader.ReadVarint(); // payload length
        cell.rowId = reader.ReadVarint();
        const qint64 headerStart = gDatabaseFile.Pos();
        const uint32_t headerLength = reader.ReadVarint();
        cell.serialType = reader.ReadVarint();
        cell.contentOffset = headerStart + headerLength;
        cells.append(cell);
    }
    return cells;
}
