// Benchmark of a whole scan (the scan of kestrune-scan-dump, without its JSON
// output) at three sizes of the generated backup's databases:
//
//   bench_scan [--lists] TESTDATA [MB ...]      (default sizes: 50 500 2000)
//
// TESTDATA is the generator's output folder (build*/testdata). For each size
// the backup is copied once into bench_scan_backups/ beside this program, its
// databases grown to about that many MB by repeating their rows with SQL in
// the SQLite engine (the tables of at least 20 rows; a column under a UNIQUE
// constraint gets a suffix, so the copies stay distinct), every other file
// linked. A copy already written is reused. Each scan runs in a child
// process of its own, so that its peak memory (the largest resident size,
// from getrusage) is its own; one line per size gives the databases' MB,
// seconds, MB/s and peak memory in MB; with --lists, the number of records,
// their size and their texts' bytes in the lists that grow with the
// databases follow each line.
#include "ScanRun.h"

#include "dbreader/ResultLists.h"
#include "dbreader/Utf8Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

QString Quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QStringList Column(sqlite3* db, const QString& query, int column)
{
    QStringList values;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, query.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        return values;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement, column);
        values.append(text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString());
    }
    sqlite3_finalize(statement);
    return values;
}

// Tables of fewer rows are not grown: handles, chats, calendars, labels and
// the like, which the records of the large tables refer to. Grown, they
// would make the joins between the two grow with the square of the size (a
// message without a handle joins every conversation), which a device's
// databases do not do.
constexpr int kSmallestGrownTable = 20;

