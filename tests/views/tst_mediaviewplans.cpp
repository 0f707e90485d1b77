// What the media views show, planned from small maps and lists over files in a
// temporary folder: group order and titles, skipped and repeated files, item
// texts, paths and icon kinds, preview entries; and the safe reading of
// damaged, huge and special files.
#include "views/MediaViewPlans.h"
#include "views/ThumbnailDecode.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <atomic>

namespace {

// The planners take a stop flag; this one stays false, so each plan runs to its end.
const std::atomic<bool> kNoStop{false};

// Succeeds when the file opens and every byte is taken. An empty array counts as success too,
// since 0 bytes written equals its size, and leaves an empty file. The file is closed on return,
// so callers can read it at once.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The picture is encoded into memory, so a test can cut the bytes short or write them under any
// name.
QByteArray JpegBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// The bitwise CRC-32 that PNG uses for its chunks: start with all bits set, feed the bytes in
// lowest bit first, and invert the result.
quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // The cast stops sign extension. Where char is signed, a byte such as 0x89 would otherwise
        // widen to 0xFFFFFF89 and also flip the upper 24 bits.
        crc ^= quint8(byte);
        // The polynomial is applied without a branch. A low bit of 1 makes 0u - 1u, a mask of all
        // ones, so the polynomial is mixed in; a low bit of 0 gives an empty mask and leaves a
        // plain shift.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG holding only a header that declares width × height.
QByteArray PngHeaderOnly(quint32 width, quint32 height)
{
    QByteArray header;
    // QDataStream writes big-endian by default, which is the byte order of PNG. A width of 60000
    // becomes 00 00 EA 60.
    QDataStream out(&header, QIODevice::WriteOnly);
    out << width << height;
    header += QByteArray::fromHex("0802000000");
    // The checksum covers the chunk's type and data but not its length, so these two are joined
    // first and the length is written separately.
    QByteArray chunk = "IHDR" + header;
    QByteArray bytes = QByteArray::fromHex("89504e470d0a1a0a");
    QDataStream length(&bytes, QIODevice::Append);
    // The length counts the data alone, without the four type letters: 4 + 4 + 5 = 13 bytes.
    length << quint32(header.size());
    bytes += chunk;
    // The chunk was added to the array directly, so a new stream is opened in append mode to place
    // the checksum after it.
    QDataStream tail(&bytes, QIODevice::Append);
    tail << Crc32(chunk);
    return bytes;
}

QStringList Titles(const MediaViewPlan& plan)
{
    QStringList titles;
    for (const MediaGroup& group : plan.groups)
        titles << group.title;
    return titles;
}

QStringList Texts(const MediaGroup& group)
{
    QStringList texts;
    for (const MediaEntry& entry : group.entries)
        texts << entry.text;
    return texts;
}

} // namespace

class TestMediaViewPlans : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

    // Builds a path without creating anything, so the tests also use it to name files that must be
    // missing.
    QString Path(const QString& name) const { return folder.filePath(name); }

    // Writes a small JPEG whatever the name says. Files such as "clip" or "video-data" therefore
    // hold picture bytes too, and a plan that calls one a video must have got that from the
    // display name.
    QString Picture(const QString& name)
    {
        const QString path = Path(name);
        WriteFile(path, JpegBytes(8, 6));
        return path;
    }

