// The Blowfish cipher against the published test vectors and against
// OpenSSL's Blowfish on random data, and the file decryption thread.
#include "app/BlowfishCipher.h"
#include "app/BlowfishFile.h"
#include "app/QThreadBlowFish.h"
#include "app/state/AppState.h"

#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstring>

namespace {

// Reads four bytes with the highest first, so 01 23 45 67 gives 0x01234567 whatever the byte order
// of the machine. At least four bytes must follow offset.
std::uint32_t wordAt(const QByteArray& bytes, int offset)
{
    // The bytes are read as unsigned, because a signed char of 0x80 or more would be sign-extended
    // and spoil the upper bits of the word.
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + offset;
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) |
           b[3];
}

// The inverse of wordAt for a pair of words: left fills bytes 0 to 3 and right bytes 4 to 7,
// highest byte first. For left 0x01234567 and i = 1 the shift is 16, which leaves 0x0123, and the
// conversion to char keeps 0x23.
QByteArray blockBytes(std::uint32_t left, std::uint32_t right)
{
    QByteArray out(8, '\0');
    for (int i = 0; i < 4; ++i) {
        out[i] = char(left >> (24 - 8 * i));
        out[4 + i] = char(right >> (24 - 8 * i));
    }
    return out;
}

// Sets up a context from raw key bytes and a start vector. The vector must hold at least eight
// bytes, which become two words with the highest byte first, the same order as the data blocks.
// The zero default serves ECB, which has no chaining, and the test that needs a CBC vector without
// effect.
BlowfishContext contextFor(const QByteArray& key, const QByteArray& iv = QByteArray(8, '\0'))
{
    BlowfishContext context;
    const std::uint32_t vector[2] = {wordAt(iv, 0), wordAt(iv, 4)};
    BlowfishInit(context, reinterpret_cast<const std::uint8_t*>(key.constData()),
                 std::size_t(key.size()), vector);
    return context;
}

// The output starts zero-filled and has the length of the input, so bytes that the cipher does not
// write read as zero. The context is taken as const, which lets a test use one context for several
// calls and modes.
QByteArray decipher(const BlowfishContext& context, const QByteArray& cipher, int mode)
{
    QByteArray plain(cipher.size(), '\0');
    BlowfishProcess(context, reinterpret_cast<const std::uint8_t*>(cipher.constData()),
                    reinterpret_cast<std::uint8_t*>(plain.data()), std::size_t(cipher.size()),
                    mode);
    return plain;
}

// OpenSSL's Blowfish in the given mode, no padding; the input must be whole blocks
// for ECB and CBC.
QByteArray opensslEncrypt(const EVP_CIPHER* cipher, const QByteArray& key, const QByteArray& iv,
                          const QByteArray& plain)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // Leaves spare room behind the input; the truncation below cuts the array to the bytes OpenSSL
    // reports as written.
    QByteArray out(plain.size() + 16, '\0');
    int written = 0;
    int finalWritten = 0;
    // The order matters: the cipher is chosen first without a key, then the key length is set, and
    // only then are key and vector handed over. With the key given in the first call, OpenSSL
    // would take its default length of 16 bytes. Padding is switched off so that the output is as
    // long as the input. The chain stops at the first step that fails.
    bool ok = EVP_EncryptInit_ex(ctx, cipher, nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_set_key_length(ctx, int(key.size())) == 1 &&
              EVP_EncryptInit_ex(ctx, nullptr, nullptr,
                                 reinterpret_cast<const unsigned char*>(key.constData()),
                                 reinterpret_cast<const unsigned char*>(iv.constData())) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
              EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &written,
                                reinterpret_cast<const unsigned char*>(plain.constData()),
                                int(plain.size())) == 1 &&
              EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + written,
                                  &finalWritten) == 1;
    EVP_CIPHER_CTX_free(ctx);
    // A failure gives an empty array. agreesWithOpenSsl notices it by comparing sizes, since its
    // plain text has at least eight bytes.
    if (!ok)
        return QByteArray();
    out.truncate(written + finalWritten);
    return out;
}

