// The write-ahead log beside a database ("<name>-wal"): the pages the engine
// wrote since the database file itself was last brought up to date. The
// database as the engine sees it is the file with, for each page, the newest
// committed frame of that page laid over it; the log's other frames hold
// older versions of pages, which only the deleted-record carvers read.
#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>

struct WriteAheadLog
{
    // Page size of the frames (0 when the header could not be read).
    uint32_t pageSize = 0;
    // Pages the database has after the last commit; 0 when nothing was
    // committed (the database file then stands as it is).
    uint64_t databasePages = 0;
    // The newest committed frame of each page: page number -> offset in the
    // log of the page's bytes.
    QHash<uint32_t, qint64> committedPages;
    // Offsets in the log of the page bytes of every other frame read: older
    // frames of a page, frames after the last commit and frames of pages a
    // commit cut off the database's end.
    QList<qint64> earlierFrames;
    // Frames in the file (a cut last frame counted), and how many were read
    // before the first bad one.
    qint64 framesInFile = 0;
    qint64 framesRead = 0;
    // Empty when the log reads to its end; else what stopped it, as a short
    // sentence ("frame 3 has a wrong checksum").
    QString fault;
};

// Reads a log in one pass, the way the engine recovers it: the header (magic,
// version, page size, salts, checksum), then frame after frame while each
// carries the header's salts and its running checksum is right and names a
// page the database can have (from 1 to the pages of a database file of
// mainFileBytes plus the frames so far); the first frame that fails ends the
// log. Memory grows with the number of frames only.
WriteAheadLog ReadWriteAheadLog(QByteArrayView log, qint64 mainFileBytes);

class DatabaseStream;

// Lays the committed pages of the log at logPath over the database open in
// database, and its other frames behind the database's pages for the
// carvers (DatabaseStream::LayOver). Nothing changes when there is no log,
// it is empty, or its pages cannot belong to the database. Returns what the
// user should be told of the log ("it is damaged (...); its database is read
// with ..."), "" when it was read whole or is absent.
QString ApplyWriteAheadLog(DatabaseStream& database, const QString& logPath);
