// Owner-only folders: what is created, what is refused and what is left alone.
#include "platform/PrivateFolder.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Uses lstat, so a symbolic link is reported itself and not its target. The mask drops the file
// type and keeps the permission and special bits. The struct starts zeroed, so a path that cannot
// be examined gives 0, which matches none of the modes expected below.
mode_t modeOf(const QString& path)
{
    struct stat status
    {
    };
    lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}
} // namespace

// The tests build a situation in a temporary folder, call the folder functions on it and compare
// their answers, where an empty string means success and a sentence names the reason for a
// refusal. Permissions are read back with lstat instead of trusting the answer. The last test
// covers SharedPlaceFolder, which returns a path rather than a sentence.
class TestPrivateFolder : public QObject
{
    Q_OBJECT

private slots:
    // What stands at the folder's place before the call, and what each of the
    // three functions answers: empty when it accepts the folder, else a part of its sentence.
    void foldersAreCheckedBeforeUse_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("checkAnswer");
        QTest::addColumn<QString>("ensureAnswer");
        QTest::newRow("own folder") << "folder"
                                    << ""
                                    << "";
        // The check only reports, so a missing folder is an error for it; the ensuring functions
        // create the folder and its parents and then accept it.
        QTest::newRow("missing folder with missing parents") << "missing"
                                                             << "cannot be examined"
                                                             << "";
        QTest::newRow("symbolic link to a folder") << "link"
                                                   << "symbolic link"
                                                   << "symbolic link";
        QTest::newRow("file") << "file"
                              << "is not a folder"
                              << "is not a folder";
        QTest::newRow("relative path") << "relative"
                                       << "not an absolute folder path"
                                       << "not an absolute folder path";
    }

    void foldersAreCheckedBeforeUse()
    {
        QFETCH(QString, kind);
        QFETCH(QString, checkAnswer);
        QFETCH(QString, ensureAnswer);
        QTemporaryDir temp;
        QString folder = temp.filePath("place");
        if (kind == "folder") {
            QVERIFY(QDir().mkpath(folder));
        } else if (kind == "missing") {
            folder = temp.filePath("a/b/place");
        } else if (kind == "link") {
            // The target is a proper folder of the same user, so a refusal can only be due to the
            // link.
            QVERIFY(QDir().mkpath(temp.filePath("target")));
            QVERIFY(QFile::link(temp.filePath("target"), folder));
        } else if (kind == "file") {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            // Left relative to the working directory, where the last check of this test makes sure
            // nothing was created.
            folder = "relative/place";
        }
        // An empty expectation needs its own branch: contains("") is true for every string, so a
        // refusal would otherwise pass as an acceptance.
        const auto answers = [](const QString& answer, const QString& expected) {
            return expected.isEmpty() ? answer.isEmpty() : answer.contains(expected);
        };

        // The check has to come before the ensuring calls, which would create the missing folder
        // and leave it nothing to report.
        QVERIFY2(answers(CheckOwnedFolder(folder), checkAnswer),
                 qPrintable(CheckOwnedFolder(folder)));
        // Not even the first missing parent may appear through a mere check.
        if (kind == "missing")
            QVERIFY(!QFileInfo::exists(temp.filePath("a")));
        QVERIFY2(answers(EnsureOwnedFolder(folder), ensureAnswer),
                 qPrintable(EnsureOwnedFolder(folder)));
        // In the "missing" row the folder exists by now, so this call meets a folder that the
        // previous one made.
        QVERIFY(answers(EnsurePrivateFolder(folder), ensureAnswer));
        if (kind == "missing") {
            // Every level made here is owner-only.
            QCOMPARE(modeOf(temp.filePath("a")), mode_t(0700));
            QCOMPARE(modeOf(temp.filePath("a/b")), mode_t(0700));
            QCOMPARE(modeOf(folder), mode_t(0700));
        }
        // A refused link must stay as it was, not be replaced by a real folder.
        if (kind == "link")
            QVERIFY(QFileInfo(folder).isSymLink());
        QVERIFY(!QFileInfo::exists("relative"));
    }

    void onlyThePrivateVariantChangesAnExistingFolder()
    {
        QTemporaryDir temp;
        // The trailing slash is deliberate input: the functions get the path with it, while modeOf
        // reads the same folder without it.
        const QString folder = temp.filePath("shared/");
        QVERIFY(QDir().mkpath(folder));
        // Qt's flags use one hex digit each for owner, current user, group and others, so 0x7755
        // sets the mode 0755.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7755)));
        // This call has to come first, since the private variant takes away the 0755 that shows
        // the folder was left alone.
        QCOMPARE(EnsureOwnedFolder(folder), QString());
        QCOMPARE(modeOf(temp.filePath("shared")), mode_t(0755));
        QCOMPARE(EnsurePrivateFolder(folder), QString());
        QCOMPARE(modeOf(temp.filePath("shared")), mode_t(0700));
    }

    // Which folder of a shared place a user gets. The user is one the test
    // makes up, so every folder the test creates belongs to "another user"
    // unless the row gives it to the made-up user (which needs the superuser).
    void sharedPlaceFolderIsTheUsersOwn_data()
    {
        QTest::addColumn<QString>("plain");   // "", "other", "own"
        QTest::addColumn<QString>("perUser"); // "", "other", "own", "link"
        QTest::addColumn<QString>("chosen");  // "plain", "per-user", "fallback"
        // The per-user folder is chosen even though the plain name is still free.
        QTest::newRow("first start of a new user") << ""
                                                   << ""
                                                   << "per-user";
        QTest::newRow("another user ran the program before") << "other"
                                                             << ""
                                                             << "per-user";
        // A plain folder that already belongs to the user wins, so its content stays in use.
        QTest::newRow("folder of an earlier version kept") << "own"
                                                           << ""
                                                           << "plain";
        QTest::newRow("later start of the second user") << "other"
                                                        << "own"
                                                        << "per-user";
        // Neither name belongs to the user, so the shared place is given up altogether.
        QTest::newRow("per-user name taken by another user") << "other"
                                                             << "other"
                                                             << "fallback";
        QTest::newRow("per-user name is a planted link") << "other"
                                                         << "link"
                                                         << "fallback";
    }

    void sharedPlaceFolderIsTheUsersOwn()
    {
        QFETCH(QString, plain);
        QFETCH(QString, perUser);
        QFETCH(QString, chosen);
        // The offset makes this id differ from the one the test runs under, so folders made here
        // without a change of owner count as foreign.
        const uint madeUpUser = uint(geteuid()) + 4242;
        if ((plain == "own" || perUser == "own") && geteuid() != 0)
            QSKIP("giving a folder to another user needs the superuser");
        QTemporaryDir shared;
        const QString plainPath = shared.filePath("AppData");
        // With the test running as user 1000 the made-up user is 5242 and the path ends in
        // "AppData-5242".
        const QString perUserPath = plainPath + "-" + QString::number(madeUpUser);
        // Creates what the row asks for and returns whether that worked; an empty kind leaves the
        // path free and counts as success.
        const auto place = [madeUpUser](const QString& path, const QString& kind) {
            // The link leads to an existing folder, so following it would find a usable place.
            if (kind == "link")
                return QFile::link(QDir::tempPath(), path);
            if (kind.isEmpty())
                return true;
            if (!QDir().mkdir(path))
                return false;
            // Only "own" needs the change of owner; "other" stays with the user running the test.
            // A group of -1 tells chown to leave the group alone.
            return kind != "own" ||
                   chown(QFile::encodeName(path).constData(), madeUpUser, gid_t(-1)) == 0;
        };
        QVERIFY(place(plainPath, plain));
        QVERIFY(place(perUserPath, perUser));
        // The test never creates this path; it is only compared with the returned string.
        const QString fallback = "/home/someone/.cache/kestrune/AppData";
        const QString expected = chosen == "plain"      ? plainPath
                                 : chosen == "per-user" ? perUserPath
                                                        : fallback;
        QCOMPARE(SharedPlaceFolder(shared.path(), "AppData", madeUpUser, fallback), expected);
        // The same place for the user that made every folder here: its own plain one.
        if (!plain.isEmpty() && plain != "own")
            QCOMPARE(SharedPlaceFolder(shared.path(), "AppData", uint(geteuid()), fallback),
                     plainPath);
    }
};

QTEST_MAIN(TestPrivateFolder)
#include "tst_privatefolder.moc"
