// Top-level texts of a property-list file, and what damaged files give.
#include "platform/PlistFile.h"

#include <QTemporaryDir>
#include <QtTest>

// The tests put raw bytes into a file in a temporary folder, read it back through ReadPlistTexts
// and compare the resulting hash. The folder lives as long as the test object, so the rows share
// one path.
class TestPlistFile : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

    // The QFile is local, so it is flushed and closed before the caller hands the returned path to
    // the reader.
    QString Write(const QByteArray& bytes)
    {
        const QString path = folder.filePath("links.plist");
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        return path;
    }

private slots:
    void readsTopLevelTexts()
    {
        const QString path = Write(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>ViewSupportLink</key><string>https://example.com/s?a=1&amp;b=2</string>
<key>ChatName</key><string>Caf&#233; chat</string>
<key>Count</key><integer>3</integer>
<key>Nested</key><dict><key>KBLink</key><string>x</string></dict>
</dict></plist>)");
        const QHash<QString, QString> texts = ReadPlistTexts(path);
        // ViewSupportLink and ChatName count; the integer is no text, and KBLink sits one level
        // too deep.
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
        // Well-formed, but without a dictionary at the top there is no key to list the string
        // under.
        QTest::newRow("array at the top")
            << QByteArray("<plist><array><string>a</string></array></plist>");
        QTest::newRow("random bytes") << QByteArray(300, '\xff');
    }

    void damagedFilesGiveNothing()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(ReadPlistTexts(Write(bytes)).isEmpty());
    }

    void missingFileGivesNothing()
    {
        // Write creates only links.plist, so nothing stands at this path.
        QVERIFY(ReadPlistTexts(folder.filePath("none.plist")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPlistFile)
#include "tst_plistfile.moc"
