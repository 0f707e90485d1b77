// Local backup discovery and the backup descriptions read from Info.plist and Manifest.plist.
#include "PlistWriter.h"
#include "app/LocalBackups.h"
#include "app/state/AppSettings.h"
#include "app/state/AppState.h"

#include <QtTest>

namespace {
// Dates are built in UTC so the expected texts do not depend on the time zone of the machine.
// 14:07:09 UTC is expected as 02:07:09 pm, without any shift.
QDateTime utc(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

// Info.plist keeps its values at the top level, under keys with spaces. The values differ from
// those of fullManifest() field by field, so an expected text shows which file it was read from.
QVariantMap fullInfo()
{
    return {{"Device Name", "Anna's iPhone"}, {"Product Type", "iPhone99,9"},
            {"Product Version", "9.3.1"},     {"Last Backup Date", utc(2016, 3, 5, 14, 7, 9)},
            {"Serial Number", "F2LNQ0001"},   {"iTunes Version", "12.3.2"}};
}

// The folder is created first, together with missing parents; if that fails, && skips the write
// and the caller's QVERIFY sees false. The list is written as XML.
bool writePropertyListIn(const QString& folder, const QString& name, const QVariantMap& values)
{
    return QDir().mkpath(folder) && writePropertyList(folder + "/" + name, values, "xml");
}

// Name, model and system version sit one level down in Lockdown, while date, version and the
// encrypted flag are top-level keys. The serial is put inside Lockdown on purpose: it must not
// turn up in a description.
QVariantMap fullManifest()
{
    return {{"Lockdown", QVariantMap{{"DeviceName", "Ben's iPad"},
                                     {"ProductType", "iPad99,1"},
                                     {"ProductVersion", "10.2"},
                                     {"SerialNumber", "INSIDE-LOCKDOWN"}}},
            {"Date", utc(2017, 12, 31, 23, 59, 59)},
            {"Version", "10.0"},
            {"IsEncrypted", false}};
}

// Works on its own copy of the map and returns it. An existing key is replaced whole, not merged:
// passing a new Lockdown map drops the old ProductType and the other nested values too.
QVariantMap with(QVariantMap map, const QString& key, const QVariant& value)
{
    map.insert(key, value);
    return map;
}

// Removes a top-level key from a copy of the map; values nested inside Lockdown can't be reached
// this way.
QVariantMap without(QVariantMap map, const QString& key)
{
    map.remove(key);
    return map;
}
} // namespace

// Most cases build small backup folders in a QTemporaryDir, call the discovery or description
// functions and compare the returned values and the global lists. The newer backups are the
// exception: they are read from a shared folder and skipped when absent.
class TestLocalBackups : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and each data row, also when a check failed. The
    // functions under test fill globals such as gLocalBackupList and gCloudDownloadFolder, and
    // withoutTheSyncFolderNothingIsCreated() relies on finding the latter empty.
    void cleanup() { ResetAppState(); }

