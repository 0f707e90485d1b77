// Photo dates, places, albums, camera-roll lookups, the media maps and the
// cloud collectors on hand-filled lists.
#include "AssemblyTestLists.h"

#include "scan/ResultAssemblyCloud.h"
#include "scan/ResultAssemblyPhotoMaps.h"
#include "scan/ResultAssemblyPhotos.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Without a path the file gets "/backup/" and its name, so a test can tell by the path which entry
// a result was taken from, even after the entry was renamed.
StructFile File(const QString& name, const QString& date, const QString& path = {})
{
    StructFile file;
    file.fileName = name;
    file.dateText = date;
    file.filePath = path.isEmpty() ? QStringLiteral("/backup/") + name : path;
    return file;
}

// The new node is returned so that a test can set the further fields its case needs, such as the
// trash state or another folder. The rows keep the order of the calls, which matters where several
// assets share a name.
ZGENERICASSET* AddAsset(int rowId, const QString& name,
                        const QString& date = QStringLiteral("01-01-2015"))
{
    return Add(gAssetList, gAssetListTail, [&](ZGENERICASSET& asset) {
        asset.Z_PK = rowId;
        asset.ZFILENAME = name;
        asset.ZDATECREATED = date;
        asset.ZDIRECTORY = QStringLiteral("DCIM/100APPLE");
    });
}

// The row number ties the place to the asset with the same number. One asset may get several rows,
// which placeOfAPhoto uses, and an empty place is a row without a place, not a missing row.
void AddPlace(int rowId, const QString& place, int captureDevice = 0)
{
    Add(gAssetAttributesList, gAssetAttributesListTail, [&](ZADDITIONALASSETATTRIBUTES& a) {
        a.Z_PK = rowId;
        a.placeName = place;
        a.ZCAMERACAPTUREDEVICE = captureDevice;
    });
}

// The links are added in the order of the given assets, and the files of the built album are
// expected in that same order. The node is returned because BuildPhotoAlbums can write to it, as
// the title of the camera roll shows.
ZGENERICALBUM* AddLibraryAlbum(int rowId, int kind, const QString& title, const QList<int>& assets)
{
    for (const int asset : assets) {
        Add(gAlbumAssetList, gAlbumAssetListTail, [&](StructAlbumAsset& link) {
            link.albumId = rowId;
            link.assetId = asset;
        });
    }
    return Add(gAlbumList, gAlbumListTail, [&](ZGENERICALBUM& album) {
        album.Z_PK = rowId;
        album.ZKIND = kind;
        album.ZTITLE = title;
    });
}

// Comparing the titles first also fixes the number of albums, so the lookups by index that follow
// in a test stay in range.
QStringList AlbumTitles()
{
    QStringList titles;
    for (const StructPhotoAlbum* album : Nodes(gPhotoAlbumList))
        titles << album->title;
    return titles;
}

QStringList FileNames(const StructPhotoAlbum* album)
{
    QStringList names;
    for (const StructFile& file : album->files)
        names << file.fileName;
    return names;
}

// The index counts from the head of the list in building order. It is needed because titles are
// not unique: "Bursts" occurs twice.
const StructPhotoAlbum* Album(int index)
{
    return Nodes(gPhotoAlbumList).at(index);
}

// Makes an empty file, which is enough where the code under test goes by name and existence. The
// folder has to be made first, as QFile creates no folders.
void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

