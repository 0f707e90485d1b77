// The manifest reading on small hand-made manifests: damaged ones (truncated,
// lengths past the end, paths with "..", absolute paths) yield what can be
// read and write nothing outside the work folders; an encrypted backup's time
// and files; the texts derived from a record; the thumbnail bitmaps.
#include "app/state/AppState.h"
#include "dbreader/BackupFileName.h"
#include "dbreader/ResultLists.h"
#include "recovery/state/RecoveryState.h"
#include "scan/BmpImage.h"
#include "scan/ManifestText.h"
#include "scan/QThreadIPhoneRecovery.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Record writes this as the third time and fills the two before it with 0x01 bytes. A reader that
// takes one of those gets 0x01010101, or 16843009 seconds, which is a date in July 1970.
constexpr uint32_t kTime = 1457946307; // 2016-03-14 09:05:07 UTC

// The length goes in front as two bytes, the high one first: "abc" becomes 00 03 61 62 63. The
// cast drops the upper bits of a size above 65535, so the texts passed in must be shorter than
// that.
QByteArray LengthText(const QByteArray& text)
{
    QByteArray out(2, '\0');
    qToBigEndian<quint16>(quint16(text.size()), out.data());
    return out + text;
}

// One record as a device writes it: domain, path, three empty texts, mode,
// inode, user, group, three times (the third 32 bytes after the path, or 76
// when extra is 44 bytes), size, flags.
QByteArray Record(const QByteArray& domain, const QByteArray& path, int extra = 0)
{
    // The six FF bytes are three lengths of 0xFFFF, each marking a text that is not there.
    QByteArray out = LengthText(domain) + LengthText(path) + QByteArray("\xff\xff\xff\xff\xff\xff");
    // The six bytes above and these 26 put the time 32 bytes behind the path, or 76 with 44 extra
    // bytes. No length announces the extra bytes, so a reader has to find the time by its distance
    // from the path.
    out += QByteArray(2 + 8 + 4 + 4 + 4 + 4 + extra, '\x01');
    QByteArray time(4, '\0');
    qToBigEndian<quint32>(kTime, time.data());
    return out + time + QByteArray(8 + 2, '\0');
}

// The paths come back relative to the folder, which must be given without a trailing slash because
// one character more than its length is cut off. They are sorted since QDirIterator promises no
// order and callers compare whole lists.
QStringList FilesUnder(const QString& folder)
{
    QStringList files;
    // Hidden and system entries are asked for as well, so a stray dot file left by a scan shows up
    // in the comparison.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(folder.size() + 1);
    files.sort();
    return files;
}

// QVERIFY returns without a value, so this has to be a void function. A failed open leaves only
// this helper: the calling test is marked as failed but runs on. The file is closed, and its bytes
// flushed, when the QFile goes out of scope.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Writes the backup file a record names (domain, "-", path) with its own text.
void WriteBackupFile(const QString& folder, const QString& domainPath)
{
    // With its own domain and path as content, a copy found later can be traced back to the record
    // it came from.
    WriteFile(folder + '/' + BackupFileName(domainPath).toLower(), domainPath.toUtf8());
}

// The order of the conditions matters: the signal count is read once the thread has ended, and a
// scan that did not start is not waited for. A scan that ends without its completion signal, or
// sends it twice, counts as failed.
bool RunScan()
{
    QThreadIPhoneRecovery scan;
    QSignalSpy complete(&scan, &QThreadIPhoneRecovery::ScanProcessComplete);
    return scan.StartScanThread(1) && scan.wait(60000) && complete.count() == 1;
}

} // namespace

// Each test lays out a small backup under one temporary root, runs the real scan thread on it or
// calls a text or bitmap function directly, and compares the global result lists and the files on
// disk.
class TestManifest : public QObject
{
    Q_OBJECT

    QTemporaryDir root;
    QString backup;

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the lists or files of the one before.
    void init()
    {
        ResetAppState();
        ResetRecoveryState();
        ClearResultLists();
        // This check has to come before the removal: a QTemporaryDir that could not be created has
        // an empty path, which QDir takes as the current folder. The removal also deletes the root
        // itself, and the mkpath calls below create it again.
        QVERIFY(root.isValid());
        QDir(root.path()).removeRecursively();
        backup = root.filePath("backup");
        QVERIFY(QDir().mkpath(backup));
        QVERIFY(QDir().mkpath(root.filePath("work")));
        InitWorkFolderPaths(root.filePath("work"));
        gBackupFolder = backup;
    }

    void damagedManifests_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<int>("photos");
        QTest::addColumn<int>("videos");
        QTest::addColumn<int>("documents");

