// Whole scans through the scan thread: the generated backup (signals, every
// media, thumbnail, app-document and attachment list against what the
// generator wrote, byte-equal copies), a stop, the cloud download, refused
// work folders, and a second scan.
#include "ScanTestState.h"
#include "app/state/AppState.h"
#include "dbreader/ResultLists.h"
#include "export/TestFiles.h"
#include "recovery/state/RecoveryState.h"
#include "scan/QThreadIPhoneRecovery.h"
#include "scan/state/ScanResultState.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString TestData()
{
    return qEnvironmentVariable("KESTRUNE_BINARY_DIR") + QStringLiteral("/testdata");
}

QJsonArray ManifestEntries()
{
    QFile file(TestData() + QStringLiteral("/expected/manifest.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value("entries").toArray();
}

// "domain-relativePath" of every manifest entry of the class what, in file order.
QStringList DomainPathsOf(const QString& what)
{
    QStringList paths;
    for (const QJsonValue& value : ManifestEntries()) {
        const QJsonObject entry = value.toObject();
        if (entry.value("what").toString() == what)
            paths << entry.value("domain").toString() + '-' +
                         entry.value("relativePath").toString();
    }
    return paths;
}

template <typename Entry> QStringList DomainPathsIn(const QList<Entry>& list)
{
    QStringList paths;
    for (const Entry& entry : list)
        paths << entry.domainPath;
    return paths;
}

// One scan run to its end; the spies saw every signal (direct connections).
struct ScanRun
{
    QThreadIPhoneRecovery scan;
    QSignalSpy progress{&scan, &QThreadIPhoneRecovery::SetProgressValue};
    QSignalSpy complete{&scan, &QThreadIPhoneRecovery::ScanProcessComplete};
    QSignalSpy stopped{&scan, &QThreadIPhoneRecovery::ProcessStopped};

    bool Run(int pageMode = 1)
    {
        if (!scan.StartScanThread(pageMode))
            return false;
        return scan.wait(120000);
    }
    int ProgressSum() const
    {
        int sum = 0;
        for (const QList<QVariant>& arguments : progress)
            sum += arguments.at(0).toInt();
        return sum;
    }
};

} // namespace

class TestScanThread : public QObject
{
    Q_OBJECT

    QTemporaryDir workRoot;

private slots:
    void init()
    {
        StartScanTest(workRoot);
        gBackupFolder = TestData() + QStringLiteral("/backup");
    }

    void fullScanSignalsAndLists()
    {
        ScanRun run;
        QVERIFY(run.Run());
        QCOMPARE(run.complete.count(), 1);
        QCOMPARE(run.stopped.count(), 0);
        // 4 at the start, 6 per opened file, the rest at the end: 100 in all,
        // and the shown sum never passes 100 on the way.
        QVERIFY(run.progress.count() >= 3);
        QCOMPARE(run.progress.first().at(0).toInt(), 4);
        QCOMPARE(run.ProgressSum(), 100);
        QVERIFY(gChatList != nullptr);

        // The camera roll holds its own photos, plus the synced and photo-data
        // images that the photo library names and the result assembly adopted.
        QStringList cameraRoll = DomainPathsIn(gCameraRollFiles);
        const QStringList ownPhotos = DomainPathsOf("camera-roll-photo");
        const QStringList adoptable = DomainPathsOf("photo-data") + DomainPathsOf("synced-photo");
        for (const QString& own : ownPhotos)
            QVERIFY2(cameraRoll.removeOne(own), qPrintable(own));
        for (const QString& adopted : cameraRoll)
            QVERIFY2(adoptable.contains(adopted), qPrintable(adopted));
        QCOMPARE(DomainPathsIn(gCameraRollVideos), DomainPathsOf("camera-roll-video"));
        QCOMPARE(DomainPathsIn(gPhotoDataFiles), DomainPathsOf("photo-data"));
        QCOMPARE(DomainPathsIn(gSyncedPhotos), DomainPathsOf("synced-photo"));
        for (const StructFile& synced : gSyncedPhotos)
            QCOMPARE(synced.fileName, QStringLiteral("IMG_9001.JPG"));
        QCOMPARE(DomainPathsIn(gPhotoStreamFiles), DomainPathsOf("photo-stream"));
        QCOMPARE(DomainPathsIn(gWhatsAppMediaFiles), DomainPathsOf("whatsapp-media"));
        QCOMPARE(DomainPathsIn(gWhatsAppCopiedFiles), DomainPathsOf("whatsapp-copied"));
        QCOMPARE(DomainPathsIn(gWhatsAppDocFiles), DomainPathsOf("whatsapp-document"));
        QCOMPARE(DomainPathsIn(gAppsLibrary), DomainPathsOf("app-document"));
        QCOMPARE(DomainPathsIn(gKeynoteFiles), DomainPathsOf("presentation-part"));
        QCOMPARE(DomainPathsIn(gNoteAttachmentsIOS9), DomainPathsOf("note-attachment-new"));
        QCOMPARE(DomainPathsIn(gNoteAttachmentKeys), DomainPathsOf("note-attachment-old"));
        QCOMPARE(gNoteAttachmentKeys.first().noteKey, QStringLiteral("2Fp12"));

        // Every app document is grouped under its app and named in the index.
        for (const StructAppsLibrary& document : gAppsLibrary) {
            QVERIFY(gAppDocumentGroups.values(document.appName).contains(document.filePath));
            QCOMPARE(gAppDocumentIndex.value(document.filePath), document.fileName);
        }
        QCOMPARE(gAppsLibrary.at(4).fileName, QStringLiteral("4_Résumé ü.pdf"));
    }

    void listedFilesAreTheBackupFiles()
    {
        ScanRun run;
        QVERIFY(run.Run());
        QHash<QString, QJsonObject> byDomainPath;
        for (const QJsonValue& value : ManifestEntries()) {
            const QJsonObject entry = value.toObject();
            byDomainPath.insert(entry.value("domain").toString() + '-' +
                                    entry.value("relativePath").toString(),
                                entry);
        }
        QList<StructFile> files = gCameraRollFiles + gPhotoDataFiles + gSyncedPhotos +
                                  gPhotoStreamFiles + gWhatsAppMediaFiles + gWhatsAppDocFiles;
        QVERIFY(!files.isEmpty());
        for (const StructFile& file : files) {
            const QJsonObject entry = byDomainPath.value(file.domainPath);
            QCOMPARE(Sha1Of(file.filePath), entry.value("sha1").toString().toLatin1());
        }
    }

    void copiesAreByteEqual()
    {
        ScanRun run;
        QVERIFY(run.Run());
        const QList<StructFile> copies = gCameraRollVideos + gWhatsAppCopiedFiles;
        QCOMPARE(copies.size(), DomainPathsOf("camera-roll-video").size() +
                                    DomainPathsOf("whatsapp-copied").size());
        for (const StructFile& copy : copies) {
            QVERIFY2(copy.copyPath.startsWith(gAppDataFolder + "VideoFiles/"),
                     qPrintable(copy.copyPath));
            QCOMPARE(QFileInfo(copy.copyPath).size(), QFileInfo(copy.filePath).size());
            QCOMPARE(Sha1Of(copy.copyPath), Sha1Of(copy.filePath));
        }
        // The video over 100 MiB is copied whole, not cut.
        const StructFile big = gCameraRollVideos.last();
        QVERIFY(big.domainPath.endsWith("IMG_0900.MOV"));
        QCOMPARE(QFileInfo(big.copyPath).size(), qint64(104857600 + 65536));
        QVERIFY(big.copyPath.endsWith(".MOV"));
    }

    // The copy of the video over 100 MiB moves the figure while it runs: one
    // point of the manifest step's six at 64 MiB, the other five after it.
    void longCopyMovesTheProgress()
    {
        ScanRun run;
        QList<int> increments;
        bool bigVideoListedAtFirstPoint = true;
        QObject::connect(
            &run.scan, &QThreadIPhoneRecovery::SetProgressValue, &run.scan,
            [&](int increment) {
                if (increment == 1 && !increments.contains(1)) {
                    bigVideoListedAtFirstPoint = false;
                    for (const StructFile& video : std::as_const(gCameraRollVideos))
                        bigVideoListedAtFirstPoint |= video.domainPath.endsWith("IMG_0900.MOV");
                }
                increments << increment;
            },
            Qt::DirectConnection);
        QVERIFY(run.Run());
        QCOMPARE(run.ProgressSum(), 100);
        QCOMPARE(increments.count(1), 1);
        const qsizetype point = increments.indexOf(1);
        QCOMPARE(increments.value(point + 1), 5);
        QVERIFY(!bigVideoListedAtFirstPoint);
        QVERIFY(gCameraRollVideos.last().domainPath.endsWith("IMG_0900.MOV"));
    }

    void thumbnailPictures()
    {
        ScanRun run;
        QVERIFY(run.Run());
        // The first cache (type 0, records 1, empty, 9) is read; the others not.
        QCOMPARE(gDeletedThumbnails.size(), 2);
        QCOMPARE(gDeletedThumbnails.at(0).fileName, QStringLiteral("001.bmp"));
        QCOMPARE(gDeletedThumbnails.at(1).fileName, QStringLiteral("003.bmp"));
        QVERIFY(!QFile::exists(gAppDataFolder + "DeletedImg/002.bmp"));
        QFile cache(TestData() + "/backup/f0116083c2a8782f2943258c466acfb2b446844b");
        QVERIFY(cache.open(QIODevice::ReadOnly));
        const QByteArray cacheBytes = cache.readAll();
        for (int i = 0; i < 2; ++i) {
            const StructFile& picture = gDeletedThumbnails.at(i);
            QCOMPARE(QFileInfo(picture.filePath).size(), qint64(75414));
            const QImage image(picture.filePath);
            QCOMPARE(image.size(), QSize(160, 157));
            // Pixel (7, 3) of record 1 or 3, from the cache's RGB555 word.
            const qint64 word = (i == 0 ? 0 : 2) * 50268 + (3 * 160 + 7) * 2;
            const uint32_t value =
                uint8_t(cacheBytes[word]) | (uint32_t(uint8_t(cacheBytes[word + 1])) << 8);
            QCOMPARE(image.pixel(7, 3),
                     qRgb(((value >> 10) & 31) << 3, ((value >> 5) & 31) << 3, (value & 31) << 3));
        }
    }

    // The thumbnail cache of a backup whose photo library owns its first
    // three slots (the three photos still in the camera roll) and not its
    // fourth: only the fourth is a recovered thumbnail, and the camera roll
    // counts each photo once.
    void slotsOfLivePhotosAreNoDeletedThumbnails()
    {
        gBackupFolder = TestData() + QStringLiteral("/realdevice");
        ScanRun run;
        QVERIFY(run.Run());
        QCOMPARE(run.complete.count(), 1);
        QCOMPARE(gCameraRollFiles.size(), 3);
        QCOMPARE(gDeletedThumbnails.size(), 1);
        QCOMPARE(gDeletedThumbnails.at(0).fileName, QStringLiteral("004.bmp"));
        for (const char* owned : {"001.bmp", "002.bmp", "003.bmp"})
            QVERIFY(!QFile::exists(gAppDataFolder + "DeletedImg/" + owned));
        QCOMPARE(gCategoryCounts[SlotCameraRoll], 4);
    }

    void stopDuringTheScan()
    {
        ScanRun run;
        // The stop arrives with the first progress, before the first database.
        QObject::connect(
            &run.scan, &QThreadIPhoneRecovery::SetProgressValue, &run.scan,
            [] { gStopRequested = true; }, Qt::DirectConnection);
        QVERIFY(run.Run());
        QCOMPARE(run.stopped.count(), 1);
        QCOMPARE(run.complete.count(), 0);
        QCOMPARE(run.ProgressSum(), 100);
        // No more than the first database was read: no media, no thumbnails.
        QVERIFY(gCameraRollFiles.isEmpty());
        QVERIFY(gDeletedThumbnails.isEmpty());
        QVERIFY(gABPersonList == nullptr);
    }

    void secondScanKeepsNothingOfTheFirst()
    {
        {
            ScanRun run;
            QVERIFY(run.Run());
        }
        const qsizetype photos = gCameraRollFiles.size();
        int chats = 0;
        for (auto* chat = gChatList; chat != nullptr; chat = chat->next)
            ++chats;
        ScanRun second;
        QVERIFY(second.Run());
        QCOMPARE(gCameraRollFiles.size(), photos);
        int chatsAgain = 0;
        for (auto* chat = gChatList; chat != nullptr; chat = chat->next)
            ++chatsAgain;
        QCOMPARE(chatsAgain, chats);
        QCOMPARE(second.ProgressSum(), 100);
    }

    void startWhileRunningIsRefused()
    {
        ScanRun run;
        QVERIFY(run.scan.StartScanThread(1));
        QVERIFY(!run.scan.StartScanThread(2));
        QVERIFY(run.scan.wait(120000));
        QCOMPARE(run.complete.count(), 1);
    }

    void cloudDownload()
    {
        gBackupFolder.clear();
        gCloudMode = true;
        gCloudBackupFolder = TestData() + QStringLiteral("/cloud");
        ScanRun run;
        QVERIFY(run.Run(2));
        QCOMPARE(run.complete.count(), 1);
        QCOMPARE(run.ProgressSum(), 100);
        QVERIFY(gChatList != nullptr);
        // No manifest in a download: the camera roll comes from the photo
        // library's assets whose files the download holds (under "Media/"),
        // the thumbnail caches from the download.
        QCOMPARE(gCameraRollFiles.size(), 2);
        QVERIFY(gCameraRollFiles.first().filePath.startsWith(gCloudBackupFolder +
                                                             QStringLiteral("/Media/DCIM/")));
        QCOMPARE(gCameraRollVideos.size(), 1);
        QCOMPARE(gDeletedThumbnails.size(), 2);
    }

    void decryptedBackup()
    {
        // The encrypted backup holds the manifest; its decrypted copy the data files.
        QTemporaryDir encrypted;
        QVERIFY(
            QFile::copy(TestData() + "/backup/Manifest.mbdb", encrypted.filePath("Manifest.mbdb")));
        gBackupFolder = encrypted.path();
        gBackupEncrypted = true;
        gDecryptFolder = TestData() + QStringLiteral("/backup/");
        ScanRun run;
        QVERIFY(run.Run());
        QCOMPARE(run.complete.count(), 1);
        QCOMPARE(run.ProgressSum(), 100);
        QVERIFY(gChatList != nullptr);
        QCOMPARE(gDeletedThumbnails.size(), 2);
        // The generated manifest is not in the encrypted form (whose time stands
        // 76 bytes after the path), so some records are passed over; those
        // found name files of the decrypted copy.
        QVERIFY(!gCameraRollFiles.isEmpty());
        for (const StructFile& photo : gCameraRollFiles)
            QVERIFY(photo.filePath.startsWith(gDecryptFolder));
    }

    void emptyFolderCompletes()
    {
        QTemporaryDir empty;
        gBackupFolder = empty.path();
        ScanRun run;
        QVERIFY(run.Run());
        QCOMPARE(run.complete.count(), 1);
        QCOMPARE(run.progress.count(), 2);
        QCOMPARE(run.ProgressSum(), 100);
    }

    void linkedWorkFolderIsNeverEmptied()
    {
        QTemporaryDir elsewhere;
        const QString kept = elsewhere.filePath("keep.txt");
        QFile file(kept);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("mine");
        file.close();
        QDir(gAppDataFolder).removeRecursively();
        QVERIFY(QDir().mkpath(gAppDataFolder));
        QVERIFY(QFile::link(elsewhere.path(), gAppDataFolder + "VideoFiles"));
        ScanRun run;
        QVERIFY(run.Run());
        QCOMPARE(run.complete.count(), 1);
        // The link's target is untouched and no copy went through the link.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{"keep.txt"});
        QVERIFY(gCameraRollVideos.isEmpty());
        QVERIFY(!gCameraRollFiles.isEmpty());
        QFile::remove(gAppDataFolder + "VideoFiles");
    }
};

QTEST_MAIN(TestScanThread)
#include "tst_scanthread.moc"
