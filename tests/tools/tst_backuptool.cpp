// The helper executable backup_tool, run as a program: decryption of an
// encrypted backup built here from plain files with OpenSSL, its answers for
// a wrong password and a damaged manifest, and the cloud verbs served from a
// stand-in service folder built here. The manifest and keybag readers are also
// fed every prefix of a valid file.
#include "backup_tool/KeyBag.h"
#include "backup_tool/MbdbManifest.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <plist/plist.h>
#include <sys/stat.h>

namespace {
const QString kToolPath = QStringLiteral(BACKUP_TOOL_PATH);
constexpr quint32 kTestIterations = 10;

QByteArray RandomBytes(int count)
{
    QByteArray bytes(count, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count);
    return bytes;
}

QByteArray Pbkdf2(const QByteArray& password, const QByteArray& salt, quint32 iterations,
                  const EVP_MD* digest)
{
    QByteArray key(32, '\0');
    PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                      reinterpret_cast<const unsigned char*>(salt.constData()),
                      static_cast<int>(salt.size()), static_cast<int>(iterations), digest, 32,
                      reinterpret_cast<unsigned char*>(key.data()));
    return key;
}

// Runs one OpenSSL cipher over `input` (encryption).
QByteArray Encrypt(const EVP_CIPHER* cipher, const QByteArray& key, const QByteArray& input)
{
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // OpenSSL refuses key-wrap ciphers through this interface unless the flag is set before the
    // cipher is initialised.
    EVP_CIPHER_CTX_set_flags(context, EVP_CIPHER_CTX_FLAG_WRAP_ALLOW);
    const unsigned char zeroIv[16] = {};
    // CBC gets sixteen zero bytes. For the wrap cipher a null pointer selects the standard's
    // default check value; other bytes there would replace it, and a normal unwrap would fail.
    EVP_EncryptInit_ex(context, cipher, nullptr,
                       reinterpret_cast<const unsigned char*>(key.constData()),
                       cipher == EVP_aes_256_cbc() ? zeroIv : nullptr);
    // The spare 32 bytes cover CBC padding, which adds 1 to 16 bytes (0 become 16, 16 become 32,
    // 17 become 32), and the 8 bytes that a key wrap adds.
    QByteArray output(input.size() + 32, '\0');
    int length = 0;
    int finalLength = 0;
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(output.data()), &length,
                      reinterpret_cast<const unsigned char*>(input.constData()),
                      static_cast<int>(input.size()));
    EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char*>(output.data()) + length,
                        &finalLength);
    EVP_CIPHER_CTX_free(context);
    output.truncate(length + finalLength);
    return output;
}

// Seals one key under another with AES key wrap: a 32-byte key comes out as 40 bytes. Unwrapping
// with a wrong key fails the built-in integrity check, which is how a wrong password can be told.
QByteArray Wrap(const QByteArray& kek, const QByteArray& key)
{
    return Encrypt(EVP_aes_256_wrap(), kek, key);
}

QByteArray BigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// The tag must have at least four characters, since four bytes are read from it. The value's
// length and the value follow: Item("VERS", BigEndian32(3)) is 12 bytes, four for each part.
QByteArray Item(const char* tag, const QByteArray& value)
{
    return QByteArray(tag, 4) + BigEndian32(static_cast<quint32>(value.size())) + value;
}

// A two-byte length goes before the text, so "HomeDomain" becomes 00 0A and ten letters. The
// length 0xFFFF means no string at all and has no bytes after it, unlike an empty string's 00 00;
// a text must therefore stay below 65535 bytes.
QByteArray MbdbString(const QByteArray& text, bool none = false)
{
    QByteArray bytes(2, '\0');
    qToBigEndian<quint16>(none ? 0xFFFF : static_cast<quint16>(text.size()), bytes.data());
    return none ? bytes : bytes + text;
}

// The template argument sets the field's width, so callers name it: a bare 1 would be written as a
// four-byte int and shift the fields behind it.
template <typename Number> QByteArray MbdbNumber(Number value)
{
    QByteArray bytes(sizeof(Number), '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// One file before encryption. domain and path give its name in the backup, and protectionClass
// picks the class key that wraps its file key; 0 is used for a file stored without a key.
struct PlainFile
{
    QByteArray domain;
    QByteArray path;
    QByteArray contents;
    quint32 protectionClass;
};

// A backup keeps its files flat, each named by the 40 hex digits of the SHA-1 of "domain-path".
// The tests use this name for the encrypted file and for its decrypted output.
QString BackupName(const PlainFile& file)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(file.domain + '-' + file.path, QCryptographicHash::Sha1).toHex());
}

// The plain files of the test backup: sizes around the cipher's block size,
// a larger one, an empty one and names with blanks and non-ASCII letters.
QList<PlainFile> PlainFiles()
{
    QByteArray large(70000, '\0');
    // The product stays below 2^31 for 70000 bytes, and the changing pattern shows up a block that
    // is lost, repeated or out of place.
    for (int i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>((i * 7919) >> 3);
    // Other tests rely on the order: index 2 is the photo that meets the size limit, index 3 the
    // voice memo that gets damaged. The contents of 16 and 17 bytes lie on either side of a block
    // boundary.
    return {
        {"HomeDomain", "Library/SMS/sms.db", "SQLite format 3\0 messages", 3},
        {"HomeDomain", "Library/Notes/notes.sqlite", QByteArray(16, 'n'), 1},
        {"CameraRollDomain", "Media/DCIM/100APPLE/IMG_0001.JPG", large, 4},
        {"MediaDomain", "Media/Recordings/Mémo 1.m4a", QByteArray(17, 'r'), 2},
        {"AppDomain-net.whatsapp.WhatsApp", "Documents/ChatStorage.sqlite", "x", 3},
        {"HomeDomain", "Library/Empty file", QByteArray(), 3},
    };
}

// What a test needs to damage a backup at a chosen place. The folder record comes first, so
// recordEnds[0] is its end and recordEnds[i + 1] the end of the record for PlainFiles()[i].
struct EncryptedBackup
{
    QByteArray manifestMbdb;
    QList<int> recordEnds; // byte offset after each record of the manifest
};
} // namespace

