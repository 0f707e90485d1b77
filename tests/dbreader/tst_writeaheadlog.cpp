// A database read with its write-ahead log beside it: the reader sees the
// rows the engine sees, the log's older frames give back deleted rows, and a
// damaged log is read up to its first bad frame, as the engine reads it.
#include "MessagesDatabase.h"
#include "SqliteFixture.h"

#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/ResultLists.h"
#include "dbreader/StaleCopies.h"
#include "dbreader/WriteAheadLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

constexpr qint64 kLogHeaderBytes = 32;
constexpr qint64 kFrameHeaderBytes = 24;
constexpr int kPageSize = 1024;

// Texts of the messages each transaction of the fixture writes.
QStringList TransactionTexts(int transaction)
{
    QStringList texts;
    for (int row = 0; row < 3; ++row)
        texts.append(QStringLiteral("Transaction %1, message %2").arg(transaction).arg(row));
    return texts;
}

// Writes folder/sms.db in WAL mode: the tables, then six transactions of
// three messages each, then a seventh that deletes the second message. The
// database and its log are copied to folder/copy/ while the connection is
// open, before the engine brings the pages back into the database file.
bool WriteLoggedDatabase(const QString& folder)
{
    const QString path = folder + QStringLiteral("/sms.db");
    SqliteFixture db(path, kPageSize);
    if (!db.Exec(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                                "PRAGMA secure_delete=OFF;")) ||
        !db.Exec(QStringLiteral("BEGIN;") + MessagesTables() +
                 QStringLiteral("INSERT INTO handle (id, service) VALUES ('+15550000001', "
                                "'SMS'); COMMIT;")))
        return false;
    int number = 0;
    for (int transaction = 1; transaction <= 6; ++transaction) {
        QString statements = QStringLiteral("BEGIN;");
        for (const QString& text : TransactionTexts(transaction))
            statements += InsertMessage(++number, text, 1);
        if (!db.Exec(statements + QStringLiteral("COMMIT;")))
            return false;
    }
    if (!db.Exec(QStringLiteral("DELETE FROM message WHERE ROWID = 2;")))
        return false;
    QDir(folder).mkdir(QStringLiteral("copy"));
    return QFile::copy(path, folder + QStringLiteral("/copy/sms.db")) &&
           QFile::copy(path + QStringLiteral("-wal"), folder + QStringLiteral("/copy/sms.db-wal"));
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The message texts the engine reads from a copy of the database and log
// (the engine may change the copy: it is made for it alone).
QStringList EngineTexts(const QString& database, const QByteArray& log)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("oracle.db"));
    QFile::copy(database, path);
    WriteAll(path + QStringLiteral("-wal"), log);
    sqlite3* db = nullptr;
    QStringList texts;
    if (sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT text FROM message", -1, &select, nullptr) == SQLITE_OK) {
            while (sqlite3_step(select) == SQLITE_ROW)
                texts.append(QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(select, 0))));
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    texts.sort();
    return texts;
}

struct ReadResult
{
    QStringList live;
    QStringList deleted;
    QString logFault;
};

// Reads the database at path with the log at logPath as the scan does.
ReadResult ReadWithLog(const QString& path, const QString& logPath)
{
    ReadResult result;
    if (!gDatabaseFile.Open(path))
        return result;
    result.logFault = ApplyWriteAheadLog(gDatabaseFile, logPath);
    ReadOpenMessagesDatabase();
    const MessageTexts texts = ListedMessageTexts();
    result.live = texts.live;
    result.deleted = texts.deleted;
    result.live.sort();
    return result;
}

uint32_t Field(const QByteArray& bytes, qint64 offset)
{
    return qFromBigEndian<quint32>(bytes.constData() + offset);
}

void SetField(QByteArray& bytes, qint64 offset, uint32_t value)
{
    qToBigEndian<quint32>(value, bytes.data() + offset);
}

qint64 FrameOffset(int frame)
{
    return kLogHeaderBytes + qint64(frame) * (kFrameHeaderBytes + kPageSize);
}

