// Benchmark of the database walk and the deleted-record carvers on a large
// messages database: bench_carving [messages] [deleted share in percent].
// Writes the database with the SQLite engine into a temporary folder, lets
// the reader walk and carve it, and prints live messages decoded, deleted
// messages recovered with every field exact (recall), carved records with a
// wrong field, carved records that match no deleted message (junk), stale
// copies of live messages still shown as deleted and those dropped, the
// reader's time and MB/s, and the engine's time to read the same rows for a
// ratio. The reader's time is split into the walk with the live decoding,
// the carving of free space and the building of the results (the stale-copy
// pass), each with MB/s of the file; peak memory is the process's largest
// resident size. Every 200th message is long enough to run on into
// overflow pages; of those deleted, the share recovered whole or cut after
// the part in their page is the spilled recall. The last line is for
// machines:
//   walk_ratio=<walk and live decoding / engine> carve_mb_s=<..> peak_mb=<..>
//   spilled_recall=<percent>
#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/DateText.h"
#include "dbreader/ResultLists.h"
#include "dbreader/StaleCopies.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>

namespace {

// Page faults of the process so far: each first touch of a fresh page of
// memory is one, and on some machines they cost more than the work itself.
long PageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Processor seconds of the process so far in its own code (user) and in the
// kernel on its behalf (system: page faults, mostly).
struct ProcessorSeconds
{
    double user = 0;
    double system = 0;
};

ProcessorSeconds ProcessorTime()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// The reader with a clock around the carvers, so that carving is timed apart
// from the walk and the live decoding around it.
class TimedReader : public DatabaseReader
{
public:
    qint64 carveNanoseconds = 0;
    long carvePageFaults = 0;
    qint64 probeNanoseconds = 0;
    long carveCalls = 0;

