// A real note store (fixtures/real/NoteStore.sqlite, see the NOTICE beside
// it): eight notes of an iOS 14/15 device, four of them locked with a
// password. Read and completed as a scan completes it, every note shows
// the title the store keeps in the clear when its body cannot be read, and
// the locked ones are marked locked; compared with what the SQLite engine
// reads from the same file.
#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/ResultLists.h"
#include "scan/ResultAssembly.h"

#include <QHash>
#include <QtTest>

#include <sqlite3.h>

namespace {

QString FixturePath()
{
    return qEnvironmentVariable("KESTRUNE_SOURCE_DIR") +
           QStringLiteral("/tests/scan/fixtures/real/NoteStore.sqlite");
}

// What the engine reads of each note: its note data row, title and lock.
struct EngineNote
{
    QString title;
    bool locked = false;
};

QHash<int, EngineNote> EngineNotes()
{
    QHash<int, EngineNote> notes;
    sqlite3* db = nullptr;
    const QByteArray uri = "file:" + QFile::encodeName(FixturePath()) + "?immutable=1";
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return notes;
    }
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT d.Z_PK, ifnull(o.ZTITLE1, ''), ifnull(o.ZISPASSWORDPROTECTED, 0) "
                       "FROM ZICNOTEDATA d JOIN ZICCLOUDSYNCINGOBJECT o ON o.Z_PK = d.ZNOTE",
                       -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        notes.insert(
            sqlite3_column_int(select, 0),
            {QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 1))),
             sqlite3_column_int(select, 2) != 0});
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return notes;
}

} // namespace

class TestRealNoteStore : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        gDatabaseFile.Close();
        ClearResultLists();
    }

    void lockedNotesShowTheirTitles()
    {
        const QHash<int, EngineNote> engine = EngineNotes();
        QCOMPARE(engine.size(), 8);
        QVERIFY(gDatabaseFile.Open(FixturePath()));
        DatabaseReader reader;
        reader.WalkDatabaseFile(DatabaseKind::NewerNotes);
        CompleteIOS9Notes();

        int notes = 0;
        int locked = 0;
        for (const ZNOTEIOS9* note = gNoteDataIOS9List; note != nullptr; note = note->next) {
            if (note->DeletedFlag && note->Z_PK == 0)
                continue; // carved from free space, no row of the engine
            ++notes;
            QVERIFY2(engine.contains(note->Z_PK), qPrintable(QString::number(note->Z_PK)));
            const EngineNote& expected = engine.value(note->Z_PK);
            QCOMPARE(note->locked, expected.locked);
            // A readable body's first line is the stored title (an emptied
            // note has neither); a locked note shows the stored title.
            QCOMPARE(note->noteText.toString(), expected.title);
            if (expected.locked) {
                ++locked;
                QVERIFY(note->parts.isEmpty());
            }
        }
        QCOMPARE(notes, 8);
        QCOMPARE(locked, 4);
    }
};

QTEST_MAIN(TestRealNoteStore)
#include "tst_realnotestore.moc"
