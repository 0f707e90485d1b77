// Work-folder paths derived from one root folder.
#include "app/state/AppState.h"
#include "recovery/state/RecoveryState.h"

#include <QtTest>

class TestAppState : public QObject
{
    Q_OBJECT

private slots:
    void workFoldersHangBelowTheRoot_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("expectedRoot");
        QTest::newRow("without trailing slash") << "/tmp/k/AppData"
                                                << "/tmp/k/AppData/";
        QTest::newRow("with trailing slash") << "/tmp/k/AppData/"
                                             << "/tmp/k/AppData/";
    }

    void workFoldersHangBelowTheRoot()
    {
        QFETCH(QString, root);
        QFETCH(QString, expectedRoot);
        InitWorkFolderPaths(root);
        QCOMPARE(gAppDataFolder, expectedRoot);
        QCOMPARE(gDeviceWorkFolder, expectedRoot + "Brontal_iPhone/");
        QCOMPARE(gDecryptFolder, expectedRoot + "decrypt/");
        QCOMPARE(gDeviceBackupRoot, expectedRoot + "Brontal_iPhoneBackUp_Path/");
        QCOMPARE(gErrorFolder, expectedRoot + "Error/");
        ResetAppState();
        QVERIFY(gAppDataFolder.isEmpty());
    }

    void defaultRootIsInTheUsersCacheNotSharedTmp()
    {
        const QString root = DefaultAppDataFolder();
        QVERIFY(root.endsWith("/kestrune/AppData/"));
        QVERIFY(!root.startsWith("/var/tmp"));
        QVERIFY(!root.startsWith("/tmp"));
    }

    void stopFlagStartsClear()
    {
        gStopRequested = true;
        ResetRecoveryState();
        QVERIFY(!gStopRequested);
    }
};

QTEST_GUILESS_MAIN(TestAppState)
#include "tst_appstate.moc"
