// Running kestrune-export-all from a test and reading what it saved.
#pragma once

#include "export/TestFiles.h"

#include <QDirIterator>
#include <QProcess>
#include <QString>
#include <QStringList>

// The generator's data folder of the build.
inline QString TestData()
{
    return qEnvironmentVariable("KESTRUNE_BINARY_DIR") + QStringLiteral("/testdata");
}

// Every file below `folder`, as paths relative to it.
inline QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next().mid(folder.size() + 1));
    files.sort();
    return files;
}

// Runs kestrune-export-all; its exit status (-1 when it crashed or hung),
// its standard output as lines and its standard error.
inline int ExportAll(const QString& backup, const QString& destination, QStringList& outputLines,
                     QString& errors)
{
    QProcess tool;
    tool.start(qEnvironmentVariable("KESTRUNE_BINARY_DIR") +
                   QStringLiteral("/tests/kestrune-export-all"),
               {backup, destination});
    if (!tool.waitForFinished(600000)) {
        tool.kill();
        tool.waitForFinished();
        return -1;
    }
    outputLines = QString::fromLocal8Bit(tool.readAllStandardOutput())
                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    errors = QString::fromLocal8Bit(tool.readAllStandardError());
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

// What is wrong with the folders a save wrote into `destination`: it must
// hold the device folder only, that the dated folder only, every folder 0700
// and every file 0600. Empty when all is well.
inline QStringList SaveLayoutProblems(const QString& destination, const QString& dated)
{
    const QStringList deviceFolders = EntriesOf(destination);
    if (deviceFolders.size() != 1)
        return {QStringLiteral("the destination holds ") + deviceFolders.join(QLatin1String(", "))};
    const QString deviceFolder = destination + QLatin1Char('/') + deviceFolders.first();
    const QStringList datedFolders = EntriesOf(deviceFolder);
    if (datedFolders.size() != 1 || deviceFolder + QLatin1Char('/') + datedFolders.first() != dated)
        return {QStringLiteral("the device folder holds ") +
                datedFolders.join(QLatin1String(", "))};
    return WrongModesBelow(deviceFolder);
}
