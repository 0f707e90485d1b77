// The update check, offer, download and install against an HTTP server of
// the test's own on 127.0.0.1, with archives made by Python's zipfile and
// signed with a key the test generates.
#include "UpdateTestServer.h"
#include "app/UpdateArchive.h"
#include "app/UpdateCheck.h"
#include "app/UpdateDownload.h"
#include "app/UpdateInstall.h"
#include "app/UpdateOffer.h"
#include "app/UpdateSignature.h"
#include "app/UpdateVersion.h"
#include "app/state/AppState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <openssl/evp.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// One member of a test archive: a name, its bytes and its Unix mode.
struct Member
{
    QString name;
    QByteArray data;
    int mode = 0100644;
};

// Writes a zip archive with Python's zipfile module (deflated members).
bool makeZip(const QString& path, const QList<Member>& members)
{
    QJsonArray list;
    for (const Member& member : members)
        list.append(QJsonObject{{"name", member.name},
                                {"data", QString::fromLatin1(member.data.toBase64())},
                                {"mode", member.mode}});
    const char* script = "import sys, json, zipfile, base64\n"
                         "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                         "    for m in json.load(sys.stdin):\n"
                         "        info = zipfile.ZipInfo(m['name'])\n"
                         "        info.create_system = 3\n"
                         "        info.external_attr = (m['mode'] << 16) | (0x10 if "
                         "m['name'].endswith('/') else 0)\n"
                         "        info.compress_type = zipfile.ZIP_DEFLATED\n"
                         "        z.writestr(info, base64.b64decode(m['data']))\n";
    QProcess python;
    // Debian's own interpreter starts fastest; any python3 on the path will do.
    python.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
                 {"-c", script, path});
    // The members go through standard input: one argument may hold at most 128 KiB.
    python.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
    python.closeWriteChannel();
    return python.waitForFinished(30000) && python.exitStatus() == QProcess::NormalExit &&
           python.exitCode() == 0;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An Ed25519 key pair made for the test.
struct SigningKey
{
    EVP_PKEY* key = nullptr;
    SigningKey() { key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"); }
    ~SigningKey() { EVP_PKEY_free(key); }
    QString publicKeyBase64() const
    {
        unsigned char raw[32];
        std::size_t length = sizeof raw;
        EVP_PKEY_get_raw_public_key(key, raw, &length);
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<char*>(raw), int(length)).toBase64());
    }
    QByteArray sign(const QByteArray& message) const
    {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        QByteArray signature(64, '\0');
        std::size_t length = std::size_t(signature.size());
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key);
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.constData()),
                       std::size_t(message.size()));
        EVP_MD_CTX_free(context);
        return signature;
    }
};

QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

class TestUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           folder.filePath("settings"));
        QCoreApplication::setOrganizationName("KestruneTest");
        QCoreApplication::setApplicationName("tst_update");
        QVERIFY(server.start());
        linksFile = folder.filePath("links.ini");
        writeLinks(server.baseUrl());
        // Message boxes of the download are answered as a user would, and remembered.
        connect(&boxCloser, &QTimer::timeout, this, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                    messages << box->text();
                    box->accept();
                }
            }
        });
        boxCloser.start(20);
    }

    void init()
    {
        ResetUpdateState();
        InitUpdaterFolderPath(folder.filePath("updater"));
        QSettings("brontal", "Kestrune.db").clear();
        server.answers.clear();
        server.requests.clear();
        messages.clear();
    }

    void versionRule_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<int>("expected");
        const int none = int(UpdateKind::None), minor = int(UpdateKind::Minor),
                  major = int(UpdateKind::Major);
        QTest::newRow("same version") << "3.0.0.0" << none;
        QTest::newRow("same version and a blank") << "3.0.0.0 " << none;
        QTest::newRow("last part higher") << "3.0.0.1" << minor;
        QTest::newRow("third part higher") << "3.0.1.0" << minor;
        QTest::newRow("second part higher") << "3.1.0.0" << minor;
        QTest::newRow("two parts only") << "3.1" << minor;
        QTest::newRow("first part higher") << "4.0.0.0" << major;
        QTest::newRow("one number") << "9" << major;
        QTest::newRow("older") << "2.9.9.9" << none;
        QTest::newRow("two-digit first part") << "10.0.0.0" << major;
        QTest::newRow("two-digit second part") << "3.10.0.0" << minor;
        QTest::newRow("two-digit last part") << "3.0.0.15" << minor;
        QTest::newRow("fifth part does not count") << "3.0.0.0.1" << none;
        QTest::newRow("trailing letter") << "3.0.0.0a" << none;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("no digits") << "version" << none;
        QTest::newRow("huge number") << "99999999999999999999999.0" << major;
    }

    void versionRule()
    {
        QFETCH(QString, offered);
        QFETCH(int, expected);
        QCOMPARE(int(CompareOfferedVersion(offered, kProgramVersion)), expected);
    }

    void knownVersion_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("known");
        QTest::newRow("nothing stored") << ""
                                        << "3.0.0.1" << false;
        QTest::newRow("the installed version") << "3.0.0.1"
                                               << "3.0.0.1" << true;
        QTest::newRow("longer version is not hidden") << "3.0.0.1"
                                                      << "3.0.0.15" << false;
        QTest::newRow("next version") << "3.0.0.1"
                                      << "3.0.0.2" << false;
        QTest::newRow("older than installed") << "3.0.0.5"
                                              << "3.0.0.3" << true;
    }

    void knownVersion()
    {
        QFETCH(QString, stored);
        QFETCH(QString, offered);
        QFETCH(bool, known);
        QCOMPARE(IsKnownVersionText(offered, stored), known);
    }

    void progressTexts_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<QString>("timeText");
        QTest::addColumn<QString>("rateText");
        QTest::newRow("5.5 of 20 MB after 4.7 s")
            << qint64(5.5 * 1048576) << qint64(20 * 1048576) << qint64(4700)
            << "Time Elapsed: 4 sec (5.50 MB of  20.00 MB copied) "
            << "Transfer Rate: 1280 KB/sec ";
        QTest::newRow("first second") << qint64(3 * 1048576) << qint64(20 * 1048576) << qint64(900)
                                      << "Time Elapsed: 0 sec (3.00 MB of  20.00 MB copied) "
                                      << "";
        QTest::newRow("no whole megabyte yet")
            << qint64(900000) << qint64(0) << qint64(3000)
            << "Time Elapsed: 3 sec (0.86 MB of  0.00 MB copied) "
            << "";
    }

    void progressTexts()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(qint64, elapsedMs);
        QFETCH(QString, timeText);
        QFETCH(QString, rateText);
        const DownloadProgressTexts texts = FormatDownloadProgress(received, total, elapsedMs);
        QCOMPARE(texts.timeElapsed, timeText);
        QCOMPARE(texts.transferRate, rateText);
    }

    // The check against the server: an offer of the right kind, no update, or a failed check.
    void check_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("storedVersion");
        QTest::addColumn<QString>("expected"); // "minor", "major", "none" or "failed: <reason>"
        QTest::newRow("minor update offered") << 200 << QByteArray("3.0.0.1\r\nnotes") << ""
                                              << "minor";
        QTest::newRow("major update offered") << 200 << QByteArray("10.0.0.0\n") << ""
                                              << "major";
        QTest::newRow("same version") << 200 << QByteArray("3.0.0.0\r\n") << ""
                                      << "none";
        QTest::newRow("older version") << 200 << QByteArray("2.9.9.9") << ""
                                       << "none";
        QTest::newRow("empty file") << 200 << QByteArray() << ""
                                    << "none";
        QTest::newRow("installed version not offered again")
            << 200 << QByteArray("3.0.0.1") << "3.0.0.1"
            << "none";
        QTest::newRow("3.0.0.15 after 3.0.0.1") << 200 << QByteArray("3.0.0.15") << "3.0.0.1"
                                                << "minor";
        QTest::newRow("not found is a failed check") << 404 << QByteArray("x") << ""
                                                     << "failed: Not Found";
        QTest::newRow("server error is a failed check") << 500 << QByteArray("x") << ""
                                                        << "failed: Internal Server Error";
    }

    void check()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, storedVersion);
        QFETCH(QString, expected);
        if (!storedVersion.isEmpty())
            QSettings("brontal", "Kestrune.db").setValue("VNo", storedVersion);
        server.answers["/updates/Kestrune.txt"] = {status,
                                                   status == 200   ? "OK"
                                                   : status == 404 ? "Not Found"
                                                                   : "Internal Server Error",
                                                   body, false};

        QWidget home;
        gUpdateCheckRunning = true;
        auto* check = new QCheckUpdate(&home, linksFile);
        QSignalSpy noUpdates(check, &QCheckUpdate::NoUpdates);
        QSignalSpy failed(check, &QCheckUpdate::CheckFailed);
        QTRY_VERIFY_WITH_TIMEOUT(!gUpdateCheckRunning || gUpdateOffered, 10000);
        QVERIFY(!check->isVisible());

        if (expected == "minor" || expected == "major") {
            QVERIFY(gUpdateOffered);
            QVERIFY(gUpdateCheckRunning);
            QDialog* offer = expected == "minor"
                                 ? static_cast<QDialog*>(check->findChild<QShowUpdate*>())
                                 : static_cast<QDialog*>(check->findChild<QMajorUpdate*>());
            QVERIFY(offer);
            QVERIFY(offer->isVisible());
            const QString version = QString::fromLatin1(body).split('\n').first();
            QVERIFY(offer->findChild<QTextEdit*>("textEdit")
                        ->toPlainText()
                        .contains("Update: Kestrune " + version.trimmed()));
            QCOMPARE(QByteArray(gUpdateRecord.VInfoType),
                     expected == "major" ? QByteArray("Major") : QByteArray("Minor"));
            QCOMPARE(QString::fromLatin1(gUpdateRecord.VNo), version.trimmed());

            saveScreenshot(offer, expected);

            // Escape leaves the offer open; Cancel closes it and allows a new check.
            QTest::keyClick(offer, Qt::Key_Escape);
            QVERIFY(offer->isVisible());
            QMetaObject::invokeMethod(offer, "CancelDownload");
            QVERIFY(!offer->isVisible());
            QVERIFY(!gUpdateCheckRunning);
            QVERIFY(!QFile::exists(gVersionFilePath));
        } else if (expected == "none") {
            QCOMPARE(noUpdates.count(), 1);
            QCOMPARE(failed.count(), 0);
            QVERIFY(!gUpdateOffered);
        } else {
            QCOMPARE(noUpdates.count(), 0);
            QCOMPARE(failed.count(), 1);
            QCOMPARE(failed.first().first().toString(),
                     expected.mid(QStringLiteral("failed: ").size()));
            QVERIFY(!QFile::exists(gVersionFilePath));
        }
    }

    void unreachableServerIsAFailedCheck()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        writeLinks(QStringLiteral("http://127.0.0.1:%1/updates/").arg(port));
        gUpdateCheckRunning = true;
        QWidget home;
        auto* check = new QCheckUpdate(&home, linksFile);
        QSignalSpy noUpdates(check, &QCheckUpdate::NoUpdates);
        QSignalSpy failed(check, &QCheckUpdate::CheckFailed);
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
        QCOMPARE(noUpdates.count(), 0);
        writeLinks(server.baseUrl());
    }

    void credentialsInTheLinkAreNotSent()
    {
        writeLinks(
            QStringLiteral("http://someone:secret@127.0.0.1:%1/updates/").arg(server.port()));
        server.answers["/updates/Kestrune.txt"] = {200, "OK", "3.0.0.0", false};
        gUpdateCheckRunning = true;
        QWidget home;
        new QCheckUpdate(&home, linksFile);
        QTRY_VERIFY_WITH_TIMEOUT(!gUpdateCheckRunning, 10000);
        QCOMPARE(server.requests.size(), 1);
        QVERIFY(!server.requests.first().toLower().contains("authorization"));
        QVERIFY(!server.requests.first().contains("secret"));
        writeLinks(server.baseUrl());
    }

    // The download: only an archive whose signature verifies is unpacked and
    // installed; every failure leaves the installed folder as it was.
    void download_data()
    {
        QTest::addColumn<QString>(
            "archiveKind"); // "good", "escaping", "no bundle", "missing", "cut short"
        QTest::addColumn<QString>(
            "signatureKind"); // "good", "other key", "other bytes", "missing", "base64"
        QTest::addColumn<QString>("failure"); // empty when the install succeeds
        QTest::newRow("signed archive installed") << "good"
                                                  << "good"
                                                  << "";
        QTest::newRow("base64 signature file installed") << "good"
                                                         << "base64"
                                                         << "";
        QTest::newRow("signed by another key")
            << "good"
            << "other key"
            << "Failed: The signature of the update does not verify.";
        QTest::newRow("signature of other bytes")
            << "good"
            << "other bytes"
            << "Failed: The signature of the update does not verify.";
        QTest::newRow("no signature file") << "good"
                                           << "missing"
                                           << "Failed: The update has no valid signature.";
        QTest::newRow("signed archive escaping its folder")
            << "escaping"
            << "good"
            << "Failed: The update cannot be unpacked: the entry name \"Kestrune.app/../../evil\" "
               "is not allowed";
        QTest::newRow("signed archive without Kestrune.app")
            << "no bundle"
            << "good"
            << "Failed: The update holds no Kestrune.app.";
        QTest::newRow("archive not found") << "missing"
                                           << "good"
                                           << "Failed: Not Found";
        QTest::newRow("transfer cut short") << "cut short"
                                            << "good"
                                            << "Failed: ";
    }

    void download()
    {
        QFETCH(QString, archiveKind);
        QFETCH(QString, signatureKind);
        QFETCH(QString, failure);

        QTemporaryDir work;
        const QString installFolder = work.filePath("install");
        writeAll(installFolder + "/Kestrune.app/bin/kestrune", "old program");
        writeAll(installFolder + "/Kestrune.app/old-only.txt", "old");
        const QStringList installedBefore = filesUnder(installFolder);

        QList<Member> members = {
            {"Kestrune.app/", {}, 040755},
            {"Kestrune.app/bin/kestrune", "new program", 0100755},
            {"Kestrune.app/share/readme.txt", QByteArray(100000, 'r'), 0100644}};
        if (archiveKind == "escaping")
            members.append({"Kestrune.app/../../evil", "evil", 0100644});
        if (archiveKind == "no bundle")
            members = {{"Other.app/bin/kestrune", "new program", 0100755}};
        const QString zipPath = work.filePath("Kestrune.zip");
        QVERIFY(makeZip(zipPath, members));
        const QByteArray archive = readAll(zipPath);

        SigningKey key;
        SigningKey otherKey;
        QSettings().setValue(kUpdatePublicKeySetting, key.publicKeyBase64());
        QByteArray signature = key.sign(archive);
        if (signatureKind == "other key")
            signature = otherKey.sign(archive);
        if (signatureKind == "other bytes")
            signature = key.sign(archive + "x");
        if (signatureKind == "base64")
            signature = signature.toBase64() + "\n";

        if (archiveKind != "missing")
            server.answers["/updates/Kestrune.zip"] = {200, "OK", archive,
                                                       archiveKind == "cut short"};
        if (signatureKind != "missing")
            server.answers["/updates/Kestrune.zip.sig"] = {200, "OK", signature, false};

        QDownloadApp dialog(nullptr, QUrl(server.baseUrl() + "Kestrune.zip"));
        dialog.installedBundlePath = installFolder + "/Kestrune.app";
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.OkButton->isVisible() || !messages.isEmpty(), 20000);

        QVERIFY(!QFile::exists(gUpdaterFolder + "Kestrune.zip"));
        QVERIFY(!QFile::exists(gUpdaterFolder + "unpacked"));
        QVERIFY(!QFile::exists(work.filePath("evil")));
        QVERIFY(!QFile::exists(folder.filePath("evil")));
        QCOMPARE(QFileInfo(gUpdaterFolder).permissions() & 0x0077, QFileDevice::Permissions());
        saveScreenshot(&dialog, QTest::currentDataTag());
        if (failure.isEmpty()) {
            QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
            QVERIFY(dialog.RestartLabel->isVisible());
            QCOMPARE(readAll(installFolder + "/Kestrune.app/bin/kestrune"),
                     QByteArray("new program"));
            QVERIFY(QFileInfo(installFolder + "/Kestrune.app/bin/kestrune").isExecutable());
            QCOMPARE(readAll(installFolder + "/Kestrune.app/share/readme.txt"),
                     QByteArray(100000, 'r'));
            QVERIFY(!QFile::exists(installFolder + "/Kestrune.app/old-only.txt"));
            QCOMPARE(QDir(installFolder)
                         .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{"Kestrune.app"});
        } else {
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages.first().startsWith(failure), qPrintable(messages.first()));
            QCOMPARE(dialog.DownLoadProgressLabel->text(), messages.first());
            QVERIFY(!dialog.OkButton->isVisible());
            QCOMPARE(filesUnder(installFolder), installedBefore);
            QCOMPARE(readAll(installFolder + "/Kestrune.app/bin/kestrune"),
                     QByteArray("old program"));
        }
    }

    void okStoresExactlyTheOfferedRecord()
    {
        QSettings("brontal", "Kestrune.db").setValue("Leftover", "x");
        FillUpdateRecord(UpdateKind::Minor, "3.0.0.1");
        StoreUpdateRecord();
        QSettings stored("brontal", "Kestrune.db");
        QStringList keys = stored.allKeys();
        keys.sort();
        QCOMPARE(keys, (QStringList{"VInfoType", "VNo", "VUpdate"}));
        QCOMPARE(stored.value("VNo").toString(), QString("3.0.0.1"));
        QCOMPARE(stored.value("VUpdate").toString(), QString("Minor Update"));
        QVERIFY(IsKnownVersion("3.0.0.1"));
        QVERIFY(!IsKnownVersion("3.0.0.15"));
    }

    // Names that would land outside the target, links and damaged archives:
    // the unpack fails and writes nothing outside its folder.
    void unpackRefusesUnsafeArchives_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode");
        QTest::newRow("parent folder") << "../evil" << 0100644;
        QTest::newRow("nested parent folder") << "a/b/../../../evil" << 0100644;
        QTest::newRow("absolute path") << "/tmp/evil" << 0100644;
        QTest::newRow("backslash") << "a\\..\\evil" << 0100644;
        QTest::newRow("link") << "Kestrune.app/link" << 0120777;
    }

    void unpackRefusesUnsafeArchives()
    {
        QFETCH(QString, name);
        QFETCH(int, mode);
        QTemporaryDir work;
        const QString zipPath = work.filePath("a.zip");
        QVERIFY(makeZip(zipPath, {{"ok.txt", "fine", 0100644}, {name, "/etc/passwd", mode}}));
        QDir().mkpath(work.filePath("target/inner"));
        QVERIFY(!UnpackZipArchive(zipPath, work.filePath("target/inner")).isEmpty());
        QCOMPARE(filesUnder(work.path()),
                 (QStringList{"a.zip", "target", "target/inner", "target/inner/ok.txt"}));
    }

    void unpackSurvivesDamagedArchives_data()
    {
        QTest::addColumn<int>("damage"); // byte offset from the end to flip, or -1 to cut in half
        QTest::newRow("cut in half") << -1;
        QTest::newRow("directory offset") << 6;
        QTest::newRow("entry count") << 12;
        QTest::newRow("packed data") << 200;
    }

    void unpackSurvivesDamagedArchives()
    {
        QFETCH(int, damage);
        QTemporaryDir work;
        const QString zipPath = work.filePath("a.zip");
        QVERIFY(makeZip(zipPath,
                        {{"one.txt", QByteArray(5000, 'a'), 0100644}, {"two.txt", "b", 0100644}}));
        QByteArray bytes = readAll(zipPath);
        if (damage < 0)
            bytes.truncate(bytes.size() / 2);
        else
            bytes[bytes.size() - damage] = char(bytes[bytes.size() - damage] ^ 0x5A);
        writeAll(zipPath, bytes);
        QDir().mkpath(work.filePath("target"));
        QVERIFY(!UnpackZipArchive(zipPath, work.filePath("target")).isEmpty());
    }

    // A copy that fails half-way leaves the installed folder as it was and no leftovers.
    void failedCopyKeepsTheInstalledFolder()
    {
        QTemporaryDir work;
        writeAll(work.filePath("install/Kestrune.app/bin/kestrune"), "old program");
        writeAll(work.filePath("staged/Kestrune.app/bin/kestrune"), "new program");
        QVERIFY(::mkfifo(QFile::encodeName(work.filePath("staged/Kestrune.app/pipe")).constData(),
                         0600) == 0);
        QVERIFY(
            !ReplaceInstalledBundle(work.filePath("staged/Kestrune.app"), work.filePath("install"))
                 .isEmpty());
        QCOMPARE(filesUnder(work.filePath("install")),
                 (QStringList{"Kestrune.app", "Kestrune.app/bin", "Kestrune.app/bin/kestrune"}));
        QCOMPARE(readAll(work.filePath("install/Kestrune.app/bin/kestrune")),
                 QByteArray("old program"));
    }

    void updaterFolderIsBesideTheWorkFolders()
    {
        // A sibling of the work folders, which start-up empties; never inside them.
        QVERIFY(DefaultUpdaterFolder().endsWith(QString("/Brontal-%1/").arg(geteuid())) ||
                DefaultUpdaterFolder().endsWith("/Brontal/"));
        QVERIFY(!DefaultUpdaterFolder().startsWith(DefaultAppDataFolder()));
    }

    void installedBundleIsFoundAboveTheProgram()
    {
        QCOMPARE(LocateInstalledBundle("/opt/x/Kestrune.app/bin"), QString("/opt/x/Kestrune.app"));
        QCOMPARE(LocateInstalledBundle("/opt/x/Kestrune.app/lib/Kestrune.app/bin"),
                 QString("/opt/x/Kestrune.app/lib/Kestrune.app"));
        QCOMPARE(LocateInstalledBundle("/usr/bin"), QString());
    }

private:
    // With KESTRUNE_UPDATE_SCREENSHOTS naming a folder, the dialogs are saved there as pictures.
    static void saveScreenshot(QWidget* dialog, const QString& name)
    {
        const QString folder = qEnvironmentVariable("KESTRUNE_UPDATE_SCREENSHOTS");
        if (!folder.isEmpty())
            dialog->grab().save(QDir(folder).filePath(QString(name).replace(' ', '-') + ".png"),
                                "PNG");
    }

    void writeLinks(const QString& link)
    {
        QSettings links(linksFile, QSettings::NativeFormat);
        links.setValue("UpdateLink", link);
        links.sync();
    }

    QTemporaryDir folder;
    UpdateTestServer server;
    QString linksFile;
    QTimer boxCloser;
    QStringList messages;
};

QTEST_MAIN(TestUpdate)
#include "tst_update.moc"
