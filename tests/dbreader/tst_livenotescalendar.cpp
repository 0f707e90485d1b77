// Live records of the note stores, the calendar, Safari and the voice memos,
// read by the reader's walk from the generated backup and compared field by
// field with the rows the SQLite engine wrote; and a real Safari history
// compared with the engine's reading of it.
#include "GeneratedDatabase.h"
#include "dbreader/LiveRecordTexts.h"

#include <QTest>

#include <ctime>

namespace {

// The parts of a decoded note as the generator's JSON spells them.
QJsonArray PartsOf(const ZNOTEIOS9& note)
{
    // The keys must be spelled as in the expected JSON: newerNoteStore compares this array with
    // the expected one as a whole, so a differing key would fail even where type and text agree.
    QJsonArray parts;
    for (const StructNotePart& part : note.parts) {
        parts.append(QJsonObject{{QStringLiteral("partType"), part.partType.toString()},
                                 {QStringLiteral("partText"), part.partText.toString()}});
    }
    return parts;
}

// The text of the first part whose type is "Text"; parts of other types before it are passed over.
// A note without such a part gives a null string, which compares equal to an empty one.
QString FirstText(const QJsonArray& parts)
{
    for (const QJsonValue& part : parts) {
        if (part[QStringLiteral("partType")].toString() == QLatin1String("Text"))
            return part[QStringLiteral("partText")].toString();
    }
    return QString();
}

// An event's start and end as the calendar shows it: a timed event as
// stored; a whole-day event (all_day set) whose dates fall on different days
// both on the end's day if the start's time of day is later, else both on
// the start's day, from 00:00:00 to 23:59:59.
void ExpectedEventSpan(const ExpectedRow& row, QString& start, QString& end)
{
    // Both results are set before any return, so the caller has the stored dates even where the
    // event is not spanned over whole days.
    start = ExpectedDate(row, QStringLiteral("start_date"));
    end = ExpectedDate(row, QStringLiteral("end_date"));
    // Entity type 3 keeps its stored times even with all_day set;
    // wholeDaysOnlyForWholeDayEvents_data holds the same case for IsWholeDayEvent.
    if (ExpectedInt(row, QStringLiteral("entity_type")) == 3 ||
        ExpectedInt(row, QStringLiteral("all_day")) == 0)
        return;
    // The format has to fit the text ExpectedDate gives, and the day has to fill its first ten
    // characters, since the steps below cut the day out with left(10).
    const QString format = QStringLiteral("MM-dd-yyyy HH:mm:ss");
    const QDateTime from = QDateTime::fromString(start, format);
    const QDateTime to = QDateTime::fromString(end, format);
    // Within one day the stored times stand, also for an all-day event: 09:00:00 to 17:00:00 is
    // not widened. Two empty dates count as equal days and leave here too, before they could
    // become a bare time of day.
    if (start.left(10) == end.left(10))
        return;
    QString fromDay = start.left(10);
    QString toDay = end.left(10);
    // Only the times of day are compared, not the dates. From 01-05 22:00:00 to 01-06 21:59:59 the
    // start's time is later, so both days become 01-06; from 01-05 09:00:00 to 01-07 17:00:00 it
    // is earlier, so both become 01-05. With equal times neither branch runs and the span keeps
    // both its days.
    if (from.time() > to.time())
        fromDay = toDay;
    else if (from.time() < to.time())
        toDay = fromDay;
    start = fromDay + QStringLiteral(" 00:00:00");
    end = toDay + QStringLiteral(" 23:59:59");
}

} // namespace

