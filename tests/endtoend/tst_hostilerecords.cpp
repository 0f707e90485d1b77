// The generator's hostile backup through kestrune-export-all: records whose
// texts are script and markup, whose names climb out of folders ("../", "/"),
// are too long for a file name, are Windows device names, hold control
// characters or NUL or are empty, in contacts, messages, WhatsApp chats,
// notes, bookmarks and the names of attachments, photos, app documents and
// the device. The save must end normally, write nothing outside the dated
// folder, and every saved page must show the texts as text in a real
// browser: no script runs and no element comes from a record.
#include "BrowserDom.h"
#include "ExportAllRun.h"
#include "export/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <algorithm>

namespace {

QJsonObject HostileExpectation()
{
    QFile file(TestData() + QStringLiteral("/expected/hostile.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// What a record could smuggle into a page: a script, an event handler, a
// picture of its own, or an address that is neither the web's nor a file of
// the saved folder. Empty when the element is the page writer's own kind.
QString ForeignPart(const DomElement& element)
{
    if (element.tag == QLatin1String("script") || element.tag == QLatin1String("iframe") ||
        element.tag == QLatin1String("object") || element.tag == QLatin1String("embed"))
        return QStringLiteral("a <%1> element").arg(element.tag);
    for (const auto& [name, value] : element.attributes) {
        if (name.startsWith(QLatin1String("on")))
            return QStringLiteral("a %1 attribute on <%2>").arg(name, element.tag);
        if (name != QLatin1String("href") && name != QLatin1String("src"))
            continue;
        const QString scheme = QUrl(value).scheme().toLower();
        if (!scheme.isEmpty() && scheme != QLatin1String("http") &&
            scheme != QLatin1String("https") && scheme != QLatin1String("ftp"))
            return QStringLiteral("<%1 %2=\"%3\">").arg(element.tag, name, value);
    }
    return {};
}

} // namespace

class TestHostileRecords : public QObject
{
    Q_OBJECT

private slots:
    void savedFolderKeepsHostileRecordsAsText();
};

void TestHostileRecords::savedFolderKeepsHostileRecordsAsText()
{
    const QJsonObject expectation = HostileExpectation();
    QVERIFY(!expectation.isEmpty());
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    // Deep enough that a name climbing out of the destination lands beside
    // it, inside the scratch folder, where the test sees it.
    const QString destination = scratch.filePath(QStringLiteral("a/b/saved"));
    QVERIFY(QDir().mkpath(destination));

    QStringList output;
    QString errors;
    const int status =
        ExportAll(TestData() + QStringLiteral("/hostile"), destination, output, errors);
    QVERIFY2(!errors.contains(QStringLiteral("Sanitizer")) &&
                 !errors.contains(QStringLiteral("runtime error")),
             qPrintable(errors));
    // 1: the save finished and named what it could not save (a name the file
    // system refuses would be one); 2 or a crash fail.
    QVERIFY2(status == 0 || status == 1,
             qPrintable(QStringLiteral("exit %1: %2").arg(status).arg(errors)));
    if (status == 1)
        qInfo("not saved: %s", qPrintable(errors));
    QVERIFY(!output.isEmpty());
    const QString dated = output.last();

    // Nothing beside the dated folder, at any depth of the scratch folder.
    QCOMPARE(EntriesOf(scratch.path()), QStringList{QStringLiteral("a")});
    QCOMPARE(EntriesOf(scratch.filePath(QStringLiteral("a"))), QStringList{QStringLiteral("b")});
    QCOMPARE(EntriesOf(scratch.filePath(QStringLiteral("a/b"))),
             QStringList{QStringLiteral("saved")});
    QCOMPARE(SaveLayoutProblems(destination, dated), QStringList());
    // Every entry below is a real file or folder inside the dated folder,
    // its name one a file system takes.
    QStringList wrongEntries;
    const QString realDated = QFileInfo(dated).canonicalFilePath();
    QDirIterator entries(dated,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        if (entry.isSymLink() ||
            !entry.canonicalFilePath().startsWith(realDated + QLatin1Char('/')) ||
            QFile::encodeName(entry.fileName()).size() > 255 || entry.fileName().contains(QChar()))
            wrongEntries.append(entry.filePath());
    }
    QVERIFY2(wrongEntries.isEmpty(), qPrintable(wrongEntries.join(QLatin1Char('\n'))));

    // Every attachment, photo and document of the backup is saved, byte-equal,
    // in its category's folder, whatever its name.
    QHash<QString, QSet<QByteArray>> savedByFolder;
    const QStringList saved = FilesBelow(dated);
    for (const QString& file : saved)
        savedByFolder[file.section(QLatin1Char('/'), 0, 0)].insert(
            Sha1Of(dated + QLatin1Char('/') + file));
    QStringList missing;
    QHash<QString, std::pair<int, int>> recall;
    for (const QJsonValue& value : expectation[QStringLiteral("files")].toArray()) {
        const QJsonObject file = value.toObject();
        const QString folder = file[QStringLiteral("folder")].toString();
        ++recall[folder].second;
        if (savedByFolder.value(folder).contains(
                file[QStringLiteral("sha1")].toString().toLatin1()))
            ++recall[folder].first;
        else
            missing.append(folder + QStringLiteral(": ") +
                           file[QStringLiteral("relativePath")].toString().toHtmlEscaped());
    }
    for (auto it = recall.cbegin(); it != recall.cend(); ++it)
        qInfo("recall %s: %d of %d", qPrintable(it.key()), it->first, it->second);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));

    if (BrowserProgram().isEmpty())
        QSKIP("no browser installed (scripts/install-deps installs chromium)");
    // Every page loads, runs nothing, holds no element a record brought,
    // links only inside the dated folder; together they show every text.
    QString shownText;
    QStringList faults;
    const auto isControl = [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; };
    int pages = 0;
    for (const QString& file : saved) {
        if (!file.endsWith(QStringLiteral(".html")))
            continue;
        ++pages;
        const QString page = dated + QLatin1Char('/') + file;
        QString error;
        const QString dom = DumpDom(page, &error);
        QVERIFY2(dom.contains(QStringLiteral("<body")), qPrintable(file + ": " + error));
        if (dom.contains(QStringLiteral("data-ran=")))
            faults.append(file + QStringLiteral(": a script ran"));
        for (const DomElement& element : DomElements(dom)) {
            const QString foreign = ForeignPart(element);
            if (!foreign.isEmpty())
                faults.append(file + QStringLiteral(": ") + foreign);
            for (const auto& [name, link] : element.attributes) {
                if (name != QLatin1String("href") && name != QLatin1String("src"))
                    continue;
                QString address = link;
                const QUrl url = QUrl::fromLocalFile(page).resolved(
                    QUrl(address.replace(QLatin1Char('\\'), QLatin1Char('/'))));
                if (url.isLocalFile() &&
                    !QDir::cleanPath(url.toLocalFile()).startsWith(dated + QLatin1Char('/')))
                    faults.append(file + QStringLiteral(" links outside to ") + link);
            }
        }
        // A control character of a record is left out of the page; the
        // rest of its text shows.
        const QString pageText = DomBodyText(dom).simplified();
        const auto control = std::find_if(pageText.cbegin(), pageText.cend(), isControl);
        if (control != pageText.cend())
            faults.append(file + QStringLiteral(": a control character U+%1 shown")
                                     .arg(control->unicode(), 4, 16, QLatin1Char('0')));
        shownText += pageText + QLatin1Char('\n');
    }
    QVERIFY(pages > 0);
    for (const char* kind : {"texts", "names"}) {
        for (const QJsonValue& value : expectation[QLatin1String(kind)].toArray()) {
            QString text = value.toString().simplified();
            text.removeIf(isControl);
            if (!shownText.contains(text))
                faults.append(QStringLiteral("not shown: ") + text.toHtmlEscaped());
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestHostileRecords)
#include "tst_hostilerecords.moc"
