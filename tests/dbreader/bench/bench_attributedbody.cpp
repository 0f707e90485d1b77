// Benchmark of message texts read from their archived attributed strings:
// bench_attributedbody [messages] [runs]. Writes two messages databases with
// the SQLite engine, every message carrying its archive (attributedBody) as a
// device writes it: in the first the text column holds the text too (the
// walk reads it and steps over the archive), in the second the text column
// is NULL (the walk reads the text out of the archive). Prints the best walk
// time of each over the runs, the ratio, and whether every text came back.
// Free space is not carved: the figure is the live walk's. Last line for
// machines:   archive_ratio=<archive walk / text walk>
#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/ResultLists.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

// A reader that leaves free space alone.
class WalkOnlyReader : public DatabaseReader
{
public:
    void CarveFreeSpace(FreeSpaceRegion, qint64, uint32_t, uint32_t, uint8_t) override {}
};

constexpr const char* kSchema =
    "CREATE TABLE handle (ROWID INTEGER PRIMARY KEY AUTOINCREMENT UNIQUE, id TEXT NOT NULL, "
    "service TEXT NOT NULL);"
    "CREATE TABLE message (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL, "
    "text TEXT, replace INTEGER DEFAULT 0, service_center TEXT, handle_id INTEGER DEFAULT 0, "
    "subject TEXT, country TEXT, attributedBody BLOB, version INTEGER DEFAULT 0, type INTEGER "
    "DEFAULT 0, service TEXT, date INTEGER, is_delivered INTEGER DEFAULT 0, is_from_me INTEGER "
    "DEFAULT 0, is_sent INTEGER DEFAULT 0, cache_roomnames TEXT);";

QByteArray MessageText(int number)
{
    return "Benchmark message " + QByteArray::number(number) +
           " with some words of text, as long as a short reply";
}

QByteArray Length(qsizetype length)
{
    if (length < 0x80)
        return QByteArray(1, char(length));
    return QByteArray("\x81") + char(length & 0xff) + char(length >> 8);
}

// The archive a device writes for text (one attribute run over it).
QByteArray Archive(const QByteArray& text)
{
    static const QByteArray start(
        "\x04\x0bstreamtyped\x81\xe8\x03\x84\x01@\x84\x84\x84\x19NSMutableAttributedString\x00"
        "\x84\x84\x12NSAttributedString\x00\x84\x84\x08NSObject\x00\x85\x92\x84\x84\x84\x0f"
        "NSMutableString\x01\x84\x84\x08NSString\x01\x95\x84\x01+",
        121);
    static const QByteArray end(
        "\x92\x84\x84\x84\x0cNSDictionary\x00\x95\x84\x01i\x01\x92\x84\x98\x98\x1d"
        "__kIMMessagePartAttributeName\x86\x92\x84\x84\x84\x08NSNumber\x00\x84\x84\x07NSValue\x00"
        "\x95\x84\x01*\x84\x9b\x9b\x00\x86\x86\x86",
        94);
    return start + Length(text.size()) + text + QByteArray("\x86\x84\x02iI\x01", 6) +
           Length(text.size()) + end;
}

void WriteDatabase(const QString& path, int messages, bool withText)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "INSERT INTO handle (id, service) VALUES ('+15551230001', 'iMessage');",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO message (guid, text, handle_id, attributedBody, service, date, "
                       "is_delivered) VALUES (?, ?, 1, ?, 'iMessage', ?, 1)",
                       -1, &insert, nullptr);
    for (int number = 1; number <= messages; ++number) {
        const QByteArray guid = "BENCH-" + QByteArray::number(number);
        const QByteArray text = MessageText(number);
        const QByteArray archive = Archive(text);
        sqlite3_bind_text(insert, 1, guid.constData(), int(guid.size()), SQLITE_TRANSIENT);
        if (withText)
            sqlite3_bind_text(insert, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(insert, 2);
        sqlite3_bind_blob(insert, 3, archive.constData(), int(archive.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 4, 600000000LL * 1000000000LL + qint64(number) * 1000000000LL);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

struct WalkResult
{
    double bestMs = 0;
    int textsRight = 0;
};

WalkResult TimeWalk(const QString& path, int runs, int messages)
{
    WalkResult result;
    result.bestMs = 1e300;
    for (int run = 0; run < runs; ++run) {
        ClearResultLists();
        if (!gDatabaseFile.Open(path))
            return result;
        QElapsedTimer clock;
        clock.start();
        WalkOnlyReader reader;
        reader.WalkDatabaseFile(DatabaseKind::Messages);
        result.bestMs = std::min(result.bestMs, clock.nsecsElapsed() / 1e6);
        gDatabaseFile.Close();
    }
    result.textsRight = 0;
    for (const StructConversation* chat = gChatList; chat != nullptr; chat = chat->next) {
        for (const StructMessage& message : chat->messages)
            result.textsRight += message.text == QString::fromUtf8(MessageText(message.ROWID));
    }
    ClearResultLists();
    Q_UNUSED(messages);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int messages = argc > 1 ? std::max(1, atoi(argv[1])) : 200000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    QTemporaryDir folder;
    const QString withText = folder.filePath(QStringLiteral("text.db"));
    const QString archiveOnly = folder.filePath(QStringLiteral("archive.db"));
    WriteDatabase(withText, messages, true);
    WriteDatabase(archiveOnly, messages, false);
    const WalkResult text = TimeWalk(withText, runs, messages);
    const WalkResult archive = TimeWalk(archiveOnly, runs, messages);
    std::printf("messages %d, best of %d runs\n", messages, runs);
    std::printf("walk, texts in the text column:   %8.1f ms (%d of %d texts right)\n", text.bestMs,
                text.textsRight, messages);
    std::printf("walk, texts only in the archives: %8.1f ms (%d of %d texts right)\n",
                archive.bestMs, archive.textsRight, messages);
    std::printf("archive_ratio=%.3f\n", archive.bestMs / text.bestMs);
    return text.textsRight == messages && archive.textsRight == messages ? 0 : 1;
}
