// What the three tool threads share: the outcome of a finished job that the
// recovery window reads after the end signal, the switch with which the window
// ends a running tool, and the rule by which a start request starts an idle
// thread and leaves a running job (and its job values) alone.
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

// How the external program of the last job ended.
struct ToolOutcome
{
    bool started = false; // the program could be started
    bool stopped = false; // ended through StopJob before it finished by itself
    bool crashed = false; // ended by a signal (stopped programs included)
    int exitCode = -1;    // exit status when it ended by itself
    QString errorText;    // why it did not run or did not end well; never holds a secret

    // True only for a program that ran to its end by itself with status 0.
    bool Succeeded() const { return started && !stopped && !crashed && exitCode == 0; }
};

// Per-thread job bookkeeping. `jobActive` is guarded by the thread's jobMutex;
// the stop switch may be pulled from any thread; the outcome has its own lock
// so that reading it never waits for a running job.
class ToolJobControl
{
public:
    // Set by the start operation, cleared by run at the end of its job (both
    // holding jobMutex): a job was handed to the thread and has not ended yet.
    bool jobActive = false;
    std::atomic<bool> stopRequested{false};

    void SetOutcome(const ToolOutcome& outcome)
    {
        QMutexLocker locker(&outcomeMutex);
        lastOutcome = outcome;
    }
    ToolOutcome Outcome() const
    {
        QMutexLocker locker(&outcomeMutex);
        return lastOutcome;
    }

private:
    mutable QMutex outcomeMutex;
    ToolOutcome lastOutcome;
};

// The start operation of a tool thread. When the thread's previous job still
// runs nothing is stored or started and false comes back (the running job's
// values stay untouched); otherwise `storeJobValues` writes the job values and
// the thread starts at low priority.
template <typename StoreJobValues>
bool StartIdleToolThread(QThread& thread, QMutex& jobMutex, QWaitCondition& jobCondition,
                         ToolJobControl& control, StoreJobValues storeJobValues)
{
    // run holds jobMutex for its whole job: a busy mutex means a running job.
    if (!jobMutex.tryLock()) {
        jobCondition.wakeAll();
        return false;
    }
    if (control.jobActive) { // started, but run has not taken the mutex yet
        jobMutex.unlock();
        jobCondition.wakeAll();
        return false;
    }
    // A thread still "running" here has ended its job and is only returning
    // from run; it needs the mutex no more, so waiting for it cannot block.
    thread.wait();
    storeJobValues();
    control.jobActive = true;
    control.stopRequested = false;
    control.SetOutcome(ToolOutcome());
    thread.start(QThread::LowPriority);
    jobMutex.unlock();
    return true;
}
