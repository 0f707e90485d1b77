// Live records of the address book, both call stores and the contact
// pictures, read by the reader's walk from the generated backup (and from
// small tables the engine writes here) and compared field by field with the
// rows the SQLite engine wrote; pictures compared byte for byte.
#include "GeneratedDatabase.h"
#include "dbreader/LiveRecordTexts.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

namespace {

// Local time of an address-book count of seconds: seconds since 2001, or
// since 1970 for a date after 2000 counted from 1970 (DateText's rule).
QDateTime AddressBookTime(int64_t seconds)
{
    // The year is taken in local time. 300000000 read from 1970 is in 1979, so the offset is added
    // and it becomes 2010; 1400000000 is already in 2014 and stays as it is.
    if (seconds < 0 || QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).date().year() <= 2000)
        seconds += 978307200;
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
}

// A birthday text: month abbreviation, day, blank, year; "" for 1 January 17:30:00.
QString ExpectedBirthday(const QString& secondsText)
{
    if (secondsText.isEmpty())
        return QString();
    // The column arrives as text and may hold a fraction, which is rounded to the nearest second
    // here, while ExpectedAppleDate() cuts it off.
    const QDateTime time = AddressBookTime(std::llround(secondsText.toDouble()));
    // QTime(17, 30) has zero seconds and the time has no milliseconds, so only the exact second
    // matches; the year plays no part.
    if (time.date().month() == 1 && time.date().day() == 1 && time.time() == QTime(17, 30))
        return QString();
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The device keeps a birthday without a year in 1604.
    const int year = time.date().year();
    return QString::fromLatin1(kMonths[time.date().month() - 1]) + QLatin1Char(' ') +
           QString::number(time.date().day()) + QLatin1Char(' ') +
           (year == 1604 ? QString() : QString::number(year));
}

// A date value of a multi-value: "MM-dd-yyyy", "MM-dd" before 2001, "" for 0 and 1.
QString ExpectedAppleDate(const QString& secondsText)
{
    if (secondsText.isEmpty())
        return QString();
    // The fraction goes first, so 0.5 and 1.9 fall under the values that mean no date, and so does
    // -0.5.
    const int64_t seconds = int64_t(std::trunc(secondsText.toDouble()));
    if (seconds == 0 || seconds == 1)
        return QString();
    // The sign of the stored count chooses the form, not the year of the finished date: a small
    // positive count prints its year even if it falls on 31 December 2000 in local time.
    return AddressBookTime(seconds).toString(seconds < 0 ? QStringLiteral("MM-dd")
                                                         : QStringLiteral("MM-dd-yyyy"));
}

// The first 20 bytes as decimal numbers of at least two digits.
QString ExpectedDigitPairs(const QByteArray& bytes)
{
    QString text;
    // The cast to uint8_t keeps bytes above 127 positive: C8 gives "200", not "-56". Two digits
    // are a minimum, so 7 gives "07".
    for (qsizetype i = 0; i < bytes.size() && i < 20; ++i)
        text += QString::asprintf("%02d", int(uint8_t(bytes[i])));
    return text;
}

// The tokens of a search text separated by single separators.
QList<QString> ExpectedTokens(const QString& text, QChar separator)
{
    // With no separator, or with one at the very start, the text stays a single token: " a b" is
    // kept whole, and an empty column gives one empty token.
    if (text.indexOf(separator) <= 0)
        return {text};
    QList<QString> tokens = text.split(separator);
    // One separator at the end leaves an empty last part, which is no token: "a b " gives "a" and
    // "b". Doubled separators do not belong here, since split() would give an empty token where
    // AppendTokens() is expected to give " b" for "a  b".
    if (tokens.last().isEmpty())
        tokens.removeLast();
    return tokens;
}

