// Running one external program for a tool thread.
#include "scan/ToolProcess.h"

#include <QProcess>

#include <cstring>

namespace {
// How often the wait for the program looks at the stop switch.
constexpr int kStopPollMilliseconds = 100;
// How long a program asked to end may take before it is killed.
constexpr int kTerminateGraceMilliseconds = 3000;

// Serves two moments: a failed start, and a crash that was not asked for. Errors other than these
// two share the general text.
QString ProcessErrorText(QProcess::ProcessError error)
{
    switch (error) {
    case QProcess::FailedToStart:
        return QStringLiteral("The program could not be started.");
    case QProcess::Crashed:
        return QStringLiteral("The program ended abnormally.");
    default:
        return QStringLiteral("The program could not be run to its end.");
    }
}
} // namespace

void WipeSecret(QByteArray& secret)
{
    // The bytes are overwritten first because clear() alone lets go of the buffer without changing
    // what it held.
    if (!secret.isEmpty())
        std::memset(secret.data(), 0, static_cast<size_t>(secret.size()));
    secret.clear();
}

void WipeSecret(QString& secret)
{
    if (!secret.isEmpty())
        secret.fill(QChar(0));
    secret.clear();
}

ToolOutcome RunToolProcess(const QString& program, const QStringList& arguments,
                           QByteArray& standardInput, const std::atomic<bool>& stopRequested)
{
    ToolOutcome outcome;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    // Waits without a time limit. On failure `started` stays false and `exitCode` stays -1, and
    // the input is wiped on this path too.
    if (!process.waitForStarted(-1)) {
        WipeSecret(standardInput);
        outcome.errorText = ProcessErrorText(process.error());
        return outcome;
    }
    outcome.started = true;

    if (!standardInput.isEmpty()) {
        process.write(standardInput);
        // Written in slices of 100 ms so that a stop is noticed, and given up when the program
        // ends without reading its input.
        while (process.bytesToWrite() > 0 && process.state() == QProcess::Running && !stopRequested)
            process.waitForBytesWritten(kStopPollMilliseconds);
    }
    WipeSecret(standardInput);
    // A helper that reads up to the end of its input would wait forever without this.
    process.closeWriteChannel();

    while (!process.waitForFinished(kStopPollMilliseconds)) {
        // waitForFinished also returns false for a program that has already ended, for instance
        // during the write above; without this check the loop would not end.
        if (process.state() == QProcess::NotRunning)
            break;
        if (stopRequested) {
            outcome.stopped = true;
            process.terminate();
            // The exit status below is read only once the program is gone: up to 3 seconds after
            // the request, then a kill and an unlimited wait.
            if (!process.waitForFinished(kTerminateGraceMilliseconds)) {
                process.kill();
                process.waitForFinished(-1);
            }
            break;
        }
    }

    // A program ended by the stop signal is both stopped and crashed. One that catches the signal
    // and exits with 0 lands in the other branch, where `stopped` still keeps Succeeded() false.
    if (process.exitStatus() == QProcess::CrashExit) {
        outcome.crashed = true;
        outcome.errorText = outcome.stopped ? QStringLiteral("The program was stopped.")
                                            : ProcessErrorText(QProcess::Crashed);
    } else {
        outcome.exitCode = process.exitCode();
        if (outcome.stopped)
            outcome.errorText = QStringLiteral("The program was stopped.");
        else if (outcome.exitCode != 0)
            outcome.errorText =
                QStringLiteral("The program ended with status %1.").arg(outcome.exitCode);
    }
    return outcome;
}