// Drives the helper as a separate process and judges it from outside: WriteEncryptedBackup() or
// WriteStandInService() builds the input, RunDecryption() or RunCloud() starts the program through
// RunTool(), and the slot then looks at the exit status, the text files in answerFolder and the
// files in outputFolder or downloadFolder. Two slots start the process themselves, one to stop it
// midway and one to run it under a size limit, and one calls the manifest and keybag readers
// directly.
class TestBackupTool : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir temporary;
    QString backupFolder;
    QString outputFolder;
    QString answerFolder;
    QString serviceFolder;
    QString downloadFolder;
    // Holds blanks, a semicolon and quotes, characters a shell would act on; the helper has to
    // receive them unchanged.
    const QByteArray password = "corr3ct horse; 'battery'";

    // Writes the encrypted backup into backupFolder: Manifest.plist with the
    // keybag, Info.plist, Manifest.mbdb (with a directory record too) and
    // every file encrypted under its backup file name.
    // declaredIterations and declaredPasswordRounds, when given, are written
    // as the keybag's ITER and DPIC in place of the counts the keys were made
    // with.
    EncryptedBackup WriteEncryptedBackup(bool newerKeyDerivation, quint32 declaredIterations = 0,
                                         quint32 declaredPasswordRounds = 0)
    {
        // A second call in one test starts from nothing, since its new random keys could not open
        // files left from the first.
        QDir(backupFolder).removeRecursively();
        QDir().mkpath(backupFolder);
        const QByteArray salt = RandomBytes(20);
        QByteArray passwordKeyInput = password;
        QByteArray keyBag =
            Item("VERS", BigEndian32(3)) + Item("TYPE", BigEndian32(1)) +
            Item("UUID", RandomBytes(16)) + Item("HMCK", RandomBytes(40)) +
            Item("WRAP", BigEndian32(0)) + Item("SALT", salt) +
            Item("ITER", BigEndian32(declaredIterations ? declaredIterations : kTestIterations));
        if (newerKeyDerivation) {
            const QByteArray passwordSalt = RandomBytes(20);
            keyBag +=
                Item("DPWT", BigEndian32(1)) +
                Item("DPIC", BigEndian32(declaredPasswordRounds ? declaredPasswordRounds : 7)) +
                Item("DPSL", passwordSalt);
            // Seven rounds are used whatever DPIC declares. With another declared count the helper
            // would arrive at a different key, so such backups serve to test limits and stopping,
            // not decryption.
            passwordKeyInput = Pbkdf2(password, passwordSalt, 7, EVP_sha256());
        }
        const QByteArray passwordKey = Pbkdf2(passwordKeyInput, salt, kTestIterations, EVP_sha1());
        QHash<quint32, QByteArray> classKeys;
        // Each UUID item after the header opens the entry of one class. The eleven keys are random
        // and kept in classKeys, because the file keys below are wrapped under them.
        for (quint32 protectionClass = 1; protectionClass <= 11; ++protectionClass) {
            classKeys.insert(protectionClass, RandomBytes(32));
            keyBag += Item("UUID", RandomBytes(16)) + Item("CLAS", BigEndian32(protectionClass)) +
                      Item("WRAP", BigEndian32(2)) + Item("KTYP", BigEndian32(0)) +
                      Item("WPKY", Wrap(passwordKey, classKeys.value(protectionClass)));
        }
        // A class key only the device could open is passed over.
        keyBag += Item("UUID", RandomBytes(16)) + Item("CLAS", BigEndian32(12)) +
                  Item("WRAP", BigEndian32(1)) + Item("KTYP", BigEndian32(0)) +
                  Item("WPKY", RandomBytes(40));

        plist_t manifest = plist_new_dict();
        plist_dict_set_item(manifest, "IsEncrypted", plist_new_bool(1));
        plist_dict_set_item(
            manifest, "BackupKeyBag",
            plist_new_data(keyBag.constData(), static_cast<uint64_t>(keyBag.size())));
        char* plistBytes = nullptr;
        uint32_t plistLength = 0;
        // The dictionary has taken over its children, so the one plist_free() below releases the
        // whole tree; the serialised bytes are a separate buffer that the caller frees.
        plist_to_bin(manifest, &plistBytes, &plistLength);
        WriteFile(QDir(backupFolder).filePath("Manifest.plist"),
                  QByteArray(plistBytes, static_cast<qsizetype>(plistLength)));
        free(plistBytes);
        plist_free(manifest);
        WriteFile(QDir(backupFolder).filePath("Info.plist"), "<plist>info</plist>");

        EncryptedBackup backup;
        // The length is passed because the last header byte is zero, where a plain C string would
        // end. These six bytes are the shortest manifest that counts as whole.
        backup.manifestMbdb = QByteArray("mbdb\x05\x00", 6);
        // A folder record first: it names no file.
        backup.manifestMbdb +=
            MbdbString("HomeDomain") + MbdbString("Library") + MbdbString({}, true) +
            MbdbString({}, true) + MbdbString({}, true) + MbdbNumber<quint16>(0x41ED) +
            MbdbNumber<quint64>(1) + MbdbNumber<quint32>(501) + MbdbNumber<quint32>(501) +
            MbdbNumber<quint32>(1) + MbdbNumber<quint32>(2) + MbdbNumber<quint32>(3) +
            MbdbNumber<quint64>(0) + MbdbNumber<quint8>(0) + MbdbNumber<quint8>(0);
        backup.recordEnds << backup.manifestMbdb.size();
        for (const PlainFile& file : PlainFiles()) {
            const QByteArray fileKey = RandomBytes(32);
            // The manifest stores a file's own key as the class number in four little-endian
            // bytes, unlike the big-endian fields around it, followed by the 40 wrapped bytes: 44
            // in total.
            QByteArray encryptionKey(4, '\0');
            qToLittleEndian(file.protectionClass, encryptionKey.data());
            encryptionKey += Wrap(classKeys.value(file.protectionClass), fileKey);
            // The record holds the plain size, not the padded size on disk: 17 against 32 for the
            // voice memo. Behind the size come 25 bytes (class 1, property count 1, name 2 + 14,
            // value 2 + 5), and hostileBackupEndsWithAnAnswer() counts back over them to find it.
            backup.manifestMbdb +=
                MbdbString(file.domain) + MbdbString(file.path) + MbdbString({}, true) +
                MbdbString(RandomBytes(20)) + MbdbString(encryptionKey) +
                MbdbNumber<quint16>(0x81A4) + MbdbNumber<quint64>(2) + MbdbNumber<quint32>(501) +
                MbdbNumber<quint32>(501) + MbdbNumber<quint32>(1400000000) +
                MbdbNumber<quint32>(1400000001) + MbdbNumber<quint32>(1400000002) +
                MbdbNumber<quint64>(static_cast<quint64>(file.contents.size())) +
                MbdbNumber<quint8>(static_cast<quint8>(file.protectionClass)) +
                MbdbNumber<quint8>(1) + MbdbString("com.apple.attr") + MbdbString("value");
            backup.recordEnds << backup.manifestMbdb.size();
            WriteFile(QDir(backupFolder).filePath(BackupName(file)),
                      Encrypt(EVP_aes_256_cbc(), fileKey, file.contents));
        }
        WriteFile(QDir(backupFolder).filePath("Manifest.mbdb"), backup.manifestMbdb);
        return backup;
    }

    // Makes missing parent folders first. QVERIFY returns from this helper alone: a failed write
    // marks the test as failed, but the caller runs on.
    static void WriteFile(const QString& path, const QByteArray& contents)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(contents), contents.size());
    }

    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Runs the helper with `arguments` after the answer-folder option and
    // `input` on its standard input; the exit status.
    int RunTool(const QStringList& arguments, const QByteArray& input, const QString& service = {})
    {
        QProcess process;
        // The arguments go as a list and no shell is involved, so the blanks in "My Backups" or
        // "cloud service" need no quoting. The "--" added below separates the options from the
        // arguments proper.
        QStringList all{"--answers", answerFolder};
        if (!service.isEmpty())
            all << "--service" << service;
        all << "--";
        all += arguments;
        process.start(kToolPath, all);
        // The negative results lie outside the 0 to 255 a program can exit with: -100 for not
        // started, -101 for not finished within a minute, -102 for ended by a crash or a signal.
        if (!process.waitForStarted())
            return -100;
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(60000))
            return -101;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -102;
    }

    int RunDecryption(const QByteArray& typedPassword)
    {
        return RunTool({backupFolder, outputFolder, "BRONTAL"}, typedPassword + '\n');
    }

    // Blank lines are dropped. A file that does not exist gives the one line "<missing>", not an
    // empty list, so the text matters as well as the count.
    QStringList AnswerLines(const QString& name) const
    {
        const QByteArray bytes = ReadFile(QDir(answerFolder).filePath(name));
        return QString::fromUtf8(bytes).split('\n', Qt::SkipEmptyParts);
    }

    // The stand-in service: two accounts, each with one backup.
    void WriteStandInService()
    {
        QDir(serviceFolder).removeRecursively();
        // Builds one account entry. The password goes in as a salted PBKDF2 hash with 5 rounds of
        // SHA-256, salt and hash in Base64, so its clear text is not in accounts.json.
        const auto account = [](const QString& appleId, const QByteArray& accountPassword,
                                const QJsonArray& backups) {
            const QByteArray salt = RandomBytes(16);
            return QJsonObject{
                {"appleId", appleId},
                {"passwordSalt", QString::fromLatin1(salt.toBase64())},
                {"passwordIterations", 5},
                {"passwordHash",
                 QString::fromLatin1(Pbkdf2(accountPassword, salt, 5, EVP_sha256()).toBase64())},
                {"backups", backups}};
        };
        const QJsonObject first{
            {"backupId", "B1"},      {"listField2", "f2"},  {"deviceName", "Ann's iPhone"},
            {"iOSVersion", "9.3.5"}, {"backupKey", "key1"}, {"backupSubKey", "sub1"},
            {"time", 1420070400},    {"sizeKiB", 2048}};
        // Leaves out listField2 and sizeKiB, and its device name holds the field separator and a
        // line feed; listWritesOneLinePerBackupOfTheAccount() shows what becomes of each.
        const QJsonObject second{
            {"backupId", "B2"},       {"deviceName", "Odd^#%name\nwith a line feed"},
            {"iOSVersion", "8.1"},    {"backupKey", "key2"},
            {"backupSubKey", "sub2"}, {"time", 1300000000}};
        const QJsonObject other{{"backupId", "B3"}, {"deviceName", "Bob"}, {"time", 1}};
        const QJsonObject root{
            {"accounts", QJsonArray{account("ann@example.com", "ann pw", {first, second}),
                                    account("bob@example.com", "bob pw", {other})}}};
        WriteFile(QDir(serviceFolder).filePath("accounts.json"), QJsonDocument(root).toJson());
        WriteFile(QDir(serviceFolder).filePath("backups/B1/Library/SMS/sms.db"), "sms bytes");
        WriteFile(QDir(serviceFolder).filePath("backups/B1/Media/DCIM/100APPLE/IMG_0001.JPG"),
                  QByteArray(3000, 'j'));
        WriteFile(QDir(serviceFolder).filePath("backups/B2/Library/Notes/notes.sqlite"),
                  QByteArray(5000, 'n'));
        WriteFile(QDir(serviceFolder).filePath("backups/B3/secret.db"), "bob's");
    }

    // Every file and folder from `root` down (the root too) that the group
    // or others may use, as "relative path: mode".
    static QStringList OpenToOthers(const QString& root)
    {
        QStringList open;
        // The iterator returns what lies below root, so root itself is added here. If it does not
        // exist, lstat() fails and the path is reported as missing, so an absent folder does not
        // pass as owner-only.
        QStringList paths{root};
        QDirIterator all(root,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
        while (all.hasNext())
            paths << all.next();
        for (const QString& path : paths) {
            struct stat status;
            if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
                open << path + ": missing";
            else if ((status.st_mode & 0077) != 0)
                open << QStringLiteral("%1: %2")
                            .arg(QDir(root).relativeFilePath(path))
                            .arg(status.st_mode & 0777, 0, 8);
        }
        return open;
    }

    int RunCloud(const QString& appleId, const QByteArray& accountPassword, const QString& verb,
                 const QString& argument)
    {
        // The Apple ID and the password come on the input, never as arguments.
        return RunTool({"icloud", downloadFolder, verb, argument, "BRONTAL"},
                       appleId.toUtf8() + '\n' + accountPassword + '\n', serviceFolder);
    }

private slots:
    void init()
    {
        QVERIFY(temporary.isValid());
        backupFolder = temporary.filePath("My Backups/0123abcd");
        outputFolder = temporary.filePath("AppData/decrypt/");
        answerFolder = temporary.filePath("AppData/Error/");
        serviceFolder = temporary.filePath("cloud service");
        downloadFolder = temporary.filePath("Brontal_iCloudBackUp");
        // The temporary directory outlives each slot, so results of the last row are removed here.
        // The service folder stays, as WriteStandInService() empties it itself.
        QDir(outputFolder).removeRecursively();
        QDir(answerFolder).removeRecursively();
        QDir(downloadFolder).removeRecursively();
    }

    void decryptionGivesBackEveryFileByteForByte_data()
    {
        QTest::addColumn<bool>("newerKeyDerivation");
        QTest::newRow("SHA-1 key derivation") << false;
        QTest::newRow("SHA-256 then SHA-1 key derivation") << true;
    }

    void decryptionGivesBackEveryFileByteForByte()
    {
        QFETCH(bool, newerKeyDerivation);
        WriteEncryptedBackup(newerKeyDerivation);
        // A file of an earlier decryption must not survive into this one.
        WriteFile(QDir(outputFolder).filePath(QString(40, 'a')), "stale");

        QCOMPARE(RunDecryption(password), 0);
        QVERIFY(!QFile::exists(QDir(answerFolder).filePath("Enc.txt")));
        for (const PlainFile& file : PlainFiles())
            QCOMPARE(ReadFile(QDir(outputFolder).filePath(BackupName(file))), file.contents);
        for (const char* name : {"Info.plist", "Manifest.plist", "Manifest.mbdb"})
            QCOMPARE(ReadFile(QDir(outputFolder).filePath(name)),
                     ReadFile(QDir(backupFolder).filePath(name)));
        QVERIFY(!QFile::exists(QDir(outputFolder).filePath(QString(40, 'a'))));
        // The answer folder is created owner-only.
        QCOMPARE(QFileInfo(answerFolder).permissions() & 0x0077, QFile::Permissions());
    }

    void wrongPasswordIsAnswered_data()
    {
        QTest::addColumn<QByteArray>("typed");
        // Differs from the right password by its missing last character alone, so a comparison
        // that stopped at the shorter length would accept it.
        QTest::newRow("another password") << QByteArray("corr3ct horse; 'battery");
        QTest::newRow("empty") << QByteArray();
    }

    void wrongPasswordIsAnswered()
    {
        QFETCH(QByteArray, typed);
        WriteEncryptedBackup(false);
        QCOMPARE(RunDecryption(typed), 2);
        const QStringList lines = AnswerLines("Enc.txt");
        QVERIFY(!lines.filter("Wrong password").isEmpty());
        // A password that opens no class key must stop the run before a file is put into the
        // output folder.
        QVERIFY(QDir(outputFolder).entryList(QDir::Files).isEmpty());
        // The password is in no answer.
        QVERIFY(!ReadFile(QDir(answerFolder).filePath("Enc.txt")).contains(password));
        // A later right password removes the answer.
        QCOMPARE(RunDecryption(password), 0);
        QVERIFY(!QFile::exists(QDir(answerFolder).filePath("Enc.txt")));
    }

    void damagedManifestIsAnsweredAsAnError_data()
    {
        QTest::addColumn<int>("cutRecord"); // -1: cut inside the header
        // A positive count starts at the record's beginning, a negative one at its end.
        QTest::addColumn<int>("bytesIntoRecord");
        QTest::newRow("header cut") << -1 << 3;
        QTest::newRow("cut inside a domain") << 2 << 5;
        QTest::newRow("cut inside the fixed fields") << 3 << 80;
        QTest::newRow("cut inside a property") << 4 << -3;
    }

    void damagedManifestIsAnsweredAsAnError()
    {
        QFETCH(int, cutRecord);
        QFETCH(int, bytesIntoRecord);
        const EncryptedBackup backup = WriteEncryptedBackup(false);
        // recordEnds.at(n - 1) is where record n starts. The row "cut inside a domain" ends record
        // 2 five bytes in, after two length bytes and three letters; "cut inside a property" stops
        // three bytes before the end of record 4, within the property's value.
        const int cut = cutRecord < 0 ? bytesIntoRecord
                        : bytesIntoRecord < 0
                            ? backup.recordEnds.at(cutRecord) + bytesIntoRecord
                            : backup.recordEnds.at(cutRecord - 1) + bytesIntoRecord;
        WriteFile(QDir(backupFolder).filePath("Manifest.mbdb"), backup.manifestMbdb.left(cut));

        QCOMPARE(RunDecryption(password), 2);
        const QStringList lines = AnswerLines("Enc.txt");
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().startsWith("Error: "));
        QVERIFY(!lines.first().contains("Wrong password"));
        // The records before the damage are decrypted all the same.
        const QList<PlainFile> files = PlainFiles();
        // Record 0 is the folder, so record n stands for files.at(n - 1). With the cut in record
        // 4, records 1 to 3 must be whole; with the header cut the loop does not run.
        for (int record = 1; record < cutRecord; ++record)
            QCOMPARE(ReadFile(QDir(outputFolder).filePath(BackupName(files.at(record - 1)))),
                     files.at(record - 1).contents);
    }

    // Backups that once made the helper wait for ever, fill its memory or the
    // disk, or compute for days: each run ends at once with an answer, and
    // the sound files of the backup are decrypted all the same.
    void hostileBackupEndsWithAnAnswer_data()
    {
        QTest::addColumn<QString>("damage");
        // In these rows 2 stands for a backup refused as a whole, 3 for a run that left out one
        // file and 0 for a full decryption; after 3 and 0 the test goes on to compare the
        // decrypted files.
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QString>("answer"); // part of the error line; "" for none
        QTest::newRow("Manifest.plist is a pipe")
            << "plist pipe" << 2 << "Manifest.plist cannot be read: it is not a regular file.";
        QTest::newRow("Manifest.plist expands exponentially")
            << "plist diamonds" << 2 << "expands to too many values";
        QTest::newRow("Manifest.mbdb links to a device")
            << "mbdb device link" << 2 << "Manifest.mbdb cannot be read: it is a symbolic link.";
        QTest::newRow("Manifest.mbdb is a pipe")
            << "mbdb pipe" << 2 << "Manifest.mbdb cannot be read: it is not a regular file.";
        QTest::newRow("Manifest.mbdb is a sparse file over 256 MiB")
            << "mbdb huge" << 2 << "Manifest.mbdb cannot be read: it is larger than 256 MiB.";
        // The closing tags stand in comments, so a count that took them as real would see each
        // level close at once while the arrays really nest 200000 deep.
        QTest::newRow("Manifest.plist nested 200000 levels, its closing tags in comments")
            << "plist hidden closers" << 2
            << "Manifest.plist is refused: it nests too deeply or expands to too many values.";
        const QString keySettings =
            QStringLiteral("The backup's key settings are outside what devices write");
        QTest::newRow("keybag ITER of 2147483647") << "iterations 2147483647" << 2 << keySettings;
        // This and the DPIC row lie one above the accepted limits;
        // keyDerivationEndsAtOnceWhenStopped() runs with exactly 100000 and 20000000.
        QTest::newRow("keybag ITER one over 100000") << "iterations 100001" << 2 << keySettings;
        QTest::newRow("keybag DPIC one over 20000000") << "rounds 20000001" << 2 << keySettings;
        QTest::newRow("data file links to a device") << "data device link" << 3 << "";
        QTest::newRow("data file is a pipe") << "data pipe" << 3 << "";
        QTest::newRow("data file is a sparse file of 3 GiB") << "data huge" << 3 << "";
        QTest::newRow("manifest size near 2^60") << "size 2^60" << 3 << "";
        QTest::newRow("data file sparse to 1 GiB, manifest size 2^63 - 16")
            << "sparse claim" << 3 << "";
        QTest::newRow("keyless file links to a device") << "keyless device link" << 3 << "";
        QTest::newRow("keyless regular file is copied") << "keyless file" << 0 << "";
    }

    void hostileBackupEndsWithAnAnswer()
    {
        QFETCH(QString, damage);
        QFETCH(int, exitStatus);
        QFETCH(QString, answer);
        // The number is what follows the first blank, so "rounds 20000001" declares a DPIC of
        // 20000001. The newer key derivation is switched on for that row because DPIC is written
        // with it alone; 0 keeps the true counts.
        EncryptedBackup backup = WriteEncryptedBackup(
            damage.startsWith("rounds"),
            damage.startsWith("iterations") ? damage.section(' ', 1).toUInt() : 0u,
            damage.startsWith("rounds") ? damage.section(' ', 1).toUInt() : 0u);
        const QList<PlainFile> files = PlainFiles();
        // The damaged data file: the voice memo (17 bytes, 32 encrypted).
        const int damagedIndex = 3;
        const QString damagedPath = QDir(backupFolder).filePath(BackupName(files.at(damagedIndex)));
        const QString mbdbPath = QDir(backupFolder).filePath("Manifest.mbdb");
        const QString plistPath = QDir(backupFolder).filePath("Manifest.plist");
        // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
        // does here, so a helper that opened it in the usual way would hang.
        const auto replaceByPipe = [](const QString& path) {
            QFile::remove(path);
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        };
        // Reading /dev/zero never reaches an end, so a reader that followed the link would go on
        // for ever.
        const auto replaceByDeviceLink = [](const QString& path) {
            QFile::remove(path);
            QVERIFY(QFile::link("/dev/zero", path));
        };
        // Growing a file with resize() leaves a hole that reads as zeros, so gigabytes cost hardly
        // any disk space where the file system supports it. The bytes already at the front stay.
        const auto extendTo = [](const QString& path, qint64 size) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.resize(size));
        };
        // Class 0 and no key string: the backup stores this file as plain bytes, so it has to be
        // copied, not decrypted.
        const PlainFile keyless{"HomeDomain", "Library/Plain.txt", "plain", 0};
        const QString keylessPath = QDir(backupFolder).filePath(BackupName(keyless));
        if (damage.startsWith("keyless")) {
            backup.manifestMbdb +=
                MbdbString(keyless.domain) + MbdbString(keyless.path) + MbdbString({}, true) +
                MbdbString(RandomBytes(20)) + MbdbString({}, true) + MbdbNumber<quint16>(0x81A4) +
                MbdbNumber<quint64>(9) + MbdbNumber<quint32>(501) + MbdbNumber<quint32>(501) +
                MbdbNumber<quint32>(1) + MbdbNumber<quint32>(2) + MbdbNumber<quint32>(3) +
                MbdbNumber<quint64>(quint64(keyless.contents.size())) + MbdbNumber<quint8>(0) +
                MbdbNumber<quint8>(0);
            WriteFile(mbdbPath, backup.manifestMbdb);
            WriteFile(keylessPath, keyless.contents);
        }

        if (damage == "plist pipe") {
            replaceByPipe(plistPath);
        } else if (damage == "plist diamonds") {
            // Every level refers twice to the one below: 2^41 values for 41 objects.
            // Written by hand: libplist would write every copy out.
            QByteArray list("bplist00");
            QList<quint32> offsets;
            const int levels = 40;
            // 0xA2 is an array of two, followed by two one-byte references, both to the next
            // object. Object k starts at 8 + 3k, so the one-letter string at the bottom lies at
            // 128 and the offset table at 130.
            for (int index = 0; index < levels; ++index) {
                offsets << quint32(list.size());
                list += char(0xA2);
                list += char(index + 1);
                list += char(index + 1);
            }
            offsets << quint32(list.size());
            list += "\x51x";
            const quint32 table = quint32(list.size());
            for (quint32 offset : offsets)
                list += BigEndian32(offset);
            // The 32-byte trailer: six zero bytes, the widths of offsets (4) and references (1),
            // then 41 objects, object 0 as the root and the table's position.
            list += QByteArray(6, '\0') + char(4) + char(1) + MbdbNumber<quint64>(levels + 1) +
                    MbdbNumber<quint64>(0) + MbdbNumber<quint64>(table);
            WriteFile(plistPath, list);
        } else if (damage == "plist hidden closers") {
            WriteFile(plistPath, "<?xml version=\"1.0\"?><plist version=\"1.0\">" +
                                     QByteArray("<array><!-- </array> -->").repeated(200000) +
                                     "</plist>");
        } else if (damage == "mbdb device link") {
            replaceByDeviceLink(mbdbPath);
        } else if (damage == "mbdb pipe") {
            replaceByPipe(mbdbPath);
        } else if (damage == "mbdb huge") {
            extendTo(mbdbPath, 256 * 1024 * 1024 + 1);
        } else if (damage == "data device link") {
            replaceByDeviceLink(damagedPath);
        } else if (damage == "data pipe") {
            replaceByPipe(damagedPath);
        } else if (damage == "data huge") {
            extendTo(damagedPath, qint64(3) << 30);
        } else if (damage == "size 2^60" || damage == "sparse claim") {
            // The size field ends 25 bytes before the end of its record (class,
            // property count and one property follow it).
            const int sizeAt = backup.recordEnds.at(damagedIndex + 1) - 25 - 8;
            // The eight bytes are overwritten in place, so the records keep their lengths and the
            // claimed size alone is false. 2^63 - 16 still fits a signed 64-bit number, but adding
            // one more cipher block of 16 would overflow it.
            qToBigEndian<quint64>(damage == "size 2^60" ? (quint64(1) << 60) - 5
                                                        : (quint64(1) << 63) - 16,
                                  backup.manifestMbdb.data() + sizeAt);
            WriteFile(mbdbPath, backup.manifestMbdb);
            if (damage == "sparse claim")
                extendTo(damagedPath, qint64(1) << 30);
        } else if (damage == "keyless device link") {
            replaceByDeviceLink(keylessPath);
        }

        // A helper that hung would be ended after a minute and answer -101.
        QCOMPARE(RunDecryption(password), exitStatus);
        const QStringList lines = AnswerLines("Enc.txt");
        if (!answer.isEmpty()) {
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines.first().startsWith("Error: ") && lines.first().contains(answer),
                     qPrintable(lines.first()));
            return;
        }
        // A decryption in part says how many files it left out.
        if (exitStatus == 3)
            QCOMPARE(lines.value(0), QStringLiteral("Decrypted in part: 1 file could not be "
                                                    "decrypted."));
        else
            QVERIFY(!QFile::exists(QDir(answerFolder).filePath("Enc.txt")));
        // Every sound file is whole; the damaged one holds no more than the
        // backup stored of it.
        for (int index = 0; index < files.size(); ++index) {
            const QString output = QDir(outputFolder).filePath(BackupName(files.at(index)));
            // The keyless rows damage an added file, so the memo at index 3 must be whole there.
            // For the 3 GiB file the output must still be the 17 bytes the manifest names, though
            // the run counts the file as not decrypted; a pipe or device link must leave no
            // output.
            if (index != damagedIndex || damage.startsWith("keyless"))
                QCOMPARE(ReadFile(output), files.at(index).contents);
            else if (damage == "data huge")
                QCOMPARE(ReadFile(output), files.at(index).contents);
            else if (damage == "size 2^60")
                QCOMPARE(ReadFile(output).left(17), files.at(index).contents);
            else if (damage == "sparse claim") {
                // Only what the stored file holds before its hole: one block
                // of the file system at most, not the gigabyte it claims.
                QVERIFY2(QFileInfo(output).size() <= 64 * 1024,
                         qPrintable(QString::number(QFileInfo(output).size())));
                QCOMPARE(ReadFile(output).left(17), files.at(index).contents);
            } else
                QVERIFY(!QFile::exists(output));
        }
        const QString keylessOutput = QDir(outputFolder).filePath(BackupName(keyless));
        if (damage == "keyless file")
            QCOMPARE(ReadFile(keylessOutput), keyless.contents);
        else if (damage == "keyless device link")
            QVERIFY(!QFile::exists(keylessOutput));
    }

    // A key derivation at the highest counts accepted takes seconds; the
    // window's Stop ends the helper with a termination signal, which must end
    // it at once, not after the derivation.
    void keyDerivationEndsAtOnceWhenStopped()
    {
        // The keys were made with 7 and 10 rounds, not with these declared counts, so this run is
        // about time and not about a successful decryption.
        WriteEncryptedBackup(true, 100000, 20000000);
        QProcess process;
        process.start(kToolPath,
                      {"--answers", answerFolder, "--", backupFolder, outputFolder, "BRONTAL"});
        QVERIFY(process.waitForStarted());
        process.write(password + '\n');
        process.closeWriteChannel();
        // Well into the derivation.
        QVERIFY(!process.waitForFinished(500));
        // There are two limits: the wait gives up after five seconds if the helper ignores the
        // signal, and the measured time must be under one second.
        QElapsedTimer stopping;
        stopping.start();
        process.terminate();
        QVERIFY(process.waitForFinished(5000));
        QVERIFY2(stopping.elapsed() < 1000, qPrintable(QString::number(stopping.elapsed())));
        QVERIFY(QDir(outputFolder).entryList(QDir::Files).isEmpty());
    }

    // A disk that fills during the decryption (here a file size limit on the
    // helper): the run stops with an answer, and the file it could not write
    // is not left behind in part.
    void fullDiskStopsTheDecryptionCleanly()
    {
        WriteEncryptedBackup(false);
        // The shell sets the limit and then becomes the helper through exec, with the tool path as
        // $0. Ignoring XFSZ carries over, so a write past 40 * 512 = 20480 bytes returns an error
        // instead of killing the process.
        QProcess process;
        // 40 blocks of 512 bytes: the 70000-byte photo cannot be written.
        process.start("/bin/sh",
                      {"-c", "trap '' XFSZ; ulimit -f 40; exec \"$0\" \"$@\"", kToolPath,
                       "--answers", answerFolder, "--", backupFolder, outputFolder, "BRONTAL"});
        QVERIFY(process.waitForStarted());
        process.write(password + '\n');
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(60000));
        // The status is 2 and not 3: a disk that is full stops the run instead of counting one
        // file as left out.
        QCOMPARE(process.exitCode(), 2);
        const QStringList lines = AnswerLines("Enc.txt");
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith("Error: The decrypted file ") &&
                     lines.first().contains("cannot be written"),
                 qPrintable(lines.first()));
        const QString photo = BackupName(PlainFiles().at(2));
        QVERIFY(!QFile::exists(QDir(outputFolder).filePath(photo)));
        // No temporary file is left either: only whole decrypted files remain.
        QStringList decryptedNames;
        for (const PlainFile& file : PlainFiles())
            decryptedNames << BackupName(file);
        // Files decrypted before the photo may remain. A temporary name would fail the check, and
        // so would a copied Info.plist or manifest, since the list holds the data files' backup
        // names alone.
        for (const QString& name : QDir(outputFolder).entryList(QDir::Files))
            QVERIFY2(decryptedNames.contains(name), qPrintable(name));
    }

    void everyPrefixOfTheManifestAndKeyBagIsReadSafely()
    {
        const EncryptedBackup backup = WriteEncryptedBackup(true);
        // A longer prefix must give at least as many records as a shorter one, so the count of the
        // last pass is carried over.
        int previousRecords = 0;
        for (int length = 0; length <= backup.manifestMbdb.size(); ++length) {
            const MbdbManifest manifest = ReadMbdbManifest(backup.manifestMbdb.left(length));
            QVERIFY(manifest.records.size() >= previousRecords);
            // Whole exactly at the end of the header or of a record.
            QCOMPARE(manifest.complete, length == 6 || backup.recordEnds.contains(length));
            // An error text is there exactly when the manifest is not whole, so the two fields
            // must agree at each length.
            QCOMPARE(manifest.complete, manifest.errorText.isEmpty());
            previousRecords = static_cast<int>(manifest.records.size());
        }
        QCOMPARE(previousRecords, PlainFiles().size() + 1);

        plist_t root = nullptr;
        const QByteArray plistBytes = ReadFile(QDir(backupFolder).filePath("Manifest.plist"));
        plist_from_bin(plistBytes.constData(), static_cast<uint32_t>(plistBytes.size()), &root);
        char* data = nullptr;
        uint64_t length = 0;
        // libplist returns a copy that the caller frees; keyBag copies it again, so both the
        // buffer and the tree can go before the prefixes are read.
        plist_get_data_val(plist_dict_get_item(root, "BackupKeyBag"), &data, &length);
        const QByteArray keyBag(data, static_cast<qsizetype>(length));
        free(data);
        plist_free(root);
        // The result for a cut keybag is not looked at; what counts is that parsing returns. The
        // full length is left to the call below, whose result is checked.
        for (int prefix = 0; prefix < keyBag.size(); ++prefix)
            ParseKeyBag(keyBag.left(prefix));
        const KeyBag whole = ParseKeyBag(keyBag);
        QVERIFY(whole.valid);
        // Eleven password-wrapped classes and class 12, whose key the password cannot open but
        // which the parser still lists.
        QCOMPARE(whole.classKeys.size(), 12);
        QCOMPARE(whole.iterations, kTestIterations);
    }

    void signInAnswersWithItsCode_data()
    {
        QTest::addColumn<QString>("appleId");
        QTest::addColumn<QByteArray>("accountPassword");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("right Apple ID and password")
            << "ann@example.com" << QByteArray("ann pw") << "2000" << 0;
        QTest::newRow("Apple ID in other letter case")
            << "Ann@Example.com" << QByteArray("ann pw") << "2000" << 0;
        // Wrong password, unknown account and missing input share the code 2002, so the code does
        // not say which part was wrong.
        QTest::newRow("wrong password") << "ann@example.com" << QByteArray("bob pw") << "2002" << 2;
        QTest::newRow("no Apple ID") << "" << QByteArray("ann pw") << "2002" << 2;
        QTest::newRow("unknown Apple ID")
            << "eve@example.com" << QByteArray("ann pw") << "2002" << 2;
        QTest::newRow("empty password") << "ann@example.com" << QByteArray() << "2002" << 2;
    }

    void signInAnswersWithItsCode()
    {
        QFETCH(QString, appleId);
        QFETCH(QByteArray, accountPassword);
        QFETCH(QString, code);
        QFETCH(int, exitCode);
        WriteStandInService();
        // An old list must not survive a refused sign-in.
        WriteFile(QDir(answerFolder).filePath("CheckBackups.txt"), "old list\n");

        QCOMPARE(RunCloud(appleId, accountPassword, "List", "1"), exitCode);
        const QStringList answer = AnswerLines("Error1.txt");
        QCOMPARE(answer.size(), 1);
        QVERIFY(answer.first().startsWith(code));
        // The list exists exactly after a successful sign-in; after a refusal even the old one
        // written above has to be gone.
        QCOMPARE(QFile::exists(QDir(answerFolder).filePath("CheckBackups.txt")), code == "2000");
        QVERIFY(!ReadFile(QDir(answerFolder).filePath("Error1.txt")).contains("pw"));
    }

    void listWritesOneLinePerBackupOfTheAccount()
    {
        WriteStandInService();
        QCOMPARE(RunCloud("ann@example.com", "ann pw", "List", "1"), 0);
        // For B2 the separator is dropped from the device name and the line feed becomes a blank,
        // so the line still splits into ten fields. The missing listField2 stays an empty field,
        // and the missing size comes out as 4, the whole KiB in the 5000 bytes stored for that
        // backup.
        QCOMPARE(AnswerLines("CheckBackups.txt"),
                 QStringList({"1^#%B1^#%f2^#%Ann's iPhone^#%9.3.5^#%key1^#%sub1^#%1420070400^#%"
                              "2048^#%ann@example.com",
                              "2^#%B2^#%^#%Oddname with a line feed^#%8.1^#%key2^#%sub2^#%"
                              "1300000000^#%4^#%ann@example.com"}));
    }

    void unreachableServiceIsAnswered()
    {
        serviceFolder = temporary.filePath("no service here");
        QCOMPARE(RunCloud("ann@example.com", "ann pw", "List", "1"), 2);
        const QStringList answer = AnswerLines("Error1.txt");
        QCOMPARE(answer.size(), 1);
        // The answer must be neither success nor a refused sign-in: a service that cannot be
        // reached says nothing about the password.
        QVERIFY(!answer.first().contains("2000"));
        QVERIFY(!answer.first().contains("2002"));
    }

    void downloadWritesTheBackupAndItsDetails()
    {
        WriteStandInService();
        QCOMPARE(RunCloud("ann@example.com", "ann pw", "Download", "B1"), 0);
        const QDir target(QDir(downloadFolder).filePath("B1"));
        QCOMPARE(ReadFile(target.filePath("Library/SMS/sms.db")), QByteArray("sms bytes"));
        QCOMPARE(ReadFile(target.filePath("Media/DCIM/100APPLE/IMG_0001.JPG")),
                 QByteArray(3000, 'j'));
        QCOMPARE(QString::fromUtf8(ReadFile(target.filePath("Details.txt")))
                     .split('\n', Qt::SkipEmptyParts)
                     .last(),
                 QStringLiteral("1^#%B1^#%f2^#%Ann's iPhone^#%9.3.5^#%key1^#%sub1^#%1420070400^#%"
                                "2048^#%ann@example.com"));
        QVERIFY(AnswerLines("Error1.txt").first().startsWith("2000"));
        // Nothing but the backup's files, the details and no leftovers.
        QStringList names;
        // Hidden files are listed too, so a temporary file with a leading dot would show up.
        // Directory order is not fixed, hence the sort below.
        QDirIterator all(target.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (all.hasNext())
            names << target.relativeFilePath(all.next());
        names.sort();
        QCOMPARE(names, QStringList({"Details.txt", "Library/SMS/sms.db",
                                     "Media/DCIM/100APPLE/IMG_0001.JPG"}));
    }

    void downloadServesOnlyTheSignedInAccountsBackups_data()
    {
        QTest::addColumn<QString>("appleId");
        QTest::addColumn<QByteArray>("accountPassword");
        QTest::addColumn<QString>("backupId");
        QTest::addColumn<QString>("lastCode");
        // B3 exists in the service but belongs to the other account; it gets the same code 2004 as
        // "../B1", which is no backup id at all.
        QTest::newRow("another account's backup")
            << "ann@example.com" << QByteArray("ann pw") << "B3"
            << "2004";
        QTest::newRow("a path as backup id") << "ann@example.com" << QByteArray("ann pw") << "../B1"
                                             << "2004";
        QTest::newRow("wrong password") << "bob@example.com" << QByteArray("ann pw") << "B3"
                                        << "2002";
    }

    void downloadServesOnlyTheSignedInAccountsBackups()
    {
        QFETCH(QString, appleId);
        QFETCH(QByteArray, accountPassword);
        QFETCH(QString, backupId);
        QFETCH(QString, lastCode);
        WriteStandInService();
        QCOMPARE(RunCloud(appleId, accountPassword, "Download", backupId), 2);
        QVERIFY(AnswerLines("Error1.txt").last().startsWith(lastCode));
        // The whole temporary directory is searched, since an id such as "../B1" might put the
        // details beside the download folder.
        QDirIterator all(temporary.path(), {"Details.txt"}, QDir::Files,
                         QDirIterator::Subdirectories);
        QVERIFY(!all.hasNext());
    }

    // A link planted anywhere on a downloaded file's way, in the service or
    // in an earlier download, is never followed: nothing outside is read
    // into the download and nothing is written outside it.
    void downloadNeverFollowsALink_data()
    {
        // The path is relative to the temporary directory. A link in place of the whole backup, or
        // on the way to where a file is written, ends the download with 2005; a linked folder
        // within the backup does not stop it, and it still ends with 2000.
        QTest::addColumn<QString>("linkAt");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("lastCode");
        QTest::newRow("the backup's folder in the service")
            << "cloud service/backups/B1" << 2 << "2005";
        QTest::newRow("a folder inside the backup in the service")
            << "cloud service/backups/B1/Library" << 0 << "2000";
        QTest::newRow("a middle folder of an earlier download")
            << "Brontal_iCloudBackUp/B1/Library/SMS" << 2 << "2005";
    }

    void downloadNeverFollowsALink()
    {
        QFETCH(QString, linkAt);
        QFETCH(int, exitCode);
        QFETCH(QString, lastCode);
        WriteStandInService();
        // The outside folder holds what the linked folder held, and one more file.
        const QString outside = temporary.filePath("outside");
        // The rename below needs a free target, and an earlier row may have left this folder
        // behind.
        QDir(outside).removeRecursively();
        const QString planted = temporary.filePath(linkAt);
        // For the earlier-download row the folder does not exist yet, so it is made first; the
        // rename then moves it out and frees its name for the link.
        QDir().mkpath(planted);
        QVERIFY(QDir().rename(planted, outside));
        WriteFile(outside + "/private.key", "outside bytes");
        QVERIFY(QFile::link(outside, planted));
        const auto outsideFiles = [&outside] {
            QStringList names;
            QDirIterator all(outside, QDir::Files, QDirIterator::Subdirectories);
            while (all.hasNext())
                names << all.next();
            names.sort();
            return names;
        };
        // Taken before the run, so a file added to or removed from the linked folder shows up as a
        // different list of names.
        const QStringList before = outsideFiles();

        QCOMPARE(RunCloud("ann@example.com", "ann pw", "Download", "B1"), exitCode);
        QVERIFY(AnswerLines("Error1.txt").last().startsWith(lastCode));
        QCOMPARE(outsideFiles(), before);
        QDirIterator downloaded(downloadFolder, QDir::Files, QDirIterator::Subdirectories);
        while (downloaded.hasNext()) {
            const QString path = downloaded.next();
            QVERIFY2(!path.startsWith(outside) && ReadFile(path) != "outside bytes",
                     qPrintable(path));
        }
        QCOMPARE(QFile::exists(QDir(downloadFolder).filePath("B1/Details.txt")), exitCode == 0);
    }

    void everythingTheHelperWritesIsOwnerOnly_data()
    {
        QTest::addColumn<QString>("job");
        QTest::newRow("decryption") << "decrypt";
        QTest::newRow("wrong password answer") << "wrong password";
        QTest::newRow("cloud list") << "list";
        QTest::newRow("cloud download") << "download";
        QTest::newRow("download over an earlier one open to others") << "download again";
        QTest::newRow("stand-in account added") << "add account";
    }

    void everythingTheHelperWritesIsOwnerOnly()
    {
        QFETCH(QString, job);
        // The usual desktop umask: what is created without a mode of its own
        // (and every fixture here) is readable by everyone.
        const mode_t previousMask = ::umask(022);
        // QCOMPARE returns from the slot on failure; the guard restores the mask on that way out
        // too, so later slots do not run under it.
        const auto restoreMask = qScopeGuard([previousMask] { ::umask(previousMask); });
        QStringList written{answerFolder};
        if (job == "decrypt" || job == "wrong password") {
            WriteEncryptedBackup(false);
            QCOMPARE(RunDecryption(job == "decrypt" ? password : QByteArray("wrong")),
                     job == "decrypt" ? 0 : 2);
            QCOMPARE(QFile::exists(QDir(answerFolder).filePath("Enc.txt")), job != "decrypt");
            written << outputFolder;
        } else if (job == "list") {
            WriteStandInService();
            QCOMPARE(RunCloud("ann@example.com", "ann pw", "List", "1"), 0);
            QVERIFY(QFile::exists(QDir(answerFolder).filePath("CheckBackups.txt")));
        } else if (job == "download" || job == "download again") {
            WriteStandInService();
            if (job == "download again") {
                // Left by an earlier run: folders 0755, a file 0644 that is replaced.
                WriteFile(QDir(downloadFolder).filePath("B1/Library/SMS/sms.db"), "older bytes");
                // The top folder alone is closed, which leaves B1 and what lies below it open. The
                // run must close those as well, since the check at the end covers the whole tree.
                QVERIFY(QFile::setPermissions(downloadFolder, QFile::ReadOwner | QFile::WriteOwner |
                                                                  QFile::ExeOwner));
            }
            QCOMPARE(RunCloud("ann@example.com", "ann pw", "Download", "B1"), 0);
            QCOMPARE(ReadFile(QDir(downloadFolder).filePath("B1/Library/SMS/sms.db")),
                     QByteArray("sms bytes"));
            written << downloadFolder;
        } else {
            // This verb writes into the service folder, so that is the one to check. It is removed
            // beforehand, because files written by the fixture would be open to others.
            written = {serviceFolder};
            QDir(serviceFolder).removeRecursively();
            QCOMPARE(RunTool({"add-account", "eve@example.com"}, "eve pw\n", serviceFolder), 0);
            QVERIFY(QFile::exists(QDir(serviceFolder).filePath("accounts.json")));
        }
        for (const QString& root : written)
            QCOMPARE(OpenToOthers(root), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestBackupTool)
#include "tst_backuptool.moc"
