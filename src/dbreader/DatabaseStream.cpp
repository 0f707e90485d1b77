// Bounded, mapped byte view of one database file.
#include "dbreader/DatabaseStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

DatabaseStream gDatabaseFile;

namespace {
// A file that cannot be mapped is read into memory instead, but only up to
// this size: the device's databases are far smaller, and a larger one would
// cost its size in memory.
constexpr qint64 kMaxUnmappedFileBytes = 256 * 1024 * 1024;
} // namespace

DatabaseStream::~DatabaseStream()
{
    Close();
}

bool DatabaseStream::Open(const QString& path, qint64 maxSize, Access access)
{
    Close();
    if (!OpenRegularFile(m_file, path, maxSize, LinkPolicy::Refuse, &m_refusal))
        return false;
    m_size = m_file.size();
    m_streamed = access == Access::Streamed;
    if (m_size > 0 && !m_streamed) {
        m_mapping = MappedFile::Map(m_file.handle(), m_size);
        if (m_mapping) {
            m_data = m_mapping->Data();
            // A file within the share a walk may hold comes in whole, in one
            // call, instead of a page fault at each first read of a page.
            if (m_size <= kMappedBytesHeld)
                m_mapping->BringInPages();
        } else {
            // Some file systems cannot be mapped; fall back to one read.
            if (m_size > kMaxUnmappedFileBytes) {
                m_file.close();
                m_size = 0;
                m_refusal = FileRefusal::TooLarge;
                return false;
            }
            m_bytes = m_file.readAll();
            m_size = m_bytes.size();
            m_data = reinterpret_cast<const uint8_t*>(m_bytes.constData());
        }
    }
    m_databaseBytes = m_size;
    m_pos = 0;
    m_open = true;
    return true;
}

void DatabaseStream::OpenBytes(const QByteArray& bytes)
{
    Close();
    m_bytes = bytes;
    m_refusal = FileRefusal::None;
    m_size = m_bytes.size();
    m_databaseBytes = m_size;
    m_data = reinterpret_cast<const uint8_t*>(m_bytes.constData());
    m_pos = 0;
    m_open = true;
}

void DatabaseStream::Close()
{
    if (m_mapping) {
        // Texts taken from the file may still hold the mapping: its pages
        // leave this process's memory now, and come back as they are read.
        m_mapping->ReleasePages();
        m_mapping->Drop();
        m_mapping = nullptr;
    }
    if (m_file.isOpen())
        m_file.close();
    m_bytes.clear();
    StopServing();
    m_data = nullptr;
    m_size = 0;
    m_databaseBytes = 0;
    m_pos = 0;
    m_mappedBytesRead = 0;
    m_open = false;
    m_streamed = false;
}

bool DatabaseStream::LayOver(qint64 databaseBytes, const QList<PlacedPage>& pages,
                             const QList<QByteArrayView>& behind)
{
    if (!m_open || m_streamed || databaseBytes < 0)
        return false;
    // The pages behind start on a page boundary, as if they were pages of
    // the file.
    const qint64 behindPageBytes =
        behind.isEmpty() ? 1 : std::max<qint64>(behind.first().size(), 1);
    const qint64 behindStart =
        (std::max(databaseBytes, m_size) + behindPageBytes - 1) / behindPageBytes * behindPageBytes;
    qint64 imageSize = behind.isEmpty() ? std::max(databaseBytes, m_size) : behindStart;
    for (const QByteArrayView page : behind)
        imageSize += page.size();
    for (const PlacedPage& page : pages) {
        if (page.offset < 0 || page.offset + page.bytes.size() > databaseBytes)
            return false;
    }
    if (imageSize == m_size && pages.isEmpty()) {
        m_databaseBytes = databaseBytes;
        return true;
    }
    const auto place = [&](auto write) {
        for (const PlacedPage& page : pages)
            write(page.offset, page.bytes);
        qint64 offset = behindStart;
        for (const QByteArrayView page : behind) {
            write(offset, page);
            offset += page.size();
        }
    };
    if (m_mapping != nullptr || (m_file.isOpen() && m_size == 0)) {
        MappedFile* image = MappedFile::MapImage(m_file.handle(), m_size, imageSize);
        if (image == nullptr)
            return false;
        place([image](qint64 offset, QByteArrayView bytes) {
            image->Write(offset, bytes.data(), bytes.size());
        });
        image->Seal();
        if (m_mapping != nullptr)
            m_mapping->Drop();
        m_mapping = image;
        m_data = image->Data();
    } else {
        // Held in memory already: the image is a copy of the same kind.
        QByteArray image = m_bytes;
        image.resize(imageSize, '\0');
        place([&image](qint64 offset, QByteArrayView bytes) {
            std::memcpy(image.data() + offset, bytes.data(), size_t(bytes.size()));
        });
        m_bytes = image;
        m_data = reinterpret_cast<const uint8_t*>(m_bytes.constData());
    }
    m_size = imageSize;
    m_databaseBytes = databaseBytes;
    m_mappedBytesRead = 0;
    return true;
}