    void CarveFreeSpace(FreeSpaceRegion region, qint64 pageOffset, uint32_t start, uint32_t length,
                        uint8_t code) override
    {
        // The page-fault probes are system calls: their own time is kept
        // apart so that it is counted neither as walk nor as carving.
        QElapsedTimer probe;
        probe.start();
        const long faults = PageFaults();
        probeNanoseconds += probe.nsecsElapsed();
        QElapsedTimer clock;
        clock.start();
        DatabaseReader::CarveFreeSpace(region, pageOffset, start, length, code);
        carveNanoseconds += clock.nsecsElapsed();
        probe.start();
        carvePageFaults += PageFaults() - faults;
        probeNanoseconds += probe.nsecsElapsed();
        ++carveCalls;
    }
};

// The largest resident size of the process so far, in MB.
double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

const char* const kSchema =
    "PRAGMA page_size=4096; PRAGMA secure_delete=OFF; PRAGMA journal_mode=DELETE;"
    "CREATE TABLE handle (ROWID INTEGER PRIMARY KEY AUTOINCREMENT UNIQUE, id TEXT NOT NULL, "
    "country TEXT, service TEXT NOT NULL, uncanonicalized_id TEXT, UNIQUE (id, service) );"
    "CREATE TABLE message (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL, "
    "text TEXT, replace INTEGER DEFAULT 0, service_center TEXT, handle_id INTEGER DEFAULT 0, "
    "subject TEXT, country TEXT, attributedBody BLOB, version INTEGER DEFAULT 0, type INTEGER "
    "DEFAULT 0, service TEXT, account TEXT, account_guid TEXT, error INTEGER DEFAULT 0, date "
    "INTEGER, date_read INTEGER, date_delivered INTEGER, is_delivered INTEGER DEFAULT 0, "
    "is_finished INTEGER DEFAULT 0, is_emote INTEGER DEFAULT 0, is_from_me INTEGER DEFAULT 0, "
    "is_empty INTEGER DEFAULT 0, is_delayed INTEGER DEFAULT 0, is_auto_reply INTEGER DEFAULT 0, "
    "is_prepared INTEGER DEFAULT 0, is_read INTEGER DEFAULT 0, is_system_message INTEGER DEFAULT "
    "0, is_sent INTEGER DEFAULT 0, has_dd_results INTEGER DEFAULT 0, is_service_message INTEGER "
    "DEFAULT 0, is_forward INTEGER DEFAULT 0, was_downgraded INTEGER DEFAULT 0, is_archive "
    "INTEGER DEFAULT 0, cache_has_attachments INTEGER DEFAULT 0, cache_roomnames TEXT, "
    "was_data_detected INTEGER DEFAULT 0, was_deduplicated INTEGER DEFAULT 0);";

QByteArray Guid(int number)
{
    const QByteArray hex =
        QByteArray::number(quint64(number) * 2654435761u + 1, 16).rightJustified(32, '0').toUpper();
    return hex.left(8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' + hex.mid(16, 4) + '-' +
           hex.mid(20);
}

// Every this many messages one runs on into overflow pages.
constexpr int kSpilledEvery = 200;

bool IsSpilled(int number)
{
    return number % kSpilledEvery == 0;
}

QByteArray MessageText(int number)
{
    QByteArray text =
        "Benchmark message " + QByteArray::number(number) + " with some words of text";
    if (!IsSpilled(number))
        return text;
    // 4 to 16 KB: one to four overflow pages.
    const int length = 4200 + (number * 7919) % 12000;
    for (int word = 0; text.size() < length; ++word)
        text += " w" + QByteArray::number(number) + '-' + QByteArray::number(word);
    return text;
}

// The message number of a text the benchmark wrote, 0 for none.
int MessageNumber(const QString& text)
{
    static const QString start = QStringLiteral("Benchmark message ");
    if (!text.startsWith(start))
        return 0;
    return text.mid(start.size()).section(QLatin1Char(' '), 0, 0).toInt();
}

// The fields a carved message must show: text, date, delivered, from me, sent.
QString MessageFields(int number)
{
    const qint64 date = 473385600 + qint64(number) * 37;
    return QString::fromUtf8(MessageText(number)) + QLatin1Char('|') +
           ColumnDateFromInteger(date, 4) + QStringLiteral("|1|%1|%1").arg(number % 2);
}

QString CarvedFields(const StructMessage& message)
{
    return message.text + QLatin1Char('|') + message.date +
           QStringLiteral("|%1|%2|%3")
               .arg(message.is_delivered)
               .arg(message.is_from_me)
               .arg(message.is_sent);
}

// Writes the database and deletes about share percent of the messages, one
// statement per run of neighbouring rows, so that both freeblocks and free
// pages hold deleted rows.
void WriteDatabase(const QString& path, int messages, int share, QHash<QString, QString>& deleted)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "INSERT INTO handle (id, service) VALUES ('+15551230001', 'SMS');", nullptr,
                 nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO message (guid, text, handle_id, service, date, is_delivered, "
                       "is_from_me, is_sent) VALUES (?, ?, 1, 'SMS', ?, 1, ?, ?)",
                       -1, &insert, nullptr);
    for (int number = 1; number <= messages; ++number) {
        const QByteArray guid = Guid(number);
        const QByteArray text = MessageText(number);
        sqlite3_bind_text(insert, 1, guid.constData(), int(guid.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 3, 473385600 + qint64(number) * 37);
        sqlite3_bind_int(insert, 4, number % 2);
        sqlite3_bind_int(insert, 5, number % 2);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    QRandomGenerator random(7);
    sqlite3_stmt* remove = nullptr;
    sqlite3_prepare_v2(db, "DELETE FROM message WHERE ROWID BETWEEN ? AND ?", -1, &remove, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int number = 1; number <= messages;) {
        // Runs of 1 to 40 rows: short runs leave freeblocks, long ones pages.
        const int run = 1 + int(random.bounded(40));
        if (int(random.bounded(100)) < share) {
            const int last = std::min(messages, number + run - 1);
            sqlite3_bind_int(remove, 1, number);
            sqlite3_bind_int(remove, 2, last);
            sqlite3_step(remove);
            sqlite3_reset(remove);
            for (int gone = number; gone <= last; ++gone)
                deleted.insert(QString::fromUtf8(MessageText(gone)), MessageFields(gone));
        }
        number += run;
    }
    sqlite3_finalize(remove);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The engine's time to read every live row's wanted columns.
double EngineSeconds(const QString& path, int& rows)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT text, handle_id, subject, date, is_delivered, is_sent, is_from_me "
                       "FROM message",
                       -1, &select, nullptr);
    rows = 0;
    // Every selected column is read, as the reader decodes each of them:
    // texts as texts, numbers as numbers.
    qint64 sink = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(select); ++column) {
            if (sqlite3_column_type(select, column) == SQLITE_TEXT)
                sink += sqlite3_column_bytes(select, column) +
                        (sqlite3_column_text(select, column) != nullptr);
            else
                sink += sqlite3_column_int64(select, column);
        }
        ++rows;
    }
    volatile qint64 kept = sink;
    (void)kept;
    sqlite3_finalize(select);
    sqlite3_close(db);
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const int messages = arguments.size() > 1 ? arguments[1].toInt() : 200000;
    const int share = arguments.size() > 2 ? arguments[2].toInt() : 33;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sms.db"));
    QHash<QString, QString> deleted;
    WriteDatabase(path, messages, share, deleted);
    const double megabytes = QFileInfo(path).size() / 1e6;

