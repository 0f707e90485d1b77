// Texts kept as UTF-8: every QString comes back exactly, bytes read from a
// database decode as QString::fromUtf8 decodes them, and equal texts have
// equal bytes.
#include "dbreader/Utf8Text.h"

#include <QRandomGenerator>
#include <QTest>

#include <thread>

// Checks Utf8Text against QString in both directions: a QString put in and read back, and raw
// bytes decoded, with Qt's own decoder giving the expected result. Qt Test runs the private slots,
// and a slot with a _data partner runs once per row of that table. The later tests turn from
// decoding to storage: how many bytes a text takes, and whether they survive copies, moves, the
// dropping of other texts and the end of the thread that made them.
class TestUtf8Text : public QObject
{
    Q_OBJECT

private slots:
    void keepsEveryQString_data();
    void keepsEveryQString();
    void decodesBytesAsQtDoes_data();
    void decodesBytesAsQtDoes();
    void decodesRandomBytesAsQtDoes();
    void equalTextsHaveEqualBytes();
    void asciiTakesOneBytePerCharacter();
    void keepsTextsOfEverySize_data();
    void keepsTextsOfEverySize();
    void manyTextsSharingBlocks();
    void textsOutliveTheThreadThatMadeThem();
};

void TestUtf8Text::keepsEveryQString_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("null") << QString();
    QTest::newRow("empty") << QStringLiteral("");
    QTest::newRow("ascii") << QStringLiteral("Meet at 6, by the bridge");
    QTest::newRow("latin-1 and symbols") << QStringLiteral("Café – 10 €");
    QTest::newRow("cjk") << QStringLiteral("東京で会いましょう");
    QTest::newRow("surrogate pair") << QStringLiteral("ok \U0001F600 ok");
    // Three characters with U+0000 in the middle; code that stopped at a zero would give back only
    // "a".
    QTest::newRow("embedded zero") << QString(QStringLiteral("a%1b")).arg(QChar(0));
    QTest::newRow("replacement character") << QString(QChar(QChar::ReplacementCharacter));
    QTest::newRow("noncharacters") << QString(QChar(0xfffe)) + QChar(0xffff);
    QTest::newRow("lone high surrogate") << QStringLiteral("cut ") + QChar(0xd83d);
    QTest::newRow("lone low surrogate") << QChar(0xde00) + QStringLiteral(" rest");
    QTest::newRow("leading byte order mark") << QChar(QChar::ByteOrderMark) + QStringLiteral("x");
    QTest::newRow("inner byte order mark") << QStringLiteral("x") + QChar(QChar::ByteOrderMark);
    // Low half before high half, so the two stay unpaired and must not be joined into one
    // character.
    QTest::newRow("swapped pair") << QString(QChar(0xde00)) + QChar(0xd83d);
}

void TestUtf8Text::keepsEveryQString()
{
    QFETCH(QString, text);
    const Utf8Text kept(text);
    const QString back = kept.toString();
    // QString's == takes null and empty as equal, so nullness is compared by itself.
    QCOMPARE(back.isNull(), text.isNull());
    // Must come before std::equal, which reads as many characters of text as back has.
    QCOMPARE(back.size(), text.size());
    QVERIFY(std::equal(back.begin(), back.end(), text.begin()));
    QCOMPARE(kept.isEmpty(), text.isEmpty());
    QVERIFY(kept == text);
    QVERIFY(Utf8Text(kept.toString()) == kept);
}

