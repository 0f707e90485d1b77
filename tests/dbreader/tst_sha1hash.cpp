// The SHA-1 digest against the FIPS 180 test vectors and Qt's own SHA-1,
// its three report forms, and backup file names with their lookup on disk.
#include "dbreader/BackupFileName.h"
#include "dbreader/DatabaseReader.h"
#include "dbreader/Sha1Hash.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>
#include <sys/stat.h>

namespace {

// Passes the bytes to Update() in pieces of pieceSize, the last one shorter if need be: 65 bytes
// in pieces of 64 become calls of 64 and 1. An empty array makes no call at all. pieceSize must be
// positive, or the loop would not advance.
void Feed(Sha1Hash& hash, const QByteArray& bytes, int pieceSize)
{
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize) {
        // The template argument is spelled out because the int and the qsizetype would otherwise
        // not agree on one type for qMin.
        const qsizetype length = qMin<qsizetype>(pieceSize, bytes.size() - at);
        hash.Update(reinterpret_cast<const uint8_t*>(bytes.constData() + at), uint32_t(length));
    }
}

// Takes the whole route from bytes to text. Final() has to come before the report, since it pads
// the message and completes the digest.
QByteArray HexCompact(const QByteArray& message, int pieceSize)
{
    Sha1Hash hash;
    Feed(hash, message, pieceSize);
    hash.Final();
    QByteArray text;
    hash.ReportHashText(text, Sha1ReportType::HexCompact);
    return text;
}

// An independent reference value; toHex() gives lower-case digits, so they are raised to match the
// upper-case report.
QByteArray QtSha1(const QByteArray& message)
{
    return QCryptographicHash::hash(message, QCryptographicHash::Sha1).toHex().toUpper();
}

// Writes one byte and reports whether that worked. The file is flushed and closed when the local
// QFile goes out of scope, so it is on disk once the function returns.
bool MakeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

// The SHA-1 of "HomeDomain-Library/SMS/sms.db", as the "message store" row below confirms. Its
// first two characters, 3D, also name the sub-folder used in the lookup rows.
const QString kSmsDatabaseName = QStringLiteral("3D0D7E5FB2CE288813306E4D4636395E047A3D28");

} // namespace

// The slots go from the digest itself to its text forms, then to names made from it, and last to
// finding such names on disk. Each disk test works in its own QTemporaryDir, which is removed at
// the end of its scope, so the slots do not depend on each other's files.
class TestSha1Hash : public QObject
{
    Q_OBJECT

private slots:
    void fipsVectors_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("empty") << QByteArray()
                               << QByteArray("DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
        QTest::newRow("abc") << QByteArray("abc")
                             << QByteArray("A9993E364706816ABA3E25717850C26C9CD0D89D");
        // 448 bits are 56 bytes. Padding adds at least one marker byte and an eight-byte length,
        // 65 bytes in all, so this short message already needs a second 64-byte block.
        QTest::newRow("448-bit message")
            << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
            << QByteArray("84983E441C3BD26EBAAE4AA1F95129E5E54670F1");
        // A million bytes are exactly 15625 blocks of 64, so the padding falls into a block of its
        // own.
        QTest::newRow("one million a")
            << QByteArray(1000000, 'a') << QByteArray("34AA973CD4C4DAA4F61EEB2BDBAD27316534016F");
    }

