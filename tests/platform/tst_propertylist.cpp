// Reading property lists: values by key path, the top-level texts of the links
// file, and files that would harm the reader (damage, deep nesting, cycles, bad references).
#include "app/PlistWriter.h"
#include "platform/PropertyList.h"
#include "platform/PropertyListNesting.h"

#include <QtTest>

namespace {
QByteArray nestedXml(int levels)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" +
           QByteArray("<array>").repeated(levels) + "<string>x</string>" +
           QByteArray("</array>").repeated(levels) + "</plist>";
}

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
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

// A binary list written by hand: each object is an array of the objects listed
// for it (an empty array when none), with 4-byte references and offsets.
QByteArray handBinary(const QList<QList<uint64_t>>& children, uint64_t top = 0)
{
    QByteArray out("bplist00");
    QList<uint64_t> offsets;
    for (const QList<uint64_t>& refs : children) {
        offsets.append(uint64_t(out.size()));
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
    const uint64_t table = uint64_t(out.size());
    for (uint64_t offset : offsets)
        appendBigEndian(out, offset, 4);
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
    QList<QList<uint64_t>> children{{1, 2}};
    for (uint64_t level = 0; level + 1 < levels; ++level) {
        children.append(QList<uint64_t>{2 * level + 3, 2 * level + 4});
        children.append(QList<uint64_t>{2 * level + 3, 2 * level + 4});
    }
    children.append(QList<uint64_t>{});
    children.append(QList<uint64_t>{});
    return handBinary(children);
}
} // namespace

class TestPropertyList : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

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
        QTest::newRow("XML, many empty arrays side by side")
            << QByteArray("<plist><array>" + QByteArray("<array/>").repeated(5000) +
                          "<dict/></array></plist>")
            << true;
        QTest::newRow("binary, 64 levels") << nestedBinaryFromLibplist(64) << true;
        QTest::newRow("binary, 65 levels") << nestedBinaryFromLibplist(65) << false;
        QTest::newRow("binary, hand-made chain of 100000") << chain(100000) << false;
        QTest::newRow("binary, an object that holds itself") << handBinary({{0}}) << false;
        QTest::newRow("binary, a longer cycle") << handBinary({{1}, {2}, {0}}) << false;
        QTest::newRow("binary, shared objects (diamonds) of 40 levels") << diamonds(40) << true;
        QTest::newRow("binary, shared objects (diamonds) of 70 levels") << diamonds(70) << false;
        QTest::newRow("binary, a reference past the last object") << handBinary({{7}}) << false;
        QTest::newRow("binary, top object past the last") << handBinary({{}}, 5) << false;
        QTest::newRow("binary, count larger than the file") << [] {
            QByteArray bytes = handBinary({QList<uint64_t>(20, 0)});
            bytes[10] = char(0x7F); // the 4-byte count becomes huge
            return bytes;
        }() << false;
        QTest::newRow("binary, cut short") << chain(10).left(20) << false;
    }

    void nestingIsMeasuredBeforeParsing()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, within);
        QCOMPARE(PropertyListNestingWithin(content, 64), within);
    }

    // Files that crash libplist when handed over as they are.
    void deeplyNestedFilesAreUnreadableNotFatal_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("XML") << nestedXml(200000);
        QTest::newRow("binary") << chain(100000);
    }

    void deeplyNestedFilesAreUnreadableNotFatal()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir temp;
        QFile file(temp.path() + "/Info.plist");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QVERIFY(!ReadPropertyListFile(file.fileName()).isValid());
    }

    void valuesAreFoundByKeyPath()
    {
        QTemporaryDir temp;
        const QString path = temp.path() + "/Manifest.plist";
        QVERIFY(writePropertyList(
            path, {{"Lockdown", QVariantMap{{"DeviceName", "Anna"}}}, {"Count", 3}}, "binary"));
        const QVariant root = ReadPropertyListFile(path);
        QCOMPARE(PropertyListText(PropertyListValue(root, "Lockdown/DeviceName")),
                 std::optional<QString>("Anna"));
        QCOMPARE(PropertyListText(PropertyListValue(root, "Count")), std::optional<QString>("3"));
        QVERIFY(!PropertyListText(PropertyListValue(root, "Lockdown")).has_value());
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
        QTest::newRow("array at the top")
            << QByteArray("<plist><array><string>a</string></array></plist>");
        QTest::newRow("random bytes") << QByteArray(300, '\xff');
    }

    void damagedFilesGiveNothing()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(ReadPropertyListTexts(writeLinks(bytes)).isEmpty());
    }

    void missingFileGivesNothing()
    {
        QVERIFY(ReadPropertyListTexts(folder.filePath("none.plist")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPropertyList)
#include "tst_propertylist.moc"
