// Reading property lists: values by key path, the top-level texts of the links
// file, and files that would harm the reader (damage, deep nesting, cycles, bad references).
#include "app/PlistWriter.h"
#include "platform/PropertyList.h"
#include "platform/PropertyListNesting.h"

#include <QtTest>

#include <sys/stat.h>

namespace {
// Only the arrays count as levels in the tests below: 64 of them around the string are still
// within a limit of 64.
QByteArray nestedXml(int levels)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" +
           QByteArray("<array>").repeated(levels) + "<string>x</string>" +
           QByteArray("</array>").repeated(levels) + "</plist>";
}

// Nested arrays whose closing tags stand, each after its opening tag, inside
// a comment, a CDATA section or a processing instruction: a reader that
// counts tags as text sees each level closed at once.
QByteArray hiddenClosers(int levels, const QByteArray& before, const QByteArray& after)
{
    // With comments as the wrapper, one level reads <array><!-- </array> -->. None of the arrays
    // is really closed, so the true depth equals the number of repeats.
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" +
           QByteArray("<array>" + before + "</array>" + after).repeated(levels) + "</plist>";
}

// Takes over the list and frees it. The QByteArray copies the buffer, so libplist's memory can be
// released before returning.
QByteArray toBinary(plist_t root)
{
    char* data = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &data, &length);
    QByteArray bytes(data, length);
    plist_to_bin_free(data);
    plist_free(root);
    return bytes;
}

// Builds from the inside out: each new array takes ownership of the list so far and becomes the
// root. Freeing the outermost array in toBinary therefore releases all of them.
QByteArray nestedBinaryFromLibplist(int levels)
{
    plist_t root = plist_new_string("x");
    for (int level = 0; level < levels; ++level) {
        plist_t array = plist_new_array();
        plist_array_append_item(array, root);
        root = array;
    }
    return toBinary(root);
}

void appendBigEndian(QByteArray& out, uint64_t value, int width)
{
    // Writes the highest byte first: 0x0102 with a width of 4 uses shifts 24, 16, 8 and 0 and
    // gives 00 00 01 02. The shift is signed, so it can drop below zero and end the loop.
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

// A binary list written by hand: each object is an array of the objects listed
// for it (an empty array when none), with 4-byte references and offsets.
QByteArray handBinary(const QList<QList<uint64_t>>& children, uint64_t top = 0)
{
    // Writes the signature, the objects, their offset table and the trailer in that order, noting
    // each object's start on the way. References are not checked, so callers can build cycles and
    // references to objects that do not exist.
    QByteArray out("bplist00");
    QList<uint64_t> offsets;
    for (const QList<uint64_t>& refs : children) {
        offsets.append(uint64_t(out.size()));
        // The low four bits of the marker hold counts up to 14. The value 15 announces that the
        // count follows as an integer, here of four bytes. The list {1, 2} becomes A2 00000001
        // 00000002.
        if (refs.size() < 15) {
            out.append(char(0xA0 | refs.size()));
        } else {
            out.append(char(0xAF));
            out.append(char(0x12));
            appendBigEndian(out, uint64_t(refs.size()), 4);
        }
        for (uint64_t ref : refs)
            appendBigEndian(out, ref, 4);
    }
    // Has to be taken before the offsets are appended, since the trailer names the place where the
    // table begins.
    const uint64_t table = uint64_t(out.size());
    for (uint64_t offset : offsets)
        appendBigEndian(out, offset, 4);
    // The trailer is 32 bytes long: six zero bytes, the two widths, then object count, top object
    // and table position of eight bytes each. Readers find it from the end of the file, so nothing
    // may follow it.
    out.append(QByteArray(6, '\0'));
    out.append(char(4));
    out.append(char(4));
    appendBigEndian(out, uint64_t(children.size()), 8);
    appendBigEndian(out, top, 8);
    appendBigEndian(out, table, 8);
    return out;
}

QByteArray chain(int length)
{
    // Each object refers to the next and the last is empty: a length of 3 gives {1}, {2}, {},
    // which is three arrays deep.
    QList<QList<uint64_t>> children;
    for (int index = 0; index < length; ++index)
        children.append(index + 1 < length ? QList<uint64_t>{uint64_t(index + 1)}
                                           : QList<uint64_t>{});
    return handBinary(children);
}
// Levels of two arrays that both hold the two arrays of the next level: few
// objects, very many paths, so only a walk that visits each object once ends.
QByteArray diamonds(uint64_t levels)
{
    // Level k consists of objects 2k + 1 and 2k + 2, both holding 2k + 3 and 2k + 4. For two
    // levels that is {1, 2}, {3, 4}, {3, 4}, {}, {}. Fully expanded, the list has 2^(levels + 1) -
    // 1 values, while the file holds only 2 * levels + 1 objects.
    QList<QList<uint64_t>> children{{1, 2}};
    // Adding on the left avoids levels - 1, which would wrap around for an unsigned zero.
    for (uint64_t level = 0; level + 1 < levels; ++level) {
        children.append(QList<uint64_t>{2 * level + 3, 2 * level + 4});
        children.append(QList<uint64_t>{2 * level + 3, 2 * level + 4});
    }
    children.append(QList<uint64_t>{});
    children.append(QList<uint64_t>{});
    return handBinary(children);
}
// A binary list of one object, given as its bytes (marker and content).
QByteArray singleObject(const QByteArray& object)
{
    // The single object starts right after the eight-byte signature, so one byte is enough for its
    // offset. Its content is taken as given, which lets the tests declare lengths that the bytes
    // do not cover.
    QByteArray out = "bplist00" + object;
    const uint64_t table = uint64_t(out.size());
    out.append(char(8)); // the object's offset
    out.append(QByteArray(6, '\0'));
    out.append(char(1));
    out.append(char(1));
    appendBigEndian(out, 1, 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, table, 8);
    return out;
}
} // namespace