// Writes a log's checksums again after its fields were changed, as the
// engine computes them (the fixture's log keeps its words little-endian).
void Reseal(QByteArray& log)
{
    const bool bigEndian = Field(log, 0) & 1;
    uint32_t first = 0;
    uint32_t second = 0;
    const auto add = [&](qint64 offset, qint64 count) {
        for (qint64 at = offset; at < offset + count; at += 8) {
            const char* pair = log.constData() + at;
            const uint32_t x0 =
                bigEndian ? qFromBigEndian<quint32>(pair) : qFromLittleEndian<quint32>(pair);
            const uint32_t x1 = bigEndian ? qFromBigEndian<quint32>(pair + 4)
                                          : qFromLittleEndian<quint32>(pair + 4);
            first += x0 + second;
            second += x1 + first;
        }
    };
    add(0, 24);
    SetField(log, 24, first);
    SetField(log, 28, second);
    const qint64 pageSize = Field(log, 8);
    for (qint64 frame = kLogHeaderBytes; frame + kFrameHeaderBytes + pageSize <= log.size();
         frame += kFrameHeaderBytes + pageSize) {
        add(frame, 8);
        add(frame + kFrameHeaderBytes, pageSize);
        SetField(log, frame + 16, first);
        SetField(log, frame + 20, second);
    }
}

int FrameCount(const QByteArray& log)
{
    return int((log.size() - kLogHeaderBytes) / (kFrameHeaderBytes + kPageSize));
}

// The index of the last commit frame before frame `before`.
int LastCommitBefore(const QByteArray& log, int before)
{
    for (int frame = before - 1; frame >= 0; --frame) {
        if (Field(log, FrameOffset(frame) + 4) != 0)
            return frame;
    }
    return -1;
}

} // namespace

