// Safe one-component names and the numbering of colliding names.
#include "export/ExportNames.h"

#include <QTest>

// Checks the names an export gives its files against exact results. SafeFileName must reduce a
// text to one path component within kMaxNameBytes, NumberedFileName must add a number without
// leaving that limit, and FolderNameTable must give colliding sources distinct names. Qt Test
// calls each _data slot before the slot it belongs to and runs that slot once per row.
// folderNameTable has no rows because each claim depends on those made before it.
class ExportNamesTest : public QObject
{
    Q_OBJECT

private slots:
    void safeFileName_data();
    void safeFileName();
    void longNamesStayWithinTheLimit_data();
    void longNamesStayWithinTheLimit();
    void numberedFileName_data();
    void numberedFileName();
    void folderNameTable();
};

void ExportNamesTest::safeFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "IMG_0001.JPG"
                           << "IMG_0001.JPG";
    // Only the slash is replaced. The dots may stay, since ".._x" is an ordinary name and no
    // longer a step to the parent folder.
    QTest::newRow("parent path") << "../x"
                                 << ".._x";
    QTest::newRow("slashes") << "a/b/c.txt"
                             << "a_b_c.txt";
    QTest::newRow("absolute") << "/etc/passwd"
                              << "_etc_passwd";
    QTest::newRow("empty") << ""
                           << "unnamed";
    QTest::newRow("dot") << "."
                         << "unnamed";
    QTest::newRow("dot dot") << ".."
                             << "unnamed";
    QTest::newRow("control characters") << QString("a\nb\tc\x7f") << "a_b_c_";
    // The length is passed because fromUtf16 would otherwise stop at the NUL and test just "a".
    QTest::newRow("NUL") << QString::fromUtf16(u"a\u0000b", 3) << "a_b";
    QTest::newRow("leading blank and dot kept") << " .x"
                                                << " .x";
    QTest::newRow("hash and umlaut") << "#1 ü"
                                     << "#1 ü";
    QTest::newRow("emoji") << "😀.png"
                           << "😀.png";
}

void ExportNamesTest::safeFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(SafeFileName(name), expected);
}

void ExportNamesTest::longNamesStayWithinTheLimit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expectedEnd");
    QTest::newRow("300 ASCII bytes") << QString(300, 'a') << "aaa";
    QTest::newRow("300 bytes with extension") << QString(296, 'b') + ".jpg"
                                              << "b.jpg";
    QTest::newRow("two-byte characters") << QString(200, QChar(0xfc)) + ".txt"
                                         << "ü.txt";
    // An emoji takes four UTF-8 bytes, so after 63 one-byte characters they start at bytes 63, 67,
    // 71 and so on, and the cut must fall on one of these starts.
    QTest::newRow("emoji across the cut") << QString(63, 'c') + QString("😀").repeated(60) << "😀";
    QTest::newRow("long extension") << "a." + QString(300, 'e') << "eee";
}

void ExportNamesTest::longNamesStayWithinTheLimit()
{
    QFETCH(QString, name);
    QFETCH(QString, expectedEnd);
    const QString safe = SafeFileName(name);
    QVERIFY(safe.toUtf8().size() <= kMaxNameBytes);
    // A character takes at most four UTF-8 bytes, so a cut between characters wastes at most
    // three. A shorter result would have dropped more than needed.
    QVERIFY(safe.toUtf8().size() > kMaxNameBytes - 4);
    QVERIFY2(safe.endsWith(expectedEnd), qPrintable(safe));
    // Decodes back to the same text: no character was split.
    QCOMPARE(QString::fromUtf8(safe.toUtf8()), safe);
    // The suffixes take 4, 5 and 7 bytes. As safe is already within three bytes of the limit, the
    // name itself has to shrink to make room.
    for (int number : {2, 10, 1000}) {
        const QString numbered = NumberedFileName(safe, number);
        QVERIFY(numbered.toUtf8().size() <= kMaxNameBytes);
        QVERIFY(numbered.contains(QStringLiteral(" (%1)").arg(number)));
        QCOMPARE(QString::fromUtf8(numbered.toUtf8()), numbered);
    }
}

void ExportNamesTest::numberedFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first keeps the name") << "a.jpg" << 1 << "a.jpg";
    QTest::newRow("before the extension") << "a.jpg" << 2 << "a (2).jpg";
    QTest::newRow("last extension only") << "a.tar.gz" << 3 << "a.tar (3).gz";
    QTest::newRow("no extension") << "README" << 2 << "README (2)";
    QTest::newRow("hidden file") << ".profile" << 2 << ".profile (2)";
}

void ExportNamesTest::numberedFileName()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QFETCH(QString, expected);
    QCOMPARE(NumberedFileName(name, number), expected);
}

void ExportNamesTest::folderNameTable()
{
    FolderNameTable table;
    // Starts as true so that the check below proves that Claim sets it to false.
    bool again = true;
    QCOMPARE(table.Claim("/backup/1", "IMG_1.JPG", &again), QString("IMG_1.JPG"));
    QVERIFY(!again);
    // Another file of the same name is numbered; the same file keeps its name.
    QCOMPARE(table.Claim("/backup/2", "IMG_1.JPG"), QString("IMG_1 (2).JPG"));
    QCOMPARE(table.Claim("/backup/1", "IMG_1.JPG", &again), QString("IMG_1.JPG"));
    QVERIFY(again);
    // A name that is itself a numbered form is not handed out twice.
    QCOMPARE(table.Claim("/backup/3", "IMG_1 (3).JPG"), QString("IMG_1 (3).JPG"));
    // Number 2 is held by /backup/2 and number 3 by the file whose own name has that form, which
    // leaves 4.
    QCOMPARE(table.Claim("/backup/4", "IMG_1.JPG"), QString("IMG_1 (4).JPG"));
    // Hostile names are made safe before they are compared.
    QCOMPARE(table.Claim("/backup/5", "a/b"), QString("a_b"));
    QCOMPARE(table.Claim("/backup/6", "a_b"), QString("a_b (2)"));
    // A name found taken on disk moves on to the next number.
    QCOMPARE(table.Claim("/backup/7", "b.png"), QString("b.png"));
    // The source moves on to the numbered name, but b.png stays taken, so the next source below
    // gets number 3.
    QCOMPARE(table.ClaimNext("/backup/7"), QString("b (2).png"));
    QCOMPARE(table.Claim("/backup/8", "b.png"), QString("b (3).png"));
    // A released source may claim again and gets a fresh name.
    table.Release("/backup/8");
    // Releasing a source does not free its name: number 3 is not handed out again.
    QCOMPARE(table.Claim("/backup/8", "b.png"), QString("b (4).png"));
}

QTEST_GUILESS_MAIN(ExportNamesTest)
#include "tst_exportnames.moc"
