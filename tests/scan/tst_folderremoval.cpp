// Emptying a work folder: hidden entries, nesting, links out of the folder, refused paths.
#include "scan/FolderRemoval.h"

#include <QtTest>

#include <unistd.h>

namespace {
// The folder must exist already. A failed QVERIFY here marks the test as failed but returns only
// from this helper, so the caller carries on.
void writeFile(const QString& path, const QByteArray& content = "data")
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Lists one level. Hidden brings in the dot names, and System the broken links, which QDir
// otherwise leaves out. A missing folder gives an empty list as well, so callers that need the
// folder itself must check for it.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}
} // namespace

class TestFolderRemoval : public QObject
{
    Q_OBJECT

private slots:
    // Each row fills the folder in its own way; afterwards the folder exists and is empty.
    void emptiesTheFolderAndKeepsIt_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("folders");
        QTest::newRow("already empty") << QStringList{} << QStringList{};
        QTest::newRow("plain files") << QStringList{"a.txt", "b.jpg"} << QStringList{};
        QTest::newRow("hidden files")
            << QStringList{".hidden", ".DS_Store", "visible"} << QStringList{};
        // Covers files at several depths, a hidden folder inside a plain one, and empty/sub, which
        // holds no file at all.
        QTest::newRow("nested folders")
            << QStringList{"x/y/z/deep.txt", "x/top.txt", "x/.hid/inner"}
            << QStringList{"x/y/z", "x/.hid", "empty/sub"};
        QTest::newRow("hidden folder with hidden file")
            << QStringList{".cache/.state"} << QStringList{".cache"};
    }

    void emptiesTheFolderAndKeepsIt()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, folders);
        QTemporaryDir temp;
        const QString root = temp.path() + "/work";
        QVERIFY(QDir().mkpath(root));
        for (const QString& folder : folders)
            QVERIFY(QDir(root).mkpath(folder));
        for (const QString& file : files) {
            // For "x/top.txt" this makes "x"; for a bare "a.txt" the path is ".", which exists
            // already.
            QVERIFY(QDir(root).mkpath(QFileInfo(file).path()));
            writeFile(root + "/" + file);
        }
        // Passed with a trailing slash here and without one in the tests below; both forms must
        // work.
        RemoveFolderRecursively(root + "/");
        // Needed beside the list check, which a deleted folder would pass too.
        QVERIFY(QFileInfo(root).isDir());
        QCOMPARE(entriesOf(root), QStringList{});
    }

    // Sets links to a folder, to a file and to nothing, at the top and one level down, then checks
    // that the folder is emptied while the files they lead to remain.
    void linksAreRemovedAsLinksNeverFollowed()
    {
        QTemporaryDir temp;
        const QString root = temp.path() + "/work";
        const QString outside = temp.path() + "/outside";
        QVERIFY(QDir().mkpath(root));
        QVERIFY(QDir().mkpath(outside + "/sub"));
        writeFile(outside + "/keep.txt");
        writeFile(outside + "/sub/keep2.txt");
        QVERIFY(QFile::link(outside, root + "/linkToFolder"));
        QVERIFY(QFile::link(outside + "/keep.txt", root + "/linkToFile"));
        // The target is never created, so QFile::exists would deny this link; it must be removed
        // all the same.
        QVERIFY(QFile::link(temp.path() + "/missing", root + "/.brokenLink"));
        QVERIFY(QDir(root).mkpath("nested"));
        QVERIFY(QFile::link(outside, root + "/nested/deeperLink"));

        RemoveFolderRecursively(root);

        QCOMPARE(entriesOf(root), QStringList{});
        // Had a link been followed during removal, these files would be gone.
        QVERIFY(QFile::exists(outside + "/keep.txt"));
        QVERIFY(QFile::exists(outside + "/sub/keep2.txt"));
    }

    // Paths the call must leave alone: nothing anywhere changes.
    void refusedPathsTouchNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty path") << "empty";
        QTest::newRow("relative path") << "relative";
        QTest::newRow("a file, not a folder") << "file";
        QTest::newRow("the folder is a link") << "link";
        // With a trailing slash the system resolves the link to its target folder, so this form
        // needs a row of its own.
        QTest::newRow("the folder is a link, trailing slash") << "link/";
        QTest::newRow("missing folder") << "missing";
    }

    void refusedPathsTouchNothing()
    {
        QFETCH(QString, kind);
        QTemporaryDir temp;
        const QString outside = temp.path() + "/outside";
        QVERIFY(QDir().mkpath(outside));
        writeFile(outside + "/keep.txt");
        writeFile(temp.path() + "/plain.txt");
        QVERIFY(QFile::link(outside, temp.path() + "/link"));

        // The current folder is what an empty or relative path would reach.
        const QString previous = QDir::currentPath();
        // Makes a wrongly accepted empty or relative path hit the folder with keep.txt, where the
        // loss would show. The current folder belongs to the whole process.
        QVERIFY(QDir::setCurrent(outside));
        QString path;
        if (kind == "empty")
            path = "";
        else if (kind == "relative")
            path = ".";
        else if (kind == "file")
            path = temp.path() + "/plain.txt";
        else if (kind.startsWith("link"))
            path = temp.path() + "/" + kind;
        else
            path = temp.path() + "/missing";
        RemoveFolderRecursively(path);
        // Restored before the checks, because a failing QVERIFY returns at once and would leave
        // later tests in a folder that is then deleted.
        QDir::setCurrent(previous);

        QVERIFY(QFile::exists(outside + "/keep.txt"));
        QVERIFY(QFile::exists(temp.path() + "/plain.txt"));
        // Looks at the link itself, which must survive along with its target.
        QVERIFY(QFileInfo(temp.path() + "/link").isSymLink());
    }

    void entriesThatCannotBeRemovedStayAndTheRestGoes()
    {
        // Permission bits do not hold back the superuser, so the locked folder would be emptied
        // and the checks below would fail.
        if (geteuid() == 0)
            QSKIP("the superuser may remove anything");
        QTemporaryDir temp;
        const QString root = temp.path() + "/work";
        // Creates the root folder as well, since mkpath makes all missing parents.
        QVERIFY(QDir(root).mkpath("locked"));
        writeFile(root + "/locked/stuck.txt");
        writeFile(root + "/free.txt");
        // Deleting an entry needs write permission on its folder; without it the folder can still
        // be listed and entered, but stuck.txt cannot go, and so neither can the folder.
        QFile::setPermissions(root + "/locked", QFile::ReadOwner | QFile::ExeOwner);

        RemoveFolderRecursively(root);

        // Given back before the checks, so that the temporary folder can be deleted even if one of
        // them fails.
        QFile::setPermissions(root + "/locked",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Only the locked folder is left: the failure there did not keep free.txt from being
        // removed.
        QCOMPARE(entriesOf(root), QStringList{"locked"});
        QVERIFY(QFile::exists(root + "/locked/stuck.txt"));
    }
};

QTEST_GUILESS_MAIN(TestFolderRemoval)
#include "tst_folderremoval.moc"