private slots:
    void dateKeysInCalendarOrder()
    {
        // The keys are month-day-year, so plain text order would put 12-31-2013 last among the
        // dates, though it is the earliest. Text that is no date follows the dates, and "Date not
        // found" comes at the very end.
        QCOMPARE(
            SortedDateKeys({"Date not found", "02-03-2014", "01-20-2015", "odd", "12-31-2013"}),
            QStringList({"12-31-2013", "02-03-2014", "01-20-2015", "odd", "Date not found"}));
    }

    void timelineShowsEachFileOnceUnderItsFirstDate()
    {
        const QString a = Picture("a.jpg");
        const QString b = Picture("b.jpg");
        const QString video = Picture("clip");
        // A multi-hash keeps its keys in no useful order, so the expected group order has to come
        // from the planner. File a is entered under two dates and must remain under the earlier
        // one, 02-03-2014.
        QMultiHash<QString, QString> dates;
        dates.insert("02-03-2014", a);
        dates.insert("01-20-2015", a);
        dates.insert("01-20-2015", b);
        dates.insert("Date not found", Path("missing.jpg"));
        dates.insert("Date not found", video);
        // The display names supply both the item text and the kind: "clip" has no extension on
        // disk and counts as a video through IMG_3.MOV.
        const QHash<QString, QString> names = {
            {a, "IMG_1.JPG"}, {b, "IMG_2.PNG"}, {video, "IMG_3.MOV"}};
        const MediaViewPlan plan = PlanTimelineView(dates, names, kNoStop);
        QCOMPARE(Titles(plan), QStringList({"02-03-2014", "01-20-2015", "Date not found"}));
        QCOMPARE(Texts(plan.groups[0]), QStringList({"IMG_1.JPG"}));
        QCOMPARE(Texts(plan.groups[1]), QStringList({"IMG_2.PNG"}));
        QCOMPARE(Texts(plan.groups[2]), QStringList({"IMG_3.MOV"}));
        // Pictures are decoded from their file; a video shows its type icon.
        QCOMPARE(plan.groups[0].entries[0].decodePath, a);
        QCOMPARE(plan.groups[0].entries[0].filePath, a);
        QVERIFY(plan.groups[2].entries[0].decodePath.isEmpty());
        QCOMPARE(plan.groups[2].entries[0].iconKind, MediaIconKind::Video);
        QCOMPARE(plan.groups[2].entries[0].filePath, video);
    }

    void albumListsFilesAsOftenAsListed()
    {
        const QString a = Picture("album-a.jpg");
        const QString b = Picture("album-b.jpg");
        QMultiHash<QString, QString> albums;
        albums.insert("Trip", a);
        albums.insert("Trip", a);
        albums.insert("Trip", Path("gone.jpg"));
        albums.insert("Family", a);
        albums.insert("Family", b);
        albums.insert("Empty", Path("gone2.jpg"));
        const QHash<QString, QString> names = {{a, "A.JPG"}, {b, "B.JPG"}};
        const MediaViewPlan plan = PlanAlbumView(albums, names, kNoStop);
        // Text order, titles count the listed paths, shown or not.
        QCOMPARE(Titles(plan), QStringList({"Empty (1)", "Family (2)", "Trip (3)"}));
        // An album whose files are all gone keeps its group, with no items, while its title still
        // counts the one listed path.
        QCOMPARE(plan.groups[0].entries.size(), 0);
        // QMultiHash returns the values of one key with the latest insertion first, so b, added
        // after a, is listed before it.
        QCOMPARE(Texts(plan.groups[1]), QStringList({"B.JPG", "A.JPG"}));
        QCOMPARE(Texts(plan.groups[2]), QStringList({"A.JPG", "A.JPG"}));
    }

    // Each row gives a display name, whether the file is to be decoded, and the icon kind, passed
    // as a plain int. The extension is what follows the last dot, in any case, and a dot at the
    // very start does not begin one: ".hidden" has none, "a.b.pages" has "pages".
    void appsItemsByExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("decoded");
        QTest::addColumn<int>("kind");
        QTest::newRow("capital JPG is decoded")
            << "Photo.JPG" << true << int(MediaIconKind::Picture);
        QTest::newRow("png") << "a.png" << true << int(MediaIconKind::Picture);
        QTest::newRow("no dot") << "README" << false << int(MediaIconKind::Other);
        QTest::newRow("only a leading dot") << ".hidden" << false << int(MediaIconKind::Other);
        QTest::newRow("several dots, pages") << "a.b.pages" << false << int(MediaIconKind::Pages);
        QTest::newRow("MOV") << "clip.MOV" << false << int(MediaIconKind::Video);
        QTest::newRow("m4a is not in the apps table")
            << "v.m4a" << false << int(MediaIconKind::Other);
        QTest::newRow("aac") << "v.aac" << false << int(MediaIconKind::Audio);
        QTest::newRow("key") << "Talk.key" << false << int(MediaIconKind::Keynote);
        QTest::newRow("vcf") << "c.vcf" << false << int(MediaIconKind::VCard);
        QTest::newRow("txt") << "n.txt" << false << int(MediaIconKind::Text);
        QTest::newRow("pdf") << "x.pdf" << false << int(MediaIconKind::Pdf);
    }
    void appsItemsByExtension()
    {
        QFETCH(QString, name);
        QFETCH(bool, decoded);
        QFETCH(int, kind);
        QMultiHash<QString, QString> apps;
        // The document need not exist: every path is listed.
        apps.insert("App", "/nowhere/FILE");
        // The path is spelled with different capitals in the two maps, so the name is found only
        // if the lookup ignores case. The entry must still carry the spelling from the apps map.
        const MediaViewPlan plan = PlanAppsView(apps, {{"/NOWHERE/file", name}}, kNoStop);
        QCOMPARE(Titles(plan), QStringList({"App (1)"}));
        const MediaEntry& entry = plan.groups[0].entries[0];
        QCOMPARE(entry.text, name);
        QCOMPARE(entry.filePath, QStringLiteral("/nowhere/FILE"));
        QCOMPARE(!entry.decodePath.isEmpty(), decoded);
        QCOMPARE(int(entry.iconKind), kind);
        QVERIFY(entry.elideText);
    }

    void cameraRollListPassesAndPreviews()
    {
        const QString picture = Picture("roll.jpg");
        const QString synced = Picture("synced.jpg");
        const QString videoData = Picture("video-data");
        const QString videoCopy = Picture("video-copy.MOV");
        CameraRollLists lists;
        StructFile video;
        // The data file and the source are the same path here, while the copy is a different file,
        // so the checks below can tell which of them an entry uses.
        video.filePath = video.sourcePath = videoData;
        video.copyPath = videoCopy;
        video.fileName = "IMG_9.MOV";
        StructFile goneVideo = video;
        // Only the source path differs from the listed video, so this missing source is what gets
        // the second video skipped.
        goneVideo.sourcePath = Path("no-video");
        lists.videos = {video, goneVideo};
        StructFile photo;
        photo.filePath = picture;
        photo.fileName = "IMG_1.JPG";
        StructFile gonePhoto = photo;
        gonePhoto.filePath = Path("no-photo");
        lists.pictures = {photo, gonePhoto};
        StructFile sync = photo;
        sync.filePath = synced;
        // The synced photo shares its display name with the camera roll picture but has another
        // path. Both must be listed, and the two compete for one preview name.
        sync.fileName = "IMG_1.JPG";
        lists.syncedPhotos = {sync};
        StructFile thumbnail;
        thumbnail.filePath = Path("no-thumbnail.bmp");
        thumbnail.fileName = "thumb_1.bmp";
        lists.deletedThumbnails = {thumbnail};

        const MediaViewPlan plan = PlanCameraRollList(lists, kNoStop);
        QCOMPARE(plan.groups.size(), 1);
        // Videos, pictures, synced photos, then deleted thumbnails, listed
        // even when their file is gone.
        QCOMPARE(Texts(plan.groups[0]),
                 QStringList({"IMG_9.MOV", "IMG_1.JPG", "IMG_1.JPG", "thumb_1.bmp"}));
        QCOMPARE(plan.groups[0].entries[0].filePath, videoData);
        QCOMPARE(plan.groups[0].entries[0].copyPath, videoCopy);
        QCOMPARE(plan.groups[0].entries[2].filePath, synced);
        // The synced photo, entered last, is what the shared name previews.
        QHash<QString, QString> previews;
        // Inserting a name that exists replaces its path, so the order of the preview sources
        // matters: the last entry for IMG_1.JPG wins.
        for (const auto& [text, path] : plan.previewSources)
            previews.insert(text, path);
        QCOMPARE(previews.value("IMG_1.JPG"), synced);
        // The video is previewed from its copy, although its list entry above keeps the data file
        // as filePath.
        QCOMPARE(previews.value("IMG_9.MOV"), videoCopy);
        QVERIFY(!previews.contains("thumb_1.bmp"));
    }

    void cameraRollFileListedOnce()
    {
        // The photo library adopts a synced photo into the pictures under its
        // "SYNC_" name: the file keeps one item, the synced photo's.
        StructFile sync;
        sync.filePath = Picture("synced.jpg");
        sync.fileName = "IMG_9001.JPG";
        StructFile adopted = sync;
        adopted.fileName = "SYNC_IMG_9001.JPG";
        StructFile photo;
        photo.filePath = Picture("roll.jpg");
        photo.fileName = "IMG_1.JPG";
        StructFile otherFolder = photo;
        otherFolder.filePath = Picture("roll-101.jpg");
        CameraRollLists lists;
        // Files are told apart by path, not by name. The adopted entry has the synced photo's path
        // and gives way to it, otherFolder shares a name but not a path and stays, and the second
        // photo is a repeat. Four pictures and one synced photo leave three items.
        lists.pictures = {photo, adopted, otherFolder, photo};
        lists.syncedPhotos = {sync};

        const MediaViewPlan plan = PlanCameraRollList(lists, kNoStop);
        QCOMPARE(Texts(plan.groups[0]), QStringList({"IMG_1.JPG", "IMG_1.JPG", "IMG_9001.JPG"}));
        QCOMPARE(plan.groups[0].entries[0].filePath, photo.filePath);
        QCOMPARE(plan.groups[0].entries[1].filePath, otherFolder.filePath);
        QCOMPARE(plan.groups[0].entries[2].filePath, sync.filePath);
    }

    void attachmentListRules()
    {
        const QString data = Picture("attachment-data");
        // One data file is listed under several names, so any difference in icon or decoding comes
        // from the name. The entry with a missing file is skipped and takes no place, which makes
        // photo.jpeg entry 3.
        const MediaViewPlan messages = PlanMessageAttachments({{data, "clip.MOV"},
                                                               {data, "README"},
                                                               {data, "card.vcf"},
                                                               {Path("gone"), "x.jpg"},
                                                               {data, "photo.jpeg"}});
        QCOMPARE(Texts(messages.groups[0]),
                 QStringList({"clip.MOV", "README", "card.vcf", "photo.jpeg"}));
        QCOMPARE(messages.groups[0].entries[0].iconKind, MediaIconKind::Video);
        // A name without a dot is tried as a picture, with the general icon behind it.
        QCOMPARE(messages.groups[0].entries[1].decodePath, data);
        QCOMPARE(messages.groups[0].entries[1].iconKind, MediaIconKind::Other);
        QCOMPARE(messages.groups[0].entries[2].iconKind, MediaIconKind::VCard);
        QCOMPARE(messages.groups[0].entries[3].decodePath, data);

        StructFile copied;
        copied.filePath = Path("gone-audio");
        copied.fileName = "a.aac";
        copied.dateText = "aac";
        copied.copyPath = Path("copy.aac");
        StructFile media;
        media.filePath = data;
        media.fileName = "p.jpg";
        StructFile goneMedia = media;
        goneMedia.filePath = Path("gone-media");
        StructFile document;
        document.filePath = Path("gone-doc");
        document.fileName = "r.pdf";
        // The four arguments are the four passes, listed in this order. The existence check
        // applies to the second: goneMedia is left out, while the missing audio, document and card
        // files are still listed.
        const MediaViewPlan whatsApp = PlanWhatsAppAttachments(
            {copied}, {media, goneMedia}, {document}, {{Path("card.vcf"), "Ann.vcf"}});
        // Passes 1, 3 and 4 list their entries whether or not the file exists.
        QCOMPARE(Texts(whatsApp.groups[0]), QStringList({"a.aac", "p.jpg", "r.pdf", "Ann.vcf"}));
        QCOMPARE(whatsApp.groups[0].entries[0].iconKind, MediaIconKind::Audio);
        QCOMPARE(whatsApp.groups[0].entries[0].copyPath, Path("copy.aac"));
        QCOMPARE(whatsApp.groups[0].entries[3].filePath, Path("card.vcf"));
    }

    void damagedAndHugeFilesGiveNoPicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("picture");
        const QByteArray jpeg = JpegBytes(640, 480);
        QTest::newRow("JPEG") << "good.jpg" << jpeg << true;
        QTest::newRow("zero bytes") << "empty.JPG" << QByteArray() << false;
        QTest::newRow("text named .JPG") << "text.JPG" << QByteArray("just some words\n") << false;
        // The header is well formed with a correct checksum, so its size can be read. At four
        // bytes a pixel, 60000 x 60000 would need 14.4 GB, so the file has to be refused before
        // such an image is allocated.
        QTest::newRow("PNG declaring 60000x60000")
            << "huge.png" << PngHeaderOnly(60000, 60000) << false;
        QTest::newRow("cut to a tenth") << "cut.jpg" << jpeg.left(jpeg.size() / 10) << false;
    }
    void damagedAndHugeFilesGiveNoPicture()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, picture);
        QVERIFY(WriteFile(Path(name), bytes));
        const QImage image = DecodeThumbnail(Path(name));
        // A good file must give exactly the icon size, although 640 x 480 is much larger. The
        // other files must give a null image, apart from the cut JPEG, for which reaching the end
        // of the test is enough.
        if (picture)
            QCOMPARE(image.size(), kMediaIconSize);
        else if (name != QLatin1String("cut.jpg"))
            QVERIFY(image.isNull());
        // A cut JPEG may give a partial picture; it must only not crash.
    }

    void specialAndOversizedFilesAreNotOpened()
    {
        const QString fifo = Path("pipe.jpg");
        QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        // Opening the FIFO would block here for good.
        QVERIFY(DecodeThumbnail(fifo).isNull());
        // A folder and an empty path are no regular files either and must give a null image.
        QVERIFY(DecodeThumbnail(folder.path()).isNull());
        QVERIFY(DecodeThumbnail(QString()).isNull());
        QFile big(Path("big.jpg"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // The file starts with a complete small JPEG, so its content alone would be no reason to
        // refuse it. Growing it to one byte over the limit makes the size the thing under test.
        big.write(JpegBytes(8, 8));
        QVERIFY(big.resize(kMaxDecodedFileBytes + 1));
        big.close();
        QVERIFY(DecodeThumbnail(big.fileName()).isNull());
    }
};

// These tests need no widgets or window system, so a QCoreApplication is enough: QImage works
// without a GUI application. A test that needs widgets or QPixmap cannot be added here without
// changing this main function.
QTEST_GUILESS_MAIN(TestMediaViewPlans)
#include "tst_mediaviewplans.moc"