// Each test fills the global lists that a database reading would otherwise fill, calls one
// builder, lookup or collector, and compares the global lists it leaves behind. The paths are
// mostly invented; only the two cloud tests put files on disk.
class TestPhotoAssembly : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test and each data row, also after a failed one. The lists are global, so
    // without it the assets and files of one test would turn up in the next.
    void cleanup() { ResetAssemblyState(); }

    void placeOfAPhoto()
    {
        AddAsset(1, QStringLiteral("IMG_0001.JPG"));
        AddAsset(2, QStringLiteral("img_0001.jpg"));
        AddAsset(3, QStringLiteral("IMG_0001.JPG"));
        AddAsset(4, QStringLiteral("IMG_0002.JPG"));
        AddPlace(1, QStringLiteral("Paris"));
        // Asset 2 gets an empty place first and then two real ones. The expected "Lyon" shows that
        // empty rows are passed over and that the first real one of the asset wins.
        AddPlace(2, QString());
        AddPlace(2, QStringLiteral("Lyon"));
        AddPlace(2, QStringLiteral("Nice"));
        AddPlace(3, QString());
        // The last asset of the name that has a place gives it (asset 3 has none).
        QCOMPARE(FindPhotoLocationText(File(QStringLiteral("Img_0001.jpg"), {})),
                 QStringLiteral("Lyon"));
        // Asset 4 exists without a place and IMG_0009 has no asset at all; both give an empty
        // text.
        QVERIFY(FindPhotoLocationText(File(QStringLiteral("IMG_0002.JPG"), {})).isEmpty());
        QVERIFY(FindPhotoLocationText(File(QStringLiteral("IMG_0009.JPG"), {})).isEmpty());
    }

    void compareDates_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("earlier");
        QTest::newRow("earlier year") << "12-31-2014"
                                      << "01-02-2015" << true;
        QTest::newRow("later year") << "01-02-2015"
                                    << "12-31-2014" << false;
        QTest::newRow("earlier month") << "01-31-2015"
                                       << "02-01-2015" << true;
        QTest::newRow("earlier day") << "12-30-2014"
                                     << "12-31-2014" << true;
        QTest::newRow("equal") << "12-31-2014"
                               << "12-31-2014" << false;
        // The year is not read when a place follows it, so a key with a place sorts below a plain
        // date of any year, even one of 1990.
        QTest::newRow("a place behind reads as year 0") << "12-31-2014 (Paris)"
                                                        << "01-01-1990" << true;
        QTest::newRow("no date at all") << "Date not found"
                                        << "01-01-1990" << true;
        // Both keys count as year 0 here, so month and day decide: the text without a date has
        // neither and comes before 12-31.
        QTest::newRow("a place key still orders by month and day") << "Date not found"
                                                                   << "12-31-2014 (Paris)" << true;
        // Both years read as 0 and the months are equal, so day 2 against day 1 decides. The first
        // key is therefore not earlier, although 2014 lies before 2016.
        QTest::newRow("place keys of one month") << "03-02-2014 (Rome)"
                                                 << "03-01-2016 (Paris)" << false;
    }

    void compareDates()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, earlier);
        // CompareDates works on neighbours in gPhotoDates: index 0 asks whether the first key is
        // earlier than the second.
        gPhotoDates = {first, second};
        QCOMPARE(CompareDates(0, true), earlier);
        // With false as the second argument the answer is no in each row, whatever the dates are.
        QVERIFY(!CompareDates(0, false));
        QVERIFY2(!CompareDates(1, true), "no key behind the last");
    }

    void photoDateList()
    {
        AddAsset(1, QStringLiteral("paris.jpg"));
        AddAsset(2, QStringLiteral("also-paris.jpg"));
        AddPlace(1, QStringLiteral("Paris"));
        AddPlace(2, QStringLiteral("PARIS"));
        // The two photos with a place share a day, and their places differ only in case, so they
        // must give one key, in the spelling met first. Equal dates without a place give one key
        // too, also when they come from different lists, as 06-15-2013 does.
        gCameraRollFiles = {File("a.jpg", "12-30-2014"),          File("paris.jpg", "12-31-2014"),
                            File("b.jpg", "01-02-2015"),          File("c.jpg", "12-31-2014"),
                            File("also-paris.jpg", "12-31-2014"), File("d.jpg", "01-02-2015"),
                            File("e.jpg", "Date not found")};
        gSyncedPhotos = {File("s.jpg", "06-15-2013"), File("paris.jpg", "06-15-2012")};
        gCameraRollVideos = {File("v.mov", "06-15-2013"), File("paris.jpg", "01-01-2010")};

        BuildPhotoDateList();

        // The synced photo's key has no place even when its name has one.
        QCOMPARE(gPhotoDates, QStringList({"01-02-2015", "12-31-2014", "12-30-2014", "06-15-2013",
                                           "06-15-2012", "12-31-2014 (Paris)", "01-01-2010 (Paris)",
                                           "Date not found", "Date not found"}));
    }

    void photoDateListOfNothing()
    {
        // With no files at all the closing entry is still there, so the list is not empty after
        // building.
        BuildPhotoDateList();
        QCOMPARE(gPhotoDates, QStringList({"Date not found"}));
    }

    void cameraRollLookups()
    {
        gCameraRollFiles = {File("IMG_1.JPG", "01-01-2015")};
        gCameraRollVideos = {File("IMG_2.MOV", "02-02-2015")};
        gSyncedPhotos = {File("IMG_9.JPG", "03-03-2015")};
        gPhotoDataFiles = {File("IMG_5.JPG", "04-04-2015"), File("IMG_6.JPG", "05-05-2015")};
        CameraRollLookup lookup;

        // A picture is found by its name alone: the date asked for is 2019 and the file's own is
        // 2015.
        QVERIFY(lookup.FindCameraRollFile("IMG_1.JPG", "09-09-2019"));
        QVERIFY(lookup.FindCameraRollFile("IMG_2.MOV", "02-02-2015"));
        QVERIFY2(!lookup.FindCameraRollFile("IMG_2.MOV", "01-01-2015"), "a video needs its date");
        // The lookup heeds case, unlike the search for a place.
        QVERIFY(!lookup.FindCameraRollFile("img_1.jpg", "01-01-2015"));
        // A synced photo is stored under its bare name but must be asked for with "SYNC_" in
        // front; the bare name finds nothing.
        QVERIFY(lookup.FindSyncedPhoto("SYNC_IMG_9.JPG", {}));
        QVERIFY(!lookup.FindSyncedPhoto("IMG_9.JPG", {}));

        // With an empty date the video counts as found, so nothing is adopted and the list of
        // pictures stays at one.
        QVERIFY(lookup.FindOrAdoptCameraRollFile("IMG_2.MOV", {}));
        QCOMPARE(gCameraRollFiles.size(), 1);
        // Adopting appends a copy to gCameraRollFiles under the name asked for, while the path
        // stays that of the stored file.
        QVERIFY(lookup.FindOrAdoptCameraRollFile("SYNC_IMG_9.JPG", {}));
        QCOMPARE(gCameraRollFiles.size(), 2);
        QCOMPARE(gCameraRollFiles[1].fileName, QStringLiteral("SYNC_IMG_9.JPG"));
        QCOMPARE(gCameraRollFiles[1].filePath, QStringLiteral("/backup/IMG_9.JPG"));
        // The second request must find the entry just adopted. If the lookup did not notice its
        // own additions, each request would append another copy.
        QVERIFY(lookup.FindOrAdoptCameraRollFile("SYNC_IMG_9.JPG", {}));
        QCOMPARE(gCameraRollFiles.size(), 2);
        // The files of gPhotoDataFiles are the next source. They can be asked for with or without
        // "SYNC_", and keep their own date.
        QVERIFY(lookup.FindOrAdoptCameraRollFile("SYNC_IMG_6.JPG", {}));
        QVERIFY(lookup.FindOrAdoptCameraRollFile("IMG_5.JPG", {}));
        QCOMPARE(gCameraRollFiles.size(), 4);
        QCOMPARE(gCameraRollFiles[2].fileName, QStringLiteral("SYNC_IMG_6.JPG"));
        QCOMPARE(gCameraRollFiles[3].dateText, QStringLiteral("04-04-2015"));
        QVERIFY(lookup.FindCameraRollFile("IMG_5.JPG", {}));
        // A name found in none of the lists is refused and adds nothing.
        QVERIFY(!lookup.FindOrAdoptCameraRollFile("IMG_7.JPG", {}));
        // Both sources keep their size, so adopting copies an entry and does not move it.
        QCOMPARE(gPhotoDataFiles.size(), 2);
        QCOMPARE(gSyncedPhotos.size(), 1);
    }

    void albumsOfAnEmptyLibrary()
    {
        BuildPhotoAlbums();
        // These eleven albums are there even when the library is empty. The library's own albums
        // go in behind the first two, so in the tests below they start at index 2.
        QCOMPARE(AlbumTitles(), QStringList({"Recently Deleted", "Bursts", "Panoramas", "Selfie",
                                             "Bursts", "Slo-mo", "ScreenShots", "Favourites",
                                             "Time-lapse", "Videos", "Deleted Thumbnails"}));
        for (const StructPhotoAlbum* album : Nodes(gPhotoAlbumList))
            QVERIFY(album->files.isEmpty() && album->subtitle.isEmpty());
    }

    void albums()
    {
        gCameraRollFiles = {File("IMG_1.JPG", "01-01-2015"), File("IMG_2.JPG", "01-01-2015"),
                            File("IMG_3.JPG", "01-01-2015"), File("IMG_4.PNG", "01-01-2015")};
        gCameraRollVideos = {File("IMG_5.MOV", "01-01-2015")};
        gSyncedPhotos = {File("IMG_8.JPG", "01-01-2015")};
        gDeletedThumbnails = {File("thumb1.jpg", "")};
        gDeletedThumbnails[0].sourcePath = QStringLiteral("cache");

        // Each asset stands for one rule: 1 is in the trash, 2 is a burst and a panorama, 3 is a
        // favourite and a selfie, 4 is a screenshot, 5 is a time-lapse video, 8 is a synced photo
        // and 9 is slow motion without a file.
        ZGENERICASSET* trashed = AddAsset(1, QStringLiteral("IMG_1.JPG"));
        trashed->ZTRASHEDSTATE = 1;
        ZGENERICASSET* burst = AddAsset(2, QStringLiteral("IMG_2.JPG"));
        burst->ZAVALANCHEUUID = QStringLiteral("uuid");
        burst->ZKINDSUBTYPE = 1;
        AddAsset(3, QStringLiteral("IMG_3.JPG"))->ZFAVORITE = 1;
        AddAsset(4, QStringLiteral("IMG_4.PNG"))->ZKINDSUBTYPE = 10;
        // The asset bears the "SYNC_" name and the sync folder, while the file in gSyncedPhotos
        // has the bare name, so the album can only find it by leaving the prefix out.
        ZGENERICASSET* synced = AddAsset(8, QStringLiteral("SYNC_IMG_8.JPG"));
        synced->ZDIRECTORY = QStringLiteral("PhotoData/Sync/100SYNCD");
        AddAsset(9, QStringLiteral("IMG_9.JPG"))->ZKINDSUBTYPE = 101; // no file anywhere
        AddAsset(5, QStringLiteral("IMG_5.MOV"))->ZKINDSUBTYPE = 102;
        // The place is empty because this row is only there for its capture device, which puts
        // asset 3 into "Selfie".
        AddPlace(3, QString(), 1);

        // Albums of this kind, like the untitled one below, still get a node but with an empty
        // title and no files. The node count therefore follows the library, which the index checks
        // rely on.
        AddLibraryAlbum(100, 1505, QStringLiteral("Hidden kind"), {1, 2});
        // The camera roll has no title in the library; its kind gives it one. Asset 1 is in the
        // trash and asset 9 has no file, so two of its four assets remain.
        ZGENERICALBUM* roll = AddLibraryAlbum(101, 1000, QString(), {1, 2, 3, 9});
        AddLibraryAlbum(102, 2, QStringLiteral("qQ"), {2});
        AddLibraryAlbum(103, 2, QStringLiteral("Trip"), {2, 8, 3});
        AddLibraryAlbum(104, 2, QStringLiteral("From computer"), {8});
        AddLibraryAlbum(105, 2, QString(), {2});

        BuildPhotoAlbums();

        QCOMPARE(AlbumTitles(), QStringList({"Recently Deleted", "Bursts", "", "Camera Roll", "qQ",
                                             "Trip", "From computer", "", "Panoramas", "Selfie",
                                             "Bursts", "Slo-mo", "ScreenShots", "Favourites",
                                             "Time-lapse", "Videos", "Deleted Thumbnails"}));
        // The builder writes the title into the library's own record as well, not only into the
        // album it makes.
        QCOMPARE(roll->ZTITLE, QStringLiteral("Camera Roll"));
        QCOMPARE(FileNames(Album(0)), QStringList({"IMG_1.JPG"}));
        QCOMPARE(FileNames(Album(1)), QStringList({"IMG_2.JPG"}));
        QVERIFY(Album(2)->files.isEmpty());
        // Camera Roll leaves out what Recently Deleted holds and what has no file.
        QCOMPARE(FileNames(Album(3)), QStringList({"IMG_2.JPG", "IMG_3.JPG"}));
        // The "qQ" album keeps its title but gets no files, although its asset 2 has one that
        // "Trip" does take.
        QVERIFY(Album(4)->files.isEmpty());
        // A library album adopts camera-roll assets and takes synced photos.
        QCOMPARE(FileNames(Album(5)), QStringList({"IMG_2.JPG", "SYNC_IMG_8.JPG", "IMG_3.JPG"}));
        // One synced photo is enough for the subtitle, even though "Trip" also holds two
        // camera-roll pictures.
        QCOMPARE(Album(5)->subtitle, QStringLiteral("Synced"));
        QCOMPARE(FileNames(Album(6)), QStringList({"SYNC_IMG_8.JPG"}));
        QVERIFY(Album(7)->files.isEmpty());
        QCOMPARE(FileNames(Album(8)), QStringList({"IMG_2.JPG"}));
        QCOMPARE(FileNames(Album(9)), QStringList({"IMG_3.JPG"}));
        // The second "Bursts" album must have the same files as the first.
        QCOMPARE(FileNames(Album(10)), FileNames(Album(1)));
        // Asset 9 has the slow-motion subtype, but without a file there is nothing to list.
        QVERIFY(Album(11)->files.isEmpty());
        QCOMPARE(FileNames(Album(12)), QStringList({"IMG_4.PNG"}));
        QCOMPARE(FileNames(Album(13)), QStringList({"IMG_3.JPG"}));
        QCOMPARE(FileNames(Album(14)), QStringList({"IMG_5.MOV"}));
        QCOMPARE(FileNames(Album(15)), QStringList({"IMG_5.MOV"}));
        QCOMPARE(Album(16)->files.size(), 1);
        QCOMPARE(Album(16)->files[0].sourcePath, QStringLiteral("cache"));
        // New album nodes are filled through the tail pointer, so it has to point at the last node
        // after building.
        QCOMPARE(gPhotoAlbumListTail, Album(16));
        // The synced photo a library album took did not join the camera roll.
        QCOMPARE(gCameraRollFiles.size(), 4);
    }

    void recentlyDeletedMatchesIgnoringCase()
    {
        // Two files differ only in case, and only the lower-case asset is in the trash. "Recently
        // Deleted" takes the file with the exact spelling.
        gCameraRollFiles = {File("IMG_1.JPG", "01-01-2015"), File("img_1.jpg", "01-01-2015")};
        AddAsset(1, QStringLiteral("img_1.jpg"))->ZTRASHEDSTATE = 1;
        AddAsset(2, QStringLiteral("IMG_1.JPG"));
        // The album is known as the camera roll by its title in any case, here with kind 2. Its
        // one asset is not in the trash itself, but its name equals a deleted one when case is
        // ignored, so the album ends up empty.
        AddLibraryAlbum(10, 2, QStringLiteral("camera roll"), {2});
        BuildPhotoAlbums();
        QCOMPARE(FileNames(Album(0)), QStringList({"img_1.jpg"}));
        QVERIFY(Album(2)->files.isEmpty());
    }

    void dateSelections()
    {
        AddAsset(1, QStringLiteral("placed.jpg"));
        AddPlace(1, QStringLiteral("Rome"));
        // An empty date must fall into the "Date not found" group. The last file's date is left
        // out of gPhotoDates on purpose, to show that a file without a listed key joins no group.
        gCameraRollFiles = {File("undated.jpg", ""), File("placed.jpg", "03-03-2015"),
                            File("plain.jpg", "03-03-2015"), File("unlisted.jpg", "07-07-2007")};
        gSyncedPhotos = {File("synced.jpg", "03-03-2015", "/backup/synced-file")};
        StructFile video = File("clip.mov", "03-03-2015", "/backup/clip-file");
        // A video is listed by this path, the copy in the work folder, and not by filePath. Giving
        // both different values shows which one was used.
        video.sourcePath = QStringLiteral("/work/VideoFiles/clip.mov");
        gCameraRollVideos = {video};
        gDeletedThumbnails = {File("thumb.jpg", "03-03-2015")};
        // The groups are formed for the keys listed here, so gPhotoDates must be filled before the
        // selections are built; BuildPhotoSelections does not add the missing 2007 date itself.
        gPhotoDates = {"03-03-2015", "03-03-2015 (Rome)", "Date not found"};

        BuildPhotoSelections(true);

        QCOMPARE(gPhotoDateGroups.values("Date not found"), QStringList({"/backup/undated.jpg"}));
        QCOMPARE(gPhotoDateGroups.values("03-03-2015 (Rome)"), QStringList({"/backup/placed.jpg"}));
        // Latest insertion first.
        QCOMPARE(gPhotoDateGroups.values("03-03-2015"),
                 QStringList({"/backup/thumb.jpg", "/work/VideoFiles/clip.mov",
                              "/backup/synced-file", "/backup/plain.jpg"}));
        QVERIFY(!gPhotoDateIndex.contains("/backup/unlisted.jpg"));
        QCOMPARE(gPhotoDateIndex.value("/backup/synced-file"), QStringLiteral("synced.jpg"));
        QCOMPARE(gPhotoDateIndex.value("/work/VideoFiles/clip.mov"), QStringLiteral("clip.mov"));
        // The six entries are one without a date, one with a place and four of the plain date.
        QCOMPARE(gPhotoDateGroups.size(), 6);
    }

    void albumSelections()
    {
        gCameraRollFiles = {File("IMG_1.JPG", "01-01-2015")};
        StructFile video = File("IMG_2.MOV", "01-01-2015");
        video.sourcePath = QStringLiteral("/work/VideoFiles/IMG_2.MOV");
        gCameraRollVideos = {video};
        gSyncedPhotos = {File("IMG_8.JPG", "01-01-2015", "/backup/synced-8")};
        gDeletedThumbnails = {File("thumb.jpg", "")};
        // AppendAlbumNode has to come first, as the lines after it fill whatever node the tail
        // points to. The "/album/" paths match no file in the media lists, so a result with such a
        // path would show that the album's own path was used instead of the one found by name.
        const auto addAlbum = [](const QString& title, const QStringList& names,
                                 const QString& subtitle = {}) {
            AppendAlbumNode();
            gPhotoAlbumListTail->title = title;
            gPhotoAlbumListTail->subtitle = subtitle;
            for (const QString& name : names)
                gPhotoAlbumListTail->files.append(File(name, {}, QStringLiteral("/album/") + name));
        };
        // The second name differs from the first only in case and must not add another entry. The
        // album of the same title below repeats the video, which must not be doubled either.
        addAlbum("Trip", {"IMG_1.JPG", "img_1.jpg", "IMG_2.MOV"});
        addAlbum("Trip", {"IMG_2.MOV"});
        // With this subtitle only the synced photo is taken: IMG_1.JPG is in the camera roll but
        // missing from the expected group.
        addAlbum("Synced", {"SYNC_IMG_8.JPG", "IMG_1.JPG"}, "Synced");
        addAlbum("Deleted Thumbnails", {"thumb.jpg"});
        addAlbum("Empty", {});

        BuildPhotoSelections(true);

        // Two albums of one title are one group, each file in it once.
        QCOMPARE(gAlbumPhotoGroups.values("Trip"),
                 QStringList({"/work/VideoFiles/IMG_2.MOV", "/backup/IMG_1.JPG"}));
        QCOMPARE(gAlbumPhotoGroups.values("Synced"), QStringList({"/backup/synced-8"}));
        // The index gives the stored name, without the "SYNC_" that the album used.
        QCOMPARE(gMediaNameIndex.value("/backup/synced-8"), QStringLiteral("IMG_8.JPG"));
        QCOMPARE(gAlbumPhotoGroups.values("Deleted Thumbnails"),
                 QStringList({"/backup/thumb.jpg"}));
        // An album without files leaves no key at all, so a list of the groups does not show it.
        QVERIFY(!gAlbumPhotoGroups.contains("Empty"));
    }

    void cloudPhotoFiles_data()
    {
        QTest::addColumn<QString>("mediaFolder");
        // The folder may be spelt either way in a download, and the paths in the result must keep
        // the spelling found on disk, as the check of a.jpg's full path demands.
        QTest::newRow("folder spelt as on the device") << QStringLiteral("Media");
        QTest::newRow("folder in lower case") << QStringLiteral("media");
    }

    void cloudPhotoFiles()
    {
        QFETCH(QString, mediaFolder);
        QTemporaryDir download;
        QVERIFY(download.isValid());
        gCloudBackupFolder = download.path();
        for (const char* name : {"a.jpg", "b.PNG", "c.MOV", "d", "e.gif", "f.m4a", ".jpg", "g.txt"})
            Touch(download.filePath(mediaFolder + QStringLiteral("/DCIM/100APPLE/") +
                                    QLatin1String(name)));
        // This file really exists where the asset with folder ".." points, one level above the
        // media folder. Its absence from the result is thus due to the path and not to a missing
        // file.
        Touch(download.filePath(QStringLiteral("outside.jpg")));
        // Both lists start with an old entry to show that collecting replaces them and does not
        // append.
        gDeletedThumbnails = {File("old.jpg", "")};
        gCameraRollFiles = {File("old.jpg", "")};
        // The order differs from the alphabet on purpose: results must follow the assets, so e.gif
        // comes before b.PNG. Left out are the missing file, the names without a base or an
        // extension, the empty name and the text file.
        const QList<QPair<QString, QString>> assets = {
            {"DCIM/100APPLE", "a.jpg"}, {"DCIM/100APPLE", "missing.jpg"},
            {"DCIM/100APPLE", "c.MOV"}, {"DCIM/100APPLE", "d"},
            {"DCIM/100APPLE", "e.gif"}, {"DCIM/100APPLE", "b.PNG"},
            {"DCIM/100APPLE", "f.m4a"}, {"DCIM/100APPLE", ".jpg"},
            {"..", "outside.jpg"},      {"DCIM/100APPLE", ""},
            {"DCIM/100APPLE", "g.txt"}};
        int rowId = 0;
        for (const auto& [folder, name] : assets) {
            AddAsset(++rowId, name, QStringLiteral("02-02-2016"))->ZDIRECTORY = folder;
        }

        CollectCloudPhotoFiles();

        QVERIFY(gDeletedThumbnails.isEmpty());
        // A GIF is a picture too; a text file is nothing of the camera roll.
        QCOMPARE(gCameraRollFiles.size(), 3);
        QCOMPARE(gCameraRollFiles[0].fileName, QStringLiteral("a.jpg"));
        QCOMPARE(gCameraRollFiles[0].filePath, download.path() + QLatin1Char('/') + mediaFolder +
                                                   QStringLiteral("/DCIM/100APPLE/a.jpg"));
        QCOMPARE(gCameraRollFiles[0].dateText, QStringLiteral("02-02-2016"));
        QVERIFY(gCameraRollFiles[0].sourcePath.isEmpty());
        QCOMPARE(gCameraRollFiles[1].fileName, QStringLiteral("e.gif"));
        QCOMPARE(gCameraRollFiles[2].fileName, QStringLiteral("b.PNG"));
        QCOMPARE(gCameraRollVideos.size(), 2);
        QCOMPARE(gCameraRollVideos[0].fileName, QStringLiteral("c.MOV"));
        // Nothing is copied for a cloud video, so its source path is the downloaded file itself,
        // while a picture's source path stays empty.
        QCOMPARE(gCameraRollVideos[0].sourcePath, gCameraRollVideos[0].filePath);
        // An m4a file goes to the videos, not to the pictures.
        QCOMPARE(gCameraRollVideos[1].fileName, QStringLiteral("f.m4a"));
    }

    void cloudWhatsAppMedia()
    {
        QTemporaryDir download;
        QVERIFY(download.isValid());
        gCloudBackupFolder = download.path();
        for (const char* path : {"Media/1/pic.jpg", "Media/2/pic.jpg", "Media/3/PIC.JPG",
                                 "Media/clip.mp4", "Media/voice.opus", "Media/x.thumb"})
            Touch(download.filePath(QStringLiteral("Library/") + QLatin1String(path)));
        // The third item repeats the first path and must be taken once. The voice file exists but
        // belongs in neither list, and gone.jpg has no file behind it.
        const QStringList items = {"Media/1/pic.jpg", "Media/2/pic.jpg", "Media/1/pic.jpg",
                                   "Media/3/PIC.JPG", "Media/clip.mp4",  "Media/voice.opus",
                                   "Media/gone.jpg",  "Media/x.thumb",   "../../x.jpg"};
        int rowId = 0;
        for (const QString& path : items) {
            Add(gWAMediaItemList, gWAMediaItemListTail, [&](ZWAMEDIAITEM& item) {
                item.Z_PK = ++rowId;
                item.ZXMPPTHUMBPATH = path;
            });
        }

        CollectCloudWhatsAppMedia();

        QStringList names;
        for (const StructFile& file : gWhatsAppMediaFiles)
            names << file.fileName;
        // Files of one name from different folders are numbered from the second on. Case is
        // ignored in counting, so PIC.JPG becomes the third "pic" but keeps its own spelling, and
        // the number goes in front of the extension.
        QCOMPARE(names, QStringList({"pic.jpg", "pic (2).jpg", "PIC (3).JPG", "x.thumb"}));
        // domainPath keeps the path as the media item gives it, while filePath adds the download
        // folder and "Library/". The changed display name affects neither.
        QCOMPARE(gWhatsAppMediaFiles[1].domainPath, QStringLiteral("Media/2/pic.jpg"));
        QCOMPARE(gWhatsAppMediaFiles[1].filePath,
                 download.path() + QStringLiteral("/Library/Media/2/pic.jpg"));
        QCOMPARE(gWhatsAppCopiedFiles.size(), 1);
        QCOMPARE(gWhatsAppCopiedFiles[0].fileName, QStringLiteral("clip.mp4"));
    }
};

// These tests need no window system, so a plain QCoreApplication is enough and they also run
// without a display.
QTEST_GUILESS_MAIN(TestPhotoAssembly)
#include "tst_photoassembly.moc"