// bounded(256) yields 0 to 255, so the full byte range occurs. The global generator is not seeded
// with a fixed value, so each run works on different data.
QByteArray randomBytes(int count)
{
    QByteArray bytes(count, '\0');
    for (char& byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

} // namespace

// Works up from single blocks to whole files: fixed vectors for one block, fixed vectors for the
// chained modes, the limit on the key length, random data enciphered by OpenSSL, and last the
// thread that reads and writes files. Only deciphering is tested for the chained modes, so OpenSSL
// supplies the cipher text there. The provider handles and the settings folder are shared by the
// whole run and set up in initTestCase.
class TestBlowfish : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Blowfish lives in OpenSSL 3's legacy provider.
        legacyProvider = OSSL_PROVIDER_load(nullptr, "legacy");
        // Once a provider is loaded explicitly, OpenSSL no longer loads the default one by itself,
        // so it has to be requested as well.
        defaultProvider = OSSL_PROVIDER_load(nullptr, "default");
        QVERIFY(legacyProvider && defaultProvider);
        QVERIFY(settingsFolder.isValid());
        // QSettings objects built without arguments find their file through this path and the two
        // names below. On Unix the key that a later test stores therefore lands in the temporary
        // folder and not in the user's own settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
        QCoreApplication::setOrganizationName("KestruneTest");
        QCoreApplication::setApplicationName("tst_blowfish");
    }

    // Eric Young's published ECB vectors (8-byte keys) and variable-length keys.
    void cleanupTestCase()
    {
        OSSL_PROVIDER_unload(legacyProvider);
        OSSL_PROVIDER_unload(defaultProvider);
    }

    void publishedEcbVectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipher");
        // Each row holds key, plain text and cipher text in hex. The blocks are eight bytes long,
        // while the keys at the end of the table run from one byte ("F0") to 24 bytes and so cover
        // the repetition of short keys as well.
        const char* rows[][3] = {
            {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
            {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
            {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
            {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
            {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
            {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
            {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
            {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
            {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
            {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
            {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
            {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
            {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
            {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
            {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
            {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
            {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
            {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
            {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
            {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
            {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
            {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
            {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
            {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
            {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
            {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
            {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
            {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
            {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
            {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
            {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
            {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
            {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
            {"F0", "FEDCBA9876543210", "F9AD597C49DB005E"},
            {"F0E1D2C3", "FEDCBA9876543210", "BE1E639408640F05"},
            {"F0E1D2C3B4A5968778", "FEDCBA9876543210", "15750E7A4F4EC577"},
            {"F0E1D2C3B4A5968778695A4B3C2D1E0F", "FEDCBA9876543210", "93142887EE3BE15C"},
            {"F0E1D2C3B4A5968778695A4B3C2D1E0F00", "FEDCBA9876543210", "03429E838CE2D14B"},
            {"F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210",
             "05044B62FA52D080"},
        };
        // Key and plain text go into the row name, so a failure report says which vector broke.
        for (const auto& row : rows)
            QTest::addRow("key %s plain %s", row[0], row[1])
                << QByteArray::fromHex(row[0]) << QByteArray::fromHex(row[1])
                << QByteArray::fromHex(row[2]);
    }

    void publishedEcbVectors()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, cipher);
        // Checks each vector in three ways with one context: enciphering the block, deciphering it
        // again, and deciphering the bytes through BlowfishProcess. The last also covers the
        // conversion between bytes and words.
        const BlowfishContext context = contextFor(key);
        std::uint32_t left = wordAt(plain, 0);
        std::uint32_t right = wordAt(plain, 4);
        BlowfishEncryptBlock(context, left, right);
        QCOMPARE(blockBytes(left, right).toHex(), cipher.toHex());
        // Both block functions work in place, so left and right still hold the cipher text here
        // and this call must bring back the plain text.
        BlowfishDecryptBlock(context, left, right);
        QCOMPARE(blockBytes(left, right).toHex(), plain.toHex());
        QCOMPARE(decipher(context, cipher, BlowfishModeEcb).toHex(), plain.toHex());
    }

    // Eric Young's chained-mode vectors: "7654321 Now is the time for " and its
    // closing zero byte. CFB has 29 bytes: only three whole blocks are
    // deciphered, the five tail bytes stay zero.
    void publishedChainedVectors_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("cipher");
        QTest::addColumn<QByteArray>("expected");
        // The visible text has 28 characters. The zero byte is appended by hand because the
        // terminator of a literal is not counted by QByteArray, which makes 29 bytes. CBC works on
        // whole blocks, so its 32 bytes of cipher text decipher to these 29 and three zero bytes
        // of filling.
        const QByteArray text = QByteArray("7654321 Now is the time for ") + '\0';
        QTest::newRow("CBC")
            << int(BlowfishModeCbc)
            << QByteArray::fromHex(
                   "6B77B4D63006DEE605B156E27403979358DEB9E7154616D959F1652BD5FF92CC")
            << text + QByteArray(3, '\0');
        QTest::newRow("CFB 64-bit with a 5-byte tail")
            << int(BlowfishModeCfb)
            << QByteArray::fromHex("E73214A2822139CAF26ECF6D2EB9E76E3DA3DE04D1517200519D57A6C3")
            << text.left(24) + QByteArray(5, '\0');
    }

    void publishedChainedVectors()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, cipher);
        QFETCH(QByteArray, expected);
        const BlowfishContext context =
            contextFor(QByteArray::fromHex("0123456789ABCDEFF0E1D2C3B4A59687"),
                       QByteArray::fromHex("FEDCBA9876543210"));
        QCOMPARE(decipher(context, cipher, mode).toHex(), expected.toHex());
    }

    // With a zero vector the first CBC block is its plain ECB decryption.
    void cbcFirstBlockWithZeroVectorIsEcb()
    {
        const BlowfishContext context = contextFor("0123456789abcdef");
        const QByteArray cipher = randomBytes(24);
        // CBC combines each deciphered block with the cipher block before it, and the first one
        // with the start vector. A zero vector changes nothing, so the first eight bytes must
        // agree with ECB; the later blocks are left out because they do differ.
        QCOMPARE(decipher(context, cipher, BlowfishModeCbc).left(8),
                 decipher(context, cipher, BlowfishModeEcb).left(8));
    }

    void keyLongerThan56BytesIsCut()
    {
        const QByteArray key = randomBytes(72);
        const BlowfishContext longKey = contextFor(key);
        const BlowfishContext cutKey = contextFor(key.left(56));
        // The complete contexts are compared, so bytes 57 to 72 of the key must leave no trace in
        // them.
        QVERIFY(std::memcmp(&longKey, &cutKey, sizeof longKey) == 0);
        // Guards the other side of the limit: the 56th byte must still count. If the key were cut
        // at 55 bytes, these two contexts would be equal.
        const BlowfishContext shorter = contextFor(key.left(55));
        QVERIFY(std::memcmp(&longKey, &shorter, sizeof longKey) != 0);
    }

    // OpenSSL enciphers random data with random keys and vectors; we decipher.
    void agreesWithOpenSsl_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("ECB") << int(BlowfishModeEcb);
        QTest::newRow("CBC") << int(BlowfishModeCbc);
        QTest::newRow("CFB 64-bit") << int(BlowfishModeCfb);
    }

    void agreesWithOpenSsl()
    {
        QFETCH(int, mode);
        // The row's mode selects the matching OpenSSL cipher; a mode that is neither CBC nor CFB
        // falls through to ECB.
        const EVP_CIPHER* cipher = mode == BlowfishModeCbc   ? EVP_bf_cbc()
                                   : mode == BlowfishModeCfb ? EVP_bf_cfb64()
                                                             : EVP_bf_ecb();
        for (int round = 0; round < 200; ++round) {
            // bounded(56) yields 0 to 55, so keys have 1 to 56 bytes, up to the longest length
            // that is used in full.
            const QByteArray key = randomBytes(1 + QRandomGenerator::global()->bounded(56));
            const QByteArray iv = mode == BlowfishModeEcb ? QByteArray(8, '\0') : randomBytes(8);
            // The upper bound is exclusive, so this gives 1 to 39 blocks, or 8 to 312 bytes. Whole
            // blocks are required by OpenSSL without padding, and they keep the CFB rows clear of
            // the tail that is not deciphered.
            const QByteArray plain = randomBytes(8 * QRandomGenerator::global()->bounded(1, 40));
            const QByteArray cipherText = opensslEncrypt(cipher, key, iv, plain);
            QCOMPARE(cipherText.size(), plain.size());
            const BlowfishContext context = contextFor(key, iv);
            QCOMPARE(decipher(context, cipherText, mode).toHex(), plain.toHex());
        }
    }

    // The thread's file: the tail that does not fill a block is zero, the
    // length is kept, and every ".enc" leaves the name.
    void threadDeciphersFileIntoOutputFolder_data()
    {
        QTest::addColumn<QString>("inputName");
        QTest::addColumn<QString>("outputName");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("keySetting");
        QTest::newRow("Res.enc, whole blocks") << "Res.enc"
                                               << "Res" << 64 << QString();
        QTest::newRow("x.enc.enc, 5-byte tail") << "x.enc.enc"
                                                << "x" << 21 << QString();
        QTest::newRow("empty file") << "empty.enc"
                                    << "empty" << 0 << QString();
        // Addition binds tighter than the stream operator, so the length is 3145728 + 13 = 3145741
        // bytes: whole blocks up to 3145736 and a tail of five bytes.
        QTest::newRow("several pieces") << "big.enc"
                                        << "big" << (3 << 20) + 13 << QString();
        QTest::newRow("key from the setting") << "Res.enc"
                                              << "Res" << 40 << "another key 0123";
    }

    void threadDeciphersFileIntoOutputFolder()
    {
        QFETCH(QString, inputName);
        QFETCH(QString, outputName);
        QFETCH(int, length);
        QFETCH(QString, keySetting);
        // The thread takes its key from this setting. An empty value stands for the built-in key,
        // so the expected key is chosen by the same rule below.
        QSettings().setValue("BlowfishKey", keySetting);
        const QByteArray key =
            keySetting.isEmpty() ? gBlowfishKey.toLatin1() : keySetting.toLatin1();
        QCOMPARE(gBlowfishKey.size(), 16);

        QTemporaryDir folder;
        const QByteArray plain = randomBytes(length);
        // Clearing the low three bits rounds down to a multiple of eight: 21 becomes 16 and leaves
        // a tail of five bytes.
        const int whole = length & ~7;
        QByteArray file = opensslEncrypt(EVP_bf_ecb(), key, QByteArray(8, '\0'), plain.left(whole));
        // The tail is random and not zero, so a thread that merely copied it would fail the
        // comparison with zeros at the end.
        file += randomBytes(length - whole);
        writeFile(folder.filePath(inputName), file);

        QThreadBlowFish thread;
        thread.encFilePath = folder.filePath(inputName);
        thread.outputFolder = folder.path();
        // The spy must exist before the thread starts, or an early signal would be missed. It is
        // connected directly, so the count is up to date after wait() without an event loop.
        QSignalSpy finished(&thread, &QThreadBlowFish::DecryptionFinish);
        thread.start();
        QVERIFY(thread.wait(60000));
        QCOMPARE(finished.count(), 1);
        QFile output(folder.filePath(outputName));
        QVERIFY(output.open(QIODevice::ReadOnly));
        const QByteArray result = output.readAll();
        QCOMPARE(result.size(), length);
        QVERIFY(result.left(whole) == plain.left(whole));
        QCOMPARE(result.mid(whole), QByteArray(length - whole, '\0'));
        QSettings().remove("BlowfishKey");
    }

    void threadWithoutInputSignalsAndWritesNothing_data()
    {
        QTest::addColumn<QString>("inputName");
        QTest::newRow("empty path") << QString();
        QTest::newRow("missing file") << "missing.enc";
        QTest::newRow("a folder") << "folder.enc";
    }

    void threadWithoutInputSignalsAndWritesNothing()
    {
        QFETCH(QString, inputName);
        QTemporaryDir folder;
        // Made for each row, though only the last one uses it as input. The count at the end lists
        // files only, so this folder does not disturb it.
        QDir(folder.path()).mkdir("folder.enc");
        QThreadBlowFish thread;
        // An empty name must stay an empty path; filePath() would turn it into the path of the
        // temporary folder.
        thread.encFilePath = inputName.isEmpty() ? QString() : folder.filePath(inputName);
        thread.outputFolder = folder.path();
        QSignalSpy finished(&thread, &QThreadBlowFish::DecryptionFinish);
        thread.start();
        QVERIFY(thread.wait(10000));
        // A missing input still ends with the signal, unlike an output that cannot be opened,
        // which unwritableOutputGivesNoSignal covers.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 0);
    }

    // An output that cannot be written: no signal, nothing reported.
    void unwritableOutputGivesNoSignal()
    {
        QTemporaryDir folder;
        // The input is readable and holds two whole blocks, so the missing output folder is the
        // only reason for the thread to stop.
        writeFile(folder.filePath("a.enc"), randomBytes(16));
        QThreadBlowFish thread;
        thread.encFilePath = folder.filePath("a.enc");
        thread.outputFolder = folder.filePath("no such folder");
        QSignalSpy finished(&thread, &QThreadBlowFish::DecryptionFinish);
        thread.start();
        QVERIFY(thread.wait(10000));
        QCOMPARE(finished.count(), 0);
    }

    void decryptedFileNames_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one suffix") << "Res.enc"
                                    << "Res";
        QTest::newRow("two suffixes") << "x.enc.enc"
                                      << "x";
        QTest::newRow("letter case counts") << "Res.ENC"
                                            << "Res.ENC";
        QTest::newRow("nothing left") << ".enc"
                                      << "";
        // Taking ".enc" out of "...enc" leaves "..", which would name the parent of the output
        // folder, so the result has to be empty instead.
        QTest::newRow("parent folder left") << "...enc"
                                            << "";
    }

    void decryptedFileNames()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(DecryptedFileName(input), expected);
    }

private:
    // Returns nothing because the check macros leave a function with a bare return. The file is
    // closed when the QFile goes out of scope, so its bytes are written out before a thread opens
    // it.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    QTemporaryDir settingsFolder;
    OSSL_PROVIDER* legacyProvider = nullptr;
    OSSL_PROVIDER* defaultProvider = nullptr;
};

QTEST_GUILESS_MAIN(TestBlowfish)
#include "tst_blowfish.moc"
