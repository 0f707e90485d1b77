// What the save benchmarks measure besides time: the process's memory and
// the longest time the event loop goes without a turn.
#pragma once

#include "export/SaveRunContext.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <functional>

// A field of /proc/self/status ("VmRSS:", "VmHWM:") in KiB; -1 when unknown.
inline qint64 StatusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// From Start to Stop, a 5 ms timer notes the longest time between two turns
// of the event loop.
class EventLoopGapMeter
{
public:
    EventLoopGapMeter()
    {
        m_ticker.setInterval(5);
        QObject::connect(&m_ticker, &QTimer::timeout,
                         [this] { m_longestMs = qMax(m_longestMs, m_sinceTurn.restart()); });
    }
    void Start()
    {
        m_longestMs = 0;
        m_sinceTurn.start();
        m_ticker.start();
    }
    // The longest gap, the one still open at the stop included.
    qint64 Stop()
    {
        m_ticker.stop();
        m_longestMs = qMax(m_longestMs, m_sinceTurn.elapsed());
        return m_longestMs;
    }

private:
    QTimer m_ticker;
    QElapsedTimer m_sinceTurn;
    qint64 m_longestMs = 0;
};

// Makes the peak resident size start again from the current one.
inline void ResetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct RunFigures
{
    double seconds = 0;
    qint64 longestGapMs = 0;
    // Peak resident size during the run above the size before it.
    double growthMB = 0;
};

// Runs `work`, measuring its time, event-loop gaps and memory growth.
inline RunFigures MeasureRun(const std::function<void()>& work)
{
    EventLoopGapMeter gaps;
    const qint64 before = StatusKiB("VmRSS:");
    ResetPeakMemory();
    QElapsedTimer clock;
    clock.start();
    gaps.Start();
    work();
    RunFigures figures;
    figures.longestGapMs = gaps.Stop();
    figures.seconds = clock.nsecsElapsed() / 1e9;
    figures.growthMB = (StatusKiB("VmHWM:") - before) / 1024.0;
    return figures;
}

// A save's progress display that shows nothing and lets events run.
class EventsOnlyProgress : public SaveProgressSink
{
public:
    void ShowLabel(const QString&) override {}
    void ResetBar(int) override {}
    void SetBarValue(int) override {}
    void LetEventsRun() override { QCoreApplication::processEvents(); }
};