// Repeats the rows of every ordinary table of a database with at least
// kSmallestGrownTable rows until it holds factor times as many: round r
// copies the original rows once more. The row
// id (and an INTEGER PRIMARY KEY, its alias) is given anew; a column under a
// UNIQUE constraint takes a suffix (texts) or an offset (numbers) of r.
void GrowDatabase(const QString& path, int factor)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    const QStringList tables =
        Column(db,
               QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND rootpage>0 "
                              "AND name NOT LIKE 'sqlite_%' AND sql NOT LIKE '%WITHOUT ROWID%'"),
               0);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const QString& table : tables) {
        const QString quoted = Quoted(table);
        const QStringList names =
            Column(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoted), 1);
        const QStringList types =
            Column(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoted), 2);
        const QStringList keys = Column(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoted), 5);
        QSet<QString> unique;
        const QStringList indexes =
            Column(db, QStringLiteral("PRAGMA index_list(%1)").arg(quoted), 1);
        const QStringList uniqueFlags =
            Column(db, QStringLiteral("PRAGMA index_list(%1)").arg(quoted), 2);
        for (int i = 0; i < indexes.size(); ++i) {
            if (uniqueFlags.value(i) == QLatin1String("1")) {
                for (const QString& column :
                     Column(db, QStringLiteral("PRAGMA index_info(%1)").arg(Quoted(indexes[i])), 2))
                    unique.insert(column);
            }
        }
        const int primaryKeyColumns = int(keys.size() - keys.count(QStringLiteral("0")));
        QStringList columns;
        QStringList values;
        for (int i = 0; i < names.size(); ++i) {
            if (primaryKeyColumns == 1 && keys[i] == QLatin1String("1") &&
                types[i].compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                continue; // the row id's alias: numbered anew
            const QString column = Quoted(names[i]);
            columns.append(column);
            values.append(unique.contains(names[i]) || keys[i] != QLatin1String("0")
                              ? QStringLiteral("CASE WHEN typeof(%1)='text' THEN %1 || '~' || :r "
                                               "WHEN typeof(%1) IN ('integer','real') THEN %1 + "
                                               ":r * 1000000000 ELSE %1 END")
                                    .arg(column)
                              : column);
        }
        if (columns.isEmpty())
            continue;
        const QString lastOriginal =
            Column(db, QStringLiteral("SELECT max(rowid) FROM %1").arg(quoted), 0).value(0);
        const int rows =
            Column(db, QStringLiteral("SELECT count(*) FROM %1").arg(quoted), 0).value(0).toInt();
        if (lastOriginal.isEmpty() || rows < kSmallestGrownTable)
            continue;
        const QString insert = QStringLiteral("INSERT OR IGNORE INTO %1 (%2) SELECT %3 FROM %1 "
                                              "WHERE rowid <= %4")
                                   .arg(quoted, columns.join(QLatin1Char(',')),
                                        values.join(QLatin1Char(',')), lastOriginal);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, insert.toUtf8().constData(), -1, &statement, nullptr) !=
            SQLITE_OK) {
            std::fprintf(stderr, "bench_scan: %s not grown: %s\n", qPrintable(table),
                         sqlite3_errmsg(db));
            continue;
        }
        const int roundParameter = sqlite3_bind_parameter_index(statement, ":r");
        for (int round = 1; round < factor; ++round) {
            if (roundParameter > 0)
                sqlite3_bind_int(statement, roundParameter, round);
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The backup file names of the generated backup's databases.
QSet<QString> DatabaseFiles(const QString& testdata)
{
    QSet<QString> names;
    QFile index(testdata + QStringLiteral("/expected/databases.json"));
    if (!index.open(QIODevice::ReadOnly))
        return names;
    for (const QJsonValue entry : QJsonDocument::fromJson(index.readAll()).array())
        names.insert(entry.toObject().value(QStringLiteral("backupFile")).toString());
    return names;
}

qint64 DatabaseBytes(const QString& folder, const QSet<QString>& databases)
{
    qint64 bytes = 0;
    for (const QString& name : databases)
        bytes += QFileInfo(folder + QLatin1Char('/') + name).size();
    return bytes;
}

// Writes the grown copy of the backup, unless a finished one is there. The
// stamp of a finished copy holds the size of the databases it was grown from,
// so a copy of an older generated backup is written anew.
bool WriteGrownBackup(const QString& source, const QString& target, int factor,
                      const QSet<QString>& databases)
{
    const QByteArray sourceBytes = QByteArray::number(DatabaseBytes(source, databases));
    const QString stamp = target + QStringLiteral("/.grown");
    QFile finished(stamp);
    if (finished.open(QIODevice::ReadOnly) && finished.readAll() == sourceBytes)
        return true;
    finished.close();
    QDir(target).removeRecursively();
    QDirIterator files(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = QDir(source).relativeFilePath(path);
        const QString copy = target + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(copy).absolutePath());
        if (databases.contains(relative)) {
            if (!QFile::copy(path, copy))
                return false;
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
            GrowDatabase(copy, factor);
        } else if (::link(QFile::encodeName(path).constData(),
                          QFile::encodeName(copy).constData()) != 0 &&
                   !QFile::copy(path, copy)) {
            return false;
        }
    }
    QFile done(stamp);
    return done.open(QIODevice::WriteOnly) && done.write(sourceBytes) == sourceBytes.size();
}

// What a list's records hold: their number and the heap bytes their texts
// take (a QString's capacity, a Utf8Text's stored bytes; a text shared with
// another record counted once per record).
struct ListFigures
{
    qint64 records = 0;
    qint64 textBytes = 0;

    void Add(const QString& text) { textBytes += text.capacity() * qint64(sizeof(QChar)); }
    void Add(const Utf8Text& text) { textBytes += text.storedBytes(); }
    template <typename Text, typename... Texts> void Add(const Text& text, const Texts&... more)
    {
        Add(text);
        Add(more...);
    }
};

template <typename Node, typename Texts> ListFigures FiguresOf(const Node* head, Texts texts)
{
    ListFigures figures;
    for (const Node* node = head; node != nullptr; node = node->next) {
        ++figures.records;
        texts(figures, *node);
    }
    return figures;
}

void PrintFigures(const char* name, const ListFigures& figures, size_t recordSize)
{
    if (figures.records == 0)
        return;
    std::printf("    %-14s %9lld records x %4zu bytes = %7.1f MB, texts %7.1f MB\n", name,
                static_cast<long long>(figures.records), recordSize,
                figures.records * double(recordSize) / 1e6, figures.textBytes / 1e6);
}

