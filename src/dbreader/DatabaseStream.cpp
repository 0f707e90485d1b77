// Bounded, mapped byte view of one database file.
#include "dbreader/DatabaseStream.h"

#include <algorithm>
#include <cstring>

DatabaseStream gDatabaseFile;

DatabaseStream::~DatabaseStream()
{
    Close();
}

bool DatabaseStream::Open(const QString& path)
{
    Close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    m_size = m_file.size();
    if (m_size > 0) {
        m_data = m_file.map(0, m_size);
        if (!m_data) {
            // Some file systems cannot be mapped; fall back to one read.
            m_bytes = m_file.readAll();
            m_size = m_bytes.size();
            m_data = reinterpret_cast<const uint8_t*>(m_bytes.constData());
        }
    }
    m_pos = 0;
    m_open = true;
    return true;
}

void DatabaseStream::OpenBytes(const QByteArray& bytes)
{
    Close();
    m_bytes = bytes;
    m_size = m_bytes.size();
    m_data = reinterpret_cast<const uint8_t*>(m_bytes.constData());
    m_pos = 0;
    m_open = true;
}

void DatabaseStream::Close()
{
    if (m_file.isOpen()) {
        if (m_data && m_bytes.isEmpty())
            m_file.unmap(const_cast<uchar*>(m_data));
        m_file.close();
    }
    m_bytes.clear();
    m_data = nullptr;
    m_size = 0;
    m_pos = 0;
    m_open = false;
}

qint64 DatabaseStream::ReadInto(void* buffer, qint64 count)
{
    if (count <= 0)
        return 0;
    qint64 available = 0;
    if (m_pos >= 0 && m_pos < m_size)
        available = std::min(count, m_size - m_pos);
    if (available > 0)
        std::memcpy(buffer, m_data + m_pos, static_cast<size_t>(available));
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
    if (m_pos < 0 || m_pos >= m_size)
        return 0;
    return m_data[m_pos++];
}

QByteArray DatabaseStream::PeekAt(qint64 offset, qint64 count) const
{
    if (count <= 0 || offset < 0 || offset >= m_size)
        return {};
    const qint64 available = std::min(count, m_size - offset);
    return QByteArray(reinterpret_cast<const char*>(m_data + offset), available);
}