// A file that cannot be opened gives empty bytes, so a picture that was not written fails the
// comparison with its non-empty source.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A small contact-picture database written by the engine.
QString WritePictureTable(const QString& folder, const QString& create,
                          const QList<QPair<int, QByteArray>>& pictures)
{
    const QString path = folder + QStringLiteral("/images.sqlitedb");
    SqliteFixture database(path, 1024);
    database.Exec(create);
    // The row id is left to the engine, which counts it up from 1 in a new table. The pictures
    // therefore lie in the table in the order of the list, and the caller can compare them by
    // index.
    for (const auto& [recordId, data] : pictures)
        database.ExecWith(
            QStringLiteral("INSERT INTO ABFullSizeImage (record_id, data) VALUES (%1, ?)")
                .arg(recordId),
            data);
    return path;
}

// Fills a picture with bytes that depend on their place. i * 7 alone would repeat every 256 bytes;
// the added i / 251 makes bytes 256 apart differ, so a block read twice or put in the wrong place
// is noticed. The seed tells pictures apart.
QByteArray PictureBytes(int size, char seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7 + i / 251);
    return bytes;
}

// The parent_id of every entry row that no multi-value row has, once each.
QList<int32_t> OrphanParents(const QList<ExpectedRow>& rows, const QList<ExpectedRow>& entryRows)
{
    QList<int32_t> orphanParents;
    for (const ExpectedRow& entry : entryRows) {
        const int32_t parent = ExpectedInt(entry, QStringLiteral("parent_id"));
        // A parent counts as known when some multi-value row has it as its row id.
        const bool known = std::any_of(rows.begin(), rows.end(),
                                       [&](const ExpectedRow& row) { return row.rowid == parent; });
        // Several entries can share one missing parent. The walk makes a single node for it, so it
        // is listed once, in the order in which it is first met.
        if (!known && !orphanParents.contains(parent))
            orphanParents.append(parent);
    }
    return orphanParents;
}

