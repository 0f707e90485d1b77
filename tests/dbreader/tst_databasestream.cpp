// Reads through the byte view stop at the end of the file and never before it.
#include "dbreader/DatabaseStream.h"

#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <sys/stat.h>

// Pins down how DatabaseStream behaves at the edges: reads are cut at the end of the data,
// ReadInto fills the rest with zeros, the mapped and the streamed access give the same results,
// and Open reports a reason for each kind of path it refuses. Bytes in memory serve the tests of
// the bounds, temporary files those of Open.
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
        // Rows run on the five bytes abcde. From offset 1 two bytes give bc, and the position
        // moves to 3.
        QTest::newRow("inside") << qint64(1) << qint64(2) << QByteArray("bc") << qint64(3);
        // The position advances by the bytes delivered, not by the ten asked for: 3 + 2 = 5.
        QTest::newRow("across the end") << qint64(3) << qint64(10) << QByteArray("de") << qint64(5);
        // Seek does not clamp its argument. A position outside the data is kept as given, and a
        // read there returns nothing and does not move it.
        QTest::newRow("past the end") << qint64(9) << qint64(4) << QByteArray() << qint64(9);
        QTest::newRow("negative offset") << qint64(-4) << qint64(2) << QByteArray() << qint64(-4);
        // Cut to 32 bits, 2^40 would become 0 and the read would wrongly deliver the first byte.
        // The cast has to come before the shift for the same reason.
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
        // From offset 1 only y and z are left of the five bytes asked for. The return value counts
        // those two, and the other three are written as zeros.
        stream.Seek(1);
        char buffer[6];
        std::memset(buffer, 0x55, sizeof buffer);
        QCOMPARE(stream.ReadInto(buffer, 5), qint64(2));
        QCOMPARE(QByteArray(buffer, 5), QByteArray("yz\0\0\0", 5));
        // The sixth byte lies behind the requested range and must keep its filler, which shows
        // that the zero fill stops at count.
        QCOMPARE(buffer[5], char(0x55));
        // The stream now stands at its end, where a single byte reads as 0.
        QCOMPARE(stream.ReadByte(), uint8_t(0));
    }

    void mapsARealFile()
    {
        QTemporaryFile file;
        QVERIFY(file.open());
        // The length is given because the sixteenth byte is a zero, which a plain C string would
        // drop.
        file.write("SQLite format 3\0", 16);
        // Without the flush the bytes could still sit in the buffer of file when the stream opens
        // the same path and takes its size.
        file.flush();
        DatabaseStream stream;
        QVERIFY(stream.Open(file.fileName()));
        QCOMPARE(stream.Size(), qint64(16));
        QCOMPARE(stream.PeekAt(0, 6), QByteArray("SQLite"));
        stream.Close();
        QVERIFY(!stream.IsOpen());
        QVERIFY(!stream.Open(file.fileName() + ".missing"));
    }

    void streamedReadsEqualMappedReads_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("count");
        QTest::newRow("inside") << qint64(3) << qint64(4);
        QTest::newRow("across the end") << qint64(8) << qint64(10);
        QTest::newRow("past the end") << qint64(20) << qint64(2);
        QTest::newRow("negative offset") << qint64(-1) << qint64(2);
    }

    void streamedReadsEqualMappedReads()
    {
        QFETCH(qint64, offset);
        QFETCH(qint64, count);
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("0123456789");
        file.flush();
        DatabaseStream mapped;
        DatabaseStream streamed;
        QVERIFY(mapped.Open(file.fileName()));
        QVERIFY(streamed.Open(file.fileName(), kAnyFileSize, DatabaseStream::Access::Streamed));
        // A null Data() shows that nothing is mapped here, so the comparisons below really set two
        // ways of reading against each other.
        QVERIFY(streamed.Data() == nullptr);
        QCOMPARE(streamed.PeekAt(offset, count), mapped.PeekAt(offset, count));
        for (DatabaseStream* stream : {&mapped, &streamed})
            stream->Seek(offset);
        // Both buffers begin with the same non-zero filler, so a byte that one way fills with zero
        // and the other leaves alone makes them differ.
        QByteArray mappedBytes(int(count), '\x55');
        QByteArray streamedBytes(int(count), '\x55');
        QCOMPARE(streamed.ReadInto(streamedBytes.data(), count),
                 mapped.ReadInto(mappedBytes.data(), count));
        QCOMPARE(streamedBytes, mappedBytes);
        QCOMPARE(streamed.Pos(), mapped.Pos());
        QCOMPARE(streamed.ReadByte(), mapped.ReadByte());
    }

    // Whatever lies under the name, Open returns at once: a pipe or a device
    // is never read, a file over the limit never mapped, a symbolic link
    // never followed (in a backup it could lead anywhere).
    void opensOnlyRegularFilesWithinTheLimit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("maxSize");
        QTest::addColumn<int>("refusal");
        QTest::newRow("regular file") << "file" << kAnyFileSize << int(FileRefusal::None);
        QTest::newRow("link to a regular file") << "link" << kAnyFileSize << int(FileRefusal::Link);
        // The limit is inclusive: the target holds four bytes, so 4 is accepted and 3 refused.
        QTest::newRow("at the limit") << "file" << qint64(4) << int(FileRefusal::None);
        QTest::newRow("over the limit") << "file" << qint64(3) << int(FileRefusal::TooLarge);
        QTest::newRow("named pipe") << "pipe" << kAnyFileSize << int(FileRefusal::NotRegular);
        // The refusal names the link and not the device behind it, so the path itself is judged
        // and not what it leads to.
        QTest::newRow("link to a device") << "device" << kAnyFileSize << int(FileRefusal::Link);
        QTest::newRow("folder") << "folder" << kAnyFileSize << int(FileRefusal::NotRegular);
        QTest::newRow("missing") << "missing" << kAnyFileSize << int(FileRefusal::Missing);
    }

    void opensOnlyRegularFilesWithinTheLimit()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, maxSize);
        QFETCH(int, refusal);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath("db");
        // The target is made for each kind, but only some rows put it at path. For "missing" no
        // branch below matches and nothing lies there.
        QFile target(folder.filePath("target"));
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write("abcd");
        target.close();
        if (kind == "file")
            QVERIFY(QFile::rename(target.fileName(), path));
        else if (kind == "link")
            QVERIFY(QFile::link(target.fileName(), path));
        else if (kind == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "device")
            QVERIFY(QFile::link("/dev/zero", path));
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        // Opening a pipe without a writer normally blocks and /dev/zero has no end, so a wrong
        // choice here shows as a hanging test and not as a failed comparison.
        DatabaseStream stream;
        // The return value, the refusal and IsOpen have to tell the same story; None goes with an
        // open stream only.
        QCOMPARE(stream.Open(path, maxSize), refusal == int(FileRefusal::None));
        QCOMPARE(int(stream.Refusal()), refusal);
        QCOMPARE(stream.IsOpen(), refusal == int(FileRefusal::None));
        if (stream.IsOpen())
            QCOMPARE(stream.PeekAt(0, 10), QByteArray("abcd"));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseStream)
#include "tst_databasestream.moc"
