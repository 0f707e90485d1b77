// Work-folder paths derived from one root folder, and the settings that name folders and programs.
#include "app/state/AppSettings.h"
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
        QCOMPARE(gAppToolFolder, expectedRoot + "AppTool/");
        ResetAppState();
        QVERIFY(gAppDataFolder.isEmpty());
    }

    // The work-folder root is a setting; without one it is the fixed default.
    void workFolderRootComesFromTheSettings_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no setting: the default") << ""
                                                 << "/var/tmp/AppData/";
        QTest::newRow("a setting without trailing slash") << "/srv/kestrune/work"
                                                          << "/srv/kestrune/work/";
        QTest::newRow("a setting with trailing slash") << "/srv/work/"
                                                       << "/srv/work/";
    }

    void workFolderRootComesFromTheSettings()
    {
        QFETCH(QString, configured);
        QFETCH(QString, expected);
        QTemporaryDir settingsFolder;
        qputenv("KESTRUNE_SETTINGS_DIR", settingsFolder.path().toLocal8Bit());
        if (!configured.isEmpty())
            OpenAppSettings()->setValue("WorkFolders/Root", configured);
        QCOMPARE(ConfiguredAppDataFolder(), expected);
        QCOMPARE(DefaultAppDataFolder(), QString("/var/tmp/AppData/"));
        qunsetenv("KESTRUNE_SETTINGS_DIR");
    }

    void otherSettingsHaveThePartsDefaults()
    {
        QTemporaryDir settingsFolder;
        qputenv("KESTRUNE_SETTINGS_DIR", settingsFolder.path().toLocal8Bit());
        QCOMPARE(ConfiguredAgreementFile(),
                 QString("/var/tmp/.BrontalTemp/.Kestrune/.AgreementFile"));
        QCOMPARE(ConfiguredBackupTool(), QString("idevicebackup2"));
        QVERIFY(ConfiguredInstanceLockFile().endsWith("/kestrune.lock"));
        QVERIFY(ConfiguredHomeFolder().isEmpty());
        OpenAppSettings()->setValue("Tools/BackupTool", "/opt/tools/my backup");
        QCOMPARE(ConfiguredBackupTool(), QString("/opt/tools/my backup"));
        qunsetenv("KESTRUNE_SETTINGS_DIR");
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