    ClearResultLists();
    QElapsedTimer timer;
    const long faultsBefore = PageFaults();
    const ProcessorSeconds processorBefore = ProcessorTime();
    timer.start();
    gDatabaseFile.Open(path);
    TimedReader reader;
    reader.WalkDatabaseFile(1);
    gDatabaseFile.Close();
    const double walkAndCarveSeconds = timer.nsecsElapsed() / 1e9;
    const long walkAndCarveFaults = PageFaults() - faultsBefore;
    const ProcessorSeconds processorAfter = ProcessorTime();
    const int dropped = DropStaleCarvedCopies().value(QStringLiteral("message")).dropped;
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double peakMegabytes = PeakMegabytes();
    const double carveSeconds = reader.carveNanoseconds / 1e9;
    const double probeSeconds = reader.probeNanoseconds / 1e9;
    const double walkSeconds = walkAndCarveSeconds - carveSeconds - probeSeconds;
    const double buildSeconds = seconds - walkAndCarveSeconds;

    int live = 0;
    QSet<QString> liveTexts;
    for (const StructConversation* chat = gChatList; chat != nullptr; chat = chat->next) {
        if (!chat->DeletedFlag) {
            live += int(chat->messages.size());
            for (const StructMessage& message : chat->messages)
                liveTexts.insert(message.text);
        }
    }
    int carved = 0;
    int wrong = 0;
    int junk = 0;
    int stale = 0;
    QSet<QString> recovered;
    // Long deleted messages cut after the part in their page: their text up
    // to the cut and the mark.
    QSet<int> recoveredCut;
    const QString cutMark = QStringLiteral(" \u2026");
    for (const StructConversation* chat = gChatList; chat != nullptr; chat = chat->next) {
        if (!chat->DeletedFlag)
            continue;
        for (const StructMessage& message : chat->messages) {
            ++carved;
            const QString text = message.text;
            const auto found = deleted.constFind(text);
            const int number = MessageNumber(text);
            if (found != deleted.constEnd() && found.value() == CarvedFields(message))
                recovered.insert(text);
            else if (IsSpilled(number) && text.endsWith(cutMark) &&
                     deleted.contains(QString::fromUtf8(MessageText(number))) &&
                     QString::fromUtf8(MessageText(number))
                         .startsWith(text.chopped(cutMark.size())))
                recoveredCut.insert(number);
            else if (found != deleted.constEnd() || text.startsWith(QLatin1String("enchmark")) ||
                     text.mid(1).startsWith(QLatin1String("Benchmark")))
                ++wrong;
            else if (liveTexts.contains(text))
                ++stale;
            else
                ++junk;
        }
    }
    int engineRows = 0;
    const double engineSeconds = EngineSeconds(path, engineRows);

