// Texts and picture blobs that run on into overflow pages: files written by
// the SQLite engine read back and compared with the engine's values, and
// hand-built pages with damaged chains that must end without looping.
#include "SqliteFixture.h"
#include "app/state/AppState.h"
#include "dbreader/DatabaseReader.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A file of pageCount pages of the given size, zero-filled.
QByteArray Pages(int pageCount, int pageSize)
{
    // The page count is widened before the multiplication, so the product is not formed in int.
    return QByteArray(qsizetype(pageCount) * pageSize, '\0');
}

// Stores value with its highest byte first, the order SQLite uses for page numbers: 2 becomes 00
// 00 00 02. The four bytes must already lie inside file.
void Put32(QByteArray& file, qint64 at, uint32_t value)
{
    for (int index = 0; index < 4; ++index)
        file[at + index] = char(value >> (24 - 8 * index));
}

// Overwrites in place: the file keeps its length, and later pages their offsets, as long as the
// range ends inside it. A range past the end would make the array grow.
void PutBytes(QByteArray& file, qint64 at, const QByteArray& bytes)
{
    file.replace(at, bytes.size(), bytes);
}

// Distinct, non-zero filler so that a misplaced byte shows.
QByteArray Filler(qint64 length, char first)
{
    QByteArray bytes(length, '\0');
    // The letters run on cyclically from first: Filler(4, 'y') is "yzab". The 4092 content bytes
    // of a 4096-byte overflow page are no multiple of 26, so leaving such a page out shifts the
    // letters after it.
    for (qint64 index = 0; index < length; ++index)
        bytes[index] = char('a' + (first - 'a' + index) % 26);
    return bytes;
}

} // namespace

// The tests share the global gDatabaseFile: they open a file or a byte array in it, seek to a
// column's content and let the reader go on from that position into the overflow chain. A new
// DatabaseReader needs its pageSize set first, because page numbers turn into file offsets through
// it.
class TestOverflowReads : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_workRoot;