void TestUtf8Text::decodesBytesAsQtDoes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("null") << QByteArray();
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("ascii over a word") << QByteArray("0123456789abcdefXYZ");
    QTest::newRow("two, three and four bytes")
        << QByteArray("\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80");
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbfhello");
    QTest::newRow("inner byte order mark") << QByteArray("hello\xef\xbb\xbf");
    // The length is passed because the constructor would otherwise stop at the zero and keep only
    // "a".
    QTest::newRow("zero inside") << QByteArray("a\0b", 3);
    QTest::newRow("overlong two") << QByteArray("\xc0\x80");
    QTest::newRow("overlong three") << QByteArray("\xe0\x80\xaf");
    // These four bytes would spell U+FFFF, which fits in three.
    QTest::newRow("overlong four") << QByteArray("\xf0\x8f\xbf\xbf");
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80");
    QTest::newRow("last surrogate") << QByteArray("\xed\xbf\xbf");
    QTest::newRow("below surrogates") << QByteArray("\xed\x9f\xbf");
    // Decodes arithmetically to 0x110000, one past the last code point.
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80");
    QTest::newRow("U+10FFFF") << QByteArray("\xf4\x8f\xbf\xbf");
    QTest::newRow("lead F5") << QByteArray("\xf5\x80\x80\x80");
    QTest::newRow("byte FF") << QByteArray("a\xff");
    QTest::newRow("stray continuation") << QByteArray("a\x80z");
    QTest::newRow("cut at the end") << QByteArray("abc\xe2\x82");
    QTest::newRow("cut by ascii") << QByteArray("\xe2\x82z");
    QTest::newRow("U+FFFE") << QByteArray("\xef\xbf\xbe");
}

void TestUtf8Text::decodesBytesAsQtDoes()
{
    QFETCH(QByteArray, bytes);
    const Utf8Text text = Utf8Text::FromUtf8(bytes);
    const QString expected = QString::fromUtf8(bytes);
    QCOMPARE(text.toString(), expected);
    QCOMPARE(text.toString().isNull(), bytes.isNull());
    // Bytes are canonical when decoding and encoding them again gives the same bytes. A leading
    // byte order mark fails this: Qt drops it, so the eight bytes of that row come back as the
    // five of "hello".
    QCOMPARE(IsCanonicalUtf8(bytes), expected.toUtf8() == bytes);
    QVERIFY(text == Utf8Text(expected));
    QCOMPARE(qHash(text), qHash(Utf8Text(expected)));
}

void TestUtf8Text::decodesRandomBytesAsQtDoes()
{
    // Short runs drawn mostly from the bytes that start, continue and break
    // sequences, so that every kind of damage is met many times.
    static const unsigned char kAlphabet[] = {'a',  0x00, 0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbb,
                                              0xbf, 0xc0, 0xc1, 0xc2, 0xdf, 0xe0, 0xe1, 0xec, 0xed,
                                              0xee, 0xef, 0xf0, 0xf1, 0xf3, 0xf4, 0xf5, 0xfe, 0xff};
    // The fixed seed gives the same runs each time, so a failure can be repeated.
    QRandomGenerator random(29);
    for (int round = 0; round < 50000; ++round) {
        QByteArray bytes;
        // 0 to 12 bytes, so empty runs occur too, and the longest has room for three four-byte
        // sequences.
        const int length = random.bounded(13);
        for (int i = 0; i < length; ++i)
            bytes.append(char(kAlphabet[random.bounded(int(sizeof kAlphabet))]));
        const QString expected = QString::fromUtf8(bytes);
        const bool canonical = expected.toUtf8() == bytes;
        if (IsCanonicalUtf8(bytes) != canonical || Utf8Text::FromUtf8(bytes).toString() != expected)
            QFAIL(
                qPrintable(QStringLiteral("bytes %1").arg(QString::fromLatin1(bytes.toHex(' ')))));
    }
}

void TestUtf8Text::equalTextsHaveEqualBytes()
{
    // Two damaged byte runs that decode to the same text are one text.
    const Utf8Text a = Utf8Text::FromUtf8("x\xff");
    // Neither FF nor FE can occur in UTF-8, so both texts become "x" followed by U+FFFD.
    const Utf8Text b = Utf8Text::FromUtf8("x\xfe");
    QVERIFY(a == b);
    QCOMPARE(qHash(a), qHash(b));
    QVERIFY(a != Utf8Text::FromUtf8("x"));
    // A null text equals an empty one, as with QStrings.
    QVERIFY(Utf8Text() == Utf8Text(QStringLiteral("")));
    QVERIFY(Utf8Text() == QString());
}

void TestUtf8Text::asciiTakesOneBytePerCharacter()
{
    const QString text(100, QLatin1Char('m'));
    // UTF-16 would need 200 bytes for these 100 characters.
    QVERIFY(Utf8Text(text).storedBytes() < 110);
    QVERIFY(Utf8Text::FromUtf8(text.toUtf8()).storedBytes() < 110);
}

