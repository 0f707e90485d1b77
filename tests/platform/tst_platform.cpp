// The Linux platform services: console user, home folder, OS name and version, resource folder.
#include "platform/ConsoleUser.h"
#include "platform/DesktopOpen.h"
#include "platform/HomeFolder.h"
#include "platform/OsVersion.h"
#include "platform/ResourceFolder.h"

#include <QtTest>

#include <pwd.h>
#include <unistd.h>

class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the two environment names and whether the process is superuser. The names
    // count only for a superuser, and sudo's comes before pkexec's.
    void consoleUserIsTheOneWhoAsked_data()
    {
        QTest::addColumn<bool>("superuser");
        QTest::addColumn<QString>("sudoUser");
        QTest::addColumn<QString>("pkexecUser");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ordinary run") << false << ""
                                      << ""
                                      << "anna";
        QTest::newRow("ordinary run ignores an inherited SUDO_USER") << false << "mallory"
                                                                     << ""
                                                                     << "anna";
        QTest::newRow("through sudo") << true << "anna"
                                      << ""
                                      << "anna";
        QTest::newRow("through pkexec") << true << ""
                                        << "ben"
                                        << "ben";
        QTest::newRow("sudo wins over pkexec") << true << "anna"
                                               << "ben"
                                               << "anna";
        QTest::newRow("sudo from root stays root") << true << "root"
                                                   << ""
                                                   << "root";
        QTest::newRow("superuser without sudo or pkexec") << true << ""
                                                          << ""
                                                          << "root";
    }

    void consoleUserIsTheOneWhoAsked()
    {
        QFETCH(bool, superuser);
        QFETCH(QString, sudoUser);
        QFETCH(QString, pkexecUser);
        QFETCH(QString, expected);
        // The last argument is the account the process runs as. It is the answer for an ordinary
        // run, and for a superuser when both names are empty.
        QCOMPARE(ChooseConsoleUser(superuser, sudoUser, pkexecUser,
                                   superuser ? QString("root") : QString("anna")),
                 expected);
    }

    void runningUserAndHomeComeFromTheUserDatabase()
    {
        // The result is null when the user database has no entry for this user, so it is checked
        // before its fields are read.
        const passwd* own = getpwuid(getuid());
        QVERIFY(own);
        // Under sudo the expected name is the user who asked, not the running account, so the
        // comparison is left out there.
        if (geteuid() != 0 || qEnvironmentVariableIsEmpty("SUDO_USER"))
            QCOMPARE(ConsoleUserName(), QString::fromLocal8Bit(own->pw_name));
        // The database may hold a path such as /home/anna/; cleaning drops the final slash so both
        // sides have the same form.
        QCOMPARE(HomeFolderOfUser(QString::fromLocal8Bit(own->pw_name)),
                 QDir::cleanPath(QString::fromLocal8Bit(own->pw_dir)));
        // An unknown or empty name gives an empty string, not some default folder.
        QCOMPARE(HomeFolderOfUser("no-such-user-kestrune"), QString());
        QCOMPARE(HomeFolderOfUser(""), QString());
    }

    void osReleaseValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        const QString sample =
            "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
            "VERSION_ID=\"12\"\nID=debian\n";
        // PRETTY_NAME comes first and ends in the same letters, so a plain text search would find
        // the wrong line. The whole key has to match.
        QTest::newRow("quoted name") << sample << "NAME"
                                     << "Debian GNU/Linux";
        QTest::newRow("quoted version") << sample << "VERSION_ID"
                                        << "12";
        QTest::newRow("unquoted") << sample << "ID"
                                  << "debian";
        // VERSION is the beginning of VERSION_ID, so matching only the start of a line is not
        // enough either.
        QTest::newRow("missing key") << sample << "VERSION"
                                     << "";
        // A single quote mark is no pair, so it is kept as the value and not stripped.
        QTest::newRow("lone quote") << "NAME=\"\n"
                                    << "NAME"
                                    << "\"";
        QTest::newRow("empty text") << ""
                                    << "NAME"
                                    << "";
    }

    void osReleaseValues()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(OsReleaseValue(text, key), value);
    }

    // The name depends on the machine, so only its presence can be checked.
    void osNameIsKnown() { QVERIFY(!OsName().isEmpty()); }

    void resourceFolderCanBeNamedByTheEnvironment()
    {
        // The path is cleaned: "share/.." cancels out and the final slash goes. The folder does
        // not have to exist.
        qputenv("KESTRUNE_RESOURCE_DIR", "/opt/kestrune/share/../data/");
        QCOMPARE(ApplicationResourceFolder(), QString("/opt/kestrune/data"));
        // The next call must find its folder without the variable, which also shows that the first
        // answer is not remembered.
        qunsetenv("KESTRUNE_RESOURCE_DIR");
        // From the build tree the source tree's data folder, which holds the agreement text.
        QVERIFY(QFileInfo::exists(ApplicationResourceFolder() + "/Eula.txt"));
    }

    // An empty string has to be answered with false.
    void nothingToOpenIsRefused() { QVERIFY(!OpenWithDefaultApplication(QString())); }
};

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