// The records of the lists that grow with the databases, and the heap in use.
void PrintListFigures()
{
    ListFigures messages;
    for (const StructConversation* chat = gChatList; chat != nullptr; chat = chat->next) {
        for (const StructMessage& message : chat->messages) {
            ++messages.records;
            messages.Add(message.text, message.subject, message.date, message.attachmentDate,
                         message.attachmentDomainPath);
        }
    }
    PrintFigures("messages", messages, sizeof(StructMessage));
    PrintFigures("persons",
                 FiguresOf(gABPersonList,
                           [](ListFigures& f, const ABPerson& p) {
                               f.Add(p.first, p.last, p.middle, p.Organization, p.Department,
                                     p.Note, p.Birthday, p.jobtitle, p.nickname, p.prefix, p.suffix,
                                     p.firstsort, p.CreationDate, p.FirstPhonetic, p.MiddlePhonetic,
                                     p.LastPhonetic, p.AlternateBirthday, p.PreviousFamilyName,
                                     p.FirstPronunciation, p.MiddlePronunciation,
                                     p.LastPronunciation);
                           }),
                 sizeof(ABPerson));
    ListFigures entries;
    PrintFigures("multi-values",
                 FiguresOf(gABMultiValueList,
                           [&entries](ListFigures& f, const ABMultiValueData& v) {
                               f.Add(v.value);
                               for (const StructMultiValueEntry* entry = v.entries.head; entry;
                                    entry = entry->next) {
                                   ++entries.records;
                                   entries.Add(entry->value);
                               }
                           }),
                 sizeof(ABMultiValueData));
    PrintFigures("value entries", entries, sizeof(StructMultiValueEntry));
    PrintFigures(
        "full-text rows",
        FiguresOf(gFullTextSearchList,
                  [](ListFigures& f, const ABPersonFullTextSearch_content& r) {
                      f.Add(r.c0First, r.c1Last, r.c2Middle, r.c6Organization, r.c7Department);
                      for (const QList<QString>* list : {&r.c15Phone, &r.c16Email, &r.c17Address,
                                                         &r.c18SocialProfile, &r.c19URL}) {
                          f.textBytes += list->capacity() * qint64(sizeof(QString));
                          for (const QString& text : *list)
                              f.Add(text);
                      }
                  }),
        sizeof(ABPersonFullTextSearch_content));
    PrintFigures("search keys",
                 FiguresOf(gPersonSearchKeyList,
                           [](ListFigures& f, const ABPersonSearchKey& k) { f.Add(k.SearchKey); }),
                 sizeof(ABPersonSearchKey));
    PrintFigures(
        "calls",
        FiguresOf(gCallList, [](ListFigures& f,
                                const StructCall& c) { f.Add(c.address, c.date, c.ZLOCATION); }),
        sizeof(StructCall));
    PrintFigures("old notes",
                 FiguresOf(gNoteList, [](ListFigures& f,
                                         const ZNOTE& n) { f.Add(n.ZCREATIONDATE, n.ZTITLE); }),
                 sizeof(ZNOTE));
    PrintFigures(
        "old note bodies",
        FiguresOf(gNoteBodyList, [](ListFigures& f, const ZNOTEBODY& b) { f.Add(b.ZCONTENT); }),
        sizeof(ZNOTEBODY));
    ListFigures parts;
    PrintFigures("notes",
                 FiguresOf(gNoteDataIOS9List,
                           [&parts](ListFigures& f, const ZNOTEIOS9& n) {
                               f.Add(n.modificationDate, n.noteText);
                               for (const StructNotePart& part : n.parts) {
                                   ++parts.records;
                                   parts.Add(part.partText, part.partType);
                               }
                           }),
                 sizeof(ZNOTEIOS9));
    PrintFigures("note parts", parts, sizeof(StructNotePart));
    PrintFigures("recordings",
                 FiguresOf(gRecordingList,
                           [](ListFigures& f, const ZRECORDING& r) {
                               f.Add(r.ZDATE, r.ZCUSTOMLABEL, r.ZPATH);
                           }),
                 sizeof(ZRECORDING));
    PrintFigures("WA messages",
                 FiguresOf(gWAMessageList,
                           [](ListFigures& f, const ZWAMESSAGE& m) {
                               f.Add(m.ZMESSAGEDATE, m.ZTEXT, m.senderNumber, m.ZPUSHNAME,
                                     m.recipientNumber);
                           }),
                 sizeof(ZWAMESSAGE));
    // A chat's messages point at the list's records; what they hold of
    // their own is the media texts of those that have a media item.
    ListFigures chatMessages;
    ListFigures chatMedia;
    PrintFigures("WA chats",
                 FiguresOf(gWhatsAppChatList,
                           [&](ListFigures& f, const StructWhatsAppChat& c) {
                               f.Add(c.ZPARTNERNAME, c.ZCONTACTJID);
                               chatMessages.records += qint64(c.messages.size());
                               for (const WhatsAppChatMessage& m : c.messages) {
                                   if (!m.media)
                                       continue;
                                   ++chatMedia.records;
                                   chatMedia.Add(m.media->mediaPath, m.media->mediaVCardName,
                                                 m.media->mediaTitle);
                               }
                           }),
                 sizeof(StructWhatsAppChat));
    PrintFigures("WA chat msgs", chatMessages, sizeof(WhatsAppChatMessage));
    PrintFigures("WA chat media", chatMedia, sizeof(WhatsAppMedia));
    PrintFigures("WA media",
                 FiguresOf(gWAMediaItemList,
                           [](ListFigures& f, const ZWAMEDIAITEM& i) {
                               f.Add(i.ZXMPPTHUMBPATH, i.ZVCARDNAME, i.ZVCARDSTRING, i.ZTITLE);
                           }),
                 sizeof(ZWAMEDIAITEM));
    PrintFigures("calendar items",
                 FiguresOf(gCalendarItemList,
                           [](ListFigures& f, const Calendaritem& i) {
                               f.Add(i.summary, i.description, i.start_date, i.end_date,
                                     i.completion_date, i.calendarTitle, i.locationTitle, i.url,
                                     i.travelTime, i.availability, i.invitees);
                           }),
                 sizeof(Calendaritem));
    PrintFigures("bookmarks",
                 FiguresOf(gBookmarkList,
                           [](ListFigures& f, const StructBookmark& b) { f.Add(b.title, b.url); }),
                 sizeof(StructBookmark));
    PrintFigures("photo assets",
                 FiguresOf(gAssetList,
                           [](ListFigures& f, const ZGENERICASSET& a) {
                               f.Add(a.ZDATECREATED, a.ZMODIFICATIONDATE, a.ZDIRECTORY, a.ZFILENAME,
                                     a.ZAVALANCHEUUID);
                           }),
                 sizeof(ZGENERICASSET));
    const struct mallinfo2 heap = mallinfo2();
    std::printf("    heap in use after the scan %.1f MB (mapped blocks %.1f MB), free in the heap %.1f MB\n",
                (heap.uordblks + heap.hblkhd) / 1e6, heap.hblkhd / 1e6, heap.fordblks / 1e6);
    // Resident memory by kind: the heap's pages and the mapped files' pages
    // that reads after the scan's walks brought back.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("RssAnon:") || line.startsWith("RssFile:"))
                std::printf("    %s\n", line.simplified().constData());
        }
    }
}