// Key and value of every entry row of a parent, sorted.
QList<QPair<int32_t, QString>> ExpectedEntries(const QList<ExpectedRow>& entryRows, int32_t parent)
{
    QList<QPair<int32_t, QString>> entries;
    for (const ExpectedRow& entry : entryRows) {
        if (ExpectedInt(entry, QStringLiteral("parent_id")) == parent)
            entries.append({ExpectedInt(entry, QStringLiteral("key")),
                            ExpectedText(entry, QStringLiteral("value"))});
    }
    // Pairs sort by key and then by value, the same order EntriesOf() uses, so the two lists can
    // be compared directly. Repeated entries are kept and must occur equally often on both sides.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Key and value of every entry a multi-value holds, sorted: the walk meets
// them page by page.
QList<QPair<int32_t, QString>> EntriesOf(const ABMultiValueData* multiValue)
{
    QList<QPair<int32_t, QString>> entries;
    for (const StructMultiValueEntry* entry = multiValue->entries.head; entry != nullptr;
         entry = entry->next)
        entries.append({entry->key, entry->value});
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace

// The walk leaves its records in global linked lists, which the tests turn into arrays with
// ListNodes() and compare with rows read through the engine. Because lists and picture folder are
// shared, init() and cleanup() give each test function an empty start.
class LiveAddressBookTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_workFolder;

private slots:
    // The zone is set before any date is formatted, since the reader's texts and the expected ones
    // both use local time. The work paths come from a temporary folder that lasts as long as the
    // test object.
    void initTestCase()
    {
        qputenv("TZ", "America/New_York");
        tzset();
        QVERIFY(m_workFolder.isValid());
        InitWorkFolderPaths(m_workFolder.path());
    }

    // Called before each test function and each data row. cleanup() removes the folder, so it has
    // to be made again for the pictures the walk writes.
    void init() { QDir().mkpath(gDeviceWorkFolder); }

    // Runs even when a check has ended the test early. A picture left in the folder would change
    // the names given in the next test, because names already taken are passed over.
    void cleanup()
    {
        ClearResultLists();
        QDir(gDeviceWorkFolder).removeRecursively();
    }

    void persons()
    {
        GeneratedDatabase database;
        QVERIFY(database.Load(2));
        database.Walk(2);
        const auto persons = ListNodes(gABPersonList);
        const auto liveRows = database.LiveRows(QStringLiteral("ABPerson"));
        // A failed check returns from the test, so the loop that indexes nodes and rows by the
        // same number is reached only with equal counts.
        QCOMPARE(persons.size(), liveRows.size());
        // The order of the list need not be that of the table, so the rows are put into node order
        // by row id before they are compared by index.
        const auto rows = RowsInNodeOrder(persons, liveRows, &ABPerson::ROWID);
        for (int i = 0; i < persons.size(); ++i) {
            const ABPerson* person = persons[i];
            const ExpectedRow& row = rows[i];
            QCOMPARE(person->ROWID, row.rowid);
            // Pairs each text field with its column, so that one loop compares them. A new plain
            // text column needs only a line here; converted columns such as Birthday and FirstSort
            // are compared separately below.
            const QList<QPair<const Utf8Text*, const char*>> texts = {
                {&person->first, "First"},
                {&person->last, "Last"},
                {&person->middle, "Middle"},
                {&person->Organization, "Organization"},
                {&person->Department, "Department"},
                {&person->Note, "Note"},
                {&person->jobtitle, "JobTitle"},
                {&person->nickname, "Nickname"},
                {&person->prefix, "Prefix"},
                {&person->suffix, "Suffix"},
                {&person->FirstPhonetic, "FirstPhonetic"},
                {&person->MiddlePhonetic, "MiddlePhonetic"},
                {&person->LastPhonetic, "LastPhonetic"},
                {&person->AlternateBirthday, "AlternateBirthday"},
                {&person->PreviousFamilyName, "PreviousFamilyName"},
                {&person->FirstPronunciation, "FirstPronunciation"},
                {&person->MiddlePronunciation, "MiddlePronunciation"},
                {&person->LastPronunciation, "LastPronunciation"}};
            for (const auto& [field, column] : texts)
                QCOMPARE(field->toString(), ExpectedText(row, QLatin1String(column)));
            QCOMPARE(person->Birthday.toString(),
                     ExpectedBirthday(ExpectedText(row, QStringLiteral("Birthday"))));
            // The sort key is a text column that the reader keeps as the decimal values of its
            // first 20 bytes, so the row's text is turned back into UTF-8 bytes first.
            QCOMPARE(person->firstsort.toString(),
                     ExpectedDigitPairs(ExpectedText(row, QStringLiteral("FirstSort")).toUtf8()));
            QCOMPARE(person->CreationDate.toString(),
                     ExpectedDate(row, QStringLiteral("CreationDate")));
            QCOMPARE(person->PersonLink, ExpectedInt(row, QStringLiteral("PersonLink")));
            QCOMPARE(person->IsPreferredName, ExpectedInt(row, QStringLiteral("IsPreferredName")));
        }
        // Without one filled birthday the comparison above would also hold if both sides were
        // empty throughout.
        QVERIFY(std::any_of(persons.begin(), persons.end(),
                            [](const ABPerson* person) { return !person->Birthday.isEmpty(); }));
        // A note read on through its overflow pages.
        QVERIFY(std::any_of(persons.begin(), persons.end(), [](const ABPerson* person) {
            return person->Note.toString().size() > 4000;
        }));
    }

    // Checks that entry rows end up on the multi-value they name as their parent, and that a
    // parent without a row of its own still gets one node to carry its entries.
    void multiValuesAndEntries()
    {
        GeneratedDatabase database;
        QVERIFY(database.Load(2));
        database.Walk(2);
        const auto rows = database.LiveRows(QStringLiteral("ABMultiValue"));
        const auto entryRows = database.LiveRows(QStringLiteral("ABMultiValueEntry"));
        const auto multiValues = ListNodes(gABMultiValueList);

        // One node per row, then one per entry parent that no row has.
        const QList<int32_t> orphanParents = OrphanParents(rows, entryRows);
        // The generated data has to contain an orphan, or the second branch in the loop would
        // never be tested.
        QVERIFY(!orphanParents.isEmpty());
        QCOMPARE(multiValues.size(), rows.size() + orphanParents.size());

        // Each row's node, then each orphan parent's node, in any order.
        QList<int32_t> orphansMet;
        for (const ABMultiValueData* multiValue : multiValues) {
            // Nodes are matched by UID rather than by position, because nodes of rows and nodes of
            // orphan parents may come in any order.
            const auto rowOfNode =
                std::find_if(rows.begin(), rows.end(),
                             [&](const ExpectedRow& row) { return row.rowid == multiValue->UID; });
            if (rowOfNode != rows.end()) {
                const ExpectedRow& row = *rowOfNode;
                QCOMPARE(multiValue->UID, row.rowid);
                QCOMPARE(multiValue->record_id, ExpectedInt(row, QStringLiteral("record_id")));
                QCOMPARE(multiValue->property, ExpectedInt(row, QStringLiteral("property")));
                QCOMPARE(multiValue->label, ExpectedInt(row, QStringLiteral("label")));
                const QString value = ExpectedText(row, QStringLiteral("value"));
                // Rows with property 12 hold a date as a count of seconds and are expected as date
                // text; other properties keep the stored text.
                QCOMPARE(multiValue->value.toString(),
                         multiValue->property == 12 ? ExpectedAppleDate(value) : value);
            } else {
                // The node has to be a known orphan parent that has not been met before, so a
                // second node for the same parent fails here. The message names its UID.
                QVERIFY2(orphanParents.contains(multiValue->UID) &&
                             !orphansMet.contains(multiValue->UID),
                         qPrintable(QString::number(multiValue->UID)));
                orphansMet.append(multiValue->UID);
            }
            // This holds for both kinds of node. A multi-value without entries must have an empty
            // list.
            QCOMPARE(EntriesOf(multiValue), ExpectedEntries(entryRows, multiValue->UID));
        }
    }

    // A second walk of the same file without emptying the lists: its entry
    // rows join every live multi-value of their parent, the first walk's as
    // well as its own, and an orphan parent already has its node.
    void entriesJoinEveryLiveMultiValueOfTheirParent()
    {
        GeneratedDatabase database;
        QVERIFY(database.Load(2));
        database.Walk(2);
        // Counted before the second walk, because this number later separates the nodes of the two
        // walks in the list.
        const qsizetype firstWalkNodes = ListNodes(gABMultiValueList).size();
        database.WalkAgain(2);
        const auto rows = database.LiveRows(QStringLiteral("ABMultiValue"));
        const auto entryRows = database.LiveRows(QStringLiteral("ABMultiValueEntry"));
        const auto multiValues = ListNodes(gABMultiValueList);
        // The second walk adds a node for each row but none for the orphans. With 10 rows and 2
        // orphan parents, 12 nodes would become 22, not 24.
        QCOMPARE(multiValues.size(), firstWalkNodes + rows.size());
        for (qsizetype i = 0; i < multiValues.size(); ++i) {
            QList<QPair<int32_t, QString>> expected =
                ExpectedEntries(entryRows, multiValues[i]->UID);
            // New nodes are appended, so the lower indexes belong to the first walk. Those nodes
            // were there for both walks and hold each entry twice; the later ones hold each entry
            // once. The doubled list is sorted again to match EntriesOf().
            if (i < firstWalkNodes) { // each entry once from each walk
                expected += expected;
                std::sort(expected.begin(), expected.end());
            }
            QCOMPARE(EntriesOf(multiValues[i]), expected);
        }
    }

    void searchKeysFullTextLabelsAndLinks()
    {
        GeneratedDatabase database;
        QVERIFY(database.Load(2));
        database.Walk(2);

        const auto keys = ListNodes(gPersonSearchKeyList);
        const auto liveKeyRows = database.LiveRows(QStringLiteral("ABPersonSearchKey"));
        QCOMPARE(keys.size(), liveKeyRows.size());
        // Search-key rows are paired by person and key (the record keeps no row id).
        const auto keyRows = RowsInNodeOrder(
            keys, liveKeyRows,
            [](const ABPersonSearchKey* key) {
                // The slash keeps the two numbers apart: person 1 with key "23" and person 12 with
                // key "3" would otherwise give the same text.
                return QString::number(key->person_id) + QLatin1Char('/') + key->SearchKey;
            },
            [](const ExpectedRow& row) {
                // The row's blob goes through the same digit form as the record's key, or no pair
                // would match.
                return QString::number(ExpectedInt(row, QStringLiteral("person_id"))) +
                       QLatin1Char('/') +
                       ExpectedDigitPairs(ExpectedBlob(row, QStringLiteral("SearchKey")));
            });
        for (int i = 0; i < keys.size(); ++i) {
            QCOMPARE(keys[i]->person_id, ExpectedInt(keyRows[i], QStringLiteral("person_id")));
            QCOMPARE(keys[i]->SearchKey,
                     ExpectedDigitPairs(ExpectedBlob(keyRows[i], QStringLiteral("SearchKey"))));
        }

        const auto searches = ListNodes(gFullTextSearchList);
        const auto liveSearchRows =
            database.LiveRows(QStringLiteral("ABPersonFullTextSearch_content"));
        QCOMPARE(searches.size(), liveSearchRows.size());
        // The full-text rows do keep their id, so Docid is enough to pair them.
        const auto searchRows =
            RowsInNodeOrder(searches, liveSearchRows, &ABPersonFullTextSearch_content::Docid);
        for (int i = 0; i < searches.size(); ++i) {
            const ABPersonFullTextSearch_content* search = searches[i];
            const ExpectedRow& row = searchRows[i];
            QCOMPARE(search->Docid, row.rowid);
            QCOMPARE(search->c0First, ExpectedText(row, QStringLiteral("c0First")));
            QCOMPARE(search->c1Last, ExpectedText(row, QStringLiteral("c1Last")));
            QCOMPARE(search->c2Middle, ExpectedText(row, QStringLiteral("c2Middle")));
            QCOMPARE(search->c6Organization, ExpectedText(row, QStringLiteral("c6Organization")));
            QCOMPARE(search->c7Department, ExpectedText(row, QStringLiteral("c7Department")));
            // Phones, e-mail addresses, profiles and URLs are lists separated by blanks. An
            // address contains blanks itself, so its parts are separated by line feeds instead.
            const QChar blank(QLatin1Char(' '));
            QCOMPARE(search->c15Phone,
                     ExpectedTokens(ExpectedText(row, QStringLiteral("c15Phone")), blank));
            QCOMPARE(search->c16Email,
                     ExpectedTokens(ExpectedText(row, QStringLiteral("c16Email")), blank));
            QCOMPARE(search->c18SocialProfile,
                     ExpectedTokens(ExpectedText(row, QStringLiteral("c18SocialProfile")), blank));
            QCOMPARE(search->c19URL,
                     ExpectedTokens(ExpectedText(row, QStringLiteral("c19URL")), blank));
            QCOMPARE(search->c17Address,
                     ExpectedTokens(ExpectedText(row, QStringLiteral("c17Address"), true),
                                    QLatin1Char('\n')));
        }
        // Some row holds an address of three lines, some two phone numbers.
        QVERIFY(std::any_of(searches.begin(), searches.end(),
                            [](const auto* search) { return search->c17Address.size() == 3; }));
        QVERIFY(std::any_of(searches.begin(), searches.end(),
                            [](const auto* search) { return search->c15Phone.size() == 2; }));

        const auto labels = ListNodes(gMultiValueLabelList);
        const auto liveLabelRows = database.LiveRows(QStringLiteral("ABMultiValueLabel"));
        QCOMPARE(labels.size(), liveLabelRows.size());
        const auto labelRows = RowsInNodeOrder(labels, liveLabelRows, &ABMultiValueLabel::ROWID);
        for (int i = 0; i < labels.size(); ++i) {
            QCOMPARE(labels[i]->ROWID, labelRows[i].rowid);
            // The copy is not const because remove() changes it in place. Both markers are taken
            // out wherever they occur, so "_$!<Mobile>!$_" is expected as "Mobile".
            QString label = ExpectedText(labelRows[i], QStringLiteral("value"));
            QCOMPARE(labels[i]->value,
                     label.remove(QStringLiteral("_$!<")).remove(QStringLiteral(">!$_")));
        }
        // The simpler tables use a list of member and column pairs, from which CompareLiveRows()
        // does the comparison. The entry keys also name their row id member; the person links give
        // only integer columns.
        ColumnFields<ABMultiValueEntryKey> entryKeyFields;
        entryKeyFields.rowid = &ABMultiValueEntryKey::ROWID;
        entryKeyFields.texts = {{&ABMultiValueEntryKey::value, "value"}};
        CompareLiveRows(gMultiValueEntryKeyList,
                        database.LiveRows(QStringLiteral("ABMultiValueEntryKey")), entryKeyFields);
        ColumnFields<ABPersonLink> linkFields;
        linkFields.integers = {{&ABPersonLink::PreferredImagePersonID, "PreferredImagePersonID"},
                               {&ABPersonLink::PreferredNamePersonID, "PreferredNamePersonID"}};
        CompareLiveRows(gPersonLinkList, database.LiveRows(QStringLiteral("ABPersonLink")),
                        linkFields);
    }

    void olderCallStore()
    {
        GeneratedDatabase database;
        QVERIFY(database.Load(3));
        database.Walk(3);
        ColumnFields<StructCall> callFields;
        callFields.texts = {{&StructCall::address, "address"}};
        callFields.integers = {{&StructCall::duration, "duration"}, {&StructCall::flags, "flags"}};
        callFields.dates = {{&StructCall::date, "date"}};
        CompareLiveRows(gCallList, database.LiveRows(QStringLiteral("call")), callFields);
        // The older table has no columns for these two fields, so the records must carry
        // kCallNoValue and an empty location, not something left from elsewhere.
        for (const StructCall* call = gCallList; call != nullptr; call = call->next) {
            QCOMPARE(call->ZORIGINATED, kCallNoValue);
            QVERIFY(call->ZLOCATION.isEmpty());
        }
    }

    void newerCallStore()
    {
        GeneratedDatabase database;
        QVERIFY(database.Load(12));
        database.Walk(12);
        const auto calls = ListNodes(gCallList);
        const auto liveRows = database.LiveRows(QStringLiteral("ZCALLRECORD"));
        QCOMPARE(calls.size(), liveRows.size());
        // Calls keep no row id: paired by address and date.
        const auto rows = RowsInNodeOrder(
            calls, liveRows,
            [](const StructCall* call) { return call->address + QLatin1Char('/') + call->date; },
            [](const ExpectedRow& row) {
                // Must build the same text as the function for the call above, from the column in
                // its finished date form, since the record keeps its date only as text.
                return ExpectedText(row, QStringLiteral("ZADDRESS")) + QLatin1Char('/') +
                       ExpectedDate(row, QStringLiteral("ZDATE"));
            });
        for (int i = 0; i < calls.size(); ++i) {
            QCOMPARE(calls[i]->address, ExpectedText(rows[i], QStringLiteral("ZADDRESS")));
            QCOMPARE(calls[i]->date, ExpectedDate(rows[i], QStringLiteral("ZDATE")));
            // Fractional seconds: the whole seconds, not the real's bit pattern.
            QCOMPARE(calls[i]->duration,
                     int32_t(ExpectedWholeSeconds(rows[i], QStringLiteral("ZDURATION"))));
            QCOMPARE(calls[i]->ZORIGINATED, ExpectedInt(rows[i], QStringLiteral("ZORIGINATED")));
            // The reverse of the older store: here flags has no column and takes the marker, while
            // ZORIGINATED is read from the row.
            QCOMPARE(calls[i]->flags, kCallNoValue);
            const QString location = ExpectedText(rows[i], QStringLiteral("ZLOCATION"));
            // The engine's rows can hold a placeholder for an unknown place. The record is
            // expected to leave it out, whatever its letter case, and to keep any other location
            // unchanged.
            QCOMPARE(calls[i]->ZLOCATION,
                     location.compare(QLatin1String("<<RecentsNumberLocationNotFound>>"),
                                      Qt::CaseInsensitive) == 0
                         ? QString()
                         : location);
        }
        // At least one call has to last exactly an hour, so the durations above are not compared
        // on empty values alone.
        QVERIFY(std::any_of(calls.begin(), calls.end(),
                            [](const StructCall* call) { return call->duration == 3600; }));
    }

    void contactPictures()
    {
        GeneratedDatabase database;
        QVERIFY(database.Load(8));
        database.Walk(8);
        const auto images = ListNodes(gContactImageList);
        const auto liveRows = database.LiveRows(QStringLiteral("ABFullSizeImage"));
        QCOMPARE(images.size(), liveRows.size());
        // Pairing by record_id needs at most one picture per person in this database; several per
        // person are tested with the small tables below.
        const auto rows = RowsInNodeOrder(
            images, liveRows,
            [](const ABFullSizeImage* image) { return QString::number(image->record_id); },
            [](const ExpectedRow& row) {
                return QString::number(ExpectedInt(row, QStringLiteral("record_id")));
            });
        for (int i = 0; i < images.size(); ++i) {
            const int32_t recordId = ExpectedInt(rows[i], QStringLiteral("record_id"));
            QCOMPARE(images[i]->record_id, recordId);
            // The name is added to gDeviceWorkFolder with no separator between them, so the folder
            // path has to bring its own at the end.
            QCOMPARE(images[i]->picturePath,
                     gDeviceWorkFolder + QString::number(recordId) + QStringLiteral(".jpg"));
            // The largest picture runs into overflow pages.
            QCOMPARE(FileBytes(images[i]->picturePath),
                     ExpectedBlob(rows[i], QStringLiteral("data")));
        }
    }

    // The first table stores the picture before the id that names its file, so the name is not
    // known until the column behind the picture has been read. The second stores three pictures
    // under record_id 4, of which the later ones get the endings _2 and _3.
    void contactPicturesOfOtherLayouts_data()
    {
        QTest::addColumn<QString>("create");
        QTest::addColumn<QList<int>>("recordIds");
        QTest::addColumn<QStringList>("fileNames");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("data before record_id, one picture spilling")
            << "CREATE TABLE ABFullSizeImage (ROWID INTEGER PRIMARY KEY, data BLOB, record_id "
               "INTEGER)"
            << QList<int>{7, 9} << QStringList{"7.jpg", "9.jpg"} << QList<int>{300, 2500};
        QTest::newRow("two pictures of one person")
            << "CREATE TABLE ABFullSizeImage (ROWID INTEGER PRIMARY KEY, record_id INTEGER, data "
               "BLOB)"
            << QList<int>{4, 4, 4} << QStringList{"4.jpg", "4_2.jpg", "4_3.jpg"}
            << QList<int>{200, 210, 220};
    }

    void contactPicturesOfOtherLayouts()
    {
        QFETCH(QString, create);
        QFETCH(QList<int>, recordIds);
        QFETCH(QStringList, fileNames);
        QFETCH(QList<int>, sizes);
        QTemporaryDir folder;
        QList<QPair<int, QByteArray>> pictures;
        // Each picture gets its own size and seed, so a file that holds another picture's bytes is
        // recognised.
        for (int i = 0; i < recordIds.size(); ++i)
            pictures.append({recordIds[i], PictureBytes(sizes[i], char('a' + i))});
        const QString path = WritePictureTable(folder.path(), create, pictures);

        // This test walks its own small file instead of the generated backup, so it empties the
        // lists itself and then opens, walks and closes the file in that order.
        ClearResultLists();
        LiveOnlyReader reader;
        QVERIFY(gDatabaseFile.Open(path));
        reader.WalkDatabaseFile(8);
        gDatabaseFile.Close();
        const auto images = ListNodes(gContactImageList);
        QCOMPARE(images.size(), pictures.size());
        // No pairing by id is possible when several pictures share one, so the nodes are expected
        // in the order of insertion.
        for (int i = 0; i < images.size(); ++i) {
            QCOMPARE(images[i]->record_id, recordIds[i]);
            QCOMPARE(images[i]->picturePath, gDeviceWorkFolder + fileNames[i]);
            QCOMPARE(FileBytes(images[i]->picturePath), pictures[i].second);
        }
    }

    void manyPicturesOfOnePersonEachGetTheirOwnFile()
    {
        // A damaged table can give thousands of pictures of one record_id;
        // each takes the next free name, and a name already taken in the
        // folder is passed over.
        QFile planted(gDeviceWorkFolder + QStringLiteral("5_3.jpg"));
        // The planted file takes a name the reader would otherwise reach with its third picture.
        // It is closed before the reader starts, so its content is already on disk.
        QVERIFY(planted.open(QIODevice::WriteOnly));
        planted.write("kept");
        planted.close();
        DatabaseReader reader;
        const int count = 8000;
        QStringList paths;
        // Each picture holds its own number as text, which later shows that the last file got the
        // last picture.
        for (int picture = 0; picture < count; ++picture)
            paths << reader.WriteContactPicture(5, QByteArray::number(picture));
        QCOMPARE(paths.at(0), gDeviceWorkFolder + QStringLiteral("5.jpg"));
        QCOMPARE(paths.at(1), gDeviceWorkFolder + QStringLiteral("5_2.jpg"));
        QCOMPARE(paths.at(2), gDeviceWorkFolder + QStringLiteral("5_4.jpg"));
        // With 5_3.jpg passed over, picture n from the third on is named 5_(n + 2).jpg, counting n
        // from 0. The last one, n = 7999, is therefore 5_8001.jpg, which is count + 1.
        QCOMPARE(paths.last(), gDeviceWorkFolder + QStringLiteral("5_%1.jpg").arg(count + 1));
        QCOMPARE(FileBytes(paths.last()), QByteArray::number(count - 1));
        // The file that was there before must still have its own content, so passing over a name
        // also means not writing to it.
        QCOMPARE(FileBytes(gDeviceWorkFolder + QStringLiteral("5_3.jpg")), QByteArray("kept"));
        // Another person's pictures start again at the plain name.
        QCOMPARE(reader.WriteContactPicture(6, "x"), gDeviceWorkFolder + QStringLiteral("6.jpg"));
    }

    // The rows fix the edge cases of the splitting: a second blank in a row becomes the start of
    // the next token, a trailing blank adds none, and a leading blank keeps the whole text
    // together. In "12 3" the blank is at index 2, and the digit 2 must survive.
    void searchTextTokens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tokens");
        QTest::newRow("three words") << "a bb c" << QStringList{"a", "bb", "c"};
        QTest::newRow("no separator") << "word" << QStringList{"word"};
        QTest::newRow("empty column") << "" << QStringList{""};
        QTest::newRow("two blanks") << "a  b" << QStringList{"a", " b"};
        QTest::newRow("trailing blank") << "a b " << QStringList{"a", "b"};
        QTest::newRow("leading blank") << " a b" << QStringList{" a b"};
        QTest::newRow("digits equal to the blank's index stay") << "12 3" << QStringList{"12", "3"};
    }

    void searchTextTokens()
    {
        QFETCH(QString, text);
        QList<QString> tokens;
        AppendTokens(tokens, text, QLatin1Char(' '));
        // QTEST compares with the column of this name in the current row and needs the same type,
        // hence the conversion to QStringList.
        QTEST(QStringList(tokens), "tokens");
    }

    // The last row has an opening marker at the end with no closing one, so the markers are
    // removed one by one and not as a pair around the name.
    void labelMarkers_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("label");
        QTest::newRow("built-in name") << "_$!<Mobile>!$_"
                                       << "Mobile";
        QTest::newRow("own name") << "iPhone"
                                  << "iPhone";
        QTest::newRow("markers removed wherever they stand") << "_$!<work>!$_x_$!<"
                                                             << "workx";
    }

    void labelMarkers()
    {
        QFETCH(QString, stored);
        QTEST(LabelWithoutMarkers(stored), "label");
    }
};

// Unlike the date text tests, this program runs with a QCoreApplication, but without a graphical
// one.
QTEST_GUILESS_MAIN(LiveAddressBookTest)
#include "tst_liveaddressbook.moc"
