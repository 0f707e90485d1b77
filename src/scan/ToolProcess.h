// Runs one external program for a tool thread: an argument list and no shell,
// an optional secret written to its standard input, a wait that the stop
// switch can cut short, and the outcome of the run.
#pragma once

#include "scan/ToolJobControl.h"

#include <QByteArray>
#include <QStringList>

#include <atomic>

// Runs `program` with `arguments` (each passed as one argument, unchanged),
// writes `standardInput` to it and closes its input, and waits until it ends.
// Once `stopRequested` is set the program is asked to end, then killed. The
// bytes of `standardInput` are overwritten with zeros before this returns.
// The program's standard output is discarded and its error output is passed
// on to this process's error output.
ToolOutcome RunToolProcess(const QString& program, const QStringList& arguments,
                           QByteArray& standardInput, const std::atomic<bool>& stopRequested);

// Overwrites the bytes of a secret with zeros and empties it.
void WipeSecret(QByteArray& secret);
void WipeSecret(QString& secret);
