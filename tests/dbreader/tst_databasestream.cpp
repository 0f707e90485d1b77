// Reads through the byte view stop at the end of the file and never before it.
#include "dbreader/DatabaseStream.h"

#include <QTemporaryFile>
#include <QtTest>

class TestDatabaseStream : public QObject
{
    Q_OBJECT

private slots:
    void readsAreBoundedByTheFileEnd_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<qint64>("positionAfter");
        QTest::newRow("inside") << qint64(1) << qint64(2) << QByteArray("bc") << qint64(3);
        QTest::newRow("across the end") << qint64(3) << qint64(10) << QByteArray("de") << qint64(5);
        QTest::newRow("past the end") << qint64(9) << qint64(4) << QByteArray() << qint64(9);
        QTest::newRow("negative offset") << qint64(-4) << qint64(2) << QByteArray() << qint64(-4);
        QTest::newRow("far past 2 GiB")
            << (qint64(1) << 40) << qint64(1) << QByteArray() << (qint64(1) << 40);
        QTest::newRow("negative count") << qint64(0) << qint64(-1) << QByteArray() << qint64(0);
    }

    void readsAreBoundedByTheFileEnd()
    {
        QFETCH(qint64, offset);
        QFETCH(qint64, count);
        QFETCH(QByteArray, expected);
        QFETCH(qint64, positionAfter);
        DatabaseStream stream;
        stream.OpenBytes("abcde");
        stream.Seek(offset);
        QCOMPARE(stream.Read(count), expected);
        QCOMPARE(stream.Pos(), positionAfter);
    }

    void readIntoZeroFillsMissingBytes()
    {
        DatabaseStream stream;
        stream.OpenBytes("xyz");
        stream.Seek(1);
        char buffer[6];
        std::memset(buffer, 0x55, sizeof buffer);
        QCOMPARE(stream.ReadInto(buffer, 5), qint64(2));
        QCOMPARE(QByteArray(buffer, 5), QByteArray("yz\0\0\0", 5));
        QCOMPARE(buffer[5], char(0x55));
        QCOMPARE(stream.ReadByte(), uint8_t(0));
    }

    void mapsARealFile()
    {
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("SQLite format 3\0", 16);
        file.flush();
        DatabaseStream stream;
        QVERIFY(stream.Open(file.fileName()));
        QCOMPARE(stream.Size(), qint64(16));
        QCOMPARE(stream.PeekAt(0, 6), QByteArray("SQLite"));
        stream.Close();
        QVERIFY(!stream.IsOpen());
        QVERIFY(!stream.Open(file.fileName() + ".missing"));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseStream)
#include "tst_databasestream.moc"
