// Column maps of CREATE TABLE statements written every way SQL allows,
// compared with the columns the SQLite engine itself declares for them
// (PRAGMA table_info), and statements that hold no readable column list.
#include "dbreader/CreateTableColumns.h"
#include "dbreader/DatabaseReader.h"
#include "dbreader/TableCatalog.h"

#include <QtTest>

#include <sqlite3.h>

namespace {

// Runs a script on a fresh in-memory database and gives the statement the
// engine keeps for table and the names of its columns, in order.
bool EngineColumns(const QString& script, const QString& table, QString& storedStatement,
                   QStringList& names)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    // The script's result is kept in ok, and the code runs on instead of returning early, so the
    // statement and the database handle are released on one path whether or not the script worked.
    bool ok = sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* query = nullptr;
    const QByteArray name = table.toUtf8();
    // The comparison with name is case-sensitive, so table must be spelled exactly as the script
    // leaves it; after a RENAME that is the new name.
    sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", -1,
                       &query, nullptr);
    // SQLITE_STATIC makes the engine keep the pointer without copying, so name has to outlive the
    // stepping of both queries that bind it.
    sqlite3_bind_text(query, 1, name.constData(), int(name.size()), SQLITE_STATIC);
    ok = ok && sqlite3_step(query) == SQLITE_ROW;
    if (ok)
        storedStatement =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
    sqlite3_finalize(query);
    sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?) ORDER BY cid", -1, &query,
                       nullptr);
    sqlite3_bind_text(query, 1, name.constData(), int(name.size()), SQLITE_STATIC);
    while (sqlite3_step(query) == SQLITE_ROW)
        names.append(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, 0))));
    sqlite3_finalize(query);
    sqlite3_close(db);
    return ok && !names.isEmpty();
}

// The column map the engine's columns imply for a code.
ColumnMap EngineColumnMap(const QStringList& names, uint8_t code)
{
    // Each catalog entry holds one list of accepted names per column it looks for. The map gets
    // one ordinal per list, in the catalog's order and not the table's: for code 19, a table of
    // ROWID and room_name gives ordinal 1 for the first list and a columnCount of 2.
    const TableCatalogEntry& entry = CatalogEntry(code);
    ColumnMap map;
    // Counts the columns the table declares, including those the catalog does not look for.
    map.columnCount = int(names.size());
    for (const QStringList& aliases : entry.columns) {
        int ordinal = -1;
        // The search stops at the first match, so the leftmost column wins when several names of
        // one list occur. Letter case is ignored, as SQL does for column names; without a match
        // the ordinal stays -1, which means absent.
        for (int i = 0; i < names.size() && ordinal < 0; ++i) {
            if (aliases.contains(names[i], Qt::CaseInsensitive))
                ordinal = i;
        }
        map.ordinals.append(ordinal);
    }
    return map;
}

} // namespace

