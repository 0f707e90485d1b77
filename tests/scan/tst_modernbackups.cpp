// Reference backups of one device's content made outside the project, in the
// older form (Manifest.mbdb, flat file names), the iOS 10+ form (Manifest.db,
// files in two-digit sub-folders) and the iOS 10.2+ encrypted form: scanning
// the newer forms gives the same records, media and file lists as the older
// one, paths aside. This checks the reading of the real format; a backup made
// by our own generator could agree with a wrong reader.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString ModernFixtures()
{
    return qEnvironmentVariable("KESTRUNE_SHARED_DIR") + QStringLiteral("/fixtures/modern/");
}

QString DumpTool()
{
    return qEnvironmentVariable("KESTRUNE_BINARY_DIR") +
           QStringLiteral("/tests/kestrune-scan-dump");
}

QString HelperTool()
{
    return qEnvironmentVariable("KESTRUNE_BINARY_DIR") +
           QStringLiteral("/tools/backup_tool/backup_tool");
}

// The dump of one scan, with every path of a stored file written as
// "$BACKUP/<name>" whichever folder (backup or decryption copy) and layout
// (flat or two-digit sub-folders) it lies in.
QList<QJsonObject> Dump(const QStringList& arguments)
{
    QProcess process;
    process.start(DumpTool(), arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    static const QRegularExpression storedPath(
        QStringLiteral("\\$(?:BACKUP|DECRYPTED)/*(?:[0-9a-fA-F]{2}/)?([0-9a-fA-F]{40})"));
    QList<QJsonObject> lines;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        QString text = QString::fromUtf8(line);
        text.replace(storedPath, QStringLiteral("$BACKUP/\\1"));
        lines << QJsonDocument::fromJson(text.toUtf8()).object();
    }
    return lines;
}

QJsonArray FileList(const QList<QJsonObject>& lines, const QString& name)
{
    for (const QJsonObject& line : lines) {
        if (line.value("files").toString() == name)
            return line.value("entries").toArray();
    }
    return {};
}

void CompareDumps(const QList<QJsonObject>& actual, const QList<QJsonObject>& expected)
{
    QVERIFY(!expected.isEmpty());
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (actual[i] != expected[i]) {
            qWarning().noquote() << "differs:" << QJsonDocument(actual[i]).toJson()
                                 << "expected:" << QJsonDocument(expected[i]).toJson();
        }
        QCOMPARE(actual[i], expected[i]);
    }
}

} // namespace

class TestModernBackups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFileInfo::exists(ModernFixtures() + "plain/Manifest.db"))
            return;
        oldForm = Dump({ModernFixtures() + "old-form"});
        QVERIFY(!oldForm.isEmpty());
        // The reference content has media: an empty list on both sides would
        // prove nothing.
        QCOMPARE(FileList(oldForm, "gCameraRollFiles").size(), 2);
    }

    void plainFormScansAsTheOldForm()
    {
        if (oldForm.isEmpty())
            QSKIP("the reference backups are not beside the source folder");
        // Skipped files are part of the dump: none may be added.
        CompareDumps(Dump({ModernFixtures() + "plain"}), oldForm);
    }

    // The encrypted form, decrypted by our helper, scans as the old form too.
    void encryptedFormScansAsTheOldForm()
    {
        if (oldForm.isEmpty())
            QSKIP("the reference backups are not beside the source folder");
        QTemporaryDir work;
        const QString decrypted = work.filePath("decrypted");
        QProcess helper;
        helper.start(HelperTool(), {"--answers", work.filePath("answers"),
                                    ModernFixtures() + "encrypted", decrypted, "BRONTAL"});
        helper.write("kestrune test 2026");
        helper.closeWriteChannel();
        QVERIFY(helper.waitForFinished(120000));
        QCOMPARE(helper.exitCode(), 0);
        CompareDumps(Dump({"--decrypted", decrypted, ModernFixtures() + "encrypted"}), oldForm);
    }

    // The generator's backup in both forms (it and the reader could agree on a
    // wrong format, which the test above rules out): every list the same.
    void generatedNewerFormScansAsTheOlderForm()
    {
        const QString testData = qEnvironmentVariable("KESTRUNE_BINARY_DIR") + "/testdata/";
        const QList<QJsonObject> older = Dump({testData + "backup"});
        QVERIFY(!FileList(older, "gCameraRollVideos").isEmpty());
        QVERIFY(!FileList(older, "gAppsLibrary").isEmpty());
        CompareDumps(Dump({testData + "backup-db"}), older);
    }

private:
    QList<QJsonObject> oldForm;
};

QTEST_GUILESS_MAIN(TestModernBackups)
#include "tst_modernbackups.moc"