void TestUtf8Text::keepsTextsOfEverySize_data()
{
    // Around the largest text kept in place, the largest written into a
    // shared block, and a text far over a block.
    QTest::addColumn<int>("size");
    for (const int size : {14, 15, 16, 17, 16383, 16384, 65536, 65537, 300000})
        QTest::addRow("%d", size) << size;
}

void TestUtf8Text::keepsTextsOfEverySize()
{
    QFETCH(int, size);
    QByteArray bytes(size, Qt::Uninitialized);
    // The pattern repeats every 23 bytes, which divides no power of two, so bytes read from a
    // place 16 or 65536 off would not match.
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 23);
    // Declared outside the block so that it outlives both text and moved.
    Utf8Text copy;
    {
        const Utf8Text text = Utf8Text::FromUtf8(bytes);
        QCOMPARE(text.utf8(), QByteArrayView(bytes));
        copy = text;
        Utf8Text moved(std::move(copy));
        // A moved-from text must be null, not merely valid, so reading copy here is intended.
        QVERIFY(copy.isNull());
        copy = moved;
        // Assigning a text to itself must not release the bytes it still needs.
        copy = copy;
    }
    // The copy keeps the bytes after the text it was made from is gone.
    QCOMPARE(copy.toString(), QString::fromLatin1(bytes));
    // Up to 15 bytes storedBytes() is 0, above that it is the size itself: 15 gives 0 + 15, 16
    // gives 16 + 0.
    QCOMPARE(copy.storedBytes() + (size <= 15 ? size : 0), qsizetype(size));
    // Non-ASCII and UTF-16-kept texts of the same size.
    const QString wide = QString(size, QChar(0xe9));
    // U+00E9 takes two bytes in UTF-8, so even 14 characters need 28 bytes and no longer fit in
    // place.
    QCOMPARE(Utf8Text(wide).toString(), wide);
    const QString cut = QString(size, QLatin1Char('x')) + QChar(0xd800);
    QCOMPARE(Utf8Text(cut).toString(), cut);
}

void TestUtf8Text::manyTextsSharingBlocks()
{
    // Texts of every size up to two blocks, every other one dropped at once
    // and the rest in a different order later, each read back exactly.
    QList<Utf8Text> kept;
    QList<QByteArray> expected;
    QRandomGenerator random(7);
    for (int i = 0; i < 20000; ++i) {
        // The number in front makes each text different, so one that reads another's bytes is
        // caught. For i = 27 it is "27:" and up to 119 letters B; every hundredth text may have up
        // to 139999 letters.
        QByteArray bytes = QByteArray::number(i) + ':';
        bytes.append(QByteArray(random.bounded(i % 100 == 0 ? 140000 : 120), char('A' + i % 26)));
        const Utf8Text text = Utf8Text::FromUtf8(bytes);
        // Texts with an odd i are destroyed at the end of their round, between neighbours that
        // stay.
        if (i % 2 == 0) {
            kept.append(text);
            expected.append(bytes);
        }
    }
    for (qsizetype i = 0; i < kept.size(); ++i)
        QCOMPARE(kept[i].utf8(), QByteArrayView(expected[i]));
    // Drops every third text; expected keeps its entries, so the last loop skips these indexes and
    // checks that the others are untouched.
    for (qsizetype i = 0; i < kept.size(); i += 3)
        kept[i] = Utf8Text();
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (i % 3 != 0)
            QCOMPARE(kept[i].utf8(), QByteArrayView(expected[i]));
    }
}

void TestUtf8Text::textsOutliveTheThreadThatMadeThem()
{
    QList<Utf8Text> texts;
    std::thread maker([&texts] {
        for (int i = 0; i < 5000; ++i)
            texts.append(Utf8Text(QStringLiteral("text number %1 of the thread").arg(i)));
    });
    // The list has no lock: the join ends the maker's writes before this thread reads them.
    maker.join();
    for (int i = 0; i < 5000; ++i)
        QCOMPARE(texts[i].toString(), QStringLiteral("text number %1 of the thread").arg(i));
    // Copies dropped on this thread while the maker's copies are dropped on
    // another.
    QList<Utf8Text> copies = texts;
    std::thread dropper([&texts] { texts.clear(); });
    copies.clear();
    // The thread holds a reference to texts, so it must finish before the list goes out of scope.
    dropper.join();
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestUtf8Text)
#include "tst_utf8text.moc"
