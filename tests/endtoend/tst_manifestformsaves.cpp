// The generated backup in its two manifest forms through kestrune-export-all:
// the older form (Manifest.mbdb, flat file names) and the iOS 10+ form
// (Manifest.db, files in two-digit folders) hold the same files, so a save of
// each must write the same folder: the same file names, each with the same
// bytes. Only the backup's own folder, where a page names it, may differ.
#include "ExportAllRun.h"
#include "export/TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Saves `backup` into a folder of `scratch`; the dated folder the save wrote,
// or "" with *problem set.
QString SaveOf(const QTemporaryDir& scratch, const QString& backup, const QString& name,
               QString* problem)
{
    const QString destination = scratch.filePath(name);
    QDir().mkpath(destination);
    QStringList output;
    QString errors;
    const int status = ExportAll(backup, destination, output, errors);
    if (status != 0 || output.isEmpty()) {
        *problem = QStringLiteral("%1: exit %2: %3").arg(name).arg(status).arg(errors);
        return QString();
    }
    return output.last();
}

// A saved file's bytes (their digest, for a copied file that may be large), a
// page's with the backup's folder, where it names it, replaced by one word.
QByteArray ContentWithoutBackupFolder(const QString& path, const QString& backup)
{
    if (!path.endsWith(QStringLiteral(".html")))
        return Sha1Of(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("(unreadable)");
    QByteArray content = file.readAll();
    return content.replace(backup.toUtf8(), QByteArray("BACKUP"));
}

} // namespace

class TestManifestFormSaves : public QObject
{
    Q_OBJECT

private slots:
    void bothFormsSaveTheSameFolder();
};

void TestManifestFormSaves::bothFormsSaveTheSameFolder()
{
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString olderBackup = TestData() + QStringLiteral("/backup");
    const QString newerBackup = TestData() + QStringLiteral("/backup-db");
    QVERIFY(QFileInfo::exists(olderBackup + QStringLiteral("/Manifest.mbdb")));
    QVERIFY(QFileInfo::exists(newerBackup + QStringLiteral("/Manifest.db")));
    QVERIFY(!QFileInfo::exists(newerBackup + QStringLiteral("/Manifest.mbdb")));

    QString problem;
    const QString olderSave = SaveOf(scratch, olderBackup, QStringLiteral("older"), &problem);
    QVERIFY2(!olderSave.isEmpty(), qPrintable(problem));
    const QString newerSave = SaveOf(scratch, newerBackup, QStringLiteral("newer"), &problem);
    QVERIFY2(!newerSave.isEmpty(), qPrintable(problem));

    const QStringList olderFiles = FilesBelow(olderSave);
    // A save that found no media would be equal too, and worthless.
    QVERIFY(olderFiles.size() > 50);
    QVERIFY(std::any_of(olderFiles.cbegin(), olderFiles.cend(), [](const QString& file) {
        return file.startsWith(QStringLiteral("Camera Roll/"));
    }));
    QCOMPARE(FilesBelow(newerSave), olderFiles);
    QStringList differing;
    for (const QString& file : olderFiles) {
        if (ContentWithoutBackupFolder(olderSave + QLatin1Char('/') + file, olderBackup) !=
            ContentWithoutBackupFolder(newerSave + QLatin1Char('/') + file, newerBackup))
            differing.append(file);
    }
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestManifestFormSaves)
#include "tst_manifestformsaves.moc"
