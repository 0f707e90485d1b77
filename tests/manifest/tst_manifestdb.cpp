// The Files table of Manifest.db read by our own reader, checked against what
// the SQLite engine wrote: every row in row order, rows spilling onto overflow
// pages, trees of several levels; damaged, truncated and looping files give
// what can be read and say what was not. The rows a manifest must not use and
// the file records (keyed archives) that are refused.
#include "FileRecordArchive.h"
#include "manifest/ManifestDbTable.h"
#include "manifest/ManifestFileArchive.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <plist/plist.h>
#include <sqlite3.h>

namespace {

// One row as a test states it: EngineDatabase writes it and the reader's output is compared with
// it. The byte arrays own their bytes, which the unowned bindings in EngineDatabase rely on.
struct Row
{
    QByteArray fileId;
    QByteArray domain;
    QByteArray path;
    qint64 flags = 1;
    QByteArray file;
};

// The SHA-1 of "domain-path" in lower-case hex is 40 characters long, the length that
// ManifestRowProblem is tested for.
QByteArray FileIdOf(const QByteArray& domain, const QByteArray& path)
{
    return QCryptographicHash::hash(domain + '-' + path, QCryptographicHash::Sha1).toHex();
}

// A file record whose "$top" root refers to the object at `index`.
QByteArray WithRoot(uint64_t index)
{
    const QByteArray archive = FileRecordArchive(5, 1);
    plist_t parsed = nullptr;
    plist_from_bin(archive.constData(), uint32_t(archive.size()), &parsed);
    // Setting an existing key replaces its node, and the new uid node then belongs to the parsed
    // tree, so one plist_free releases it all. The archive without a key has objects 0 to 2: the
    // "$null" string, the record and its path.
    plist_dict_set_item(plist_dict_get_item(parsed, "$top"), "root", plist_new_uid(index));
    const QByteArray changed = ToBinary(parsed);
    plist_free(parsed);
    return changed;
}

// A Manifest.db written by the SQLite engine holding rows, in this order.
QByteArray EngineDatabase(const QList<Row>& rows, int pageSize = 4096)
{
    // The folder is deleted when the function returns, so the result is the file's bytes and not
    // its path. QFile is declared later and therefore closes before the folder goes.
    QTemporaryDir folder;
    const QByteArray path = folder.filePath("Manifest.db").toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open(path.constData(), &db);
    // SQLite takes the page size only while the database is still empty, so this has to come
    // before CREATE TABLE.
    sqlite3_exec(db, QByteArray("PRAGMA page_size=" + QByteArray::number(pageSize)).constData(),
                 nullptr, nullptr, nullptr);
    // The text primary key gets an index of its own and leaves Files a rowid table, so rows
    // inserted in list order get the row ids 1, 2, 3 and so on. The closing BEGIN puts all inserts
    // into one transaction; without it each insert would be committed to disk by itself, which is
    // slow for 3000 rows.
    sqlite3_exec(db,
                 "CREATE TABLE Files (fileID TEXT PRIMARY KEY, domain TEXT, relativePath TEXT, "
                 "flags INTEGER, file BLOB); CREATE INDEX FilesDomainIdx ON Files(domain); "
                 "CREATE TABLE Properties (key TEXT PRIMARY KEY, value BLOB); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Files VALUES (?, ?, ?, ?, ?)", -1, &insert, nullptr);
    for (const Row& row : rows) {
        // A null destructor is SQLITE_STATIC: SQLite keeps the pointer and copies nothing, so the
        // bytes must stay unchanged until the step. They belong to rows, which outlives the
        // statement.
        sqlite3_bind_text(insert, 1, row.fileId.constData(), int(row.fileId.size()), nullptr);
        sqlite3_bind_text(insert, 2, row.domain.constData(), int(row.domain.size()), nullptr);
        sqlite3_bind_text(insert, 3, row.path.constData(), int(row.path.size()), nullptr);
        sqlite3_bind_int64(insert, 4, row.flags);
        sqlite3_bind_blob(insert, 5, row.file.constData(), int(row.file.size()), nullptr);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    // An unfinalized statement would make sqlite3_close fail and leave the file open. The commit
    // and close come before the file is read, so the bytes hold the finished database.
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile file(QString::fromUtf8(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Builds the same rows on each call. Row 4, for example, is "IMG_4.JPG" in HomeDomain with a
// recorded size of 4000. The number in the path keeps the file ids distinct, as the primary key
// demands. The padding follows the complete archive and only lengthens the BLOB, to push rows onto
// overflow pages.
QList<Row> ManyRows(int count, int archivePadding = 0)
{
    QList<Row> rows;
    for (int i = 0; i < count; ++i) {
        Row row;
        row.domain = i % 3 == 0 ? "CameraRollDomain" : "HomeDomain";
        row.path = "Media/DCIM/100APPLE/IMG_" + QByteArray::number(i) + ".JPG";
        row.fileId = FileIdOf(row.domain, row.path);
        row.file =
            FileRecordArchive(quint64(i) * 1000, 1457946307 + i) + QByteArray(archivePadding, 'x');
        rows.append(row);
    }
    return rows;
}

struct ReadOut
{
    ManifestDbSummary summary;
    QList<QByteArray> paths;
};

// The callback returns true for each row, so only the reader itself can end the walk early.
ReadOut ReadAll(const QByteArray& database)
{
    ReadOut out;
    out.summary = ReadManifestDbFiles(database, [&](const ManifestDbRow& row) {
        out.paths.append(row.relativePath.toByteArray());
        return true;
    });
    return out;
}

// A binary property list of `depth` arrays, each holding the next, written by
// hand: libplist itself may refuse to write one this deep.
QByteArray NestedArrays(int depth)
{
    // Object i starts at byte 8 + 3 * i, after the 8-byte signature. Offsets and references are
    // 16-bit, which limits depth to 21843. A depth of 1000 puts the last array at byte 3005 and
    // the offset table at 3006.
    QByteArray list("bplist00");
    QList<quint16> offsets;
    for (int i = 0; i < depth; ++i) {
        offsets.append(quint16(list.size()));
        if (i + 1 < depth) {
            // 0xA1 is an array of one element, followed by the big-endian index of the next
            // object: array 299 refers to 300, written as 01 2C. The innermost array is 0xA0, an
            // empty one.
            list.append(char(0xA1));
            list.append(char((i + 1) >> 8));
            list.append(char((i + 1) & 0xFF));
        } else {
            list.append(char(0xA0));
        }
    }
    const quint64 tableOffset = quint64(list.size());
    for (quint16 offset : offsets) {
        list.append(char(offset >> 8));
        list.append(char(offset & 0xFF));
    }
    QByteArray trailer(32, '\0');
    trailer[6] = 2; // offset size
    trailer[7] = 2; // reference size
    // The last three trailer fields are the number of objects, the index of the top object (0, the
    // outermost array) and the position of the offset table, each in 8 big-endian bytes.
    qToBigEndian<quint64>(quint64(depth), trailer.data() + 8);
    qToBigEndian<quint64>(0, trailer.data() + 16);
    qToBigEndian<quint64>(tableOffset, trailer.data() + 24);
    return list + trailer;
}

// Reads the two-byte big-endian field at offset 16 of the database header. SQLite stores a page
// size of 65536 there as 1, so this helper fits sizes up to 32768. The array must hold at least 18
// bytes.
quint32 PageSizeOf(const QByteArray& database)
{
    return qFromBigEndian<quint16>(database.constData() + 16);
}

// The root page of the Files table, as the engine recorded it.
quint32 FilesRootPage(const QByteArray& database)
{
    // The engine opens files by name, so the bytes go into a temporary copy first. The result
    // counts pages from 1, and 0 means that no such table was found.
    QTemporaryDir folder;
    QFile file(folder.filePath("copy.db"));
    file.open(QIODevice::WriteOnly);
    file.write(database);
    file.close();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.fileName().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name='Files'", -1, &query,
                       nullptr);
    const quint32 root = sqlite3_step(query) == SQLITE_ROW ? sqlite3_column_int(query, 0) : 0;
    sqlite3_finalize(query);
    sqlite3_close(db);
    return root;
}

} // namespace

// Qt Test runs each private slot as a test and first calls the slot of the same name ending in
// _data, if there is one, to fill its table. QFETCH finds a column by name, so names and types
// must agree between the two slots.
class TestManifestDb : public QObject
{
    Q_OBJECT

private slots:
    // Every row comes in row order with the engine's texts, whether the table
    // is one page, a tree of several levels, or rows that spill onto overflow
    // pages (small pages make the tree deep).
    void readsEveryRowInOrder_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("padding");
        QTest::newRow("one page") << 3 << 4096 << 0;
        QTest::newRow("tree of several levels") << 3000 << 512 << 0;
        QTest::newRow("rows on overflow pages") << 200 << 1024 << 3000;
        // An overflow page of 512 bytes carries 508 bytes of content, so this single row needs a
        // chain of about forty pages.
        QTest::newRow("one row larger than the page") << 1 << 512 << 20000;
    }

    void readsEveryRowInOrder()
    {
        QFETCH(int, rowCount);
        QFETCH(int, pageSize);
        QFETCH(int, padding);
        const QList<Row> rows = ManyRows(rowCount, padding);
        const QByteArray database = EngineDatabase(rows, pageSize);
        int index = 0;
        const ManifestDbSummary summary =
            ReadManifestDbFiles(database, [&](const ManifestDbRow& row) {
                // A surplus row ends the walk and shows up as stopped, instead of reading past the
                // expected list.
                if (index >= rows.size())
                    return false;
                // The index is advanced before the comparison, so it equals the row id, which
                // starts at 1: the first row takes rows[0] and must have id 1. After a mismatch it
                // is also the number of the differing row in the failure message.
                const Row& expected = rows[index++];
                return row.fileId == expected.fileId && row.domain == expected.domain &&
                       row.relativePath == expected.path && row.flags == expected.flags &&
                       row.file == expected.file && row.rowId == index;
            });
        QVERIFY(summary.readable);
        QVERIFY2(!summary.stopped, qPrintable(QString("row %1 differs").arg(index)));
        // A reader that ends too early without a mismatch leaves stopped false; only the count
        // reveals the lost rows.
        QCOMPARE(index, rows.size());
        QCOMPARE(summary.rowsRead, qint64(rows.size()));
        QCOMPARE(summary.damagedPages + summary.damagedRows, qint64(0));
    }

    void stopsWhenTheVisitAsks()
    {
        const QByteArray database = EngineDatabase(ManyRows(50));
        int visited = 0;
        // The fifth visit returns false because 5 < 5 does not hold. A count of exactly 5 also
        // proves that no row is delivered after the refusal.
        const ManifestDbSummary summary =
            ReadManifestDbFiles(database, [&](const ManifestDbRow&) { return ++visited < 5; });
        QVERIFY(summary.stopped);
        QCOMPARE(visited, 5);
    }

    // Damaged files: what can be read, a count of what could not, never a
    // crash or an endless walk.
    void damagedDatabases_data()
    {
        QTest::addColumn<QByteArray>("database");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("minimumRows");
        QTest::addColumn<int>("maximumRows");
        QTest::addColumn<bool>("damageCounted");

        const QByteArray deep = EngineDatabase(ManyRows(3000), 512);
        const quint32 pageSize = PageSizeOf(deep);
        QTest::newRow("empty file") << QByteArray() << false << 0 << 0 << false;
        QTest::newRow("not a database") << QByteArray(8192, 'x') << false << 0 << 0 << false;
        // The first 100 bytes are just the database header; the schema's B-tree page starts right
        // behind it.
        QTest::newRow("header only") << deep.left(100) << false << 0 << 0 << false;
        QTest::newRow("cut in the middle")
            << deep.left(deep.size() / 2) << true << 1 << 2999 << true;

        QByteArray badPageSize = deep;
        // 1000 lies within SQLite's range of 512 to 65536, so a range check alone would accept it.
        qToBigEndian<quint16>(1000, badPageSize.data() + 16);
        QTest::newRow("page size not a power of two") << badPageSize << false << 0 << 0 << false;

        QByteArray noTable = EngineDatabase({});
        // The replacement has the same length, so the record sizes and cell offsets on the page
        // stay correct and only the name changes.
        noTable.replace("CREATE TABLE Files", "CREATE TABLE Filez");
        noTable.replace("'Files'", "'Filez'");
        QByteArray renamed = noTable;
        // A schema record stores its type and name columns as adjacent bytes, so "table" and
        // "Files" appear as one run. This changes the name column, which the SQL text replaced
        // above does not cover.
        const qsizetype nameAt = renamed.indexOf("tableFiles");
        if (nameAt >= 0)
            renamed.replace(nameAt, 10, "tableFilez");
        QTest::newRow("no table of files") << renamed << false << 0 << 0 << false;

        // The root's right-most child made the root itself: a tree that loops.
        QByteArray looping = deep;
        const quint32 root = FilesRootPage(deep);
        // Pages are numbered from 1, so page 3 of 512 bytes starts at byte 1024.
        const qint64 rootOffset = qint64(root - 1) * pageSize;
        // 0x05 marks an interior table page. Only such a page has a right-most child at offset 8
        // and its cell pointers from offset 12; a leaf would make the edits below hit other
        // fields.
        QVERIFY(uint8_t(looping[rootOffset]) == 0x05);
        // The rows below the former right-most child become unreachable, hence at most 2999. A
        // walk that went round the loop and delivered rows again could exceed that bound.
        qToBigEndian<quint32>(root, looping.data() + rootOffset + 8);
        QTest::newRow("tree that points back to its root") << looping << true << 1 << 2999 << true;

        // Every cell pointer of the root points past the page.
        QByteArray wildPointers = deep;
        // The cell count is at offset 3 and each pointer takes two bytes. 0xFFF0 is 65520, far
        // outside a 512-byte page. The right-most child in the page header stays intact, so rows
        // may still come from it.
        const quint16 cells = qFromBigEndian<quint16>(wildPointers.constData() + rootOffset + 3);
        for (quint16 cell = 0; cell < cells; ++cell)
            qToBigEndian<quint16>(0xFFF0, wildPointers.data() + rootOffset + 12 + 2 * cell);
        QTest::newRow("cell pointers past the page") << wildPointers << true << 0 << 2999 << true;

        // An overflow chain that points back to its own page.
        QByteArray overflowLoop = EngineDatabase(ManyRows(1, 20000), 512);
        const quint32 smallPage = PageSizeOf(overflowLoop);
        for (qint64 page = 1; page * smallPage < overflowLoop.size(); ++page) {
            const qint64 offset = page * smallPage; // page number page + 1
            // An overflow page starts with the number of the next one. With page = 5 the offset is
            // 2560, which is page 6, and a link to 7 is changed to 6. B-tree pages start with a
            // type byte of at least 2, which makes this number over 33 million, so they never
            // match.
            if (qFromBigEndian<quint32>(overflowLoop.constData() + offset) == quint32(page + 2))
                qToBigEndian<quint32>(quint32(page + 1), overflowLoop.data() + offset);
        }
        QTest::newRow("overflow chain that loops") << overflowLoop << true << 0 << 0 << true;
    }

    void damagedDatabases()
    {
        QFETCH(QByteArray, database);
        QFETCH(bool, readable);
        QFETCH(int, minimumRows);
        QFETCH(int, maximumRows);
        QFETCH(bool, damageCounted);
        const ReadOut out = ReadAll(database);
        QCOMPARE(out.summary.readable, readable);
        // A problem text is expected only for an unreadable file; damage inside a readable one
        // appears in the counts alone.
        QCOMPARE(out.summary.problem.isEmpty(), readable);
        QVERIFY2(out.paths.size() >= minimumRows && out.paths.size() <= maximumRows,
                 qPrintable(QString::number(out.paths.size())));
        QCOMPARE(out.summary.damagedPages + out.summary.damagedRows > 0, damageCounted);
    }

    void rowsThatMustNotBeUsed_data()
    {
        // The problem column holds a fragment of the expected message, and an empty one means that
        // the row must be accepted.
        QTest::addColumn<QByteArray>("fileId");
        QTest::addColumn<QByteArray>("domain");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("problem");
        const QByteArray id = FileIdOf("HomeDomain", "Library/a.jpg");
        QTest::newRow("sound") << id << QByteArray("HomeDomain") << QByteArray("Library/a.jpg")
                               << QString();
        // The id was made from another path than "a", so this row also shows that the check does
        // not compare the id with the hash of domain and path.
        QTest::newRow("upper-case digits are sound")
            << id.toUpper() << QByteArray("HomeDomain") << QByteArray("a") << QString();
        QTest::newRow("name too short")
            << id.left(39) << QByteArray("HomeDomain") << QByteArray("a") << "40 hex digits";
        QTest::newRow("name not hex") << QByteArray(40, 'g') << QByteArray("HomeDomain")
                                      << QByteArray("a") << "40 hex digits";
        // "../" and 37 digits make 40 characters, so the length is right and only the characters
        // can give it away.
        QTest::newRow("name with a slash")
            << QByteArray("../" + id.left(37)) << QByteArray("HomeDomain") << QByteArray("a")
            << "40 hex digits";
        QTest::newRow("parent folder")
            << id << QByteArray("HomeDomain") << QByteArray("Library/../../etc/passwd")
            << "out of its folder";
        QTest::newRow("only the parent folder")
            << id << QByteArray("HomeDomain") << QByteArray("..") << "out of its folder";
        QTest::newRow("absolute path")
            << id << QByteArray("HomeDomain") << QByteArray("/etc/passwd") << "absolute";
        // The explicit length of 10 keeps the zero byte and ".txt"; without it the array would end
        // at "a.jpg", a sound path.
        QTest::newRow("zero byte in the path")
            << id << QByteArray("HomeDomain") << QByteArray("a.jpg\0.txt", 10) << "zero byte";
        QTest::newRow("domain with a slash")
            << id << QByteArray("AppDomain-x/../y") << QByteArray("a") << "domain";
        // Two dots count as the parent folder only when they are a whole path component.
        QTest::newRow("dots inside a name are sound")
            << id << QByteArray("HomeDomain") << QByteArray("a..b/c...jpg") << QString();
    }

    void rowsThatMustNotBeUsed()
    {
        QFETCH(QByteArray, fileId);
        QFETCH(QByteArray, domain);
        QFETCH(QByteArray, path);
        QFETCH(QString, problem);
        ManifestDbRow row;
        row.fileId = fileId;
        row.domain = domain;
        row.relativePath = path;
        const QString found = ManifestRowProblem(row);
        // Every string contains the empty string, so without a branch of its own a sound row would
        // pass with any message.
        if (problem.isEmpty())
            QVERIFY2(found.isEmpty(), qPrintable(found));
        else
            QVERIFY2(found.contains(problem), qPrintable(found));
    }

    void fileRecords_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<quint64>("size");
        QTest::addColumn<int>("keyLength");

        QTest::newRow("plain file")
            << FileRecordArchive(12345, 1457946307) << true << quint64(12345) << 0;
        QTest::newRow("with its key")
            << FileRecordArchive(7, 1, QByteArray(44, 'k')) << true << quint64(7) << 44;
        // This size does not fit a signed 64-bit integer, so it must stay unsigned all the way
        // through the decoder.
        QTest::newRow("size near 2^63")
            << FileRecordArchive(quint64(1) << 63, 1) << true << (quint64(1) << 63) << 0;
        QTest::newRow("empty") << QByteArray() << false << quint64(0) << 0;
        QTest::newRow("not a property list")
            << QByteArray("garbage, not an archive") << false << quint64(0) << 0;
        // The first 40 bytes keep the signature but lose the trailer at the end, without which the
        // objects cannot be located.
        QTest::newRow("cut short") << FileRecordArchive(5, 1).left(40) << false << quint64(0) << 0;
        // With the signature the input is eight bytes longer than kMaxFileArchiveBytes.
        QTest::newRow("huge") << QByteArray("bplist00") + QByteArray(kMaxFileArchiveBytes, '\0')
                              << false << quint64(0) << 0;

        // The root refers to the "$null" string, not a record, or past the objects.
        QTest::newRow("root of the wrong type") << WithRoot(0) << false << quint64(0) << 0;
        QTest::newRow("root past the objects") << WithRoot(99) << false << quint64(0) << 0;

        // An array where the archive's dictionary belongs.
        plist_t array = plist_new_array();
        plist_array_append_item(array, plist_new_uint(1));
        QTest::newRow("an array") << ToBinary(array) << false << quint64(0) << 0;
        // The array owns the number appended to it, and ToBinary has already copied the bytes out,
        // so one call frees both nodes.
        plist_free(array);

        QTest::newRow("nested a thousand deep") << NestedArrays(1000) << false << quint64(0) << 0;
    }

    void fileRecords()
    {
        QFETCH(QByteArray, archive);
        QFETCH(bool, valid);
        QFETCH(quint64, size);
        QFETCH(int, keyLength);
        const ManifestFileRecord record = DecodeManifestFileArchive(archive);
        QCOMPARE(record.valid, valid);
        QCOMPARE(record.problem.isEmpty(), valid);
        // For a refused archive the size and key length columns are only fillers and are not
        // compared.
        if (!valid)
            return;
        QCOMPARE(record.size, size);
        QCOMPARE(record.encryptionKey.size(), keyLength);
    }

    // A record that refers to itself (its key object is the record) is read
    // once, without following the reference again.
    void selfReferenceIsReadOnce()
    {
        QByteArray archive = FileRecordArchive(5, 1);
        plist_t parsed = nullptr;
        plist_from_bin(archive.constData(), uint32_t(archive.size()), &parsed);
        // Index 1 is the record, since "$null" takes index 0. The node still belongs to the parsed
        // tree and must not be freed separately.
        plist_t record = plist_array_get_item(plist_dict_get_item(parsed, "$objects"), 1);
        // The record has no "NS.data" entry and is not a string, so it can serve neither as a key
        // nor as a target. Both must come out empty while the record itself stays valid.
        plist_dict_set_item(record, "EncryptionKey", plist_new_uid(1));
        plist_dict_set_item(record, "Target", plist_new_uid(1));
        const ManifestFileRecord decoded = DecodeManifestFileArchive(ToBinary(parsed));
        plist_free(parsed);
        QVERIFY(decoded.valid);
        QVERIFY(decoded.encryptionKey.isEmpty());
        QVERIFY(decoded.target.isEmpty());
    }
};

// The generated main creates a QCoreApplication and needs no display. The class with Q_OBJECT is
// defined in this source file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestManifestDb)
#include "tst_manifestdb.moc"
