// The manifest files copied beside a decrypted backup: regular files only, so
// a pipe or a device under a manifest's name never holds the window.
#include "recovery/DecryptionVerdict.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Runs CopyManifestFiles on a fresh source folder whose Manifest.mbdb is a regular file, a named
// pipe, a link to a device or absent, as each data row asks. The row also says whether a file must
// then exist in the target folder, and a copied file must match the source byte for byte.
class TestManifestCopy : public QObject
{
    Q_OBJECT

private slots:
    void copiesOnlyRegularFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("copied");
        QTest::newRow("regular file") << "file" << true;
        QTest::newRow("named pipe") << "pipe" << false;
        QTest::newRow("link to a device") << "device" << false;
        QTest::newRow("missing") << "missing" << false;
    }

    void copiesOnlyRegularFiles()
    {
        QFETCH(QString, kind);
        QFETCH(bool, copied);
        QTemporaryDir backup;
        QTemporaryDir decrypted;
        QVERIFY(backup.isValid() && decrypted.isValid());
        const QString source = backup.filePath("Manifest.mbdb");
        if (kind == "file") {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The length is passed because the data ends in a zero byte, which a C-string write
            // would leave out.
            file.write("mbdb\x05\x00", 6);
        } else if (kind == "pipe") {
            // With no writer on the pipe, a blocking open for reading would wait here without end.
            QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        } else if (kind == "device") {
            // Reads from this device never reach an end of file.
            QVERIFY(QFile::link("/dev/zero", source));
        }
        CopyManifestFiles(backup.path(), decrypted.path());
        const QString target = decrypted.filePath("Manifest.mbdb");
        QCOMPARE(QFile::exists(target), copied);
        if (copied) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("mbdb\x05\x00", 6));
        }
    }
};

QTEST_GUILESS_MAIN(TestManifestCopy)
#include "tst_manifestcopy.moc"