// The tests on generated databases share one path: Load a database by its number, Walk it with the
// same number so that the reader fills the global lists, then hold the list nodes against
// LiveRows. The last three tests need no database and call the helper functions for spans, all-day
// events and travel times directly.
class LiveNotesCalendarTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so the zone is set before any date is read.
    void initTestCase()
    {
        // Fixes the zone for the whole process, so that a conversion to local time gives the same
        // text whatever zone the machine is set to.
        qputenv("TZ", "America/New_York");
        // The C library keeps the zone it has read; functions such as localtime_r need not notice
        // a changed TZ until tzset reads it again.
        tzset();
    }

    // Runs after each test function and after each data row. The lists are global and a walk adds
    // to what they hold, so without this the second row of oldNoteStore would meet the notes of
    // the first and the counts would be wrong.
    void cleanup() { ClearResultLists(); }

    void oldNoteStore_data()
    {
        // The column name must equal the variable name in the QFETCH of oldNoteStore, which looks
        // the value up by it.
        QTest::addColumn<QString>("index");
        QTest::newRow("backup") << kBackupDatabases;
        QTest::newRow("tables declared over several lines") << kSchemaFormDatabases;
    }

    void oldNoteStore()
    {
        QFETCH(QString, index);
        GeneratedDatabase database;
        // A failed QVERIFY returns from the test, so a database that did not load is never walked.
        // Load and Walk must be given the same number.
        QVERIFY(database.Load(4, index));
        database.Walk(4);

        // A ColumnFields pairs struct members with the columns they must equal, grouped by kind:
        // text, integer or date. The rowid entry names the member that holds the row's id.
        ColumnFields<ZNOTE> noteFields;
        noteFields.rowid = &ZNOTE::Z_PK;
        noteFields.texts = {{&ZNOTE::ZTITLE, "ZTITLE"}};
        noteFields.integers = {{&ZNOTE::ZBODY, "ZBODY"}};
        noteFields.dates = {{&ZNOTE::ZCREATIONDATE, "ZCREATIONDATE"}};
        CompareLiveRows(gNoteList, database.LiveRows(QStringLiteral("ZNOTE")), noteFields);

        // The long body runs into overflow pages and is read whole.
        ColumnFields<ZNOTEBODY> bodyFields;
        bodyFields.rowid = &ZNOTEBODY::Z_PK;
        bodyFields.texts = {{&ZNOTEBODY::ZCONTENT, "ZCONTENT"}};
        bodyFields.integers = {{&ZNOTEBODY::ZOWNER, "ZOWNER"}};
        CompareLiveRows(gNoteBodyList, database.LiveRows(QStringLiteral("ZNOTEBODY")), bodyFields);

        ColumnFields<ZNOTEATTACHMENT> attachmentFields;
        attachmentFields.rowid = &ZNOTEATTACHMENT::Z_PK;
        attachmentFields.texts = {{&ZNOTEATTACHMENT::ZCONTENTID, "ZCONTENTID"}};
        // ZNOTE is here a member of the attachment and the name of its column, not the struct
        // ZNOTE compared above.
        attachmentFields.integers = {{&ZNOTEATTACHMENT::ZNOTE, "ZNOTE"}};
        CompareLiveRows(gNoteAttachmentList, database.LiveRows(QStringLiteral("ZNOTEATTACHMENT")),
                        attachmentFields);
    }

    // Checks the decoded note bodies against the generator's known parts, with a different demand
    // for each kind of damage: a whole body must match fully, a truncated one as far as it goes,
    // and random bytes must give next to nothing.
    void newerNoteStore()
    {
        GeneratedDatabase database;
        QVERIFY(database.Load(14));
        database.Walk(14);
        // Both objects are keyed by the row id written as text: noteParts holds the full parts of
        // a note, noteDamage the kind of damage done to its body.
        const QJsonObject expectedParts = database.expected[QStringLiteral("noteParts")].toObject();
        const QJsonObject damage = database.expected[QStringLiteral("noteDamage")].toObject();

        const auto notes = ListNodes(gNoteDataIOS9List);
        const auto liveRows = database.LiveRows(QStringLiteral("ZICNOTEDATA"));
        // The sizes must agree before the loop, which uses one index for both the nodes and the
        // rows.
        QCOMPARE(notes.size(), liveRows.size());
        // The list order need not be the row order, so the rows are rearranged by Z_PK until
        // rows[i] is the row of notes[i].
        const auto rows = RowsInNodeOrder(notes, liveRows, &ZNOTEIOS9::Z_PK);
        // Keeps the loop from passing with little checked: at least four notes must be damaged,
        // and the known texts may fall short of the row count by one at most. With 10 rows, 9
        // known texts are enough and 8 are not.
        QVERIFY(damage.size() >= 4 && expectedParts.size() + 1 >= rows.size());
        for (int i = 0; i < notes.size(); ++i) {
            const QString key = QString::number(rows[i].rowid);
            // Confirms the pairing itself before the other fields are compared under it.
            QCOMPARE(notes[i]->Z_PK, rows[i].rowid);
            QCOMPARE(notes[i]->ZNOTE, ExpectedInt(rows[i], QStringLiteral("ZNOTE")));
            if (!expectedParts.contains(key))
                continue; // a row written without a known text
            const QJsonArray parts = PartsOf(*notes[i]);
            const QJsonArray whole = expectedParts[key].toArray();
            // A note without a damage entry gives an empty string. It goes to the last branch, as
            // does any kind of damage other than "truncated" and "noise", and there the full text
            // is demanded.
            const QString damaged = damage[key].toString();
            if (damaged == QLatin1String("truncated")) {
                // What was unpacked before the cut: the first lines, the last
                // of them possibly cut short.
                QVERIFY(parts.size() > 1 && parts.size() <= whole.size());
                // All parts but the last must be exact in type and text. With 3 parts read out of
                // 5, parts 0 and 1 are compared here and part 2 is left to the prefix check below.
                for (int p = 0; p + 1 < parts.size(); ++p)
                    QCOMPARE(parts[p], whole[p]);
                // Only the beginning of the text is demanded of the last part. The size check
                // above keeps the index inside the expected array.
                QVERIFY(whole[parts.size() - 1][QStringLiteral("partText")].toString().startsWith(
                    parts.last()[QStringLiteral("partText")].toString()));
            } else if (damaged == QLatin1String("noise")) {
                QVERIFY(parts.size() <= 1); // no crash; random bytes give no note
            } else {
                // Whole bodies, one spilling into overflow pages and one with
                // a wrong gzip trailer, give every part.
                QCOMPARE(parts, whole);
                // The note's own text must be that of its first "Text" part, not all the parts
                // joined.
                QCOMPARE(notes[i]->noteText.toString(), FirstText(whole));
            }
        }

        ColumnFields<ZICCLOUDSYNCINGOBJECT> objectFields;
        objectFields.rowid = &ZICCLOUDSYNCINGOBJECT::Z_PK;
        objectFields.integers = {
            {&ZICCLOUDSYNCINGOBJECT::ZNOTEDATA, "ZNOTEDATA"},
            {&ZICCLOUDSYNCINGOBJECT::ZMARKEDFORDELETION, "ZMARKEDFORDELETION"}};
        objectFields.dates = {{&ZICCLOUDSYNCINGOBJECT::ZMODIFICATIONDATE1, "ZMODIFICATIONDATE1"}};
        CompareLiveRows(gNoteObjectIOS9List,
                        database.LiveRows(QStringLiteral("ZICCLOUDSYNCINGOBJECT")), objectFields);
    }

    // Besides the stored columns, an item carries titles taken from the Calendar and Location
    // tables. The test works out the same joins from the engine's rows with plain nested loops and
    // compares the results.
    void calendar()
    {
        GeneratedDatabase database;
        QVERIFY(database.Load(5));
        database.Walk(5);
        const auto calendarRows = database.LiveRows(QStringLiteral("Calendar"));
        const auto locationRows = database.LiveRows(QStringLiteral("Location"));
        const auto alarmRows = database.LiveRows(QStringLiteral("Alarm"));
        const auto liveItemRows = database.LiveRows(QStringLiteral("CalendarItem"));
        const auto items = ListNodes(gCalendarItemList);
        QCOMPARE(items.size(), liveItemRows.size());
        // Pairs each item with its row by ROWID, so the loop does not depend on the order in which
        // the reader listed the items.
        const auto itemRows = RowsInNodeOrder(items, liveItemRows, &Calendaritem::ROWID);

        for (int i = 0; i < items.size(); ++i) {
            const ExpectedRow& row = itemRows[i];
            const Calendaritem* item = items[i];
            QCOMPARE(item->ROWID, row.rowid);
            QCOMPARE(item->summary, ExpectedText(row, QStringLiteral("summary")));
            QCOMPARE(item->location_id, ExpectedInt(row, QStringLiteral("location_id")));
            QCOMPARE(item->description, ExpectedText(row, QStringLiteral("description")));
            // The expected span is worked out in this file and not through SpanWholeDays, so a
            // mistake in that function cannot also hide in the expected value.
            QString start, end;
            ExpectedEventSpan(row, start, end);
            QCOMPARE(item->start_date, start);
            QCOMPARE(item->end_date, end);
            QCOMPARE(item->entity_type, ExpectedInt(row, QStringLiteral("entity_type")));
            QCOMPARE(item->calendar_id, ExpectedInt(row, QStringLiteral("calendar_id")));
            QCOMPARE(item->priority, ExpectedInt(row, QStringLiteral("priority")));
            QCOMPARE(item->completion_date, ExpectedDate(row, QStringLiteral("completion_date")));
            QCOMPARE(item->url, ExpectedText(row, QStringLiteral("url")));
            const int travel = ExpectedInt(row, QStringLiteral("travel_time"));
            // Seconds to the words shown: 5400 is 90 minutes, so "1 hour 30 minutes". A value
            // outside the table, such as 0 or 600, yields an empty string, and the item must then
            // show no travel time.
            const QHash<int, QString> travelWords = {
                {300, "5 minutes"}, {900, "15 minutes"},         {1800, "30 minutes"},
                {3600, "1 hour"},   {5400, "1 hour 30 minutes"}, {7200, "2 hour"}};
            QCOMPARE(item->travelTime, travelWords.value(travel));
            QCOMPARE(item->organizer_id, ExpectedInt(row, QStringLiteral("organizer_id")));
            QCOMPARE(item->self_attendee_id, ExpectedInt(row, QStringLiteral("self_attendee_id")));
            // Only the value 1 reads "Free"; every other value reads "Busy". The QString wrapper
            // gives both sides of the comparison the same type.
            QCOMPARE(
                item->availability,
                QString(ExpectedInt(row, QStringLiteral("availability")) == 1 ? "Free" : "Busy"));

            QString calendarTitle;
            // An item whose calendar_id matches no live Calendar row is expected to have an empty
            // title.
            for (const ExpectedRow& calendar : calendarRows) {
                if (calendar.rowid == item->calendar_id)
                    calendarTitle = ExpectedText(calendar, QStringLiteral("title"));
            }
            QCOMPARE(item->calendarTitle, calendarTitle);

            // Its own location, or else the location of one of its alarms.
            QString locationTitle;
            // The loop does not stop at a match: if several locations fit, the title of the last
            // one in row order is expected, whether it is the item's own or comes by an alarm.
            for (const ExpectedRow& location : locationRows) {
                const bool itsOwn = location.rowid == item->location_id;
                bool byAlarm = false;
                // An alarm links the two only if it names both this location and this item as its
                // owner; one match alone is not enough.
                for (const ExpectedRow& alarm : alarmRows)
                    byAlarm |=
                        ExpectedInt(alarm, QStringLiteral("location_id")) == location.rowid &&
                        ExpectedInt(alarm, QStringLiteral("calendaritem_owner_id")) == item->ROWID;
                if (itsOwn || byAlarm)
                    locationTitle = ExpectedText(location, QStringLiteral("title"));
            }
            QCOMPARE(item->locationTitle, locationTitle);
        }
        // Items with a location of their own and through an alarm are among them.
        QVERIFY(std::count_if(items.begin(), items.end(), [](const Calendaritem* item) {
                    return !item->locationTitle.isEmpty();
                }) >= 2);

        // No rowid member is given for alarms, nor for the history visits in safari, so these rows
        // are compared by the listed columns alone.
        ColumnFields<Alarm> alarmFields;
        alarmFields.integers = {{&Alarm::calendaritem_owner_id, "calendaritem_owner_id"},
                                {&Alarm::location_id, "location_id"}};
        CompareLiveRows(gAlarmList, alarmRows, alarmFields);
        ColumnFields<Participant> participantFields;
        participantFields.rowid = &Participant::ROWID;
        participantFields.integers = {{&Participant::identity_id, "identity_id"},
                                      {&Participant::owner_id, "owner_id"}};
        CompareLiveRows(gParticipantList, database.LiveRows(QStringLiteral("Participant")),
                        participantFields);
        ColumnFields<Identity> identityFields;
        identityFields.rowid = &Identity::ROWID;
        identityFields.texts = {{&Identity::display_name, "display_name"},
                                {&Identity::address, "address"}};
        CompareLiveRows(gIdentityList, database.LiveRows(QStringLiteral("Identity")),
                        identityFields);
    }

    // A second walk of the same file without emptying the lists: its Calendar
    // rows title every item of their calendar, its Location rows the first
    // live item at their location (the first walk's), so the second walk's
    // items keep only the location titles their alarms give.
    void secondWalkTitlesFirstItemsAtALocation()
    {
        GeneratedDatabase database;
        QVERIFY(database.Load(5));
        database.Walk(5);
        // The titles are taken down before the second walk, so that the loop below can tell
        // whether that walk changed an item of the first.
        QList<QPair<QString, QString>> firstWalkTitles;
        for (const Calendaritem* item : ListNodes(gCalendarItemList))
            firstWalkTitles.append({item->calendarTitle, item->locationTitle});
        database.WalkAgain(5);
        const auto locationRows = database.LiveRows(QStringLiteral("Location"));
        const auto alarmRows = database.LiveRows(QStringLiteral("Alarm"));
        const auto items = ListNodes(gCalendarItemList);
        const qsizetype firstWalkItems = firstWalkTitles.size();
        // Nothing may be lost or merged: the second walk adds a full second set behind the first.
        // With 6 items per walk, index 7 is the second copy of index 1.
        QCOMPARE(items.size(), 2 * firstWalkItems);
        bool ownLocationLeftToFirstWalk = false;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const Calendaritem* item = items[i];
            // The first half must carry exactly the titles it had before the second walk.
            if (i < firstWalkItems) {
                QCOMPARE(qMakePair(item->calendarTitle, item->locationTitle), firstWalkTitles[i]);
                continue;
            }
            const Calendaritem* firstCopy = items[i - firstWalkItems];
            QCOMPARE(item->calendarTitle, firstCopy->calendarTitle);
            // The title expected for a second-walk item, which can only come by an alarm; it stays
            // empty if no alarm gives one.
            QString byAlarm;
            for (const ExpectedRow& location : locationRows) {
                // A location that some first-walk item has as its own goes to that item in the
                // second walk as well, so it gives no title to the new items, not even through an
                // alarm. Only the first half is searched, since its items come first in the list.
                const bool itemAtLocation = std::any_of(
                    items.begin(), items.begin() + firstWalkItems, [&](const Calendaritem* other) {
                        return other->location_id == location.rowid;
                    });
                for (const ExpectedRow& alarm : alarmRows) {
                    if (!itemAtLocation &&
                        ExpectedInt(alarm, QStringLiteral("location_id")) == location.rowid &&
                        ExpectedInt(alarm, QStringLiteral("calendaritem_owner_id")) == item->ROWID)
                        byAlarm = ExpectedText(location, QStringLiteral("title"));
                }
            }
            QCOMPARE(item->locationTitle, byAlarm);
            // Notes whether some item has a title in its first copy and none in its second.
            // Without such an item the data would never show the rule this test is for, and the
            // check after the loop fails.
            ownLocationLeftToFirstWalk |= byAlarm.isEmpty() && !firstCopy->locationTitle.isEmpty();
        }
        QVERIFY(ownLocationLeftToFirstWalk);
    }

    void safari()
    {
        GeneratedDatabase bookmarksDatabase;
        QVERIFY(bookmarksDatabase.Load(6));
        bookmarksDatabase.Walk(6);
        const auto allBookmarks = ListNodes(gBookmarkList);
        const auto liveBookmarkRows = bookmarksDatabase.LiveRows(QStringLiteral("bookmarks"));
        // The walk of the bookmarks database also URL-carves its other pages;
        // the live rows come first. A bookmark keeps no row id: paired by its
        // title and address.
        QVERIFY(allBookmarks.size() >= liveBookmarkRows.size());
        // Taking the first entries needs at least that many in the list, which the check above has
        // made sure of.
        const auto bookmarks = allBookmarks.first(liveBookmarkRows.size());
        const auto bookmarkRows = RowsInNodeOrder(
            bookmarks, liveBookmarkRows,
            [](const StructBookmark* bookmark) {
                // The zero character keeps title and address apart: without it "ab" with "c" and
                // "a" with "bc" would give the same key. The key of the row below must be built in
                // the same way, or no pair would be found.
                return bookmark->title + QChar(0) + bookmark->url;
            },
            [](const ExpectedRow& row) {
                return ExpectedText(row, QStringLiteral("title")) + QChar(0) +
                       ExpectedText(row, QStringLiteral("url"));
            });
        for (int i = 0; i < bookmarkRows.size(); ++i) {
            QCOMPARE(bookmarks[i]->type, ExpectedInt(bookmarkRows[i], QStringLiteral("type")));
            QCOMPARE(bookmarks[i]->title, ExpectedText(bookmarkRows[i], QStringLiteral("title")));
            QCOMPARE(bookmarks[i]->url, ExpectedText(bookmarkRows[i], QStringLiteral("url")));
            // A bookmark read from a live row must not be marked as deleted.
            QVERIFY(!bookmarks[i]->DeletedFlag);
        }

        GeneratedDatabase historyDatabase;
        QVERIFY(historyDatabase.Load(11));
        historyDatabase.Walk(11);
        ColumnFields<StructHistoryItem> itemFields;
        itemFields.rowid = &StructHistoryItem::ROWID;
        itemFields.texts = {{&StructHistoryItem::url, "url"}};
        CompareLiveRows(gHistoryItemList, historyDatabase.LiveRows(QStringLiteral("history_items")),
                        itemFields);
        ColumnFields<StructHistoryVisit> visitFields;
        visitFields.texts = {{&StructHistoryVisit::title, "title"}};
        visitFields.integers = {{&StructHistoryVisit::history_item, "history_item"}};
        CompareLiveRows(gHistoryVisitList,
                        historyDatabase.LiveRows(QStringLiteral("history_visits")), visitFields);
    }

    // A real Safari history (History.db of the shared real fixtures, see its
    // NOTICE): every item and every visit as the engine reads them, the
    // free space (five free pages) read as well.
    void realSafariHistoryMatchesTheEngine()
    {
        // If the variable is not set, the path starts at "/fixtures", where normally no such file
        // exists, and the test is skipped instead of failing.
        const QString path = qEnvironmentVariable("KESTRUNE_SHARED_DIR") +
                             QStringLiteral("/fixtures/real/History.db");
        if (!QFile::exists(path))
            QSKIP("the shared real fixtures are not beside the source folder");
        QStringList engineItems;
        QStringList engineVisits;
        sqlite3* db = nullptr;
        // With immutable=1 SQLite takes the file as unchanging and reads it without locks, so the
        // shared fixture is left as it is. The option is part of a URI, hence SQLITE_OPEN_URI in
        // the open call.
        const QByteArray uri = "file:" + path.toUtf8() + "?immutable=1";
        QCOMPARE(
            sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr),
            SQLITE_OK);
        // Each query must give a number first and a text second; they are joined by a space, the
        // form the reader's nodes are given below. A NULL text becomes an empty string, so such a
        // row is the number and a trailing space.
        const auto select = [db](const char* sql, QStringList& into) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
            while (sqlite3_step(statement) == SQLITE_ROW)
                into.append(QString::number(sqlite3_column_int64(statement, 0)) + QLatin1Char(' ') +
                            QString::fromUtf8(
                                reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))));
            // A statement must be finalized before sqlite3_close, which otherwise refuses to close
            // the connection.
            sqlite3_finalize(statement);
        };
        select("SELECT id, url FROM history_items", engineItems);
        select("SELECT history_item, title FROM history_visits", engineVisits);
        sqlite3_close(db);
        // The fixture's fixed counts. They also catch a query that gave no rows, where two empty
        // lists would otherwise compare as equal.
        QCOMPARE(engineItems.size(), 19);
        QCOMPARE(engineVisits.size(), 25);

        // The reader takes its input from the global gDatabaseFile, so the file must be open
        // before the walk and stay open until it ends.
        QVERIFY(gDatabaseFile.Open(path));
        DatabaseReader reader;
        reader.WalkDatabaseFile(11);
        gDatabaseFile.Close();
        QStringList items;
        for (const StructHistoryItem* item = gHistoryItemList; item != nullptr; item = item->next)
            items.append(QString::number(item->ROWID) + QLatin1Char(' ') + item->url);
        QStringList visits;
        for (const StructHistoryVisit* visit = gHistoryVisitList; visit != nullptr;
             visit = visit->next)
            visits.append(QString::number(visit->history_item) + QLatin1Char(' ') + visit->title);
        // Engine and reader may list the rows in different orders, so all four lists are sorted.
        // Sorting keeps duplicates: a row read twice, or an extra one found in the free pages,
        // still fails the comparison.
        engineItems.sort();
        engineVisits.sort();
        items.sort();
        visits.sort();
        QCOMPARE(items, engineItems);
        QCOMPARE(visits, engineVisits);
    }

    // Every live recording must appear exactly once in the list, with its date, duration, label
    // and path as stored.
    void voiceMemos()
    {
        GeneratedDatabase database;
        QVERIFY(database.Load(7));
        database.Walk(7);
        const auto recordings = ListNodes(gRecordingList);
        const auto liveRows = database.LiveRows(QStringLiteral("ZRECORDING"));
        // Every row is read, also those whose row number's low byte is above 15.
        QVERIFY(liveRows.size() > 16);
        QCOMPARE(recordings.size(), liveRows.size());
        // A recording keeps no row id: paired by its file path.
        const auto rows = RowsInNodeOrder(
            recordings, liveRows, [](const ZRECORDING* recording) { return recording->ZPATH; },
            [](const ExpectedRow& row) { return ExpectedText(row, QStringLiteral("ZPATH")); });
        for (int i = 0; i < recordings.size(); ++i) {
            QCOMPARE(recordings[i]->ZDATE, ExpectedDate(rows[i], QStringLiteral("ZDATE")));
            QCOMPARE(recordings[i]->ZDURATION,
                     ExpectedWholeSeconds(rows[i], QStringLiteral("ZDURATION")));
            QCOMPARE(recordings[i]->ZCUSTOMLABEL,
                     ExpectedText(rows[i], QStringLiteral("ZCUSTOMLABEL")));
            QCOMPARE(recordings[i]->ZPATH, ExpectedText(rows[i], QStringLiteral("ZPATH")));
        }
    }

    void eventSpansWholeDays_data()
    {
        // The first two columns are the input of SpanWholeDays, the last two what it must leave in
        // them.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("spanStart");
        QTest::addColumn<QString>("spanEnd");
        QTest::newRow("later start hour: the end's day") << "01-05-2016 22:00:00"
                                                         << "01-06-2016 21:59:59"
                                                         << "01-06-2016 00:00:00"
                                                         << "01-06-2016 23:59:59";
        QTest::newRow("earlier start hour: the start's day") << "01-05-2016 09:00:00"
                                                             << "01-07-2016 17:00:00"
                                                             << "01-05-2016 00:00:00"
                                                             << "01-05-2016 23:59:59";
        // 10:00:00 on both days is neither later nor earlier, so no day is dropped and the span
        // covers 01-05 and 01-06.
        QTest::newRow("same time of day: both days kept") << "01-05-2016 10:00:00"
                                                          << "01-06-2016 10:00:00"
                                                          << "01-05-2016 00:00:00"
                                                          << "01-06-2016 23:59:59";
        // The hours are equal and 30 minutes is later than 15, so the end's day is taken;
        // comparing hours alone would keep both days.
        QTest::newRow("minutes decide") << "01-05-2016 10:30:00"
                                        << "01-06-2016 10:15:00"
                                        << "01-06-2016 00:00:00"
                                        << "01-06-2016 23:59:59";
        // Hours and minutes are equal and second 5 comes before second 9, so the start's day is
        // taken.
        QTest::newRow("seconds decide") << "01-05-2016 10:30:05"
                                        << "01-06-2016 10:30:09"
                                        << "01-05-2016 00:00:00"
                                        << "01-05-2016 23:59:59";
        QTest::newRow("same day: unchanged") << "01-05-2016 09:00:00"
                                             << "01-05-2016 17:00:00"
                                             << "01-05-2016 09:00:00"
                                             << "01-05-2016 17:00:00";
        // Empty dates must stay empty and not turn into a time of day without a date.
        QTest::newRow("no dates: unchanged") << ""
                                             << ""
                                             << ""
                                             << "";
    }

    // SpanWholeDays knows nothing of the all_day column and changes both strings in place. Whether
    // an event is to be spanned at all is a separate question, answered by IsWholeDayEvent.
    void eventSpansWholeDays()
    {
        // QFETCH makes a local copy, so the change in place leaves the data row untouched.
        QFETCH(QString, start);
        QFETCH(QString, end);
        SpanWholeDays(start, end);
        QTEST(start, "spanStart");
        QTEST(end, "spanEnd");
    }

    // Only whole-day events are spanned so: a timed event across midnight
    // keeps its times.
    void wholeDaysOnlyForWholeDayEvents_data()
    {
        QTest::addColumn<int>("entityType");
        QTest::addColumn<int>("allDay");
        QTest::addColumn<bool>("wholeDays");
        QTest::newRow("timed event") << 2 << 0 << false;
        QTest::newRow("whole-day event") << 2 << 1 << true;
        QTest::newRow("reminder marked all day") << 3 << 1 << false;
        // Shows that the rule shuts out type 3 alone and does not admit only type 2.
        QTest::newRow("item of another type, all day") << 5 << 1 << true;
    }

    void wholeDaysOnlyForWholeDayEvents()
    {
        QFETCH(int, entityType);
        QFETCH(int, allDay);
        QTEST(IsWholeDayEvent(entityType, allDay), "wholeDays");
    }

    // The known column tells two empty results apart: 0 is a known value with no words, while 600
    // is not known at all.
    void travelTimeWords_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("words");
        QTest::newRow("0") << qint64(0) << true << "";
        QTest::newRow("600 is none of the offered times") << qint64(600) << false << "";
        QTest::newRow("5400") << qint64(5400) << true << "1 hour 30 minutes";
        QTest::newRow("7200") << qint64(7200) << true << "2 hour";
    }

    void travelTimeWords()
    {
        QFETCH(qint64, seconds);
        const auto words = TravelTimeText(seconds);
        QTEST(words.has_value(), "known");
        // An unknown value is compared as an empty string, which avoids reading an optional that
        // holds nothing.
        QTEST(words.value_or(QString()), "words");
    }
};

// This main sets up a QCoreApplication and no GUI, so the tests run without a display. The moc
// include after it is needed because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_GUILESS_MAIN(LiveNotesCalendarTest)
#include "tst_livenotescalendar.moc"
