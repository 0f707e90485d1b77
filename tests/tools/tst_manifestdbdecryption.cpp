// The helper executable decrypting backups of iOS 10.2 and later (Manifest.db
// encrypted with ManifestKey, a key per file): the reference backup made
// outside the project decrypts to the SHA-1s its list gives; the generated
// one to the plaintexts it was made of; a wrong password is answered as
// wrong; a damaged ManifestKey fails clearly without leaving a Manifest.db;
// a file whose key does not unwrap is named and the others are decrypted; a
// disk that fills stops the run with no file left in part.
#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <plist/plist.h>

namespace {

// BACKUP_TOOL_PATH has to be a quoted string literal set at build time, since QStringLiteral
// accepts nothing computed at run time.
const QString kToolPath = QStringLiteral(BACKUP_TOOL_PATH);

// With the variable unset the path starts at "/fixtures", so the tests that look for the backup
// first are skipped. Callers append names directly and rely on the trailing slash.
QString ReferenceBackups()
{
    return qEnvironmentVariable("KESTRUNE_SHARED_DIR") + QStringLiteral("/fixtures/modern/");
}

QString TestData()
{
    return qEnvironmentVariable("KESTRUNE_BINARY_DIR") + QStringLiteral("/testdata/");
}

// A file that is missing or does not parse gives an empty object, and lookups in it give empty
// strings. wrongPasswordIsAnsweredAsWrong_data() depends on this, because it reads the reference
// list before the test can skip.
QJsonObject ReadJson(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

struct HelperRun
{
    // Stays -1 when the helper does not start or finish, which matches none of the codes the tests
    // expect (0, 2 and 3).
    int exitCode = -1;
    QByteArray answer; // Enc.txt, empty when there is none
    QByteArray errors;
};

// Runs the helper to its end and gathers its three results. The password goes through standard
// input, not the argument list.
HelperRun Decrypt(const QString& backup, const QString& output, const QString& answers,
                  const QByteArray& password)
{
    // An answer left by an earlier run must not be read as this run's.
    QFile::remove(answers + "/Enc.txt");
    QProcess helper;
    helper.start(kToolPath, {"--answers", answers, backup, output, "BRONTAL"});
    helper.write(password);
    // The channel closes only once the buffered password has been written, and the helper then
    // sees the end of its input.
    helper.closeWriteChannel();
    HelperRun run;
    if (!helper.waitForFinished(120000))
        return run;
    run.exitCode = helper.exitCode();
    run.errors = helper.readAllStandardError();
    QFile answer(answers + "/Enc.txt");
    if (answer.open(QIODevice::ReadOnly))
        run.answer = answer.readAll();
    return run;
}

// Gives lower-case hex, so the expected digests must be lower case too. A file that cannot be
// opened gives an empty string, which makes a missing output fail the comparison with its digest.
QString Sha1Of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

// Copies a backup folder (with its two-digit sub-folders) so that it can be changed.
bool CopyBackup(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The rest of the path keeps its leading slash: from "/a/b", the file "/a/b/31/x" becomes
        // to + "/31/x". Both folders are therefore passed without a trailing slash.
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy neither creates folders nor overwrites, hence the mkpath before it and the
        // need for a fresh target folder.
        if (!QFile::copy(source, target))
            return false;
        // The copy takes over the permissions of its source, and a read-only fixture would keep
        // ChangeManifestKey() from writing to it.
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

// Rewrites the ManifestKey of a backup's Manifest.plist by `change`.
void ChangeManifestKey(const QString& backup, const std::function<QByteArray(QByteArray)>& change)
{
    QFile file(backup + "/Manifest.plist");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    plist_t root = nullptr;
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
    QVERIFY(root);
    char* key = nullptr;
    uint64_t length = 0;
    // libplist allocates the buffer and the caller frees it. The key is binary and may hold zero
    // bytes, so its length is carried along.
    plist_get_data_val(plist_dict_get_item(root, "ManifestKey"), &key, &length);
    const QByteArray changed = change(QByteArray(key, qsizetype(length)));
    free(key);
    // The dictionary frees the old node and takes ownership of the new one, so plist_free(root)
    // releases everything.
    plist_dict_set_item(root, "ManifestKey", plist_new_data(changed.constData(), changed.size()));
    char* out = nullptr;
    uint32_t outLength = 0;
    plist_to_bin(root, &out, &outLength);
    plist_free(root);
    // A shortened key can make the file shorter. Old bytes must not remain at the end, because a
    // binary plist is read from the trailer in its last 32 bytes.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(out, outLength);
    free(out);
}

} // namespace

// The tests share one temporary folder, so each picks its own output name: a Manifest.db left by a
// successful run would break the checks that none exists. The "answers" folder can be used twice
// because Decrypt() removes the old answer first.
class TestManifestDbDecryption : public QObject
{
    Q_OBJECT

    QTemporaryDir work;

private slots:
    void referenceBackupDecryptsToItsDigests()
    {
        if (!QFileInfo::exists(ReferenceBackups() + "encrypted/Manifest.db"))
            QSKIP("the reference backups are not beside the source folder");
        const QJsonObject list = ReadJson(ReferenceBackups() + "encrypted.files.json");
        const QString output = work.filePath("reference");
        const HelperRun run =
            Decrypt(ReferenceBackups() + "encrypted", output, work.filePath("answers"),
                    list["password"].toString().toUtf8());
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.answer.isEmpty(), run.answer.constData());
        int checked = 0;
        for (const QJsonValue& value : list["files"].toArray()) {
            const QJsonObject file = value.toObject();
            if (!file["stored"].toBool())
                continue;
            const QString id = file["fileID"].toString();
            // Files lie in a folder named by the first two characters of their ID, as in
            // "31/31bb...".
            QCOMPARE(Sha1Of(output + "/" + id.left(2) + "/" + id), file["sha1"].toString());
            // The mask covers Qt's read, write and execute bits for group and others. Mode 0600
            // leaves 0 here, while 0644 would leave 0x0044.
            QCOMPARE(QFileInfo(output + "/" + id.left(2) + "/" + id).permissions() & 0x0077, 0);
            ++checked;
        }
        // Compares with the total the list states, so that entries passed over by the loop do not
        // go unnoticed.
        QCOMPARE(checked, list["stored_files"].toInt());
        QFile database(output + "/Manifest.db");
        QVERIFY(database.open(QIODevice::ReadOnly));
        // The SQLite header is 15 characters and a zero byte. Without the explicit 16 the
        // QByteArray would stop before that zero.
        QVERIFY(database.read(16) == QByteArray("SQLite format 3\0", 16));
    }

    void wrongPasswordIsAnsweredAsWrong_data()
    {
        QTest::addColumn<QString>("backup");
        QTest::addColumn<QByteArray>("password");
        QTest::newRow("reference backup")
            << ReferenceBackups() + "encrypted"
            << ReadJson(ReferenceBackups() + "encrypted.files.json")["wrong_password"]
                   .toString()
                   .toUtf8();
        QTest::newRow("generated backup")
            << TestData() + "backup-db-encrypted" << QByteArray("not the password");
    }

    void wrongPasswordIsAnsweredAsWrong()
    {
        QFETCH(QString, backup);
        QFETCH(QByteArray, password);
        if (!QFileInfo::exists(backup + "/Manifest.db"))
            QSKIP("the backup is not there");
        const QString output = work.filePath("wrong");
        const HelperRun run = Decrypt(backup, output, work.filePath("answers-wrong"), password);
        // Code 2 also stands for other failures, such as a damaged ManifestKey, so the text of the
        // answer has to tell them apart.
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.answer.contains("Wrong password"), run.answer.constData());
        QVERIFY(!QFileInfo::exists(output + "/Manifest.db"));
    }

