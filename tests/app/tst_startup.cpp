// Start-up pieces: the agreement marker, the work folders and their safety
// checks, and the helper tool's place.
#include "app/Agreement.h"
#include "app/ToolPaths.h"
#include "app/WorkFolders.h"
#include "app/state/AppState.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Replaces old content. The file is closed when the function returns, so the code under test sees
// the full content.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file that can't be opened reads as empty. Comparing with non-empty content therefore also
// fails when the file is missing.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Uses lstat so that a link is not followed, and keeps the set-id and sticky bits: comparing with
// 0700 also shows that none of these is set.
mode_t permissionsOf(const QString& path)
{
    struct stat status
    {
    };
    lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

// Sorted by character code, capitals first, because the test compares it directly with a
// name-sorted folder listing. A new work folder must be added at its sorted place.
const QStringList kWorkFolders{"AppTool", "Brontal_iPhone", "Brontal_iPhoneBackUp_Path", "Error",
                               "decrypt"};
} // namespace

// The pieces of start-up are called directly, without starting the program. PrepareWorkFolders()
// takes no path: InitWorkFolderPaths() has to be called before it, as the tests below do.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    // Clears the work folder paths a test has set, so that the next one does not start with paths
    // into a deleted folder.
    void cleanup() { ResetAppState(); }

    void agreementMarkerIsReadFromItsFirstLine_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("Agree CR LF") << QByteArray("Agree\r\n") << true;
        QTest::newRow("Agree LF") << QByteArray("Agree\n") << true;
        QTest::newRow("Agree alone") << QByteArray("Agree") << true;
        QTest::newRow("only the first line counts") << QByteArray("Agree\nDisagree\n") << true;
        QTest::newRow("lower case") << QByteArray("agree\n") << false;
        QTest::newRow("blank before") << QByteArray(" Agree\n") << false;
        QTest::newRow("blank after") << QByteArray("Agree \n") << false;
        QTest::newRow("more characters") << QByteArray("Agreed\n") << false;
        QTest::newRow("second line only") << QByteArray("\nAgree\n") << false;
        QTest::newRow("empty file") << QByteArray() << false;
        // The length is given because the content starts with a zero byte; without it the text
        // would end there and this would repeat the empty row.
        QTest::newRow("binary junk") << QByteArray("\x00\xff\x01", 3) << false;
    }

    void agreementMarkerIsReadFromItsFirstLine()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, accepted);
        QTemporaryDir temp;
        writeFile(temp.path() + "/.AgreementFile", content);
        QCOMPARE(AgreementAccepted(temp.path() + "/.AgreementFile"), accepted);
    }

    void missingMarkerIsNotAccepted()
    {
        QTemporaryDir temp;
        QVERIFY(!AgreementAccepted(temp.path() + "/none/.AgreementFile"));
    }

    // Neither parent folder exists at first, so writing the marker must create both, with mode
    // 0700. The round trip through AgreementAccepted() ties the written form to the one that is
    // read.
    void acceptingWritesTheSevenByteMarkerInPrivateFolders()
    {
        QTemporaryDir temp;
        const QString marker = temp.path() + "/.BrontalTemp/.Kestrune/.AgreementFile";
        QVERIFY(WriteAgreementMarker(marker));
        QCOMPARE(readFile(marker), QByteArray("Agree\r\n"));
        QVERIFY(AgreementAccepted(marker));
        QCOMPARE(permissionsOf(temp.path() + "/.BrontalTemp"), mode_t(0700));
        QCOMPARE(permissionsOf(temp.path() + "/.BrontalTemp/.Kestrune"), mode_t(0700));
        // Written again over an old marker: the same seven bytes.
        writeFile(marker, "something much longer than the marker\n");
        QVERIFY(WriteAgreementMarker(marker));
        QCOMPARE(readFile(marker), QByteArray("Agree\r\n"));
    }

    // A planted link must not make the program write somewhere else.
    void markerIsNeverWrittenThroughALink_data()
    {
        QTest::addColumn<QString>("linkAt");
        QTest::newRow("the marker folder is a link") << ".Kestrune";
        QTest::newRow("the marker itself is a link") << ".Kestrune/.AgreementFile";
    }

    // Both rows ask for the same marker path; just the place of the link differs. Following either
    // link would reach the "precious" file, so the call must return false and leave that content
    // alone.
    void markerIsNeverWrittenThroughALink()
    {
        QFETCH(QString, linkAt);
        QTemporaryDir temp;
        const QString base = temp.path() + "/.BrontalTemp/";
        QVERIFY(QDir().mkpath(base));
        QVERIFY(QDir().mkpath(temp.path() + "/victim"));
        writeFile(temp.path() + "/victim/.AgreementFile", "precious");
        if (linkAt == ".Kestrune") {
            QVERIFY(QFile::link(temp.path() + "/victim", base + ".Kestrune"));
        } else {
            QVERIFY(QDir().mkpath(base + ".Kestrune"));
            QVERIFY(QFile::link(temp.path() + "/victim/.AgreementFile", base + linkAt));
        }
        QVERIFY(!WriteAgreementMarker(base + ".Kestrune/.AgreementFile"));
        QCOMPARE(readFile(temp.path() + "/victim/.AgreementFile"), QByteArray("precious"));
    }

    // Whatever an earlier run left, the work folders come back empty and private.
    void workFoldersArePreparedEmptyAndPrivate_data()
    {
        QTest::addColumn<bool>("rootExists");
        QTest::addColumn<QStringList>("leftovers");
        QTest::newRow("no root yet") << false << QStringList{};
        QTest::newRow("empty root") << true << QStringList{};
        QTest::newRow("backup and decrypted files left")
            << true
            << QStringList{"Brontal_iPhoneBackUp_Path/00008030abc/Manifest.plist",
                           "decrypt/HomeDomain/Library/sms.db", "Error/Error1.txt"};
        QTest::newRow("hidden files and extra folders")
            << true << QStringList{".lock", "Error/.Enc.txt", "ContactImg/1.jpg", "stray/.x/y"};
    }

    // Builds the state of an earlier run, prepares the folders and compares the whole result:
    // exactly the five folders, each empty and with mode 0700.
    void workFoldersArePreparedEmptyAndPrivate()
    {
        QFETCH(bool, rootExists);
        QFETCH(QStringList, leftovers);
        QTemporaryDir temp;
        const QString root = temp.path() + "/AppData/";
        if (rootExists)
            QVERIFY(QDir().mkpath(root));
        for (const QString& file : leftovers) {
            // The path of a leftover is relative to the root. For ".lock" the folder part is ".",
            // the root itself; for "stray/.x/y" two levels are created.
            QVERIFY(QDir(root).mkpath(QFileInfo(file).path()));
            writeFile(root + file, "old");
        }
        // The root is opened to everyone first, so mode 0700 afterwards proves that an existing
        // folder is tightened too, not just a new one.
        if (rootExists)
            QFile::setPermissions(root, QFileDevice::Permissions(0x7777));
        InitWorkFolderPaths(root);

        // An empty text means success; otherwise the text is the message to show, as the refusal
        // tests below check.
        QCOMPARE(PrepareWorkFolders(), QString());

        QDir rootDir(root);
        // Hidden and system entries are included, or leftovers such as ".lock" would go unnoticed.
        QCOMPARE(
            rootDir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                              QDir::Name),
            kWorkFolders);
        QCOMPARE(permissionsOf(root), mode_t(0700));
        for (const QString& folder : kWorkFolders) {
            QCOMPARE(permissionsOf(root + folder), mode_t(0700));
            QVERIFY(QDir(root + folder)
                        .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System |
                                 QDir::NoDotAndDotDot));
        }
    }

    // The refusal must come before any emptying or creating: keep.txt survives and no Error folder
    // appears behind the link. The message must name the path, so that the user can find the link.
    void aLinkedWorkFolderIsRefusedAndNothingIsEmptied()
    {
        QTemporaryDir temp;
        QVERIFY(QDir().mkpath(temp.path() + "/someoneElse"));
        writeFile(temp.path() + "/someoneElse/keep.txt", "keep");
        QVERIFY(QFile::link(temp.path() + "/someoneElse", temp.path() + "/AppData"));
        InitWorkFolderPaths(temp.path() + "/AppData/");

        const QString message = PrepareWorkFolders();

        QVERIFY(message.contains("symbolic link"));
        QVERIFY(message.contains(temp.path() + "/AppData"));
        QCOMPARE(readFile(temp.path() + "/someoneElse/keep.txt"), QByteArray("keep"));
        QVERIFY(!QFileInfo::exists(temp.path() + "/someoneElse/Error"));
    }

    // The root is given without a trailing slash here, unlike in the tests above. The file must be
    // refused and keep its content, not be replaced by a folder.
    void aWorkFolderThatIsAFileIsRefused()
    {
        QTemporaryDir temp;
        writeFile(temp.path() + "/AppData", "a file");
        InitWorkFolderPaths(temp.path() + "/AppData");
        QVERIFY(PrepareWorkFolders().contains("is not a folder"));
        QCOMPARE(readFile(temp.path() + "/AppData"), QByteArray("a file"));
    }

    // The superuser could empty the folder regardless of its owner, so the refusal has to come
    // from an ownership check and not from a failing file operation.
    void aWorkFolderOfAnotherUserIsRefused()
    {
        if (geteuid() != 0)
            QSKIP("only the superuser can give a folder to another user");
        QTemporaryDir temp;
        const QString root = temp.path() + "/AppData";
        QVERIFY(QDir().mkpath(root));
        writeFile(root + "/theirs.txt", "theirs");
        QCOMPARE(chown(QFile::encodeName(root).constData(), 65534, 65534), 0);
        InitWorkFolderPaths(root);
        QVERIFY(PrepareWorkFolders().contains("belongs to another user"));
        QCOMPARE(readFile(root + "/theirs.txt"), QByteArray("theirs"));
    }

    // Goes through three states in order. With no tool anywhere, the path beside the program is
    // still returned; with a copy just in the build tree, "build/src/app" leads to
    // "build/tools/backup_tool/backup_tool"; with both, the copy beside the program wins.
    void helperToolIsFoundBesideTheProgramOrInTheBuildTree()
    {
        QTemporaryDir temp;
        const QString build = temp.path() + "/build";
        QVERIFY(QDir().mkpath(build + "/src/app"));
        QVERIFY(QDir().mkpath(build + "/tools/backup_tool"));
        QCOMPARE(LocateHelperTool(build + "/src/app"), build + "/src/app/backup_tool");
        writeFile(build + "/tools/backup_tool/backup_tool", "#!/bin/sh\n");
        QFile::setPermissions(build + "/tools/backup_tool/backup_tool",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(LocateHelperTool(build + "/src/app"), build + "/tools/backup_tool/backup_tool");
        writeFile(build + "/src/app/backup_tool", "#!/bin/sh\n");
        QFile::setPermissions(build + "/src/app/backup_tool",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(LocateHelperTool(build + "/src/app"), build + "/src/app/backup_tool");
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
