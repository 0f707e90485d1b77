// The "Files" table of a backup's Manifest.db (iOS 10 and later), read
// straight from the file's bytes: one row at a time, in row order, without a
// database engine.
//
//   CREATE TABLE Files (fileID TEXT PRIMARY KEY, domain TEXT,
//                       relativePath TEXT, flags INTEGER, file BLOB)
//
// fileID is the 40 hex digits of the SHA-1 digest of domain, "-" and
// relativePath (the stored file lies at <first two digits>/<fileID>); flags is
// 1 for a file, 2 for a folder, 4 for a symbolic link; file is the row's file
// record, a keyed archive (ManifestFileArchive.h).
//
// Every read is bounded by the file: a damaged page or cell is skipped and
// counted, a tree that points back to a page already read is not followed
// again, and the reader never allocates more than one row's bytes.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

// One row while it is visited. The views point into the file or into the
// reader's buffer for a row that spills onto overflow pages: they are valid
// only during the visit.
struct ManifestDbRow
{
    qint64 rowId = 0;
    QByteArrayView fileId;
    QByteArrayView domain;
    QByteArrayView relativePath;
    qint64 flags = 0;
    QByteArrayView file;
};

// Values of the flags column.
inline constexpr qint64 kManifestFlagFile = 1;
inline constexpr qint64 kManifestFlagFolder = 2;
inline constexpr qint64 kManifestFlagLink = 4;

struct ManifestDbSummary
{
    // The header, the schema and the Files table could be read.
    bool readable = false;
    // Why the table could not be read at all (readable false).
    QString problem;
    qint64 rowsRead = 0;
    // Pages of the table's tree, and rows, that could not be read.
    qint64 damagedPages = 0;
    qint64 damagedRows = 0;
    // The visit asked to stop before the end.
    bool stopped = false;
};

// The largest row that is read: a file record is some hundred bytes, a few
// KiB with extended attributes; a longer row is no row a device writes.
inline constexpr qint64 kMaxManifestRowBytes = 1024 * 1024;

// Calls visit for every row of the Files table of the database held in
// `database`, in row order; visit returns false to stop.
ManifestDbSummary ReadManifestDbFiles(QByteArrayView database,
                                      const std::function<bool(const ManifestDbRow&)>& visit);

// Why a row must not be used (a fileID that is not 40 hex digits, a domain
// or path that holds a zero byte, an absolute path, a ".." component), or ""
// for a sound row. A file named by such a row is never looked for.
QString ManifestRowProblem(const ManifestDbRow& row);