qint64 DatabaseStream::CopyOut(qint64 offset, void* buffer, qint64 count) const
{
    if (count <= 0 || offset >= m_size)
        return 0;
    if (offset < 0)
        return CopyOutServed(offset, buffer, count);
    const qint64 available = std::min(count, m_size - offset);
    if (!m_streamed) {
        std::memcpy(buffer, m_data + offset, static_cast<size_t>(available));
        return available;
    }
    qint64 copied = 0;
    while (copied < available) {
        const ssize_t got = ::pread(m_file.handle(), static_cast<char*>(buffer) + copied,
                                    static_cast<size_t>(available - copied), offset + copied);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // the file shrank or failed: the rest reads as missing
        copied += got;
    }
    return copied;
}

qint64 DatabaseStream::ReadInto(void* buffer, qint64 count)
{
    if (count <= 0)
        return 0;
    const qint64 available = CopyOut(m_pos, buffer, count);
    std::memset(static_cast<char*>(buffer) + available, 0, static_cast<size_t>(count - available));
    m_pos += available;
    return available;
}

QByteArray DatabaseStream::Read(qint64 count)
{
    QByteArray bytes = PeekAt(m_pos, count);
    m_pos += bytes.size();
    return bytes;
}

uint8_t DatabaseStream::ReadByte()
{
    uint8_t byte = 0;
    if (CopyOut(m_pos, &byte, 1) == 1)
        ++m_pos;
    return byte;
}

qint64 DatabaseStream::Serve(const QByteArray& bytes)
{
    m_served = bytes;
    // A gap below the bytes keeps a reader that steps back out of them.
    m_servedAt = -qint64(bytes.size()) - 16;
    return m_servedAt;
}

void DatabaseStream::StopServing()
{
    m_served.clear();
    m_servedAt = 0;
}

qint64 DatabaseStream::CopyOutServed(qint64 offset, void* buffer, qint64 count) const
{
    const qint64 from = offset - m_servedAt;
    if (from < 0 || from >= m_served.size())
        return 0;
    const qint64 available = std::min(count, qint64(m_served.size()) - from);
    std::memcpy(buffer, m_served.constData() + from, static_cast<size_t>(available));
    return available;
}

QByteArray DatabaseStream::PeekAt(qint64 offset, qint64 count) const
{
    // Below 0 only served bytes can be read, from where they start.
    if (offset < 0 && offset < m_servedAt)
        return {};
    if (offset < 0)
        count = std::min(count, m_servedAt + qint64(m_served.size()) - offset);
    if (count <= 0 || offset >= m_size)
        return {};
    QByteArray bytes(std::min(count, m_size - offset), Qt::Uninitialized);
    bytes.truncate(CopyOut(offset, bytes.data(), bytes.size()));
    return bytes;
}

QByteArrayView DatabaseStream::PeekView(qint64 offset, qint64 count, QByteArray& storage) const
{
    if (count <= 0 || offset >= m_size)
        return {};
    // Served bytes (below 0) and a streamed file have no view: copy them.
    if (offset < 0 || m_streamed || m_data == nullptr) {
        storage = PeekAt(offset, count);
        return storage;
    }
    return QByteArrayView(m_data + offset, std::min(count, m_size - offset));
}

QByteArrayView DatabaseStream::ReadView(qint64 count, QByteArray& storage)
{
    const QByteArrayView bytes = PeekView(m_pos, count, storage);
    m_pos += bytes.size();
    return bytes;
}
