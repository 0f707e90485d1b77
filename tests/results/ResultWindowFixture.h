// The recovery window over hand-made result lists, for the tests that fill
// the lists themselves: one home window over a fake device, made once, and
// per test function a fresh recovery window with every process-wide value of
// the scan, the window and the results reset.
#pragma once

#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "dbreader/ResultLists.h"
#include "platform/FakeDeviceBackend.h"
#include "platform/Quandrel.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/ResultsState.h"
#include "scan/state/ScanResultState.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

// A test class derives from it (after QObject) and calls StartFixture from
// initTestCase, OpenWindow from init and CloseWindow from cleanup.
struct ResultWindowFixture
{
    QTemporaryDir workFolder;
    MainWindow* home = nullptr;
    QScanIPhoneRecovery* window = nullptr;

    void StartFixture()
    {
        QVERIFY(workFolder.isValid());
        Quandrel::setSingleton(new Quandrel(new FakeDeviceBackend));
        home = new MainWindow;
    }

    // Resets the process-wide values, points the work folders into the
    // test's folder and opens a new window for a local backup.
    void OpenWindow()
    {
        ResetRecoveryState();
        ResetRecoveryWindowState();
        ResetScanResultState();
        ResetResultsState();
        ClearResultLists();
        gMainWindow = home;
        InitWorkFolderPaths(workFolder.path() + QStringLiteral("/AppData/"));
        window = new QScanIPhoneRecovery(nullptr, kRecoveryPageDeviceOrBackup);
    }

    // The scan's start and end signals, as the scan thread sends them.
    void CompleteScan()
    {
        QVERIFY(QMetaObject::invokeMethod(window, "ScanProcessStarted"));
        QVERIFY(QMetaObject::invokeMethod(window, "ScanProcessCompleted"));
    }

    void CloseWindow()
    {
        delete window;
        window = nullptr;
        ClearResultLists();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