class TestWriteAheadLog : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    QString database;
    QByteArray cleanLog;

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        QVERIFY(WriteLoggedDatabase(folder.path()));
        database = folder.filePath(QStringLiteral("copy/sms.db"));
        cleanLog = ReadAll(database + QStringLiteral("-wal"));
        QVERIFY(FrameCount(cleanLog) > 8);
    }

    void cleanup() { ClearResultLists(); }

    // The rows the engine sees, most of them only in the log, and the row
    // deleted while the log held it, which its older frames give back.
    void readAsTheEngineSees()
    {
        const QStringList engine = EngineTexts(database, cleanLog);
        QCOMPARE(engine.size(), 17);
        const ReadResult result = ReadWithLog(database, database + QStringLiteral("-wal"));
        QCOMPARE(result.logFault, QString());
        QCOMPARE(result.live, engine);
        QCOMPARE(result.deleted, QStringList{TransactionTexts(1).at(1)});
        // Without its log the database file holds only the first pages.
        QVERIFY(gDatabaseFile.Open(database));
        ReadOpenMessagesDatabase();
        QVERIFY(ListedMessageTexts().live.size() < engine.size());
    }

    void damagedLogs_data()
    {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<int>("readableFrames"); // -1: the engine decides
        QTest::addColumn<QString>("fault");
        const int frames = FrameCount(cleanLog);
        const int middle = frames / 2;

        QByteArray cut = cleanLog;
        cut.chop(kPageSize / 2);
        QTest::newRow("cut inside the last frame")
            << cut << -1 << QStringLiteral("frame %1 is cut short").arg(frames);
        QByteArray checksum = cleanLog;
        checksum[FrameOffset(middle) + kFrameHeaderBytes + 100] ^= 0x5a;
        QTest::newRow("wrong checksum")
            << checksum << -1 << QStringLiteral("frame %1 has a wrong checksum").arg(middle + 1);
        QByteArray salts = cleanLog;
        SetField(salts, FrameOffset(middle) + 8, Field(salts, 16) + 1);
        QTest::newRow("wrong salts")
            << salts << -1
            << QStringLiteral("frame %1 carries other salts than the log").arg(middle + 1);
        QByteArray pageZero = cleanLog;
        SetField(pageZero, FrameOffset(middle), 0);
        Reseal(pageZero);
        QTest::newRow("a frame of page 0")
            << pageZero << -1
            << QStringLiteral("frame %1 names a page the database cannot have").arg(middle + 1);
        QByteArray farPage = cleanLog;
        SetField(farPage, FrameOffset(middle), 0xfffffff0);
        Reseal(farPage);
        QTest::newRow("a frame of a page far past the database")
            << farPage << middle
            << QStringLiteral("frame %1 names a page the database cannot have").arg(middle + 1);
        QByteArray hugeCommit = cleanLog;
        const int commit = LastCommitBefore(cleanLog, frames);
        SetField(hugeCommit, FrameOffset(commit) + 4, 0xffffffff);
        Reseal(hugeCommit);
        QTest::newRow("a commit of four billion pages")
            << hugeCommit << commit
            << QStringLiteral("frame %1 names a page the database cannot have").arg(commit + 1);
        QByteArray hugePages = cleanLog;
        SetField(hugePages, 8, 1 << 17);
        Reseal(hugePages);
        QTest::newRow("a page size of 128 KiB")
            << hugePages << -1
            << QStringLiteral("its page size 131072 is not one a database can have");
        QByteArray noHeader = cleanLog.left(20);
        QTest::newRow("cut inside its header")
            << noHeader << -1 << QStringLiteral("its header is cut short");
        // The last transaction's commit frame written again and again: each
        // repeat is a commit of the same page.
        QByteArray repeated = cleanLog.left(FrameOffset(commit + 1));
        const QByteArray frame = cleanLog.mid(FrameOffset(commit), kFrameHeaderBytes + kPageSize);
        for (int copy = 0; copy < 2000; ++copy)
            repeated += frame;
        Reseal(repeated);
        QTest::newRow("one commit frame two thousand times") << repeated << -1 << QString();
    }

    // Read up to the first bad frame, as the engine reads it, and the fault
    // told; never a crash or a read past it.
    void damagedLogs()
    {
        QFETCH(QByteArray, log);
        QFETCH(int, readableFrames);
        QFETCH(QString, fault);
        const QString logPath = folder.filePath(QStringLiteral("damaged.db-wal"));
        QVERIFY(WriteAll(logPath, log));
        // The engine reads a log up to its first bad frame; for a frame it
        // would take but this reader refuses, it is given the frames before.
        const QStringList engine =
            EngineTexts(database, readableFrames < 0 ? log : log.left(FrameOffset(readableFrames)));
        const ReadResult result = ReadWithLog(database, logPath);
        QCOMPARE(result.live, engine);
        if (fault.isEmpty())
            QCOMPARE(result.logFault, QString());
        else
            QVERIFY2(result.logFault.contains(fault), qPrintable(result.logFault));
    }

    // Reading a database and its log writes nothing beside them: no file
    // appears and neither changes.
    void nothingWrittenBeside()
    {
        QTemporaryDir backup;
        const QString path = backup.filePath(QStringLiteral("sms.db"));
        QVERIFY(QFile::copy(database, path));
        QVERIFY(WriteAll(path + QStringLiteral("-wal"), cleanLog));
        const QByteArray before = ReadAll(path);
        ReadWithLog(path, path + QStringLiteral("-wal"));
        QCOMPARE(QDir(backup.path()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("sms.db"), QStringLiteral("sms.db-wal")}));
        QCOMPARE(ReadAll(path), before);
        QCOMPARE(ReadAll(path + QStringLiteral("-wal")), cleanLog);
    }

    // The log's frames in one pass: the newest committed frame of each page
    // stands, every other frame is an earlier one.
    void framesByPage()
    {
        const WriteAheadLog log =
            ReadWriteAheadLog(QByteArrayView(cleanLog), QFileInfo(database).size());
        QCOMPARE(log.fault, QString());
        QCOMPARE(log.pageSize, uint32_t(kPageSize));
        QCOMPARE(log.framesRead, qint64(FrameCount(cleanLog)));
        QCOMPARE(log.committedPages.size() + log.earlierFrames.size(), FrameCount(cleanLog));
        for (auto frame = log.committedPages.cbegin(); frame != log.committedPages.cend(); ++frame)
            QCOMPARE(Field(cleanLog, frame.value() - kFrameHeaderBytes), frame.key());
        QVERIFY(ReadWriteAheadLog(QByteArrayView(), 0).fault.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWriteAheadLog)
#include "tst_writeaheadlog.moc"
