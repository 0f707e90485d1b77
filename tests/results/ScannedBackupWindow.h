// Scanning the generated backup through the recovery window, as a user starts
// it from the home window: shared by the tests that look at the scanned results.
#pragma once

#include "app/LocalBackups.h"
#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "platform/FakeDeviceBackend.h"
#include "platform/PrivateFolder.h"
#include "platform/Quandrel.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/state/RecoveryState.h"
#include "results/RecordPreview.h"
#include "results/ResultsState.h"

#include <QDir>
#include <QFile>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

// The generated backup the build writes for the tests.
inline QString GeneratedBackupFolder()
{
    return qEnvironmentVariable("KESTRUNE_BINARY_DIR") + QStringLiteral("/testdata/backup");
}

// Private work folders under `workPath` and a backup list holding only
// `backup`, for a scan of a local backup (no device, no cloud).
inline void PrepareLocalBackupScan(const QString& workPath, const QString& backup)
{
    QVERIFY2(QFile::exists(backup + QStringLiteral("/Manifest.mbdb")), qPrintable(backup));
    gRecoverFromDevice = false;
    gCloudMode = false;
    InitWorkFolderPaths(workPath + QStringLiteral("/AppData/"));
    for (const QString& folder : {gErrorFolder, gDecryptFolder, gDeviceWorkFolder})
        QVERIFY(EnsurePrivateFolder(QDir::cleanPath(folder)).isEmpty());
    gLocalBackupFolders = {backup};
    ReadLocalBackupInfo(gLocalBackupFolders);
}

// Shows `window`, picks the first backup, presses Scan and waits until the
// results are shown and the scan has ended.
inline void ScanFirstBackup(QScanIPhoneRecovery& window)
{
    window.show();
    emit window.treeWidget->itemClicked(window.treeWidget->topLevelItem(0), 0);
    QTest::mouseClick(window.StartScanButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(
        gScanResultsShown && !gCompletingScan && !window.scanThread.isRunning(), 240000);
}

// A home window without devices and a recovery window that has scanned
// `backup` as a user would; `window` stays null when a step failed. The
// caller owns both.
inline void OpenScannedBackup(const QString& workPath, const QString& backup, MainWindow*& home,
                              QScanIPhoneRecovery*& window)
{
    Quandrel::setSingleton(new Quandrel(new FakeDeviceBackend));
    home = new MainWindow;
    gMainWindow = home;
    PrepareLocalBackupScan(workPath, backup);
    if (QTest::currentTestFailed())
        return;
    window = new QScanIPhoneRecovery(nullptr, kRecoveryPageDeviceOrBackup);
    ScanFirstBackup(*window);
}

// Shows only `list` among the record lists, previews `row` and waits until
// the whole document is written; returns the pane.
inline QTextEdit* ShowPreviewOf(QScanIPhoneRecovery& window, QTreeWidget* list,
                                QTreeWidgetItem* row)
{
    for (QTreeWidget* other :
         {window.treeWidgetContacts, window.treeWidgetCalendar, window.treeWidgetNotes,
          window.treeWidgetReminders, window.treeWidgetSafariBookmarks, window.treeWidgetVoiceMemos,
          window.treeWidgetCallHistory, window.treeWidgetMessages, window.treeWidgetWhatsApp})
        other->setVisible(other == list);
    window.ShowRecordPreview(row, 1);
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!RecordPreviewRun::Running(window.textEditPreview), 60000); }();
    return window.textEditPreview;
}
