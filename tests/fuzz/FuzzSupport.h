// What every fuzz target shares: a Qt core application, the work folders in
// a temporary folder of their own, and the split of one fuzz input into the
// byte that chooses what it is and the file it stands for.
#pragma once

#include "app/state/AppState.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// Called once from LLVMFuzzerInitialize: the application object some Qt
// classes expect, and the work folders (contact pictures, thumbnails and
// media copies are written there) under a temporary folder that lives as
// long as the process.
inline void SetUpFuzzProcess(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    static QTemporaryDir workRoot;
    InitWorkFolderPaths(workRoot.path() + QLatin1Char('/'));
    QDir().mkpath(gDeviceWorkFolder);
    for (const char* folder : {"ContactImg", "DeletedImg", "VideoFiles"})
        QDir().mkpath(gAppDataFolder + QLatin1String(folder));
}

// An input is one choosing byte followed by the bytes of a file; an empty
// input chooses 0 and holds no file.
struct FuzzInput
{
    uint8_t choice = 0;
    QByteArray file;

    FuzzInput(const uint8_t* data, size_t size)
    {
        if (size == 0)
            return;
        choice = data[0];
        file = QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    }
};
