// The page file of a save, written in blocks through a temporary file.
#include "export/PageFileWriter.h"

#include "export/ExportFiles.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Characters gathered before they are encoded and written: big pages are
// written as they grow instead of being held whole.
constexpr qsizetype kFlushCharacters = 256 * 1024;

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

PageFileWriter::PageFileWriter(const QString& path, PageEncoding encoding)
    : m_path(path), m_encoding(encoding)
{
}

PageFileWriter::~PageFileWriter()
{
    // After a successful Finish there is neither a descriptor nor a temporary name left, so this
    // does not touch the finished page.
    discard();
}

bool PageFileWriter::Open()
{
    // A second call while the file is open changes nothing and returns true. After a failure it
    // returns false and keeps the problem already recorded.
    if (m_fd >= 0 || !m_problem.isEmpty())
        return m_problem.isEmpty();
    // mkostemp creates the file new with mode 0600.
    m_temporary = QFile::encodeName(ParentFolderOf(m_path)) + "/.kestrune-page-XXXXXX";
    // The call replaces the X characters in the buffer itself, so m_temporary then holds the real
    // name that the rename and the unlink need.
    m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_problem = QStringLiteral("Could not create a page in \"%1\": %2.")
                        .arg(ParentFolderOf(m_path), ErrorText(errno));
        m_temporary.clear();
        return false;
    }
    // The extra room is for the text that takes the first block past the flush limit.
    m_pending.reserve(kFlushCharacters + 4096);
    return true;
}

void PageFileWriter::Append(const QString& text)
{
    // Text added before Open, after a failure or after Finish is dropped.
    if (m_fd < 0)
        return;
    m_pending += text;
    if (m_pending.size() >= kFlushCharacters)
        flush();
}

void PageFileWriter::Append(QLatin1String text)
{
    if (m_fd < 0)
        return;
    m_pending += text;
    if (m_pending.size() >= kFlushCharacters)
        flush();
}

void PageFileWriter::flush()
{
    if (m_fd < 0 || m_pending.isEmpty())
        return;
    const QByteArray bytes = EncodePageText(m_pending, m_encoding);
    m_pending.clear();
    // fail closes and removes the temporary file, so a failed write leaves m_fd negative. That is
    // how Finish learns of it, since flush returns nothing.
    if (!WriteFully(m_fd, bytes.constData(), bytes.size()))
        fail(QStringLiteral("Could not write the page \"%1\": %2.").arg(m_path, ErrorText(errno)));
}

bool PageFileWriter::Finish()
{
    if (m_fd < 0) {
        // An earlier failure keeps its own message; the general one is only for a page that was
        // not opened.
        if (m_problem.isEmpty())
            m_problem = QStringLiteral("The page \"%1\" was never opened.").arg(m_path);
        return false;
    }
    flush();
    if (m_fd < 0)
        return false;
    const int fd = m_fd;
    // The member is reset before the close so that discard cannot close the same number a second
    // time, when it might already belong to another file.
    m_fd = -1;
    const bool closed = ::close(fd) == 0;
    // The rename replaces a page already at that path. Clearing the temporary name afterwards
    // marks the file as handed over.
    if (closed && ::rename(m_temporary.constData(), QFile::encodeName(m_path).constData()) == 0) {
        m_temporary.clear();
        return true;
    }
    // A write error can first show when the file is closed.
    fail(QStringLiteral("Could not write the page \"%1\": %2.").arg(m_path, ErrorText(errno)));
    return false;
}

void PageFileWriter::fail(const QString& problem)
{
    m_problem = problem;
    discard();
}

void PageFileWriter::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // Tested apart from the descriptor: when the close or the rename in Finish fails, the
    // descriptor is already gone but the file must still be removed.
    if (!m_temporary.isEmpty()) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
    }
    m_pending.clear();
}