// The child: one scan, one line of figures (and with --lists the figures of
// the record lists under it).
int ScanOnce(const QString& folder, qint64 databaseBytes, bool listFigures)
{
    QTemporaryDir workRoot;
    if (!workRoot.isValid())
        return 1;
    ScanRunOptions options;
    options.backupFolder = folder;
    options.workRoot = workRoot.path();
    options.printProgress = false;
    QElapsedTimer timer;
    timer.start();
    const bool completed = RunScan(options);
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("seconds=%.2f mb_s=%.1f peak_mb=%.1f%s\n", seconds,
                seconds > 0 ? databaseBytes / 1e6 / seconds : 0.0, PeakMegabytes(),
                completed ? "" : " (not completed)");
    if (listFigures)
        PrintListFigures();
    return completed ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    if (arguments.size() >= 3 && arguments[0] == QLatin1String("--scan"))
        return ScanOnce(arguments[1], arguments[2].toLongLong(),
                        arguments.value(3) == QLatin1String("--lists"));
    const bool listFigures = arguments.removeAll(QStringLiteral("--lists")) > 0;
    if (arguments.isEmpty()) {
        std::fputs("usage: bench_scan [--lists] TESTDATA [MB ...]\n", stderr);
        return 2;
    }
    const QString testdata = QDir(arguments[0]).absolutePath();
    const QString source = testdata + QStringLiteral("/backup");
    const QSet<QString> databases = DatabaseFiles(testdata);
    const qint64 baseBytes = DatabaseBytes(source, databases);
    if (databases.isEmpty() || baseBytes == 0) {
        std::fprintf(stderr, "bench_scan: no generated backup in %s\n", qPrintable(testdata));
        return 1;
    }
    QList<int> sizes;
    for (const QString& size : arguments.mid(1))
        sizes.append(size.toInt());
    if (sizes.isEmpty())
        sizes = {50, 500, 2000};

    std::printf("whole scan, generated backup (databases %.1f MB), one scan per size\n",
                baseBytes / 1e6);
    int status = 0;
    // Not every row can be repeated (unique values, tables without a row
    // id), and the first rounds fill free room the file already has, so what
    // one round adds is measured on a copy grown sixteen times.
    const QString backups =
        QCoreApplication::applicationDirPath() + QStringLiteral("/bench_scan_backups");
    const QString trial = backups + QStringLiteral("/x16");
    if (!WriteGrownBackup(source, trial, 16, databases)) {
        std::fprintf(stderr, "bench_scan: cannot write %s\n", qPrintable(trial));
        return 1;
    }
    const qint64 bytesPerRound =
        std::max<qint64>(1, (DatabaseBytes(trial, databases) - baseBytes) / 15);
    for (int megabytes : sizes) {
        const qint64 wanted = qint64(megabytes) * 1000000;
        int factor = 1 + int(std::max<qint64>(0, wanted - baseBytes) / bytesPerRound);
        QString folder;
        qint64 bytes = 0;
        // A round adds more to a large file than to the trial (deeper trees,
        // longer suffixes), so a copy more than 3 % off the size asked for
        // is written again with the factor scaled by what the first added.
        for (int attempt = 0; attempt < 3; ++attempt) {
            folder = backups + QStringLiteral("/x%1").arg(factor);
            if (!WriteGrownBackup(source, folder, factor, databases)) {
                std::fprintf(stderr, "bench_scan: cannot write %s\n", qPrintable(folder));
                return 1;
            }
            bytes = DatabaseBytes(folder, databases);
            if (factor == 1 || std::abs(bytes - wanted) * 100 <= wanted * 3)
                break;
            const double scale = double(wanted - baseBytes) / double(std::max<qint64>(1, bytes - baseBytes));
            const int scaled = std::max(1, int(std::lround(factor * scale)));
            if (scaled == factor)
                break;
            QDir(folder).removeRecursively();
            factor = scaled;
        }
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList childArguments = {QStringLiteral("--scan"), folder, QString::number(bytes)};
        if (listFigures)
            childArguments.append(QStringLiteral("--lists"));
        child.start(QCoreApplication::applicationFilePath(), childArguments);
        child.waitForFinished(-1);
        const QByteArray figures = child.readAllStandardOutput().trimmed();
        std::printf("  databases %.1f MB (rows x%d): %s\n", bytes / 1e6, factor,
                    figures.constData());
        std::fflush(stdout);
        if (child.exitCode() != 0)
            status = 1;
    }
    return status;
}
