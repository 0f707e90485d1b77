// The byte view of one database file: the only place where reads are bounded.
//
// The reader works like a stream: it seeks to an offset and reads bytes,
// the position moving past what it read. Behind it the whole file is mapped
// read-only (or held in memory), so a "seek" costs nothing and no byte is
// fetched from disk twice. Every read is bounded here, by the end of the
// file: a read that reaches past the end returns the bytes that exist and the
// caller sees zeros for the rest (ReadInto zero-fills), a seek outside the
// file is allowed and every read there is empty. Offsets are 64-bit.
#pragma once

#include "platform/MappedFile.h"
#include "platform/RegularFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdint>

class DatabaseStream
{
public:
    DatabaseStream() = default;
    ~DatabaseStream();
    DatabaseStream(const DatabaseStream&) = delete;
    DatabaseStream& operator=(const DatabaseStream&) = delete;

    // Opens a regular file read-only, without blocking on a pipe or device,
    // and refuses one larger than maxSize bytes and a symbolic link, which
    // is never followed (a link in a backup can lead anywhere on the
    // computer). False, with nothing open and the reason in Refusal(), when
    // it is not opened.
    //
    // Mapped: the whole file is mapped, and Data() gives it. Streamed: nothing
    // is mapped and every read fetches its bytes from the file, so a large
    // file read record by record costs one record of memory, not its size;
    // Data() is null.
    enum class Access
    {
        Mapped,
        Streamed,
    };
    bool Open(const QString& path, qint64 maxSize = kAnyFileSize, Access access = Access::Mapped);
    // Why the last Open failed (None after a successful one).
    FileRefusal Refusal() const { return m_refusal; }
    // Serves the given bytes as the file (tests, in-memory copies).
    void OpenBytes(const QByteArray& bytes);
    void Close();
    bool IsOpen() const { return m_open; }

    qint64 Size() const { return m_size; }
    // Where the pages of the database end: Size() unless LayOver placed
    // bytes behind them that no page number reaches.
    qint64 DatabaseBytes() const { return m_databaseBytes; }

    // Makes the open file read as the database the engine sees with its
    // write-ahead log: the first databaseBytes bytes are the file's (zeros
    // where it is shorter) with each page of `pages` in place at its offset;
    // behind them come the file's bytes past databaseBytes, then the pages
    // of `behind` one after another, for the carvers alone. The file is
    // never written; only the bytes laid take memory of their own. False,
    // with the file read as it was, when no such view can be made.
    struct PlacedPage
    {
        qint64 offset;
        QByteArrayView bytes;
    };
    bool LayOver(qint64 databaseBytes, const QList<PlacedPage>& pages,
                 const QList<QByteArrayView>& behind);
    qint64 Pos() const { return m_pos; }
    bool AtEnd() const { return m_pos >= m_size; }

    // Any offset is accepted; reads outside [0, Size()) yield nothing.
    void Seek(qint64 offset) { m_pos = offset; }
    void Skip(qint64 count) { m_pos += count; }

    // Copies up to count bytes from the position into buffer, fills the rest
    // of the count with zeros, advances past the bytes that existed and
    // returns how many did.
    qint64 ReadInto(void* buffer, qint64 count);
    // Up to count bytes from the position (fewer at the end of the file).
    QByteArray Read(qint64 count);
    // One byte, or 0 past the end.
    uint8_t ReadByte();

    // Bytes at an absolute offset, without moving the position.
    QByteArray PeekAt(qint64 offset, qint64 count) const;
    // The same bytes as PeekAt (Read) without a copy: a view of the mapped
    // file, valid until Close. A streamed file's bytes are read into storage,
    // which the view then shows.
    QByteArrayView PeekView(qint64 offset, qint64 count, QByteArray& storage) const;
    QByteArrayView ReadView(qint64 count, QByteArray& storage);
    // Counts the pages a walk brings in from the mapped file (a tree's
    // pages as it is listed, each leaf as its cells are read, each overflow
    // page of a chain), so that the file's share of memory stays near
    // kMappedBytesHeld whatever its size: each time the count passes that,
    // the pages are let go. They stay in the system's file cache and come
    // back with the next read that needs them. Nothing is let go of bytes
    // held in memory (OpenBytes, a file that could not be mapped) or
    // streamed.
    static constexpr qint64 kMappedBytesHeld = 64 * 1024 * 1024;
    void RestartMappedCount() { m_mappedBytesRead = 0; }
    void CountMappedRead(qint64 count)
    {
        m_mappedBytesRead += count;
        if (m_mappedBytesRead >= kMappedBytesHeld) {
            m_mappedBytesRead = 0;
            if (m_mapping)
                m_mapping->ReleasePages();
        }
    }
    // The count bytes at the position when all of them lie in the mapped
    // file, else null (then the reads above give the bytes and the zeros).
    const uint8_t* BytesHere(qint64 count) const
    {
        return m_data != nullptr && !m_streamed && m_pos >= 0 && count <= m_size - m_pos
                   ? m_data + m_pos
                   : nullptr;
    }
    // Direct access to the whole file (null when nothing is open or the file
    // is streamed).
    const uint8_t* Data() const { return m_data; }
    // The mapping behind Data() when the file is mapped, else null: texts
    // that lie in it can hold it instead of copying their bytes.
    MappedFile* Mapping() const { return m_mapping; }

    // Serves bytes at negative offsets, where no file byte lies, until
    // StopServing(): a column gathered from a cell's overflow pages is read
    // there by the same readers as a column that lies in its page. Returns
    // the offset of the first byte. Data() does not see them.
    qint64 Serve(const QByteArray& bytes);
    void StopServing();

private:
    // Copies the bytes of [offset, offset + count) that lie in the file into
    // buffer; returns how many did (0 outside the file).
    qint64 CopyOut(qint64 offset, void* buffer, qint64 count) const;

    // The bytes Serve() gives, at m_servedAt (below 0).
    qint64 CopyOutServed(qint64 offset, void* buffer, qint64 count) const;

    QFile m_file;
    QByteArray m_served;
    qint64 m_servedAt = 0;
    QByteArray m_bytes; // holds the file when it could not be mapped
    MappedFile* m_mapping = nullptr;
    qint64 m_mappedBytesRead = 0;
    const uint8_t* m_data = nullptr;
    qint64 m_size = 0;
    qint64 m_databaseBytes = 0;
    qint64 m_pos = 0;
    bool m_open = false;
    bool m_streamed = false;
    FileRefusal m_refusal = FileRefusal::None;
};

// The database file being scanned; the scan driver opens and closes it.
extern DatabaseStream gDatabaseFile;