    void fipsVectors()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, digest);
        // First the message goes in as one piece, then in block-sized ones. qMax keeps the piece
        // size at 1 for the empty message, whose size is 0.
        QCOMPARE(HexCompact(message, qMax<int>(1, int(message.size()))), digest);
        QCOMPARE(HexCompact(message, 64), digest);
    }

    void piecesGiveTheDigestOfTheWhole_data()
    {
        QTest::addColumn<int>("length");
        // The lengths sit on both sides of the block edges. 55 bytes plus 9 of padding just fill
        // one block, while 56 spill into a second; 63 to 65 and 127 to 129 surround one and two
        // full blocks, and 4097 is 64 blocks and one byte.
        for (int length : {1, 55, 56, 63, 64, 65, 127, 128, 129, 1000, 4097}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 bytes").arg(length))) << length;
        }
    }

    void piecesGiveTheDigestOfTheWhole()
    {
        QFETCH(int, length);
        // Seeding from the length gives the same bytes on every run, so a failing row can be
        // repeated.
        QRandomGenerator random(quint32(length) * 7919u);
        QByteArray message(length, '\0');
        for (char& byte : message) {
            // The bound is exclusive, so the values run from 0 to 255 and include zero bytes and
            // bytes above 127.
            byte = char(random.bounded(256));
        }
        const QByteArray expected = QtSha1(message);
        QCOMPARE(HexCompact(message, length), expected);
        // Single bytes fill a block slowly, and 64 matches it exactly. With 63 the second piece
        // completes the first block with one byte and leaves 62 waiting; with 65 the first piece
        // already overruns the block by one.
        for (int piece : {1, 63, 64, 65}) {
            QCOMPARE(HexCompact(message, piece), expected);
        }
    }

    void emptyUpdatesChangeNothing()
    {
        Sha1Hash hash;
        // A null pointer is fine as long as the length is 0. The empty calls come once before any
        // data and once in the middle of a block, and the result must still be the digest of
        // "abc".
        hash.Update(nullptr, 0);
        hash.Update(reinterpret_cast<const uint8_t*>("ab"), 2);
        hash.Update(reinterpret_cast<const uint8_t*>(""), 0);
        hash.Update(reinterpret_cast<const uint8_t*>("c"), 1);
        hash.Final();
        QByteArray text;
        QVERIFY(hash.ReportHashText(text, Sha1ReportType::HexCompact));
        QCOMPARE(text, QtSha1("abc"));
    }

    void resetAfterFinalStartsAFreshDigest()
    {
        Sha1Hash hash;
        // 200 bytes are three full blocks and 8 bytes more, so the object has processed blocks and
        // held a partial one before Reset(). Anything kept from them, the length count included,
        // would change the digest of "abc".
        Feed(hash, QByteArray(200, 'q'), 7);
        hash.Final();
        hash.Reset();
        Feed(hash, "abc", 3);
        hash.Final();
        QByteArray text;
        hash.ReportHashText(text, Sha1ReportType::HexCompact);
        QCOMPARE(text, QByteArray("A9993E364706816ABA3E25717850C26C9CD0D89D"));
    }

    void reportForms_data()
    {
        // The report type travels through the table as an int and is cast back in the test.
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("hex spaced") << int(Sha1ReportType::HexSpaced)
                                    << QByteArray("A9 99 3E 36 47 06 81 6A BA 3E 25 71 78 50 C2 6C "
                                                  "9C D0 D8 9D");
        // The sixth byte shows the difference between the forms: 06 keeps its leading zero in hex
        // but is a plain 6 in decimal. The separating spaces stand between bytes only, with none
        // at the end.
        QTest::newRow("decimal") << int(Sha1ReportType::Decimal)
                                 << QByteArray("169 153 62 54 71 6 129 106 186 62 37 113 120 80 "
                                               "194 108 156 208 216 157");
        QTest::newRow("hex compact") << int(Sha1ReportType::HexCompact)
                                     << QByteArray("A9993E364706816ABA3E25717850C26C9CD0D89D");
    }

    void reportForms()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, expected);
        Sha1Hash hash;
        Feed(hash, "abc", 3);
        hash.Final();
        // The longest form is decimal: 20 numbers of up to three digits and 19 spaces make 79
        // characters, 80 with the terminating zero.
        char buffer[100];
        // The filler makes stray writes visible. In compact hex the text takes places 0 to 39 and
        // the zero place 40, so place 41 must still hold 0x7F.
        std::memset(buffer, 0x7F, sizeof buffer);
        QVERIFY(hash.ReportHash(buffer, Sha1ReportType(type)));
        QCOMPARE(QByteArray(buffer), expected);
        QCOMPARE(buffer[expected.size() + 1], char(0x7F)); // nothing past the terminating zero
        QByteArray text;
        QVERIFY(hash.ReportHashText(text, Sha1ReportType(type)));
        QCOMPARE(text, expected);
    }

    void invalidReportsWriteNothing_data()
    {
        QTest::addColumn<bool>("nullBuffer");
        QTest::addColumn<int>("type");
        QTest::newRow("null buffer") << true << int(Sha1ReportType::HexCompact);
        QTest::newRow("type 3") << false << 3;
        QTest::newRow("negative type") << false << -1;
    }

    void invalidReportsWriteNothing()
    {
        QFETCH(bool, nullBuffer);
        QFETCH(int, type);
        Sha1Hash hash;
        // A finished digest exists, that of the empty message, so a refusal can only come from the
        // arguments.
        hash.Final();
        char buffer[100];
        std::memset(buffer, 0x7F, sizeof buffer);
        QVERIFY(!hash.ReportHash(nullBuffer ? nullptr : buffer, Sha1ReportType(type)));
        // All 100 bytes are compared by length, because a refused report leaves no terminating
        // zero to stop at.
        QCOMPARE(QByteArray(buffer, sizeof buffer), QByteArray(sizeof buffer, char(0x7F)));
        // ReportHashText() takes no caller's buffer, so only the rows with a bad type apply to it;
        // the text passed in has to survive the refusal.
        if (!nullBuffer) {
            QByteArray text("unchanged");
            QVERIFY(!hash.ReportHashText(text, Sha1ReportType(type)));
            QCOMPARE(text, QByteArray("unchanged"));
        }
    }

    void backupFileNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("message store")
            << QStringLiteral("HomeDomain-Library/SMS/sms.db") << kSmsDatabaseName;
        QTest::newRow("empty text")
            << QString() << QStringLiteral("DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
        // In UTF-8 the accented letter takes two bytes and the emoji four, so hashing Latin-1 or
        // UTF-16 bytes would give another name.
        const QString accented = QStringLiteral("MediaDomain-Library/Caf\u00e9 \U0001F600.jpg");
        QTest::newRow("non-ASCII as UTF-8")
            << accented << QString::fromLatin1(QtSha1(accented.toUtf8()));
        // The hash must stop at the zero character, which gives the same name as the text without
        // the tail.
        QTest::newRow("zero character ends the text")
            << QStringLiteral("HomeDomain-Library/SMS/sms.db") + QChar(0) + QStringLiteral("tail")
            << kSmsDatabaseName;
    }

    void backupFileNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(BackupFileName(text), expected);
        // The static member has to agree with the free function on every row.
        QCOMPARE(DatabaseReader::BackupFileName(text), expected);
    }

    // storedAs is the path created below the backup folder, lookedUpAs the name asked for. A file
    // counts as found directly in the folder or in a sub-folder named after the first two
    // characters of its name, whatever the case of either.
    void findsBackupFilesWhateverTheCase_data()
    {
        QTest::addColumn<QString>("storedAs");
        QTest::addColumn<QString>("lookedUpAs");
        QTest::addColumn<bool>("found");
        const QString lower = kSmsDatabaseName.toLower();
        QTest::newRow("lower case, flat") << lower << kSmsDatabaseName << true;
        QTest::newRow("upper case, flat") << kSmsDatabaseName << kSmsDatabaseName << true;
        QTest::newRow("mixed case, flat")
            << QStringLiteral("3d0D7e5FB2ce288813306e4d4636395E047A3D28") << kSmsDatabaseName
            << true;
        QTest::newRow("looked up in lower case") << kSmsDatabaseName << lower << true;
        QTest::newRow("lower-case sub-folder") << "3d/" + lower << kSmsDatabaseName << true;
        QTest::newRow("upper-case sub-folder") << "3D/" + kSmsDatabaseName << lower << true;
        QTest::newRow("mixed case in sub-folder")
            << QStringLiteral("3D/3d0d7e5fb2cE288813306E4D4636395e047a3d28") << kSmsDatabaseName
            << true;
        // Only the last digit differs, 9 instead of 8, so near matches do not count.
        QTest::newRow("missing") << QStringLiteral("3d0d7e5fb2ce288813306e4d4636395e047a3d29")
                                 << kSmsDatabaseName << false;
        QTest::newRow("wrong sub-folder") << "4d/" + lower << kSmsDatabaseName << false;
        // The slash makes the name a folder with a file x inside it, and a folder must not be
        // returned.
        QTest::newRow("a folder of that name is no file")
            << lower + "/x" << kSmsDatabaseName << false;
        // The path ".." does exist on disk, so the lookup has to refuse it by its form or because
        // it is a folder.
        QTest::newRow("parent folder never searched") << QStringLiteral("x") << ".." << false;
        // A file lies at exactly this path, yet the lookup takes bare names only and returns
        // nothing.
        QTest::newRow("name with a slash") << "3d/" + lower << "3d/" + lower << false;
    }

    void findsBackupFilesWhateverTheCase()
    {
        QFETCH(QString, storedAs);
        QFETCH(QString, lookedUpAs);
        QFETCH(bool, found);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString backup = root.path() + "/backup";
        const QString stored = backup + "/" + storedAs;
        // Creates the folder that will hold the file, including the sub-folder in rows that have
        // one.
        QVERIFY(QDir().mkpath(QFileInfo(stored).path()));
        QVERIFY(MakeFile(stored));
        const QString result = FindBackupFile(backup, lookedUpAs);
        // The answer must carry the spelling found on disk, not the one asked for, so that it can
        // be used as a path where case matters.
        QCOMPARE(result, found ? stored : QString());
    }

    // The same lookups answered from the scan's index of the folder.
    void findsBackupFilesThroughTheIndex_data() { findsBackupFilesWhateverTheCase_data(); }

    void findsBackupFilesThroughTheIndex()
    {
        // The scope object has to live through the call below, which reads the same data row and
        // repeats all its checks with the index active.
        const BackupFolderIndexScope index;
        findsBackupFilesWhateverTheCase();
    }

    void locatesWhatLiesUnderTheName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("found");   // FindBackupFile: regular files only
        QTest::addColumn<bool>("located"); // LocateBackupFile: anything but a folder
        QTest::newRow("regular file") << "file" << true << true;
        // Opening a pipe for reading can block until a writer comes, so FindBackupFile must not
        // offer it as a file.
        QTest::newRow("named pipe") << "pipe" << false << true;
        QTest::newRow("link to a regular file") << "link to file" << true << true;
        QTest::newRow("link to a device") << "link to device" << false << true;
        // The link's target does not exist, so a check that follows links would report nothing
        // here; LocateBackupFile still has to return the link itself.
        QTest::newRow("dangling link") << "dangling link" << false << true;
        QTest::newRow("folder") << "folder" << false << false;
    }

    void locatesWhatLiesUnderTheName()
    {
        QFETCH(QString, kind);
        QFETCH(bool, found);
        QFETCH(bool, located);
        // Each kind is tried without and with the index, each time in a new folder, and both ways
        // must give the same answers.
        for (const bool indexed : {false, true}) {
            QTemporaryDir backup;
            QVERIFY(backup.isValid());
            // Stored in upper case, so that the lookup needs the listing.
            const QString stored = backup.filePath(kSmsDatabaseName.toUpper());
            if (kind == "file")
                QVERIFY(MakeFile(stored));
            else if (kind == "pipe")
                QCOMPARE(::mkfifo(QFile::encodeName(stored).constData(), 0600), 0);
            else if (kind == "link to file")
                QVERIFY(MakeFile(backup.filePath("target")) &&
                        QFile::link(backup.filePath("target"), stored));
            else if (kind == "link to device")
                QVERIFY(QFile::link("/dev/zero", stored));
            else if (kind == "dangling link")
                QVERIFY(QFile::link(backup.filePath("nothing"), stored));
            else
                QVERIFY(QDir().mkpath(stored));
            // The index starts only after the entry has been made, so that its listing can contain
            // it. It is declared after the folder and is therefore destroyed before the folder is
            // removed.
            std::optional<BackupFolderIndexScope> index;
            if (indexed)
                index.emplace();
            // Lower case with every d raised gives 3D0D7e5f and so on, which is neither the stored
            // upper-case spelling nor plain lower case.
            const QString lookedUp = kSmsDatabaseName.toLower().replace('d', 'D');
            QCOMPARE(FindBackupFile(backup.path(), lookedUp), found ? stored : QString());
            QCOMPARE(LocateBackupFile(backup.path(), lookedUp), located ? stored : QString());
        }
    }

    // A downloaded cloud backup holds Library/SMS/sms.db; the outside folder
    // holds SMS/sms.db, where a planted link could lead.
    void locatesDownloadedFilesWithoutFollowingLinks_data()
    {
        // An empty linkAt leaves the backup as it was built. The expected answers show where the
        // walk along the path stops.
        QTest::addColumn<QString>("linkAt"); // the backup's entry made a link to outside
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<QString>("answer"); // below the backup folder; "-": none
        QTest::newRow("plain path") << ""
                                    << "Library/SMS/sms.db"
                                    << "Library/SMS/sms.db";
        // Empty parts between slashes are dropped, so both spellings lead to the same answer.
        QTest::newRow("leading and doubled slashes") << ""
                                                     << "/Library//SMS/sms.db"
                                                     << "Library/SMS/sms.db";
        // The answer ends at the link. Returning the full path would let the system follow Library
        // to the outside folder when the file is opened.
        QTest::newRow("first folder is a link") << "Library"
                                                << "Library/SMS/sms.db"
                                                << "Library";
        QTest::newRow("middle folder is a link") << "Library/SMS"
                                                 << "Library/SMS/sms.db"
                                                 << "Library/SMS";
        // The file itself is refused by the open, which never follows a link.
        QTest::newRow("the file is a link") << "Library/SMS/sms.db"
                                            << "Library/SMS/sms.db"
                                            << "Library/SMS/sms.db";
        QTest::newRow("a folder keeps its closing slash") << ""
                                                          << "Library/SMS/"
                                                          << "Library/SMS/";
        // Nothing exists at this path, but it is still returned in full; the result is a location
        // and no proof that a file is there.
        QTest::newRow("missing folder") << ""
                                        << "Library/Notes/notes.sqlite"
                                        << "Library/Notes/notes.sqlite";
        // Joined to the backup folder, this path would reach the real file in the outside folder,
        // so it must give no answer at all.
        QTest::newRow("climbing out") << ""
                                      << "Library/../../outside/SMS/sms.db"
                                      << "-";
        // A single dot would stay inside the backup, yet it is refused as well.
        QTest::newRow("a dot part") << ""
                                    << "Library/./SMS/sms.db"
                                    << "-";
        QTest::newRow("empty path") << ""
                                    << ""
                                    << "-";
    }

    void locatesDownloadedFilesWithoutFollowingLinks()
    {
        QFETCH(QString, linkAt);
        QFETCH(QString, relativePath);
        QFETCH(QString, answer);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString backup = root.filePath("backup");
        QVERIFY(QDir().mkpath(root.filePath("outside/SMS")) &&
                QDir().mkpath(backup + "/Library/SMS"));
        QVERIFY(MakeFile(root.filePath("outside/SMS/sms.db")));
        QVERIFY(MakeFile(backup + "/Library/SMS/sms.db"));
        // Replaces one entry of the finished backup with a link.
        if (!linkAt.isEmpty()) {
            const QString planted = backup + "/" + linkAt;
            // QFile::remove() handles the file row and fails on a folder, which
            // removeRecursively() then takes away. The entry must be gone first, because
            // QFile::link() does not overwrite.
            QVERIFY(QFile::remove(planted) || QDir(planted).removeRecursively());
            // For the two folder rows the target is chosen so that the rest of the path still
            // resolves: with Library leading to outside, SMS/sms.db exists there too. Only the
            // answer can then show that the link was noticed.
            QVERIFY(QFile::link(root.filePath(linkAt == "Library" ? "outside" : "outside/SMS"),
                                planted));
        }
        QCOMPARE(LocateDownloadedFile(backup, relativePath),
                 answer == "-" ? QString() : backup + "/" + answer);
    }

    void indexListsEachFolderOnceForItsScope()
    {
        QTemporaryDir backup;
        QVERIFY(backup.isValid());
        // A name of 40 characters, as long as a SHA-1 in hex, so that the first lookup below has
        // something to find.
        QVERIFY(MakeFile(backup.filePath("00" + QString(38, 'a'))));
        const QString later = backup.filePath(kSmsDatabaseName.toLower());
        {
            const BackupFolderIndexScope index;
            // Asking in upper case for the name stored in lower case needs the listing, so the
            // folder has been read before the next file is made.
            QVERIFY(!FindBackupFile(backup.path(), "00" + QString(38, 'A')).isEmpty());
            // A file that comes after the folder was listed is not in the listing.
            QVERIFY(MakeFile(later));
            // The file is on disk by now, so the empty answer proves that the folder was not read
            // a second time.
            QCOMPARE(FindBackupFile(backup.path(), kSmsDatabaseName), QString());
            {
                // An inner scope keeps the outer index.
                const BackupFolderIndexScope inner;
                QCOMPARE(FindBackupFile(backup.path(), kSmsDatabaseName), QString());
            }
            // The end of the inner scope must not drop the outer index; if it did, this lookup
            // would read the folder anew and find the file.
            QCOMPARE(FindBackupFile(backup.path(), kSmsDatabaseName), QString());
        }
        // Without an index every lookup sees the folder as it is.
        QCOMPARE(FindBackupFile(backup.path(), kSmsDatabaseName), later);
    }

    void prefersTheExactLowerCaseName()
    {
        QTemporaryDir backup;
        QVERIFY(backup.isValid());
        const QString lower = backup.path() + "/" + kSmsDatabaseName.toLower();
        // Two spellings of one name side by side need a file system that tells case apart;
        // elsewhere both calls would write the same file.
        QVERIFY(MakeFile(backup.path() + "/3D0d7e5fb2ce288813306e4d4636395e047a3d28"));
        QVERIFY(MakeFile(lower));
        // Either file would match without regard to case, so the result must not depend on the
        // order in which the folder lists them.
        QCOMPARE(FindBackupFile(backup.path(), kSmsDatabaseName), lower);
        // A missing folder and an empty folder path both give an empty answer. QCOMPARE treats
        // null and empty strings as equal, so the two are not told apart here.
        QCOMPARE(FindBackupFile(backup.path() + "/missing", kSmsDatabaseName), QString());
        QCOMPARE(FindBackupFile(QString(), kSmsDatabaseName), QString());
    }
};

// This main creates no application object, so the hashing and the lookups run here without one.
QTEST_APPLESS_MAIN(TestSha1Hash)
#include "tst_sha1hash.moc"
