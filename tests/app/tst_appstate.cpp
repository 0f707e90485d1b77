// Work-folder paths derived from one root folder, and the settings that name folders and programs.
#include "app/state/AppSettings.h"
#include "app/state/AppState.h"
#include "recovery/state/RecoveryState.h"

#include <QtTest>

#include <unistd.h>

// Checks how folder paths and tool names are derived from a root folder, from the settings and
// from the user id. Tests that read settings first point KESTRUNE_SETTINGS_DIR at a fresh
// temporary folder, write what they need through OpenAppSettings(), and unset the variable at the
// end. Expected paths that depend on the run hold placeholders, which the test function fills in
// before it compares.
class TestAppState : public QObject
{
    Q_OBJECT

private slots:
    void workFoldersHangBelowTheRoot_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("expectedRoot");
        // Both rows expect the same root: a missing slash is added and an existing one is not
        // doubled, since the subfolder names are appended directly to the root.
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
        // The path globals outlive a data row, so the reset is checked here and also keeps the
        // next row from starting with this row's paths.
        ResetAppState();
        QVERIFY(gAppDataFolder.isEmpty());
    }

    // The work-folder root is a setting; without one it is the user's own
    // folder of the shared parent, named after the user id.
    void workFolderRootComesFromTheSettings_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no setting: the user's own default") << ""
                                                            << "<shared>/AppData-<uid>/";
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
        QTemporaryDir shared;
        qputenv("KESTRUNE_SETTINGS_DIR", settingsFolder.path().toLocal8Bit());
        OpenAppSettings()->setValue("WorkFolders/SharedParent", shared.path());
        // For the empty row the key is not written at all, so that row tests a missing setting and
        // not an empty one.
        if (!configured.isEmpty())
            OpenAppSettings()->setValue("WorkFolders/Root", configured);
        // With user id 1000 and the shared folder /tmp/abc, "<shared>/AppData-<uid>/" becomes
        // "/tmp/abc/AppData-1000/".
        expected.replace("<shared>", shared.path()).replace("<uid>", QString::number(geteuid()));
        QCOMPARE(ConfiguredAppDataFolder(), expected);
        qunsetenv("KESTRUNE_SETTINGS_DIR");
    }

    // Folders of the shared parent that exist as the user's own keep their
    // plain names; new ones carry the user id.
    void sharedParentFoldersAreTheUsersOwn_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("workRoot");
        QTest::addColumn<QString>("agreementFile");
        QTest::addColumn<QString>("updaterFolder");
        QTest::newRow("nothing there yet") << ""
                                           << "AppData-<uid>/"
                                           << ".BrontalTemp-<uid>/.Kestrune/.AgreementFile"
                                           << "Brontal-<uid>/";
        QTest::newRow("folders of an earlier run kept") << "AppData .BrontalTemp Brontal"
                                                        << "AppData/"
                                                        << ".BrontalTemp/.Kestrune/.AgreementFile"
                                                        << "Brontal/";
    }

    void sharedParentFoldersAreTheUsersOwn()
    {
        QFETCH(QString, existing);
        QFETCH(QString, workRoot);
        QFETCH(QString, agreementFile);
        QFETCH(QString, updaterFolder);
        QTemporaryDir settingsFolder;
        QTemporaryDir shared;
        qputenv("KESTRUNE_SETTINGS_DIR", settingsFolder.path().toLocal8Bit());
        OpenAppSettings()->setValue("WorkFolders/SharedParent", shared.path());
        // The names are separated by blanks. Skipping empty parts makes the empty row create no
        // folder; otherwise it would try to make one with an empty name.
        for (const QString& name : existing.split(' ', Qt::SkipEmptyParts))
            QVERIFY(QDir(shared.path()).mkdir(name));
        // The parameter is a copy because replace() edits the string in place. With user id 1000,
        // "Brontal-<uid>/" becomes the shared folder followed by "/Brontal-1000/".
        const auto place = [&](QString relative) {
            return shared.path() + "/" + relative.replace("<uid>", QString::number(geteuid()));
        };
        QCOMPARE(DefaultAppDataFolder(), place(workRoot));
        QCOMPARE(ConfiguredAgreementFile(), place(agreementFile));
        QCOMPARE(DefaultUpdaterFolder(), place(updaterFolder));
        // The updater's folder must lie beside the work folder and not inside it, whichever names
        // were chosen.
        QVERIFY(!DefaultUpdaterFolder().startsWith(DefaultAppDataFolder()));
        qunsetenv("KESTRUNE_SETTINGS_DIR");
    }

    // The settings folder starts empty, so the first checks see the defaults. Writing the tool
    // afterwards shows that the next call reads the new value, and that a path with a blank comes
    // back whole.
    void otherSettingsHaveThePartsDefaults()
    {
        QTemporaryDir settingsFolder;
        qputenv("KESTRUNE_SETTINGS_DIR", settingsFolder.path().toLocal8Bit());
        QCOMPARE(ConfiguredSharedParent(), QString("/var/tmp"));
        QCOMPARE(ConfiguredBackupTool(), QString("idevicebackup2"));
        QVERIFY(ConfiguredInstanceLockFile().endsWith("/kestrune.lock"));
        QVERIFY(ConfiguredHomeFolder().isEmpty());
        OpenAppSettings()->setValue("Tools/BackupTool", "/opt/tools/my backup");
        QCOMPARE(ConfiguredBackupTool(), QString("/opt/tools/my backup"));
        qunsetenv("KESTRUNE_SETTINGS_DIR");
    }

    void stopFlagStartsClear()
    {
        // Set first, so that the check can pass only if the reset really clears the flag.
        gStopRequested = true;
        ResetRecoveryState();
        QVERIFY(!gStopRequested);
    }
};

// These tests open no window, so a core application without a GUI is enough and no display is
// needed.
QTEST_GUILESS_MAIN(TestAppState)
#include "tst_appstate.moc"