    // A row gives format and content for both files, then the six expected texts and the flag. The
    // formats go to writePropertyList() as they are, so a new row may name only a format which
    // that function knows.
    void describesABackup_data()
    {
        QTest::addColumn<QString>("infoFormat");
        QTest::addColumn<QVariantMap>("info");
        QTest::addColumn<QString>("manifestFormat");
        QTest::addColumn<QVariantMap>("manifest");
        // name | model | os | date | serial | iTunes version | encrypted
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("encrypted");

        // The order must match the list built in describesABackup(). The date text has the full
        // month name, a two-digit day, a comma without a space and a 12-hour clock: 14:07:09 on 5
        // March becomes "March 05 2016,02:07:09 pm".
        const QStringList fromInfo{"Anna's iPhone", "iPhone99,9",
                                   "9.3.1",         "March 05 2016,02:07:09 pm",
                                   "F2LNQ0001",     "12.3.2"};
        // What fullManifest() gives by itself. The serial is "Unknown" because there is no
        // top-level SerialNumber, and the iTunes version comes from the manifest's Version,
        // "10.0".
        const QStringList fromManifest{
            "Ben's iPad", "iPad99,1", "10.2", "December 31 2017,11:59:59 pm", "Unknown", "10.0"};

        QTest::newRow("Info.plist only, XML")
            << "xml" << fullInfo() << "none" << QVariantMap{} << fromInfo << false;
        QTest::newRow("Info.plist only, binary")
            << "binary" << fullInfo() << "none" << QVariantMap{} << fromInfo << false;
        QTest::newRow("Manifest.plist only, binary; serial inside Lockdown is not used")
            << "none" << QVariantMap{} << "binary" << fullManifest() << fromManifest << false;
        // The serial inside Lockdown is still there next to the added top-level one, so "C39X" in
        // the result proves which of the two is read.
        QTest::newRow("Manifest.plist only, XML, top-level serial")
            << "none" << QVariantMap{} << "xml" << with(fullManifest(), "SerialNumber", "C39X")
            << QStringList{"Ben's iPad", "iPad99,1", "10.2", "December 31 2017,11:59:59 pm",
                           "C39X",       "10.0"}
            << false;
        QTest::newRow("both files: Info.plist wins")
            << "xml" << fullInfo() << "binary" << fullManifest() << fromInfo << false;
        // The fallback works field by field: just the name moves to the manifest, while the other
        // five values stay those of Info.plist.
        QTest::newRow("empty device name falls back to Lockdown/DeviceName")
            << "xml" << with(fullInfo(), "Device Name", "") << "binary" << fullManifest()
            << QStringList{"Ben's iPad", "iPhone99,9", "9.3.1", "March 05 2016,02:07:09 pm",
                           "F2LNQ0001",  "12.3.2"}
            << false;
        // A fallback key that exists with empty text counts as an answer, so the name is "" and
        // not "Unknown"; compare the next row, where the key is gone. The new Lockdown map has no
        // model or version either, but Info.plist supplies those.
        QTest::newRow("empty name in both files stays empty")
            << "binary" << with(fullInfo(), "Device Name", "") << "xml"
            << with(fullManifest(), "Lockdown", QVariantMap{{"DeviceName", ""}})
            << QStringList{"",          "iPhone99,9", "9.3.1", "March 05 2016,02:07:09 pm",
                           "F2LNQ0001", "12.3.2"}
            << false;
        QTest::newRow("empty name and no fallback key gives Unknown")
            << "xml" << with(fullInfo(), "Device Name", "") << "xml"
            << without(fullManifest(), "Lockdown")
            << QStringList{"Unknown",   "iPhone99,9", "9.3.1", "March 05 2016,02:07:09 pm",
                           "F2LNQ0001", "12.3.2"}
            << false;
        QTest::newRow("encrypted backup")
            << "xml" << fullInfo() << "binary" << with(fullManifest(), "IsEncrypted", true)
            << fromInfo << true;
        QTest::newRow("encrypted flag missing means not encrypted")
            << "xml" << fullInfo() << "xml" << without(fullManifest(), "IsEncrypted") << fromInfo
            << false;
        // A value of the wrong type counts as no date, so the key being present is not enough. The
        // text "yesterday" is neither shown nor does it stop the manifest's date from being used.
        QTest::newRow("date that is text falls back to the manifest's date")
            << "xml" << with(fullInfo(), "Last Backup Date", "yesterday") << "xml" << fullManifest()
            << QStringList{"Anna's iPhone", "iPhone99,9", "9.3.1", "December 31 2017,11:59:59 pm",
                           "F2LNQ0001",     "12.3.2"}
            << false;
        // A missing date stays an empty text, unlike the other missing fields, which become
        // "Unknown".
        QTest::newRow("no date anywhere gives an empty date")
            << "xml" << without(fullInfo(), "Last Backup Date") << "none" << QVariantMap{}
            << QStringList{"Anna's iPhone", "iPhone99,9", "9.3.1", "", "F2LNQ0001", "12.3.2"}
            << false;
        // An unreadable Info.plist must not spoil the whole description: the six texts are then
        // taken from the manifest, as if the first file were absent.
        QTest::newRow("damaged Info.plist, good manifest")
            << "garbage" << QVariantMap{} << "binary" << fullManifest() << fromManifest << false;
        QTest::newRow("truncated binary Info.plist, good manifest")
            << "truncated" << fullInfo() << "xml" << fullManifest() << fromManifest << false;
        // Even with nothing readable in either file the backup still gets a description, filled
        // with "Unknown" and an empty date. The folder without both files, tested last in this
        // class, gets none.
        QTest::newRow("both damaged")
            << "garbage" << QVariantMap{} << "truncated" << fullManifest()
            << QStringList{"Unknown", "Unknown", "Unknown", "", "Unknown", "Unknown"} << false;
        // Depth matters here, not size: a reader that makes a nested call per level could run out
        // of stack. The row passes only if the process survives and Info.plist is still used.
        QTest::newRow("Manifest.plist nested 200000 levels deep, good Info.plist")
            << "xml" << fullInfo() << "nested" << QVariantMap{} << fromInfo << false;
        // The linked list holds the values of fullInfo(), yet the manifest's values are expected:
        // an Info.plist that is a link does not contribute to the description.
        QTest::newRow("Info.plist a link to a list outside the backup, good manifest")
            << "link" << fullInfo() << "binary" << fullManifest() << fromManifest << false;
        // The plist holds the integer 12345, not a string; the description must give its digits
        // and not "Unknown".
        QTest::newRow("number where text is expected reads as text")
            << "binary" << with(fullInfo(), "Serial Number", 12345) << "none" << QVariantMap{}
            << QStringList{"Anna's iPhone", "iPhone99,9", "9.3.1", "March 05 2016,02:07:09 pm",
                           "12345",         "12.3.2"}
            << false;
    }