        // Domain and extension together choose the list: a JPG of the camera roll is a photo, a
        // MOV there is a video, and a PDF of an app is a document. The three number columns count
        // these in that order.
        const QByteArray photo = Record("CameraRollDomain", "Media/DCIM/100APPLE/IMG_0001.JPG");
        const QByteArray video = Record("CameraRollDomain", "Media/DCIM/100APPLE/IMG_0002.MOV");
        const QByteArray document = Record("AppDomain-com.example.app", "Documents/report.pdf");
        const QByteArray clean = "mbdb\x05\x00" + photo + video + document;
        QTest::newRow("clean") << clean << 1 << 1 << 1;
        QTest::newRow("not a manifest") << "mbdx\x05\x00" + photo + video + document << 0 << 0 << 0;
        // The cut falls inside the first record's domain text, so there is not even one path to
        // read.
        QTest::newRow("14 bytes") << clean.left(14) << 0 << 0 << 0;
        // 36 bytes of the last record remain: 2 + 25 for the domain, 2 for the path length and 7
        // letters of the path, "Documen", where the length promises 20. The two records in front
        // must still be listed.
        QTest::newRow("cut in the middle of the last path")
            << clean.left(clean.size() - document.size() + 30 + 6) << 1 << 1 << 0;
        QByteArray pastTheEnd = "mbdb\x05\x00" + photo + video + document;
        // The last record's path claims 0xFFF0 bytes: the text ends with the file.
        pastTheEnd[6 + photo.size() + video.size() + 2 + 25] = char(0xFF);
        pastTheEnd[6 + photo.size() + video.size() + 2 + 25 + 1] = char(0xF0);
        QTest::newRow("path length past the end") << pastTheEnd << 1 << 1 << 0;
        // The length claims 65520 bytes and 15 follow. The photo read before it has to stay in the
        // result.
        QTest::newRow("domain length past the end")
            << "mbdb\x05\x00" + photo + QByteArray("\xff\xf0") + "AppDomain-com.x" << 1 << 0 << 0;
        // The domain's name follows although its length is zero, so skipping by the length alone
        // ends in front of the name. The photo behind it must be found all the same.
        QTest::newRow("group domain of length zero")
            << "mbdb\x05\x00" + QByteArray(2, '\0') + "AppDomainGroup" + photo << 1 << 0 << 0;
        // The first path goes two folders down and four up, so it ends two levels above its
        // starting point. Refused records must not end the reading: the photo behind them still
        // counts.
        QTest::newRow("path with ..")
            << "mbdb\x05\x00" + Record("CameraRollDomain", "Media/DCIM/../../../../escape.MOV") +
                   Record("AppDomain-com.example.app", "Documents/../../x.pdf") + photo
            << 1 << 0 << 0;
        // The notes path would add an attachment key if it were accepted, which the check for
        // empty gNoteAttachmentKeys catches. The video behind both records still counts.
        QTest::newRow("absolute path")
            << "mbdb\x05\x00" + Record("AppDomain-com.example.app", "/etc/passwd.txt") +
                   Record("HomeDomain", "/Library/Notes/a/b.jpg") + video
            << 0 << 1 << 0;
    }

    void damagedManifests()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(int, photos);
        QFETCH(int, videos);
        QFETCH(int, documents);
        WriteFile(backup + "/Manifest.mbdb", manifest);
        // These files exist in each row, also for the escaping video and the absolute text path.
        // When one of those two is not listed, the reason is its path and not a missing backup
        // file.
        for (const char* domainPath : {"CameraRollDomain-Media/DCIM/100APPLE/IMG_0001.JPG",
                                       "CameraRollDomain-Media/DCIM/100APPLE/IMG_0002.MOV",
                                       "AppDomain-com.example.app-Documents/report.pdf",
                                       "CameraRollDomain-Media/DCIM/../../../../escape.MOV",
                                       "AppDomain-com.example.app-/etc/passwd.txt"})
            WriteBackupFile(backup, QString::fromLatin1(domainPath));
        // Taken after the manifest and the files are written, so a difference later can only come
        // from the scan.
        const QStringList backupBefore = FilesUnder(backup);

        // A damaged manifest is no failed scan: the thread must still end and report completion
        // once.
        QVERIFY(RunScan());
        QCOMPARE(gCameraRollFiles.size(), photos);
        QCOMPARE(gCameraRollVideos.size(), videos);
        QCOMPARE(gAppsLibrary.size(), documents);
        QVERIFY(gNoteAttachmentKeys.isEmpty());
        // Nothing was written but the copies listed, in the video work folder.
        QCOMPARE(FilesUnder(backup), backupBefore);
        // FilesUnder wants no trailing slash, hence cleanPath. The listed paths below are cut by
        // the length of gAppDataFolder alone, which gives equal texts only when that folder ends
        // in a slash.
        QStringList written = FilesUnder(QDir::cleanPath(gAppDataFolder));
        QStringList listed;
        for (const StructFile& video : gCameraRollVideos)
            listed << video.copyPath.mid(gAppDataFolder.size());
        QCOMPARE(written, listed);
        // A copy that climbed out of the work folder into the root would show here as a third
        // entry.
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{"backup", "work"}));
    }

    void encryptedBackupTimesAndFiles()
    {
        // The name has to match the folder InitWorkFolderPaths chose for decrypted files, as the
        // check against gDecryptFolder below confirms.
        const QString decrypted = root.filePath("work/decrypt");
        QVERIFY(QDir().mkpath(decrypted));
        gBackupEncrypted = true;
        // The manifest stays in the backup; the files lie in the decrypted copy.
        WriteFile(backup + "/Manifest.mbdb",
                  "mbdb\x05\x00" +
                      Record("AppDomain-net.whatsapp.WhatsApp", "Library/Media/a/clip.mp4", 44));
        WriteBackupFile(decrypted, "AppDomain-net.whatsapp.WhatsApp-Library/Media/a/clip.mp4");
        QVERIFY(RunScan());
        QCOMPARE(gWhatsAppCopiedFiles.size(), 1);
        const StructFile clip = gWhatsAppCopiedFiles.first();
        // This is kTime as UTC, with the extension kept from the path. It also proves that the
        // time was read 76 bytes behind the path, since at 32 bytes there is only filler.
        QCOMPARE(clip.fileName, QStringLiteral("03-14-2016 09_05_07_0.mp4"));
        QVERIFY(clip.filePath.startsWith(gDecryptFolder));
        QFile copy(clip.copyPath);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The text was written to the decrypted copy alone, so finding it here shows where the
        // scan took the file from.
        QCOMPARE(copy.readAll(),
                 QByteArray("AppDomain-net.whatsapp.WhatsApp-Library/Media/a/clip.mp4"));
    }

    // The link bears the very name the record leads to, and its target is a readable file outside
    // the backup. The list stays empty because the link is not followed, not because nothing was
    // found.
    void linkedBackupFileIsNotRead()
    {
        QTemporaryDir elsewhere;
        WriteFile(elsewhere.filePath("secret.pdf"), "secret");
        WriteFile(backup + "/Manifest.mbdb",
                  "mbdb\x05\x00" + Record("AppDomain-com.example.app", "Documents/a.pdf"));
        QVERIFY(QFile::link(
            elsewhere.filePath("secret.pdf"),
            backup + '/' + BackupFileName("AppDomain-com.example.app-Documents/a.pdf").toLower()));
        QVERIFY(RunScan());
        QVERIFY(gAppsLibrary.isEmpty());
    }

    void stoppedCopyLeavesNoFile_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::addColumn<int>("result");
        QTest::newRow("copied whole") << false << int(MediaCopyResult::Copied);
        QTest::newRow("stopped") << true << int(MediaCopyResult::Stopped);
    }

    void stoppedCopyLeavesNoFile()
    {
        QFETCH(bool, stop);
        QFETCH(int, result);
        // Three blocks and a bit, with a run of zeros kept sparse in the copy.
        QByteArray content(3 * 1024 * 1024 + 5, '\0');
        content[0] = 'a';
        content[content.size() - 1] = 'z';
        WriteFile(backup + "/source", content);
        const QString target = root.filePath("work/copy");
        // The stop is requested before the copy begins, so the row needs no timing between
        // threads.
        gStopRequested = stop;
        QCOMPARE(int(CopyMediaFile(backup + "/source", target)), result);
        gStopRequested = false;
        // A stopped copy must leave no partial file, since a later call would take it for an
        // existing target.
        QCOMPARE(QFile::exists(target), !stop);
        if (!stop) {
            QFile copy(target);
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QCOMPARE(copy.readAll(), content);
            // An existing target is left alone.
            QCOMPARE(CopyMediaFile(backup + "/source", target), MediaCopyResult::TargetExisted);
        }
    }

    void derivedTexts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("noteKey");
        QTest::newRow("inner dot kept") << "Documents/a.b.pdf"
                                        << "pdf"
                                        << "a.b"
                                        << "Documents";
        // The base name loses the extension as often as it is repeated at the end, so "x.pdf.pdf"
        // gives "x" and not "x.pdf".
        QTest::newRow("extension twice") << "Documents/x.pdf.pdf"
                                         << "pdf"
                                         << "x"
                                         << "Documents";
        QTest::newRow("only the extension") << "Media/ABCDEF/.jpg"
                                            << "jpg"
                                            << ""
                                            << "Media/ABCDEF";
        // Without a slash there is neither a base name nor a key, though the extension is still
        // found.
        QTest::newRow("no slash") << "report.pdf"
                                  << "pdf"
                                  << ""
                                  << "";
        // A dot at the very start of the whole path begins no extension. In the ".jpg" row above
        // the dot is first in the file name only, and there it does.
        QTest::newRow("dot only first") << ".profile"
                                        << ""
                                        << ""
                                        << "";
        // The key is the folder part of the path, cut to what follows its last percent sign:
        // "Library/Notes/x%3A%2Fp12" gives "2Fp12". A folder without a percent sign is the key as
        // a whole.
        QTest::newRow("percent key") << "Library/Notes/x%3A%2Fp12/IMG.jpg"
                                     << "jpg"
                                     << "IMG"
                                     << "2Fp12";
        QTest::newRow("directly in the notes folder") << "Library/Notes/IMG.png"
                                                      << "png"
                                                      << "IMG"
                                                      << "Library/Notes";
    }

    void derivedTexts()
    {
        QFETCH(QString, path);
        QFETCH(QString, extension);
        QFETCH(QString, base);
        QFETCH(QString, noteKey);
        QCOMPARE(PathExtension(path), extension);
        QCOMPARE(PathBaseName(path, extension), base);
        QCOMPARE(NoteAttachmentKey(path), noteKey);
    }

    void appNames()
    {
        // The app name is what follows the last dot, and a domain without a dot gives an empty
        // one.
        QCOMPARE(AppNameOfDomain("AppDomain-com.apple.Pages"), QStringLiteral("Pages"));
        QCOMPARE(AppNameOfDomain("AppDomain-nodots"), QString());
        QVERIFY(!IsSafeRelativePath("/etc/passwd"));
        QVERIFY(!IsSafeRelativePath("a/../../b"));
        // Two dots forbid a path only when they are a whole part of it, not inside a longer name.
        QVERIFY(IsSafeRelativePath("a/..b/c..d"));
    }

    void bitmaps_data()
    {
        // The size is 54 header bytes plus the height times the row size, as in 54 + 157 * 480 =
        // 75414. The first three widths give rows that are multiples of four already; only the
        // last row of the table, 9 bytes filled up to 12, tests the padding.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("fileSize");
        QTest::newRow("type 0") << 160 << 157 << 75414;
        QTest::newRow("type 1") << 80 << 75 << 18054;
        QTest::newRow("type 2") << 128 << 125 << 48054;
        QTest::newRow("padded rows") << 3 << 2 << 54 + 12 * 2;
    }

    void bitmaps()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, fileSize);
        QByteArray words(width * height * 2, '\0');
        // Top-left white, top-right pure red.
        words[0] = char(0xFF);
        words[1] = char(0x7F);
        words[(width - 1) * 2] = char(0x00);
        words[(width - 1) * 2 + 1] = char(0x7C);
        const QByteArray bmp = BmpFileBytes(width, height, 2800, Rgb555ToRgb888(words));
        QCOMPARE(bmp.size(), fileSize);
        QCOMPARE(bmp.left(2), QByteArray("BM"));
        const int rowSize = (width * 3 + 3) / 4 * 4;
        // A BMP stores its rows from the bottom up, so the top row of the picture is the last one
        // in the file. For 3 x 2 pixels it starts at 54 + 12 = 66.
        const int lastRow = 54 + (height - 1) * rowSize;
        // A five-bit colour of 31 is shifted left by three to 248, or 0xF8, so white does not
        // reach 0xFF.
        QCOMPARE(bmp.mid(lastRow, 3), QByteArray("\xf8\xf8\xf8"));
        // The bytes of a pixel stand as blue, green, red. The length 3 is needed because the text
        // starts with zero bytes, where QByteArray would otherwise end it.
        QCOMPARE(bmp.mid(lastRow + (width - 1) * 3, 3), QByteArray("\x00\x00\xf8", 3));
        // Byte 38 of a BMP file holds the horizontal resolution, where the third argument of
        // BmpFileBytes must arrive.
        QCOMPARE(qFromLittleEndian<quint32>(bmp.constData() + 38), quint32(2800));
    }
};

// The Q_OBJECT class stands in a .cpp file, so the moc output has to be included below it; without
// that the class has no meta object and does not link.
QTEST_MAIN(TestManifest)
#include "tst_manifest.moc"