// Checks the column parser from both sides. Readable statements go through DeclaredColumnNames and
// ParseColumnList and must agree with what the engine reports for the same table; unreadable ones
// must fail in both calls and leave a DatabaseReader without columns. No expected ordinals are
// written down here, they are worked out from the engine's names.
class TestColumnMap : public QObject
{
    Q_OBJECT

private slots:
    // A script (one CREATE TABLE, or one with ALTER TABLE statements after
    // it), the table it leaves, and the code whose columns are looked up.
    void columnsAsTheEngineDeclaresThem_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("code");
        QTest::addRow("one column per line, indented by blanks")
            << "CREATE TABLE ZWAMESSAGE (\n    Z_PK INTEGER PRIMARY KEY,\n    Z_ENT INTEGER,\n"
               "    ZCHATSESSION INTEGER,\n    ZMESSAGEDATE TIMESTAMP,\n    ZTEXT VARCHAR\n)"
            << "ZWAMESSAGE" << 23;
        QTest::addRow("tabs, and carriage returns before the line feeds")
            << "CREATE TABLE ZWAMESSAGE (\r\n\tZ_PK\tINTEGER PRIMARY KEY,\r\n\tZSORT\tINTEGER,"
               "\r\n\tZTEXT\tVARCHAR,\r\n\tZISFROMME\tINTEGER\r\n)"
            << "ZWAMESSAGE" << 23;
        // Commas and a whole definition stand inside the comments, so splitting on commas before
        // removing comments would invent columns. Four remain: ROWID, text, handle_id and date.
        QTest::addRow("line comments between the definitions and at line ends")
            << "CREATE TABLE message ( -- the messages\n ROWID INTEGER PRIMARY KEY, -- key, "
               "not stored\n-- guid TEXT,\n text TEXT, handle_id INTEGER -- , subject TEXT\n"
               ", date INTEGER)"
            << "message" << 1;
        QTest::addRow("block comments between the tokens")
            << "CREATE TABLE message (/* first */ROWID/**/INTEGER, guid /* , a, b */ TEXT,"
               "/* date INTEGER, */text TEXT/*,*/,\nis_from_me/*\n*/INTEGER)"
            << "message" << 1;
        // The quoted name with a blank in it is a column of its own at position 4, distinct from
        // ZMESSAGEDATE at position 5.
        QTest::addRow("every quoting form of a name")
            << "CREATE TABLE ZWAMESSAGE (\"Z_PK\" INTEGER PRIMARY KEY, [ZSORT] INTEGER, "
               "`ZTEXT` VARCHAR, 'ZISFROMME' INTEGER, \"ZMESSAGE DATE\" TIMESTAMP, "
               "ZMESSAGEDATE TIMESTAMP)"
            << "ZWAMESSAGE" << 23;
        // A doubled quote stands for one quote in the name, so the first column is called say
        // "hi". Square brackets know no such escape and end at the first closing bracket. The
        // looked-up room_name must still land at position 4.
        QTest::addRow("quotes doubled inside quoted names, a bracket without escape")
            << "CREATE TABLE chat (\"say \"\"hi\"\"\" TEXT, `a``b` INTEGER, [c\"d] TEXT, "
               "'e''f' TEXT, room_name TEXT)"
            << "chat" << 19;
        // Only a bare constraint keyword may end the columns. UNIQUEID merely starts with one and
        // [unique] is quoted, so both count as columns and id is found at position 5 of 6.
        QTest::addRow("names that are keywords, or that hold UNIQUE")
            << "CREATE TABLE handle (key INTEGER, \"PRIMARY\" TEXT, UNIQUEID TEXT, [unique] "
               "TEXT, text TEXT, id TEXT)"
            << "handle" << 2;
        // Commas split definitions only outside parentheses and strings. The default 'a, b) c'
        // holds a comma and a closing parenthesis that must change neither the split nor the
        // depth, which leaves four columns.
        QTest::addRow("parentheses and commas in types, defaults and checks")
            << "CREATE TABLE attachment (ROWID INTEGER PRIMARY KEY, created_date DECIMAL(10, "
               "2) DEFAULT (abs(-1) + max(1, (2))) CHECK (created_date IN (0, 1, 2) OR 1), "
               "note TEXT DEFAULT 'a, b) c' COLLATE NOCASE, filename VARCHAR ( 255 , 0 ))"
            << "attachment" << 3;
        // Three columns are followed by one constraint of each kind; if any of them were taken for
        // a column, both the names and the count would be off.
        QTest::addRow("table constraints after the columns")
            << "CREATE TABLE message_attachment_join (message_id INTEGER, attachment_id "
               "INTEGER, extra TEXT, PRIMARY KEY (message_id, attachment_id), UNIQUE "
               "(attachment_id, extra), CHECK (message_id > 0), FOREIGN KEY (message_id) "
               "REFERENCES message (ROWID) ON DELETE CASCADE, CONSTRAINT named CHECK (1))"
            << "message_attachment_join" << 4;
        QTest::addRow("a named constraint first among the constraints")
            << "CREATE TABLE chat_handle_join (chat_id INTEGER REFERENCES chat (ROWID), "
               "handle_id INTEGER, CONSTRAINT pair UNIQUE (chat_id, handle_id))"
            << "chat_handle_join" << 20;
        // IF NOT EXISTS and the schema name stand before the table's name, so the engine's stored
        // text lacks them; only the parse of the script itself covers them.
        QTest::addRow("IF NOT EXISTS, a quoted and schema-qualified name")
            << "CREATE TABLE IF NOT EXISTS main.\"ZWAMESSAGE\" (Z_PK INTEGER PRIMARY KEY, "
               "ZTEXT VARCHAR)"
            << "ZWAMESSAGE" << 23;
        // The table ends with four columns, but the script's first statement lists two of them.
        // That is why the stored statement alone is compared for scripts with ALTER.
        QTest::addRow("grown and renamed by ALTER TABLE")
            << "CREATE TABLE old_messages (\n\tZ_PK INTEGER PRIMARY KEY,\n\tZTEXT VARCHAR,\n"
               "\tCHECK (ZTEXT <> '')\n);\nALTER TABLE old_messages ADD COLUMN ZMESSAGEDATE "
               "TIMESTAMP;\nALTER TABLE old_messages RENAME TO ZWAMESSAGE;\nALTER TABLE "
               "ZWAMESSAGE ADD COLUMN [ZSORT] INTEGER DEFAULT (0);"
            << "ZWAMESSAGE" << 23;
        QTest::addRow("columns without a type")
            << "CREATE TABLE 'ABPersonFullTextSearch_content'(docid INTEGER PRIMARY KEY, "
               "'c0First', 'c1Last', 'c23SupplementalCompositeNameTerms', 'c2Middle')"
            << "ABPersonFullTextSearch_content" << 30;
        // WITHOUT ROWID follows the closing parenthesis and must not be read as part of the list.
        QTest::addRow("table options after the list")
            << "CREATE TABLE chat_handle_join (chat_id INTEGER, handle_id INTEGER, PRIMARY KEY "
               "(chat_id, handle_id)) WITHOUT ROWID"
            << "chat_handle_join" << 20;
        QTest::addRow("no blank before the list, none between the definitions")
            << "CREATE TABLE history_visits(id INTEGER,history_item INTEGER,title TEXT)"
            << "history_visits" << 29;
    }

    void columnsAsTheEngineDeclaresThem()
    {
        QFETCH(QString, script);
        QFETCH(QString, table);
        QFETCH(int, code);
        QString stored;
        QStringList engineNames;
        QVERIFY2(EngineColumns(script, table, stored, engineNames), qPrintable(script));

        // The engine keeps the statement as written from the table's name on;
        // the script's own statement must read the same unless ALTER TABLE
        // rewrote it.
        QStringList statements{stored};
        if (!script.contains(QLatin1String("ALTER")))
            statements.append(script);
        for (const QString& statement : std::as_const(statements)) {
            QStringList names;
            QVERIFY2(DeclaredColumnNames(statement, names), qPrintable(statement));
            QCOMPARE(names, engineNames);
            ColumnMap map;
            QVERIFY(ParseColumnList(statement, uint8_t(code), map));
            // Built from the same catalog entry, so a column the table lacks must be -1 on both
            // sides and not fall back to 0, which is a real column.
            const ColumnMap expected = EngineColumnMap(engineNames, uint8_t(code));
            QCOMPARE(map.ordinals, expected.ordinals);
            QCOMPARE(map.columnCount, expected.columnCount);
        }
    }

    void unreadableStatementsLeaveTheColumnsAbsent_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addRow("no column list") << "CREATE TABLE chat room_name";
        // The query names a column, but there is no list of definitions to read it from.
        QTest::addRow("a table made from a query") << "CREATE TABLE chat AS SELECT 1 AS room_name";
        QTest::addRow("a virtual table") << "CREATE VIRTUAL TABLE chat USING fts4(room_name)";
        QTest::addRow("an index") << "CREATE INDEX chat ON chat_all (room_name)";
        QTest::addRow("an unclosed double quote") << "CREATE TABLE chat (\"room_name TEXT)";
        QTest::addRow("an unclosed bracket") << "CREATE TABLE chat (ROWID, [room_name TEXT)";
        QTest::addRow("cut short in a definition") << "CREATE TABLE chat (ROWID INTEGER, room_na";
        // The type's parenthesis swallows the second room_name, and the only closing one ends the
        // type, so the list itself never closes.
        QTest::addRow("cut short in a type's parentheses")
            << "CREATE TABLE chat (ROWID INTEGER, room_name VARCHAR(25, room_name)";
        QTest::addRow("an empty definition") << "CREATE TABLE chat (ROWID INTEGER, , room_name)";
        QTest::addRow("a definition that begins with a number")
            << "CREATE TABLE chat (ROWID INTEGER, 5 room_name)";
        QTest::addRow("an empty column list") << "CREATE TABLE chat ()";
        QTest::addRow("a comment that hides the list's end")
            << "CREATE TABLE chat (ROWID INTEGER, room_name TEXT -- )";
    }

    void unreadableStatementsLeaveTheColumnsAbsent()
    {
        QFETCH(QString, statement);
        // The list starts with an entry so that a failing call is seen to empty it, not just to
        // add nothing.
        QStringList names{QStringLiteral("left over")};
        QVERIFY(!DeclaredColumnNames(statement, names));
        QVERIFY(names.isEmpty());
        ColumnMap map;
        QVERIFY(!ParseColumnList(statement, 19, map));

        // A table read from a new database starts absent and stays so.
        DatabaseReader reader;
        // Sets room_name at ordinal 2 of 3 columns first, so that the clearing has something to
        // remove. ParseCreateTable keeps an earlier map when a statement is no CREATE at all, so
        // the clearing is what separates one database from the next.
        reader.ParseCreateTable(QStringLiteral("CREATE TABLE chat (ROWID, x, room_name TEXT)"), 19);
        reader.ClearTablesOfKind(1);
        reader.ParseCreateTable(statement, 19);
        // Both values must read as absent: -1 for the ordinal and 0 for the count.
        QCOMPARE(reader.ColumnOrdinal(19, 0), -1);
        QCOMPARE(reader.columnCounts[19], 0);
    }
};

QTEST_GUILESS_MAIN(TestColumnMap)
#include "tst_columnmap.moc"
