// Writing one page file of a save piece by piece. The page goes into a new
// owner-only temporary file beside its final name and is renamed to that
// name only when every byte is written and the file closed, so a page is
// either complete or absent. Errors are sticky: after the first failure
// every later step does nothing and Finish reports it.
#pragma once

#include "export/HtmlPage.h"

#include <QByteArray>
#include <QString>

class PageFileWriter
{
public:
    PageFileWriter(const QString& path, PageEncoding encoding);
    // An unfinished page is removed.
    ~PageFileWriter();
    PageFileWriter(const PageFileWriter&) = delete;
    PageFileWriter& operator=(const PageFileWriter&) = delete;

    // Creates the temporary file. False (see Problem) when it cannot be made.
    bool Open();
    // Adds text to the page. Text is gathered and written in blocks, each
    // whole text of one call encoded together (a surrogate pair split over
    // two calls would not stay a pair).
    void Append(const QString& text);
    void Append(QLatin1String text);
    // Writes what is gathered, closes the file and gives it its name.
    // False (see Problem) when any step of the page failed; nothing is left.
    bool Finish();
    // Why the page was not written; empty while all is well.
    const QString& Problem() const { return m_problem; }

private:
    void flush();
    void fail(const QString& problem);
    void discard();

    QString m_path;
    PageEncoding m_encoding;
    QByteArray m_temporary;
    int m_fd = -1;
    QString m_pending;
    QString m_problem;
};
