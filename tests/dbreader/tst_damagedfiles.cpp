// Databases cut short: the walk says what is wrong and what it could still
// read, and the rows of the lost pages never come back as deleted ones.
#include "SqliteFixture.h"

#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/ResultLists.h"
#include "dbreader/StaleCopies.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

constexpr int kPageSize = 1024;

// A call history as iOS 7 lays it out, written so that the call table's
// leaves lie at the end of the file: a filler table takes the pages first,
// and the calls that fill the table's root leaf move to new pages behind it
// when the root becomes an interior page, leaving their old copies there.
// Nothing is deleted. Returns the file's bytes, and in fillerPages the
// pages before the call table's leaves.
QByteArray CallHistory(const QString& path, int& fillerPages)
{
    {
        SqliteFixture db(path, kPageSize);
        db.Exec(QStringLiteral(
            "PRAGMA secure_delete=OFF;"
            "CREATE TABLE call (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, address TEXT, date "
            "INTEGER, duration INTEGER, flags INTEGER, id INTEGER, name TEXT, country_code TEXT, "
            "network_code TEXT, read INTEGER, assisted INTEGER, face_time_data BLOB, "
            "originalAddress TEXT);"
            "CREATE TABLE _SqliteDatabaseProperties (key TEXT, value TEXT, UNIQUE(key));"));
        db.Exec(QStringLiteral("BEGIN"));
        for (int row = 0; row < 200; ++row)
            db.Exec(QStringLiteral("INSERT INTO _SqliteDatabaseProperties VALUES ('key %1', "
                                   "'%2')")
                        .arg(row)
                        .arg(QString(60, QLatin1Char('a' + row % 26))));
        db.Exec(QStringLiteral("COMMIT"));
        fillerPages = db.Query(QStringLiteral("PRAGMA page_count")).toInt();
        for (int call = 0; call < 30; ++call)
            db.Exec(QStringLiteral("INSERT INTO call (address, date, duration, flags, id, "
                                   "country_code, network_code, read) VALUES ('+1555000%1', "
                                   "%2, %3, 4, -1, '310', '410', 1)")
                        .arg(1000 + call)
                        .arg(1388534400 + call * 3600)
                        .arg(60 + call));
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct WalkResult
{
    QString damage;
    int liveCalls = 0;
    int deletedCalls = 0;
};

WalkResult Walk(const QByteArray& bytes)
{
    ClearResultLists();
    gDatabaseFile.OpenBytes(bytes);
    DatabaseReader reader;
    reader.WalkDatabaseFile(3);
    gDatabaseFile.Close();
    DropStaleCarvedCopies();
    WalkResult result;
    result.damage = reader.fileDamage;
    for (const StructCall* call = gCallList; call != nullptr; call = call->next)
        ++(call->DeletedFlag ? result.deletedCalls : result.liveCalls);
    return result;
}

} // namespace

class TestDamagedFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    QByteArray whole;
    int fillerPages = 0;

private slots:
    void initTestCase()
    {
        whole = CallHistory(folder.filePath(QStringLiteral("call_history.db")), fillerPages);
        QVERIFY(fillerPages > 10);
        QVERIFY(whole.size() > (fillerPages + 1) * kPageSize);
        QCOMPARE(whole.size() % kPageSize, 0);
    }

    void cleanup() { ClearResultLists(); }

    void soundFile()
    {
        const WalkResult result = Walk(whole);
        QCOMPARE(result.damage, QString());
        QCOMPARE(result.liveCalls, 30);
        QCOMPARE(result.deletedCalls, 0);
    }

    void cutFiles_data()
    {
        QTest::addColumn<int>("keptBytes");
        QTest::addColumn<bool>("headerCounts"); // the header's page count is kept valid
        QTest::addColumn<QString>("damage");
        const int pages = int(whole.size() / kPageSize);
        QTest::newRow("the call leaves cut off, header counts the pages")
            << fillerPages * kPageSize << true
            << QStringLiteral("it is cut short: it holds %1 pages of the %2 pages its header "
                              "counts; what those pages hold is read")
                   .arg(fillerPages)
                   .arg(pages);
        QTest::newRow("cut at half")
            << (pages / 2) * kPageSize << true
            << QStringLiteral("it is cut short: it holds %1 pages of the %2 pages")
                   .arg(pages / 2)
                   .arg(pages);
        QTest::newRow("the call leaves cut off, no page count in the header")
            << fillerPages * kPageSize << false
            << QStringLiteral("its tables name %1 pages past its end, which it has lost; what "
                              "its %2 pages hold is read")
                   .arg(pages - fillerPages)
                   .arg(fillerPages);
        QTest::newRow("cut inside a page, no page count in the header")
            << fillerPages * kPageSize + 100 << false
            << QStringLiteral("it is cut short inside page %1").arg(fillerPages + 1);
    }

    // The file is named with what it still holds, and no live call of a
    // lost page comes back as deleted from the copies its old root keeps.
    void cutFiles()
    {
        QFETCH(int, keptBytes);
        QFETCH(bool, headerCounts);
        QFETCH(QString, damage);
        QByteArray cut = whole.left(keptBytes);
        if (!headerCounts)
            qToBigEndian<quint32>(qFromBigEndian<quint32>(cut.constData() + 24) + 1,
                                  cut.data() + 92);
        const WalkResult result = Walk(cut);
        QVERIFY2(result.damage.startsWith(damage), qPrintable(result.damage));
        QVERIFY(result.liveCalls < 30);
        QCOMPARE(result.deletedCalls, 0);
    }
};

QTEST_GUILESS_MAIN(TestDamagedFiles)
#include "tst_damagedfiles.moc"
