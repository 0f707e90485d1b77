// Benchmark of the manifest reading of an iOS 10+ backup, not a timed test:
//
//   bench_manifestdb ROWS        (a full device: 100,000 to 400,000)
//
// Writes a Manifest.db of ROWS rows with the SQLite engine (domains mixed as
// on a device: app containers, home, camera roll, others, three rows in ten
// a file that a list takes; each row with its keyed-archive file record), and the same entries as a
// Manifest.mbdb, each in a temporary backup folder of its own that stores
// an empty file for every row a list takes (in the layout of its manifest),
// so that the lists are filled as on a device. Then reads each the way the
// scan does (ReadManifestDb, ReadManifestMbdb) and prints the seconds and the
// growth of the peak resident memory of each reading, and the files listed.
#include "app/state/AppState.h"
#include "dbreader/BackupFileName.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/ResultLists.h"
#include "manifest/FileRecordArchive.h"
#include "recovery/state/RecoveryState.h"
#include "scan/QThreadIPhoneRecovery.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <plist/plist.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

struct Entry
{
    QByteArray domain;
    QByteArray path;
};

Entry EntryNumber(int i)
{
    // One row in ten a camera-roll photo, one a WhatsApp picture, one an app
    // document; the rest caches, preferences and other files no list takes.
    static const char* const kDomains[] = {"AppDomain-com.example.app%1",
                                           "AppDomain-net.whatsapp.WhatsApp",
                                           "HomeDomain",
                                           "HomeDomain",
                                           "AppDomain-com.example.app%1",
                                           "CameraRollDomain",
                                           "AppDomainGroup-group.com.example",
                                           "AppDomain-com.example.app%1",
                                           "HomeDomain",
                                           "KeychainDomain"};
    const char* paths[] = {"Documents/file%1.pdf",       "Library/Media/a/b/photo%1.jpg",
                           "Library/Caches/cache%1.dat", "Library/Cookies/c%1.binarycookies",
                           "Library/Caches/x/%1.dat",    "Media/DCIM/100APPLE/IMG_%1.JPG",
                           "Library/Caches/y%1.db",      "Library/Preferences/pref%1.plist",
                           "Library/SMS/part%1.dat",     "keychain%1.bin"};
    const int kind = i % 10;
    const QString domain = QString::fromLatin1(kDomains[kind]);
    return {(domain.contains(QLatin1String("%1")) ? domain.arg(i % 300) : domain).toUtf8(),
            QString::fromLatin1(paths[kind]).arg(i).toUtf8()};
}

QByteArray MbdbText(const QByteArray& text)
{
    QByteArray length(2, '\0');
    qToBigEndian<quint16>(quint16(text.size()), length.data());
    return length + text;
}

// Whether a list takes row i's file (see EntryNumber).
bool ListTakes(int i)
{
    const int kind = i % 10;
    return kind == 0 || kind == 1 || kind == 5;
}

// Stores an empty file under each backup file name, as hard links to empty
// files so that a few hundred thousand cost no space (a file system allows
// some tens of thousands of links to one file).
class EmptyFiles
{
public:
    explicit EmptyFiles(const QString& folder) : folder(folder) {}

    void Store(const QString& path)
    {
        if (links % 30000 == 0) {
            source = folder + QStringLiteral("/empty%1").arg(links / 30000);
            QFile(source).open(QIODevice::WriteOnly);
        }
        ++links;
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(path).constData()) != 0)
            std::perror("link");
    }

private:
    QString folder;
    QString source;
    int links = 0;
};