    void generatedBackupDecryptsToItsPlaintexts()
    {
        const QJsonObject expected = ReadJson(TestData() + "expected/backup-db-encrypted.json");
        const QString output = work.filePath("generated");
        const HelperRun run =
            Decrypt(TestData() + "backup-db-encrypted", output, work.filePath("answers"),
                    expected["password"].toString().toUtf8());
        QCOMPARE(run.exitCode, 0);
        const QJsonObject files = expected["files"].toObject();
        // An empty list would let the loop below pass without comparing anything.
        QVERIFY(files.size() > 20);
        for (auto it = files.begin(); it != files.end(); ++it)
            QCOMPARE(Sha1Of(output + "/" + it.key().left(2) + "/" + it.key()),
                     it.value().toString());
    }

    void damagedManifestKeyFailsClearly_data()
    {
        // The number selects the damage done in the lambda of the test, and "said" is the part of
        // the answer that must name it.
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("said");
        QTest::newRow("wrong length") << 0 << "wrong length";
        QTest::newRow("unknown protection class") << 1 << "protection class 99";
        QTest::newRow("key that does not unwrap") << 2 << "does not unwrap";
    }

    void damagedManifestKeyFailsClearly()
    {
        QFETCH(int, change);
        QFETCH(QString, said);
        // Each row gets its own copy, since CopyBackup() fails on files that already exist.
        const QString backup = work.filePath("changed-key-%1").arg(change);
        QVERIFY(CopyBackup(TestData() + "backup-db-encrypted", backup));
        ChangeManifestKey(backup, [change](QByteArray key) {
            if (change == 0)
                return key.left(30);
            if (change == 1) {
                // The protection class number starts in this byte, so the answer must report class
                // 99.
                key[0] = 99;
                return key;
            }
            // One flipped bit leaves the length and the first byte as they were, so the damage
            // shows only when the key is unwrapped.
            key[10] = char(key[10] ^ 0x40);
            return key;
        });
        const QJsonObject expected = ReadJson(TestData() + "expected/backup-db-encrypted.json");
        const QString output = work.filePath("changed-output-%1").arg(change);
        const HelperRun run = Decrypt(backup, output, work.filePath("answers-changed"),
                                      expected["password"].toString().toUtf8());
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.answer.contains(said.toUtf8()), run.answer.constData());
        // The password given is the right one, so the answer must not blame it.
        QVERIFY(!run.answer.contains("Wrong password"));
        QVERIFY(!QFileInfo::exists(output + "/Manifest.db"));
    }

    // A disk that fills during the decryption (here a file size limit on the
    // helper that Manifest.db fits under and the largest stored file does
    // not): the run stops with an answer, and every decrypted file left is
    // whole, none written in part.
    void fullDiskStopsTheDecryptionCleanly()
    {
        const QString backup = TestData() + "backup-db-encrypted";
        const QJsonObject expected = ReadJson(TestData() + "expected/backup-db-encrypted.json");
        qint64 largest = 0;
        QDirIterator stored(backup, QDir::Files, QDirIterator::Subdirectories);
        while (stored.hasNext())
            largest = qMax(largest, QFileInfo(stored.next()).size());
        // ulimit -f counts blocks of 512 bytes. Adding one keeps the limit above the database:
        // 40960 bytes give 81 blocks, or 41472 bytes.
        const qint64 limitBlocks = QFileInfo(backup + "/Manifest.db").size() / 512 + 1;
        // Decryption can take off up to 16 bytes of padding, and the largest file must exceed the
        // limit even then.
        QVERIFY2(largest - 16 > limitBlocks * 512, "no stored file is larger than Manifest.db");

        const QString output = work.filePath("full-disk");
        const QString answers = work.filePath("answers-full-disk");
        QProcess helper;
        // Ignoring XFSZ survives exec, so a write past the limit fails with an error instead of
        // killing the helper. The shell takes the limit as $1, shifts it away and is replaced by
        // the helper, whose input and exit code the test then sees directly.
        helper.start("/bin/sh", {"-c", "trap '' XFSZ; ulimit -f \"$1\"; shift; exec \"$@\"", "sh",
                                 QString::number(limitBlocks), kToolPath, "--answers", answers,
                                 backup, output, "BRONTAL"});
        QVERIFY(helper.waitForStarted());
        helper.write(expected["password"].toString().toUtf8());
        helper.closeWriteChannel();
        QVERIFY(helper.waitForFinished(120000));
        QCOMPARE(helper.exitCode(), 2);
        QFile answer(answers + "/Enc.txt");
        QVERIFY(answer.open(QIODevice::ReadOnly));
        const QByteArray said = answer.readAll();
        QVERIFY2(said.startsWith("Error: The decrypted file ") &&
                     said.contains("cannot be written"),
                 said.constData());

        const QJsonObject files = expected["files"].toObject();
        int whole = 0;
        // Hidden files are included so that a partial file under a dotted temporary name would be
        // found too.
        QDirIterator left(output, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (left.hasNext()) {
            const QString path = left.next();
            const QString name = QFileInfo(path).fileName();
            if (name == "Manifest.db")
                continue;
            // A leftover under any name that is not a file ID of the backup fails here.
            QVERIFY2(files.contains(name), qPrintable(path));
            QCOMPARE(Sha1Of(path), files[name].toString());
            ++whole;
        }
        // If every file were whole, the limit would not have stopped anything.
        QVERIFY(whole < files.size());
    }

    void fileWhoseKeyDoesNotUnwrapIsNamed()
    {
        const QString output = work.filePath("damaged-key");
        const HelperRun run =
            Decrypt(TestData() + "backup-db-damaged-key", output, work.filePath("answers-damaged"),
                    ReadJson(TestData() + "expected/backup-db-encrypted.json")["password"]
                        .toString()
                        .toUtf8());
        // Decrypted in part: the answer tells the window how many files are
        // left out, and it scans what there is.
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.answer.startsWith("Decrypted in part: 1 file could not be decrypted."),
                 run.answer.constData());
        // The generator damaged the key of the address book (the second file).
        const QString damaged = QStringLiteral("31bb7ba8914766d4ba40d6dfb6113c8b614be442");
        // The answer gives only the number of files left out; the ID is looked for in the error
        // output.
        QVERIFY2(run.errors.contains(damaged.toUtf8()), run.errors.constData());
        QVERIFY(!QFileInfo::exists(output + "/31/" + damaged));
        QDirIterator it(output, QDir::Files, QDirIterator::Subdirectories);
        int storedFiles = 0;
        while (it.hasNext())
            storedFiles += it.next().mid(output.size() + 1).contains('/') ? 1 : 0;
        // Only paths with a folder in them are counted, so "31/..." counts and Manifest.db at the
        // top does not.
        QCOMPARE(storedFiles, 3);
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestManifestDbDecryption)
#include "tst_manifestdbdecryption.moc"