    // The same walk again on the memory the first one gave back: freed
    // memory is kept (no trim), so what is left is the walk's own work and
    // the faults of memory the allocator could not reuse.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    ClearResultLists();
    const long warmFaultsBefore = PageFaults();
    timer.start();
    gDatabaseFile.Open(path);
    TimedReader warmReader;
    warmReader.WalkDatabaseFile(1);
    gDatabaseFile.Close();
    const double warmSeconds = timer.nsecsElapsed() / 1e9 - warmReader.carveNanoseconds / 1e9 -
                               warmReader.probeNanoseconds / 1e9;
    const long warmFaults = PageFaults() - warmFaultsBefore - warmReader.carvePageFaults;
    ClearResultLists();
    std::printf("message: %d messages, %lld deleted, file %.1f MB\n", messages,
                qsizetype(deleted.size()), megabytes);
    std::printf("  live decoded %d (engine %d)\n", live, engineRows);
    std::printf("  deleted recovered exactly %lld of %lld (recall %.1f%%), carved records %d\n",
                qsizetype(recovered.size()), qsizetype(deleted.size()),
                deleted.isEmpty() ? 100.0 : 100.0 * recovered.size() / deleted.size(), carved);
    std::printf("  wrong field %d, junk %d (%.2f%% of carved), stale copies shown %d, dropped %d\n",
                wrong, junk, carved == 0 ? 0.0 : 100.0 * junk / carved, stale, dropped);
    const auto speed = [megabytes](double phaseSeconds) {
        return phaseSeconds > 0 ? megabytes / phaseSeconds : 0.0;
    };
    std::printf("  walk and live decoding %.3f s (%.1f MB/s), carving %.3f s (%.1f MB/s), "
                "results (stale-copy pass) %.3f s (%.1f MB/s)\n",
                walkSeconds, speed(walkSeconds), carveSeconds, speed(carveSeconds), buildSeconds,
                speed(buildSeconds));
    std::printf("  page-fault probes around %ld carver calls %.3f s (counted in neither)\n",
                reader.carveCalls, probeSeconds);
    std::printf("  page faults: walk and live decoding %ld, carving %ld; walk and carving "
                "processor time %.3f s own code, %.3f s kernel\n",
                walkAndCarveFaults - reader.carvePageFaults, reader.carvePageFaults,
                processorAfter.user - processorBefore.user,
                processorAfter.system - processorBefore.system);
    std::printf("  walk and live decoding again on reused memory %.3f s (%.1f MB/s, ratio %.2f, "
                "%ld page faults), carving %.3f s (%.1f MB/s, %ld page faults)\n",
                warmSeconds, speed(warmSeconds),
                engineSeconds > 0 ? warmSeconds / engineSeconds : 0.0, warmFaults,
                warmReader.carveNanoseconds / 1e9, speed(warmReader.carveNanoseconds / 1e9),
                warmReader.carvePageFaults);
    std::printf("  reader in all %.3f s, %.1f MB/s; engine read %.3f s; ratio %.1f; peak memory "
                "%.1f MB\n",
                seconds, speed(seconds), engineSeconds,
                engineSeconds > 0 ? seconds / engineSeconds : 0.0, peakMegabytes);
    qsizetype spilledDeleted = 0;
    qsizetype spilledWhole = 0;
    for (const QString& text : deleted.keys()) {
        if (!IsSpilled(MessageNumber(text)))
            continue;
        ++spilledDeleted;
        spilledWhole += recovered.contains(text) ? 1 : 0;
    }
    const double spilledRecall =
        spilledDeleted == 0 ? 100.0
                            : 100.0 * double(spilledWhole + recoveredCut.size()) / spilledDeleted;
    std::printf("  deleted messages that ran on into overflow pages %lld: recovered whole %lld, "
                "cut %lld, missed %lld\n",
                spilledDeleted, spilledWhole, qsizetype(recoveredCut.size()),
                spilledDeleted - spilledWhole - qsizetype(recoveredCut.size()));
    std::printf("walk_ratio=%.2f carve_mb_s=%.1f peak_mb=%.1f spilled_recall=%.1f\n",
                engineSeconds > 0 ? walkSeconds / engineSeconds : 0.0, speed(carveSeconds),
                peakMegabytes, spilledRecall);
    return live == engineRows ? 0 : 1;
}