private slots:
    void initTestCase()
    {
        QVERIFY(m_workRoot.isValid());
        InitWorkFolderPaths(m_workRoot.path() + QStringLiteral("/"));
        QVERIFY(QDir().mkpath(gDeviceWorkFolder));
    }

    // Qt Test runs this after each data row, also after a failed check has left the test early, so
    // no row starts with the file of the one before.
    void cleanup() { gDatabaseFile.Close(); }

    // Long texts, several rows per table where they share one leaf page;
    // read through the reader's primitives from each table's root leaf and
    // compared with what the engine returns.
    void textsWrittenByTheEngine_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<QList<QList<int>>>("tables"); // text lengths of each table's rows
        // With 512-byte pages a row may keep at most 477 payload bytes on its leaf. The
        // 2000-character text has 2003 with its record header and keeps only 39 there, which
        // leaves room for the row of 100.
        QTest::newRow("512, a fitting and a spilling row on one page")
            << 512 << QList<QList<int>>{{100, 2000}};
        // The two lengths differ by 1020, the content of one overflow page, so both rows leave the
        // same remainder. It would not fit the leaf, so each row keeps the minimum of 103 bytes
        // and both share the page.
        QTest::newRow("1024, two spilling rows on one page")
            << 1024 << QList<QList<int>>{{4060, 5080}};
        // The in-page limit is 989 payload bytes, 3 of them record header here: 986 characters
        // fill it exactly and 990 spill. One table per length gives each row a root leaf of its
        // own.
        QTest::newRow("1024, around the in-page limit")
            << 1024 << QList<QList<int>>{{980}, {985}, {986}, {990}};
        QTest::newRow("4096, many overflow pages") << 4096 << QList<QList<int>>{{5000}, {40000}};
        // A cell that ends at the page's end would end at 65536, which the uint16_t of FindCellEnd
        // cannot hold.
        QTest::newRow("65536 pages") << 65536 << QList<QList<int>>{{70000, 200}};
    }

    void textsWrittenByTheEngine()
    {
        QFETCH(int, pageSize);
        QFETCH(QList<QList<int>>, tables);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("texts.db"));
        {
            // The inner scope ends the writing fixture before the reader opens the file; a second
            // fixture below supplies root pages and expected values.
            SqliteFixture engine(path, pageSize);
            for (int table = 0; table < tables.size(); ++table) {
                QVERIFY(engine.Exec(QStringLiteral("CREATE TABLE t%1(x TEXT)").arg(table)));
                for (int row = 0; row < tables[table].size(); ++row) {
                    // This reader keeps line breaks; put some in.
                    QString text = QString::fromLatin1(Filler(tables[table][row], char('a' + row)));
                    // Two characters replace two, so the text keeps the length listed in the
                    // table, which is compared further down.
                    text.replace(7, 2, QStringLiteral("\r\n"));
                    QVERIFY(engine.ExecWith(QStringLiteral("INSERT INTO t%1 VALUES(?)").arg(table),
                                            text));
                }
            }
        }
        SqliteFixture engine(path, pageSize);
        QVERIFY(gDatabaseFile.Open(path));
        DatabaseReader reader;
        reader.pageSize = uint32_t(pageSize);
        for (int table = 0; table < tables.size(); ++table) {
            const QString name = QStringLiteral("t%1").arg(table);
            // Page numbers start at 1, so page 2 begins at one page size. The widening to 64 bits
            // comes before the multiplication.
            const qint64 pageOffset = qint64(engine.RootPage(name) - 1) * pageSize;
            const QList<LeafCell> cells = ReadLeafCells(reader, pageOffset);
            QCOMPARE(cells.size(), tables[table].size());
            for (const LeafCell& cell : cells) {
                const uint16_t cellEnd = reader.FindCellEnd(cell.cellStart, pageOffset);
                // The seek comes after FindCellEnd, so the text is read from its own start
                // wherever that call left the file position.
                gDatabaseFile.Seek(cell.contentOffset);
                const QString text = reader.ReadSpilledText(cellEnd, cell.serialType);
                const QByteArray expected =
                    engine
                        .Query(QStringLiteral("SELECT x FROM %1 WHERE rowid=%2")
                                   .arg(name)
                                   .arg(cell.rowId))
                        .toByteArray();
                // Rows inserted into an empty table get the rowids 1, 2 and so on, so rowId - 1 is
                // the index into the lengths.
                QCOMPARE(text.size(), tables[table][cell.rowId - 1]);
                QCOMPARE(text, QString::fromUtf8(expected));
            }
        }
    }

    // Contact pictures: a blob that fits its page and ones that spill.
    void blobsWrittenByTheEngine_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("length");
        QTest::newRow("fits") << 1024 << 100;
        // 980 bytes and a 3-byte record header make 983, still within the 989 a 1024-byte page
        // keeps.
        QTest::newRow("just fits") << 1024 << 980;
        QTest::newRow("spills one page") << 1024 << 1500;
        // 9004 payload bytes: 844 stay on the leaf and eight overflow pages of 1020 take the rest.
        QTest::newRow("spills many pages") << 1024 << 9000;
        QTest::newRow("spills on 4096") << 4096 << 30000;
    }

    void blobsWrittenByTheEngine()
    {
        QFETCH(int, pageSize);
        QFETCH(int, length);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("images.db"));
        QByteArray picture(length, '\0');
        // index * 7 alone would repeat after 256 bytes; index / 256 shifts each further block by
        // one. The pattern contains zero bytes, which must not end a blob as they end a text.
        for (int index = 0; index < length; ++index)
            picture[index] = char(index * 7 + index / 256);
        {
            SqliteFixture engine(path, pageSize);
            QVERIFY(engine.Exec(QStringLiteral("CREATE TABLE img(data BLOB)")));
            QVERIFY(engine.ExecWith(QStringLiteral("INSERT INTO img VALUES(?)"), picture));
        }
        SqliteFixture engine(path, pageSize);
        QVERIFY(gDatabaseFile.Open(path));
        DatabaseReader reader;
        reader.pageSize = uint32_t(pageSize);
        const qint64 pageOffset = qint64(engine.RootPage(QStringLiteral("img")) - 1) * pageSize;
        const QList<LeafCell> cells = ReadLeafCells(reader, pageOffset);
        QCOMPARE(cells.size(), 1);
        const uint16_t cellEnd = reader.FindCellEnd(cells[0].cellStart, pageOffset);
        gDatabaseFile.Seek(cells[0].contentOffset);
        QCOMPARE(reader.ReadSpilledBytes(cellEnd, cells[0].serialType),
                 engine.Query(QStringLiteral("SELECT data FROM img")).toByteArray());
    }

    // A 5000-byte text 200 bytes into a 4096-byte page whose cell ends at
    // 1000: 796 local bytes, 4092 from the first overflow page, 112 from the
    // second.
    void textSplitAtThePageBounds()
    {
        QByteArray file = Pages(3, 4096);
        const QByteArray text = Filler(5000, 'a');
        PutBytes(file, 200, text.left(796));
        // The last four bytes before the cell end hold the first overflow page's number, so the
        // local text stops at 996: 996 - 200 = 796.
        Put32(file, 996, 2);
        Put32(file, 4096, 3);
        PutBytes(file, 4096 + 4, text.mid(796, 4092));
        // A next-page number of 0 ends the chain.
        Put32(file, 8192, 0);
        PutBytes(file, 8192 + 4, text.mid(796 + 4092));
        gDatabaseFile.OpenBytes(file);
        DatabaseReader reader;
        reader.pageSize = 4096;
        gDatabaseFile.Seek(200);
        QCOMPARE(reader.ReadSpilledText(1000, 13 + 2 * 5000), QString::fromLatin1(text));
        // The position ends right behind the last text byte taken, not at the end of the overflow
        // page.
        QCOMPARE(gDatabaseFile.Pos(), 8192 + 4 + 112);
    }

    // Damaged chains on a 512-byte file of four pages: a local part of 100
    // bytes at offset 412 of page 1 (cell end 516 would be past the page; the
    // cell ends at 512), then the chain from page 2.
    void damagedChains_data()
    {
        QTest::addColumn<QList<uint32_t>>("links"); // next-page number stored in pages 2, 3, 4
        QTest::addColumn<uint32_t>("firstPage");
        QTest::addColumn<qint64>("declaredLength");
        QTest::addColumn<qint64>("expectedLength");
        // Page 2 names itself as the next page and is read once: 96 + 508 = 604 bytes.
        QTest::newRow("self-loop")
            << QList<uint32_t>{2, 0, 0} << 2u << qint64(100000) << qint64(96 + 508);
        QTest::newRow("loop of two pages")
            << QList<uint32_t>{3, 2, 0} << 2u << qint64(100000) << qint64(96 + 2 * 508);
        QTest::newRow("pointer past the file")
            << QList<uint32_t>{900000, 0, 0} << 2u << qint64(5000) << qint64(96 + 508);
        // The number is above the signed 32-bit range and its offset above 32 bits; the 96 local
        // bytes are still returned.
        QTest::newRow("first page past the file")
            << QList<uint32_t>{0, 0, 0} << 4000000000u << qint64(5000) << qint64(96);
        // Page 1 lies inside the file but is not followed: it starts with the database header and
        // cannot be an overflow page.
        QTest::newRow("link back to page 1")
            << QList<uint32_t>{1, 0, 0} << 2u << qint64(5000) << qint64(96 + 508);
        QTest::newRow("last page declares more")
            << QList<uint32_t>{3, 0, 0} << 2u << qint64(5000) << qint64(96 + 2 * 508);
        // Pages 2, 3 and 4 give 96 + 1524 = 1620 bytes, so the result follows the bytes found and
        // not the declared length.
        QTest::newRow("declared 2 GiB")
            << QList<uint32_t>{3, 4, 0} << 2u << qint64(0x7FFFFFFF) << qint64(96 + 3 * 508);
    }

    void damagedChains()
    {
        QFETCH(QList<uint32_t>, links);
        QFETCH(uint32_t, firstPage);
        QFETCH(qint64, declaredLength);
        QFETCH(qint64, expectedLength);
        const int pageSize = 512;
        QByteArray file = Pages(4, pageSize);
        PutBytes(file, 412, Filler(96, 'a'));
        Put32(file, 508, firstPage);
        for (int page = 2; page <= 4; ++page) {
            // links[0] belongs to page 2, the first page of the chain in most rows.
            Put32(file, qint64(page - 1) * pageSize, links[page - 2]);
            PutBytes(file, qint64(page - 1) * pageSize + 4, Filler(pageSize - 4, char('a' + page)));
        }
        gDatabaseFile.OpenBytes(file);
        DatabaseReader reader;
        reader.pageSize = pageSize;

        gDatabaseFile.Seek(412);
        // A cell end of 0 stands for the page's end, so the page number is taken from 512 - 4 =
        // 508. For the 2 GiB row the serial type is 4294967307, which needs 64 bits.
        const QString text = reader.ReadSpilledText(0, 13 + 2 * declaredLength);
        QCOMPARE(text.size(), expectedLength);
        QVERIFY(text.startsWith(QString::fromLatin1(Filler(96, 'a'))));

        // The same chain read as a blob.
        gDatabaseFile.Seek(412);
        // An even type, 12 + 2 * n, is a blob of n bytes, the odd 13 + 2 * n a text of n, so both
        // reads declare the same length.
        QCOMPARE(reader.ReadSpilledBytes(0, 12 + 2 * declaredLength).size(), expectedLength);
    }

    // Sizes of zero, no power of two and above 65536 are refused: the text comes back empty
    // although the file has bytes at the position, and ReadOverflowChain hands back just the bytes
    // it was given.
    void unreadablePageSizeReadsNothing()
    {
        gDatabaseFile.OpenBytes(Filler(4096, 'a'));
        DatabaseReader reader;
        for (uint32_t pageSize : {0u, 1000u, 131072u}) {
            reader.pageSize = pageSize;
            gDatabaseFile.Seek(100);
            QCOMPARE(reader.ReadSpilledText(0, 13 + 2 * 9000), QString());
            QCOMPARE(reader.ReadOverflowChain(500, 1024, "x"), QByteArray("x"));
        }
    }

    // Type 0 is null and type 12 a blob of (12 - 12) / 2 = 0 bytes; both must give an empty array
    // without following a page number.
    void blobWithNoContent()
    {
        gDatabaseFile.OpenBytes(Pages(1, 512));
        DatabaseReader reader;
        reader.pageSize = 512;
        gDatabaseFile.Seek(10);
        for (int64_t serialType : {0, 12})
            QCOMPARE(reader.ReadSpilledBytes(0, serialType), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestOverflowReads)
#include "tst_overflowreads.moc"