    // Runs once per row: it writes both files in the requested formats, reads the folder back and
    // compares the description.
    void describesABackup()
    {
        QFETCH(QString, infoFormat);
        QFETCH(QVariantMap, info);
        QFETCH(QString, manifestFormat);
        QFETCH(QVariantMap, manifest);
        QFETCH(QStringList, expected);
        QFETCH(bool, encrypted);
        QTemporaryDir temp;
        // The space in the folder name checks that paths are passed on unchanged; the backupFolder
        // field must equal this text exactly.
        const QString folder = temp.path() + "/backup one";
        QVERIFY(QDir().mkpath(folder));
        // Both writes must report success whatever the format, "none" and the damaged forms
        // included, or the row fails before anything is read.
        QVERIFY(writePropertyList(folder + "/Info.plist", info, infoFormat));
        QVERIFY(writePropertyList(folder + "/Manifest.plist", manifest, manifestFormat));

        const std::optional<iTunesBackupStruct> backup = ReadBackupDescription(folder);
        QVERIFY(backup.has_value());
        // The fields are gathered into one list so that a single comparison covers them and a
        // failure names the index that differs. Keep the order equal to the expected lists.
        const QStringList actual{backup->name,           backup->modelName, backup->osVersion,
                                 backup->lastBackupDate, backup->serial,    backup->iTunesVersion};
        QCOMPARE(actual, expected);
        QCOMPARE(backup->IsEncrypted, encrypted);
        QCOMPARE(backup->backupFolder, folder);
    }