void WriteManifests(const QString& dbFolder, const QString& mbdbFolder, int rows)
{
    EmptyFiles storedFiles(QFileInfo(dbFolder).path());
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(dbFolder + "/Manifest.db").constData(), &db);
    sqlite3_exec(db,
                 "PRAGMA page_size=4096; CREATE TABLE Files (fileID TEXT PRIMARY KEY, domain "
                 "TEXT, relativePath TEXT, flags INTEGER, file BLOB); CREATE INDEX FilesDomainIdx "
                 "ON Files(domain); CREATE INDEX FilesRelativePathIdx ON Files(relativePath); "
                 "CREATE INDEX FilesFlagsIdx ON Files(flags); CREATE TABLE Properties (key TEXT "
                 "PRIMARY KEY, value BLOB); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Files VALUES (?, ?, ?, 1, ?)", -1, &insert, nullptr);
    QFile mbdb(mbdbFolder + "/Manifest.mbdb");
    mbdb.open(QIODevice::WriteOnly);
    mbdb.write("mbdb\x05\x00", 6);
    for (int i = 0; i < rows; ++i) {
        const Entry entry = EntryNumber(i);
        const QByteArray fileId =
            QCryptographicHash::hash(entry.domain + '-' + entry.path, QCryptographicHash::Sha1)
                .toHex();
        const QByteArray archive = FileRecordArchive(1000 + i, 1457946307 + i, {}, entry.path);
        sqlite3_bind_text(insert, 1, fileId.constData(), int(fileId.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, entry.domain.constData(), int(entry.domain.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, entry.path.constData(), int(entry.path.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 4, archive.constData(), int(archive.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        if (ListTakes(i)) {
            const QString name = QString::fromLatin1(fileId);
            QDir(dbFolder).mkdir(name.left(2));
            storedFiles.Store(dbFolder + '/' + name.left(2) + '/' + name);
            storedFiles.Store(mbdbFolder + '/' + name);
        }
        // The older manifest's record: domain, path, three empty texts, the
        // numbers with the time 32 bytes after the path.
        QByteArray record = MbdbText(entry.domain) + MbdbText(entry.path) +
                            QByteArray("\xff\xff\xff\xff\xff\xff", 6) + QByteArray(18, '\0');
        QByteArray time(4, '\0');
        qToBigEndian<quint32>(1457946307 + i, time.data());
        record += time + time + time + QByteArray(8 + 2, '\0');
        mbdb.write(record);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

qsizetype ListedFiles()
{
    return gCameraRollFiles.size() + gPhotoStreamFiles.size() + gWhatsAppMediaFiles.size() +
           gAppsLibrary.size() + gNoteAttachmentsIOS9.size() + gNoteAttachmentKeys.size();
}

// Reads one manifest as the scan does and prints its line.
void Measure(QThreadIPhoneRecovery& scan, const QString& folder, bool database)
{
    gBackupFolder = folder;
    gScanBackupFolder = folder;
    const QString path = folder + (database ? "/Manifest.db" : "/Manifest.mbdb");
    ClearResultLists();
    gPhotoStreamFiles.clear();
    const double peakBefore = PeakMegabytes();
    const double cpuBefore = CpuSeconds();
    QElapsedTimer timer;
    timer.start();
    {
        const BackupFolderIndexScope folderIndex;
        gDatabaseFile.Open(path, qint64(1) << 40);
        if (database)
            scan.ReadManifestDb();
        else
            scan.ReadManifestMbdb();
        gDatabaseFile.Close();
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("%-14s %8.1f MB  %6.2f s (%6.2f s of CPU)  peak memory growth %6.1f MB  %lld "
                "files listed\n",
                database ? "Manifest.db" : "Manifest.mbdb", QFile(path).size() / 1e6, seconds,
                CpuSeconds() - cpuBefore, PeakMegabytes() - peakBefore,
                static_cast<long long>(ListedFiles()));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 400000;
    QTemporaryDir root;
    const QString dbBackup = root.filePath("db");
    const QString mbdbBackup = root.filePath("mbdb");
    QDir().mkpath(dbBackup);
    QDir().mkpath(mbdbBackup);
    QDir().mkpath(root.filePath("work"));
    ResetAppState();
    ResetRecoveryState();
    InitWorkFolderPaths(root.filePath("work"));
    std::printf("writing %d rows...\n", rows);
    std::fflush(stdout);
    WriteManifests(dbBackup, mbdbBackup, rows);
    QThreadIPhoneRecovery scan;
    // The newer manifest first: the older one's reading does not warm its pages.
    Measure(scan, dbBackup, true);
    Measure(scan, mbdbBackup, false);
    return 0;
}
