// A whole file mapped read-only and shared by reference count: the mapping
// lasts while anything holds it, so records can keep texts where they lie in
// a database file instead of copying them, and it goes with the last holder.
//
// A file cut shorter while it is mapped would stop the program at the first
// read past its new end (SIGBUS). The pages of a guarded mapping that lie
// past the end read as zeros instead: a text there reads as zero bytes, a
// walk there as an empty page. A mapping is guarded unless too many are
// held at once (Guarded() tells).
#pragma once

#include <QtGlobal>

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

class MappedFile
{
public:
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the first size bytes of the open file, held once for the caller;
    // null when the file cannot be mapped.
    static MappedFile* Map(int descriptor, qint64 size);
    // A private image of imageSize bytes: the first fileSize bytes of the open
    // file (none for fileSize 0), zeros after them, over which Write lays
    // other bytes before Seal makes it read-only. The file never changes;
    // only the pages written take memory of their own, and ReleasePages
    // keeps them. Null when it cannot be made.
    static MappedFile* MapImage(int descriptor, qint64 fileSize, qint64 imageSize);
    // Copies bytes to an offset of an image not yet sealed (nothing outside it).
    void Write(qint64 offset, const void* bytes, qint64 count);
    void Seal();

    const uint8_t* Data() const { return m_data; }
    qint64 Size() const { return m_size; }
    bool Guarded() const { return m_slot >= 0; }
    // Whether [bytes, bytes + count) lies in the mapping.
    bool Contains(const void* bytes, qint64 count) const
    {
        const auto first = reinterpret_cast<uintptr_t>(bytes);
        const auto start = reinterpret_cast<uintptr_t>(m_data);
        return first >= start && count >= 0 && first - start <= uint64_t(m_size) &&
               uint64_t(count) <= uint64_t(m_size) - (first - start);
    }

    void Hold() { m_holders.fetch_add(1, std::memory_order_relaxed); }
    // Lets go of one hold; the last unmaps the file.
    void Drop();

    // Brings every page of the file into this process's memory at once
    // (nothing when the system cannot): cheaper than a page fault at the
    // first read of each page, for a file that is about to be read whole.
    void BringInPages() const;
    // Lets go of the pages reads brought into this process's memory: the
    // bytes stay in the system's file cache and come back with the next read.
    void ReleasePages() const;

    // How many mappings are held now (for tests).
    static int LiveCount();

private:
    MappedFile(const uint8_t* data, qint64 size) : m_data(data), m_size(size) {}
    ~MappedFile();

    std::atomic<int32_t> m_holders{1};
    const uint8_t* m_data;
    qint64 m_size;
    int m_slot = -1;
    // An image's written ranges of system pages (start, end), in order once
    // sealed: the only bytes ReleasePages must not let go.
    std::vector<std::pair<qint64, qint64>> m_written;
    bool m_writable = false;
};