    // Backups of iOS 10 and later (Manifest.db), made outside the project, are
    // described as the older ones are, the encrypted one as encrypted.
    void describesNewerBackups_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("iOS 14 backup") << "plain" << false;
        QTest::newRow("encrypted iOS 14 backup") << "encrypted" << true;
    }

    // Runs against real backup folders, so it checks fixed values known for them; the date is
    // merely required not to be empty.
    void describesNewerBackups()
    {
        QFETCH(QString, form);
        QFETCH(bool, encrypted);
        // An unset variable reads as an empty text. The path then starts at "/fixtures", where
        // Manifest.db is normally not found, and the row is skipped, not failed.
        const QString folder =
            qEnvironmentVariable("KESTRUNE_SHARED_DIR") + "/fixtures/modern/" + form;
        if (!QFileInfo::exists(folder + "/Manifest.db"))
            QSKIP("the reference backups are not beside the source folder");
        const std::optional<iTunesBackupStruct> backup = ReadBackupDescription(folder);
        QVERIFY(backup.has_value());
        QCOMPARE(backup->name, QStringLiteral("HX Test iPhone"));
        QCOMPARE(backup->osVersion, QStringLiteral("14.3"));
        QVERIFY(!backup->lastBackupDate.isEmpty());
        QCOMPARE(backup->IsEncrypted, encrypted);
    }

    // Covers the whole path from a home folder to the filled gLocalBackupList. Listing takes
    // folders without looking inside; reading then drops those that can't be described.
    void listsBackupsAndDescribesThoseWithAFile()
    {
        QTemporaryDir temp;
        const QString home = temp.path() + "/home";
        const QString sync = home + "/Library/Application Support/MobileSync/";
        const QString backups = sync + "Backup/";
        QVERIFY(QDir().mkpath(backups + "withInfo"));
        QVERIFY(QDir().mkpath(backups + "empty"));
        // The hidden folder and the plain file below must not be listed, while the link to a
        // folder elsewhere must be, under the link's own path.
        QVERIFY(QDir().mkpath(backups + ".hidden"));
        QVERIFY(QDir().mkpath(temp.path() + "/elsewhere"));
        QVERIFY(QFile::link(temp.path() + "/elsewhere", backups + "linked"));
        QVERIFY(writePropertyList(backups + "withInfo/Info.plist", fullInfo(), "xml"));
        QVERIFY(
            writePropertyList(temp.path() + "/elsewhere/Manifest.plist", fullManifest(), "binary"));
        QFile plainFile(backups + "notAFolder");
        QVERIFY(plainFile.open(QIODevice::WriteOnly));
        plainFile.close();

        // The listing's order is not part of the check, so it is sorted here. The sorted order
        // then also fixes the positions tested below: "linked" comes before "withInfo".
        QStringList folders = ListLocalBackupFoldersIn(home);
        folders.sort();
        QCOMPARE(folders,
                 (QStringList{backups + "empty", backups + "linked", backups + "withInfo"}));
        // Listing has side effects: it sets the download folder and creates it beside Backup. In
        // the permission check below, 0x0077 covers Qt's read, write and execute flags for group
        // and others.
        QCOMPARE(gCloudDownloadFolder, sync + "Brontal_iCloudBackUp/");
        QVERIFY(QFileInfo(sync + "Brontal_iCloudBackUp").isDir());
        // Downloaded backups are the user's alone.
        QCOMPARE(QFileInfo(sync + "Brontal_iCloudBackUp").permissions() & 0x0077,
                 QFileDevice::Permissions());

        // Read twice on purpose: the second call must replace the list, not append to it. Three
        // folders give two entries because "empty" has neither file; appending would give four.
        ReadLocalBackupInfo(folders);
        ReadLocalBackupInfo(folders);
        QCOMPARE(gLocalBackupList.size(), 2);
        QCOMPARE(gLocalBackupList.at(0).name, QString("Ben's iPad"));
        QCOMPARE(gLocalBackupList.at(1).name, QString("Anna's iPhone"));
    }

    // Beside the home's backups: the folder the settings name (a folder of
    // backups, or one backup), the program's own device backups when the
    // backup page opens, and the folders added before.
    void otherBackupPlacesAreListedToo_data()
    {
        // Both rows must find the same backup, x1: once as a child of the folder in the setting,
        // once as the folder in the setting itself.
        QTest::addColumn<bool>("settingNamesOneBackup");
        QTest::newRow("setting names a folder of backups") << false;
        QTest::newRow("setting names one backup") << true;
    }

    // Sets up one backup in each of four places and checks the combined list, the shorter start-up
    // list, the places searched and the hint shown for an empty list.
    void otherBackupPlacesAreListedToo()
    {
        QFETCH(bool, settingNamesOneBackup);
        QTemporaryDir temp;
        // Must come before OpenAppSettings() below, so that the settings are kept in the temporary
        // folder and not among the user's own.
        qputenv("KESTRUNE_SETTINGS_DIR", temp.path().toLocal8Bit());
        const QString home = temp.path() + "/home";
        const QString homeBackups = home + "/Library/Application Support/MobileSync/Backup";
        const QString extra = temp.path() + "/my backups";
        QVERIFY(writePropertyListIn(homeBackups + "/h1", "Info.plist", fullInfo()));
        QVERIFY(writePropertyListIn(extra + "/x1", "Manifest.plist", fullManifest()));
        QVERIFY(writePropertyListIn(temp.path() + "/added", "Info.plist", fullInfo()));
        // The work folder paths are set first because the next line builds a path from
        // gDeviceBackupRoot.
        InitWorkFolderPaths(temp.path() + "/AppData/");
        QVERIFY(writePropertyListIn(gDeviceBackupRoot + "udid1", "Manifest.plist", fullManifest()));
        OpenAppSettings()->setValue("Backups/Folder",
                                    settingNamesOneBackup ? extra + "/x1" : extra);
        gHomeFolder = home;
        // A folder added earlier lies outside the searched places. The refresh must keep it and
        // put it after the backups it finds.
        gLocalBackupFolders = {temp.path() + "/added"};

        RefreshLocalBackupList();
        QCOMPARE(gLocalBackupFolders,
                 (QStringList{homeBackups + "/h1", extra + "/x1", gDeviceBackupRoot + "udid1",
                              temp.path() + "/added"}));
        QCOMPARE(gLocalBackupList.size(), 4);
        // Only the home's and the setting's backups are looked for at start-up,
        // while the start-up empties the device backups.
        QCOMPARE(ListLocalBackupFolders(), (QStringList{homeBackups + "/h1", extra + "/x1"}));

        // gDeviceBackupRoot ends with a slash, since names are appended to it directly; the
        // searched places are without one, hence cleanPath in the comparison.
        const QStringList places = BackupSearchPlaces();
        QCOMPARE(places, (QStringList{homeBackups, settingNamesOneBackup ? extra + "/x1" : extra,
                                      QDir::cleanPath(gDeviceBackupRoot)}));
        const QString hint = EmptyBackupListHint(places);
        for (const QString& place : places)
            QVERIFY2(hint.contains("\"" + place + "\""), qPrintable(hint));
        QVERIFY(hint.endsWith("Click \"Add Backup\" to add one."));
        // The variable belongs to the whole process, so it is removed before later tests run and
        // before the temporary folder goes away.
        qunsetenv("KESTRUNE_SETTINGS_DIR");
        ResetAppState();
    }

    // With no MobileSync folder the listing must leave the home untouched: no Library folder
    // appears and the download folder stays unset. An empty home path gives an empty list as well.
    void withoutTheSyncFolderNothingIsCreated()
    {
        QTemporaryDir temp;
        QCOMPARE(ListLocalBackupFoldersIn(temp.path()), QStringList{});
        QVERIFY(!QFileInfo::exists(temp.path() + "/Library"));
        QCOMPARE(ListLocalBackupFoldersIn(QString()), QStringList{});
        QVERIFY(gCloudDownloadFolder.isEmpty());
    }

    void aFolderWithNeitherFileHasNoDescription()
    {
        QTemporaryDir temp;
        QVERIFY(!ReadBackupDescription(temp.path()).has_value());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestLocalBackups)
#include "tst_localbackups.moc"