// The first two tests call PropertyListNestingWithin on bytes in memory, with hand-built lists
// that libplist would not write itself. The next two send damaging files through
// ReadPropertyListFile and compare the reason for the refusal. The rest read usable or damaged
// files for their values, and those for the links file share one path in the folder member.
class TestPropertyList : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

    // Replaces the file of the previous row; it is flushed and closed when this returns, before
    // the reader opens it.
    QString writeLinks(const QByteArray& bytes)
    {
        const QString path = folder.filePath("links.plist");
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        return path;
    }

private slots:
    void nestingIsMeasuredBeforeParsing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("within");
        QTest::newRow("XML, 64 levels") << nestedXml(64) << true;
        QTest::newRow("XML, 65 levels") << nestedXml(65) << false;
        QTest::newRow("XML, 200000 levels") << nestedXml(200000) << false;
        // Siblings do not add up: 5000 empty arrays inside one array are only two levels deep.
        QTest::newRow("XML, many empty arrays side by side")
            << QByteArray("<plist><array>" + QByteArray("<array/>").repeated(5000) +
                          "<dict/></array></plist>")
            << true;
        QTest::newRow("XML, 200000 levels, closing tags in comments")
            << hiddenClosers(200000, "<!-- ", " -->") << false;
        QTest::newRow("XML, 200000 levels, closing tags in CDATA")
            << hiddenClosers(200000, "<![CDATA[", "]]>") << false;
        QTest::newRow("XML, 200000 levels, closing tags in processing instructions")
            << hiddenClosers(200000, "<?x ", "?>") << false;
        // The 33 pairs make 66 levels. Counting arrays or dictionaries alone would give 33 and let
        // this pass.
        QTest::newRow("XML, 65 levels of arrays and dictionaries taken together")
            << QByteArray("<plist>" + QByteArray("<dict><key>k</key><array>").repeated(33) +
                          QByteArray("</array></dict>").repeated(33) + "</plist>")
            << false;
        // The 32 pairs make 64 levels, exactly the limit.
        QTest::newRow("XML, 64 levels of arrays and dictionaries taken together")
            << QByteArray("<plist>" + QByteArray("<dict><key>k</key><array>").repeated(32) +
                          QByteArray("</array></dict>").repeated(32) + "</plist>")
            << true;
        QTest::newRow("XML, deep tags inside a comment are no levels")
            << QByteArray("<plist><!-- " + QByteArray("<array>").repeated(1000) +
                          " --><array/></plist>")
            << true;
        // The </dict> inside the CDATA section is text. Taken as a tag, it would close the
        // dictionary too early and make the real closing tags mismatch.
        QTest::newRow("XML, the usual declaration and document type")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC "
                          "\"-//Apple//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist "
                          "version=\"1.0\"><dict><key>a</key><string><![CDATA[</dict>]]>"
                          "</string></dict></plist>")
            << true;
        // Refused although only one array is nested, because the declaration could define
        // entities.
        QTest::newRow("XML, a document type with an internal subset")
            << QByteArray("<!DOCTYPE plist [ <!ENTITY a \"b\"> ]><plist><array/></plist>") << false;
        // The depth is harmless here; the refusal is for closing tags that do not match the
        // innermost open element.
        QTest::newRow("XML, a closing tag that closes another element")
            << QByteArray("<plist><array><dict></array></dict></plist>") << false;
        // The quotes enclose "></array>", so a scan that ends the tag at the first > would see a
        // closing tag inside the attribute. The content is refused although just two arrays are
        // nested.
        QTest::newRow("XML, a quote left open inside a tag")
            << QByteArray("<plist><array a=\"></array>\"><array/></array></plist>") << false;
        QTest::newRow("binary, 64 levels") << nestedBinaryFromLibplist(64) << true;
        QTest::newRow("binary, 65 levels") << nestedBinaryFromLibplist(65) << false;
        QTest::newRow("binary, hand-made chain of 100000") << chain(100000) << false;
        // Following the reference would never end, so a cycle has to be noticed and refused.
        QTest::newRow("binary, an object that holds itself") << handBinary({{0}}) << false;
        QTest::newRow("binary, a longer cycle") << handBinary({{1}, {2}, {0}}) << false;
        // 21 objects expand to 2047 values, which the default bound still allows.
        QTest::newRow("binary, shared objects (diamonds) of 10 levels") << diamonds(10) << true;
        // 40 levels are shallow enough, but every path is a value of its own.
        QTest::newRow("binary, shared objects (diamonds) of 40 levels") << diamonds(40) << false;
        // Too deep as well as too large, so either rule refuses it.
        QTest::newRow("binary, shared objects (diamonds) of 70 levels") << diamonds(70) << false;
        // The file holds only object 0.
        QTest::newRow("binary, a reference past the last object") << handBinary({{7}}) << false;
        QTest::newRow("binary, top object past the last") << handBinary({{}}, 5) << false;
        QTest::newRow("binary, count larger than the file") << [] {
            // Twenty references are more than 14, so the count is a separate integer: byte 8 is
            // the array marker, byte 9 the integer marker and bytes 10 to 13 the count. Changing
            // byte 10 turns 0x00000014 into 0x7F000014.
            QByteArray bytes = handBinary({QList<uint64_t>(20, 0)});
            bytes[10] = char(0x7F); // the 4-byte count becomes huge
            return bytes;
        }() << false;
        // Twenty bytes cover the signature, two objects of five bytes and part of the third, with
        // no offset table or trailer.
        QTest::newRow("binary, cut short") << chain(10).left(20) << false;
    }

    void nestingIsMeasuredBeforeParsing()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, within);
        QCOMPARE(PropertyListNestingWithin(content, 64), within);
    }

    void expansionAndLengthsAreCheckedBeforeParsing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<quint64>("maxValues");
        QTest::addColumn<bool>("within");
        // The top array and three visits to the same child make four values from two objects. The
        // bound is inclusive, so 4 passes and 3 below does not.
        QTest::newRow("a child shared three times counts three times, within")
            << handBinary({{1, 1, 1}, {}}) << quint64(4) << true;
        QTest::newRow("a child shared three times counts three times, over")
            << handBinary({{1, 1, 1}, {}}) << quint64(3) << false;
        QTest::newRow("diamonds of 10 levels, within a million")
            << diamonds(10) << quint64(1000000) << true;
        // Expanded this gives 2^20 - 1 = 1048575 values, just over the bound; one level less would
        // give 524287.
        QTest::newRow("diamonds of 19 levels, over a million")
            << diamonds(19) << quint64(1000000) << false;
        QTest::newRow("more objects than the bound")
            << handBinary({{1, 2, 3}, {}, {}, {}}) << quint64(3) << false;
        // The plist element counts too: plist, array and two true elements make four.
        QTest::newRow("XML counts every element, within")
            << QByteArray("<?xml version=\"1.0\"?><plist><array><true/><true/></array></plist>")
            << quint64(4) << true;
        QTest::newRow("XML counts every element, over")
            << QByteArray("<?xml version=\"1.0\"?><plist><array><true/><true/></array></plist>")
            << quint64(3) << false;
        // The literal is split because a, b and c are hex digits: "\x53abc" would be read as one
        // long escape. The marker declares three characters, and three follow.
        QTest::newRow("ASCII string within the file") << singleObject("\x53"
                                                                      "abc")
                                                      << quint64(10) << true;
        // Declares 255 characters where only three follow, in a file of 47 bytes.
        QTest::newRow("ASCII string longer than the file") << singleObject("\x5F\x10\xFF"
                                                                           "abc")
                                                           << quint64(10) << false;
        // Two UTF-16 units need four bytes, but only two stand before the offset table. The size
        // is given because the literal contains a zero byte.
        QTest::newRow("UTF-16 string longer than the file")
            << singleObject(QByteArray("\x62\0a", 3)) << quint64(10) << false;
        // The declared length is the largest signed 64-bit number, so adding an offset to it in
        // signed arithmetic would overflow and could slip past a simple bounds check.
        QTest::newRow("data of a huge declared length")
            << singleObject(QByteArray("\x4F\x13\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
                                       "ab",
                                       12))
            << quint64(10) << false;
        // The marker announces eight bytes and only two follow.
        QTest::newRow("integer cut short") << singleObject("\x13\x01\x02") << quint64(10) << false;
        QTest::newRow("integer whole")
            << singleObject(QByteArray("\x13\0\0\0\0\0\0\0\x05", 9)) << quint64(10) << true;
        QTest::newRow("unknown kind of object") << singleObject("\x70") << quint64(10) << false;
        QTest::newRow("offset table past the end") << [] {
            QByteArray bytes = singleObject("\x53"
                                            "abc");
            // The last byte of the trailer is the low byte of the table position, which moves from
            // 12 to 127 in a file of 45 bytes.
            bytes[bytes.size() - 1] = char(0x7F);
            return bytes;
        }() << quint64(10) << false;
    }

    void expansionAndLengthsAreCheckedBeforeParsing()
    {
        QFETCH(QByteArray, content);
        QFETCH(quint64, maxValues);
        QFETCH(bool, within);
        // The depth limit stays at 64 while the row sets the bound on values.
        QCOMPARE(PropertyListNestingWithin(content, 64, maxValues), within);
    }

    // Files that would block the reader, fill its memory or never end: each
    // is refused at once, with the reason.
    void hostileFilesAreRefusedWithAReason_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("expands exponentially")
            << "diamonds"
            << "it nests too deeply or expands to too many values";
        // Opening a pipe for reading normally waits for a writer, and none ever comes here.
        QTest::newRow("a named pipe") << "pipe"
                                      << "it is not a regular file";
        // /dev/zero never reaches an end, so the kind of the link's target has to be known before
        // reading.
        QTest::newRow("a link to a device") << "device"
                                            << "it is not a regular file";
        QTest::newRow("a sparse file over the limit") << "huge"
                                                      << "it is larger than 64 MiB";
        QTest::newRow("missing") << "missing"
                                 << "it is missing";
    }

    void hostileFilesAreRefusedWithAReason()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir temp;
        const QString path = temp.path() + "/Info.plist";
        if (kind == "diamonds") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(diamonds(40));
        } else if (kind == "pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "device") {
            QVERIFY(QFile::link("/dev/zero", path));
        } else if (kind == "huge") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One byte over the limit. Growing the file by resize writes no data, so the test
            // usually needs hardly any disk space.
            QVERIFY(file.resize(kMaxPropertyListSize + 1));
        }
        QString why;
        // An invalid QVariant marks the refusal, and the reason arrives through the pointer. The
        // "missing" row gets here without creating anything.
        QVERIFY(!ReadPropertyListFile(path, kMaxPropertyListSize, &why).isValid());
        QCOMPARE(why, reason);
    }

    // Files that crash libplist when handed over as they are.
    void deeplyNestedFilesAreUnreadableNotFatal_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("XML") << nestedXml(200000);
        QTest::newRow("XML, closing tags hidden in comments")
            << hiddenClosers(200000, "<!-- ", " -->");
        QTest::newRow("XML, closing tags hidden in CDATA")
            << hiddenClosers(200000, "<![CDATA[", "]]>");
        QTest::newRow("binary") << chain(100000);
    }

    void deeplyNestedFilesAreUnreadableNotFatal()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir temp;
        QFile file(temp.path() + "/Info.plist");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // The QFile is still in scope while the reader runs, so its buffered bytes have to reach
        // the disk here.
        file.close();
        QString why;
        QVERIFY(!ReadPropertyListFile(file.fileName(), kMaxPropertyListSize, &why).isValid());
        QCOMPARE(why, QStringLiteral("it nests too deeply or expands to too many values"));
    }

    void valuesAreFoundByKeyPath()
    {
        QTemporaryDir temp;
        const QString path = temp.path() + "/Manifest.plist";
        // One text inside a dictionary and one number at the top are enough to try a nested path,
        // a conversion and a path that leads nowhere.
        QVERIFY(writePropertyList(
            path, {{"Lockdown", QVariantMap{{"DeviceName", "Anna"}}}, {"Count", 3}}, "binary"));
        const QVariant root = ReadPropertyListFile(path);
        QCOMPARE(PropertyListText(PropertyListValue(root, "Lockdown/DeviceName")),
                 std::optional<QString>("Anna"));
        // A number is turned into text here, whereas ReadPropertyListTexts leaves integers out.
        QCOMPARE(PropertyListText(PropertyListValue(root, "Count")), std::optional<QString>("3"));
        // A dictionary is found by its path but has no text form, so the optional is empty.
        QVERIFY(!PropertyListText(PropertyListValue(root, "Lockdown")).has_value());
        // Count is a number and has nothing below it; the lookup answers with an invalid value,
        // just as for an unknown key.
        QVERIFY(!PropertyListValue(root, "Count/Deeper").isValid());
        QVERIFY(!PropertyListValue(root, "Missing").isValid());
    }

    void readsTopLevelTexts()
    {
        const QString path = writeLinks(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>ViewSupportLink</key><string>https://example.com/s?a=1&amp;b=2</string>
<key>ChatName</key><string>Caf&#233; chat</string>
<key>Count</key><integer>3</integer>
<key>Nested</key><dict><key>KBLink</key><string>x</string></dict>
</dict></plist>)");
        const QHash<QString, QString> texts = ReadPropertyListTexts(path);
        // The integer and the nested dictionary are skipped, and KBLink is not lifted to the top
        // level.
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.value("ViewSupportLink"), QString("https://example.com/s?a=1&b=2"));
        QCOMPARE(texts.value("ChatName"), QString::fromUtf8("Café chat"));
    }

    void damagedFilesGiveNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("truncated xml")
            << QByteArray("<?xml version=\"1.0\"?><plist><dict><key>A</key><stri");
        QTest::newRow("truncated binary") << QByteArray("bplist00\xd1\x01\x02", 11);
        // This parses without error, but an array has no keys, so the result is empty as for a
        // damaged file.
        QTest::newRow("array at the top")
            << QByteArray("<plist><array><string>a</string></array></plist>");
        QTest::newRow("random bytes") << QByteArray(300, '\xff');
    }

    void damagedFilesGiveNothing()
    {
        QFETCH(QByteArray, bytes);
        // Damage shows only as an empty hash here, so a caller cannot tell it from a file without
        // texts.
        QVERIFY(ReadPropertyListTexts(writeLinks(bytes)).isEmpty());
    }

    void missingFileGivesNothing()
    {
        QVERIFY(ReadPropertyListTexts(folder.filePath("none.plist")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPropertyList)
#include "tst_propertylist.moc"
