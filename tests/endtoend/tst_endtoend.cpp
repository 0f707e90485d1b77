// The whole road, as kestrune-export-all walks it through the window: the
// generated backup (and the same backup with 1024-byte database pages) is
// scanned, every category checked and saved. The saved folder must hold every
// file the generator put in each saved category, byte-equal to its backup
// file; nothing may be written beside the dated folder; folders are 0700 and
// files 0600; every saved page loads in a real browser, runs no script and
// links only to files inside the dated folder; and every text the window's
// record lists show (their golden file) stands on its category's page.
#include "BrowserDom.h"
#include "ExportAllRun.h"
#include "export/TestFiles.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// The generator's list of the backup's files: one entry per manifest record.
QJsonArray ManifestEntries()
{
    QFile file(TestData() + QStringLiteral("/expected/manifest.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object()[QStringLiteral("entries")].toArray();
}

// A saved category's folder and the generator's classes of files it holds.
struct SavedFileCategory
{
    const char* name;
    const char* folder;
    QStringList classes;
};

const QList<SavedFileCategory>& SavedFileCategories()
{
    static const QList<SavedFileCategory> categories = {
        {"Camera Roll", "Camera Roll", {"camera-roll-photo", "camera-roll-video", "synced-photo"}},
        {"Photo Stream", "Photo Stream", {"photo-stream"}},
        {"Message Attachments", "Message Attachment", {"message-attachment"}},
        {"WhatsApp Attachments",
         "WhatsApp Attachments",
         {"whatsapp-media", "whatsapp-copied", "whatsapp-document"}},
        // The old note store's attachments go with the notes page.
        {"Notes Attachments", "Notes Attachment", {"note-attachment-new"}},
        {"Apps Library", "AppsLibrary", {"app-document", "presentation-part"}},
    };
    return categories;
}

// A record page of the save and the list columns whose every shown text it
// must hold.
struct SavedRecordPage
{
    const char* list;
    const char* page;
    QStringList columns;
};

const QList<SavedRecordPage>& SavedRecordPages()
{
    static const QList<SavedRecordPage> pages = {
        {"Call History", "Call History/Callhistory.html", {"Phone"}},
        {"Calendar", "Calendar/Calendar.html", {"Title", "Location"}},
        {"Reminders", "Reminder/Reminder.html", {"Title"}},
        {"Safari Bookmarks", "Safari BookMarks/Safari BookMark.html", {"Title", "URL"}},
        {"Voice Memos", "Voice Memos/Voice Memos.html", {"File Name", "Label"}},
        {"Contacts", "Contacts/Contact.html", {"Name", "Phone", "Company", "Email"}},
        {"Messages", "Messages/Message.html", {"Phone/Email"}},
        {"WhatsApp", "WhatsApp/WhatsApp.html", {"Chats", "Name"}},
        // The page names an old-store note by its body's first line, not by
        // the title the list shows.
        {"Notes", "Notes/Notes.html", {"Notes"}},
    };
    return pages;
}

// A text column of a generated database whose every live and intact deleted
// row must stand on a saved page as the engine stored it.
struct GeneratedTextColumn
{
    const char* page;
    const char* database;
    const char* table;
    const char* column;
};

const QList<GeneratedTextColumn>& GeneratedTextColumns()
{
    static const QList<GeneratedTextColumn> columns = {
        {"Contacts/Contact.html", "addressbook", "ABPerson", "First"},
        {"Contacts/Contact.html", "addressbook", "ABPerson", "Last"},
        {"Contacts/Contact.html", "addressbook", "ABPerson", "Organization"},
        {"Messages/Message.html", "sms", "message", "text"},
        {"WhatsApp/WhatsApp.html", "whatsapp", "ZWAMESSAGE", "ZTEXT"},
        {"WhatsApp/WhatsApp.html", "whatsapp_shared", "ZWAMESSAGE", "ZTEXT"},
    };
    return columns;
}

// The texts the engine stored in a column, of the live rows and of the
// deleted rows whose record is intact.
QStringList GeneratedTexts(const GeneratedTextColumn& column, const QString& database)
{
    QFile file(TestData() + QStringLiteral("/expected/") + database + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject table = QJsonDocument::fromJson(file.readAll())
                                  .object()[QStringLiteral("tables")]
                                  .toObject()[QLatin1String(column.table)]
                                  .toObject();
    const qsizetype index =
        table[QStringLiteral("columns")].toVariant().toStringList().indexOf(column.column);
    QStringList texts;
    for (const QJsonValue& value : table[QStringLiteral("rows")].toArray()) {
        const QJsonObject row = value.toObject();
        if (row[QStringLiteral("deleted")].toBool() && !row[QStringLiteral("intact")].toBool())
            continue;
        const QJsonValue text = row[QStringLiteral("values")].toArray().at(index);
        if (text.isString() && !text.toString().trimmed().isEmpty())
            texts.append(text.toString());
    }
    return texts;
}

// The text parts of every iOS 9 note the generator wrote from a known text,
// but for the bodies damaged on purpose (a body only too long for its page
// is whole).
QStringList GeneratedNoteStoreTexts()
{
    QFile file(TestData() + QStringLiteral("/expected/notestore.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject expected = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject notes = expected[QStringLiteral("noteParts")].toObject();
    const QJsonObject damage = expected[QStringLiteral("noteDamage")].toObject();
    QStringList texts;
    for (auto note = notes.begin(); note != notes.end(); ++note) {
        if (damage.contains(note.key()) &&
            damage[note.key()].toString() != QLatin1String("overflow"))
            continue;
        for (const QJsonValue& part : note.value().toArray()) {
            const QJsonObject object = part.toObject();
            if (object[QStringLiteral("partType")].toString() == QLatin1String("Text") &&
                !object[QStringLiteral("partText")].toString().trimmed().isEmpty())
                texts.append(object[QStringLiteral("partText")].toString());
        }
    }
    return texts;
}

// Runs of white space as one blank: a page lays texts out in its own way.
QString Simplified(const QString& text)
{
    return text.simplified();
}

// The rows the scan of the generated backup shows in each record list, as
// the window's golden list file holds them: list -> rows of column -> text.
QHash<QString, QList<QHash<QString, QString>>> ShownRecordLists()
{
    QFile file(qEnvironmentVariable("KESTRUNE_SOURCE_DIR") +
               QStringLiteral("/tests/results/golden/record_lists.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto cells = [](const QString& line) {
        QStringList texts;
        QString text;
        for (qsizetype index = 0; index < line.size(); ++index) {
            if (line.at(index) == QLatin1Char('\\') && index + 1 < line.size()) {
                const QChar next = line.at(++index);
                text += next == QLatin1Char('n') ? QLatin1Char('\n') : next;
            } else if (line.mid(index, 3) == QLatin1String(" | ")) {
                texts.append(text);
                text.clear();
                index += 2;
            } else {
                text += line.at(index);
            }
        }
        texts.append(text);
        return texts;
    };
    QHash<QString, QList<QHash<QString, QString>>> lists;
    QString list;
    QStringList headers;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("## "))) {
            list = line.mid(3).section(QLatin1Char(':'), 0, 0);
            headers.clear();
        } else if (line.startsWith(QStringLiteral("headers | "))) {
            headers = cells(line.mid(10));
        } else if (!headers.isEmpty() && !line.isEmpty()) {
            const QStringList texts = cells(line);
            QHash<QString, QString> row;
            for (qsizetype column = 0; column < qMin(texts.size(), headers.size()); ++column)
                row.insert(headers.at(column), texts.at(column));
            lists[list].append(row);
        }
    }
    return lists;
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void backupToSavedFolder_data();
    void backupToSavedFolder();
};

void TestEndToEnd::backupToSavedFolder_data()
{
    QTest::addColumn<QString>("replacedDatabase");
    QTest::addColumn<QString>("replacement");
    // The generator's expected rows of the messages database.
    QTest::addColumn<QString>("messagesExpected");
    QTest::newRow("4096-byte pages") << QString() << QString() << QStringLiteral("sms");
    // The messages database written with 1024-byte pages in place of its own.
    QTest::newRow("1024-byte pages")
        << QStringLiteral("3d0d7e5fb2ce288813306e4d4636395e047a3d28")
        << QStringLiteral("variants/sms_1024.db") << QStringLiteral("sms_1024");
}

void TestEndToEnd::backupToSavedFolder()
{
    QFETCH(QString, replacedDatabase);
    QFETCH(QString, replacement);
    QFETCH(QString, messagesExpected);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    QString backup = TestData() + QStringLiteral("/backup");
    if (!replacedDatabase.isEmpty()) {
        // A copy of the backup (cp keeps the sparse movie sparse).
        const QString copy = scratch.filePath(QStringLiteral("backup"));
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), backup, copy}), 0);
        QVERIFY(QFile::remove(copy + QLatin1Char('/') + replacedDatabase));
        QVERIFY(QFile::copy(TestData() + QLatin1Char('/') + replacement,
                            copy + QLatin1Char('/') + replacedDatabase));
        backup = copy;
    }
    const QString destination = scratch.filePath(QStringLiteral("saved"));
    QVERIFY(QDir().mkpath(destination));

    QStringList output;
    QString errors;
    const int status = ExportAll(backup, destination, output, errors);
    QVERIFY2(status == 0, qPrintable(QStringLiteral("exit %1: %2").arg(status).arg(errors)));
    QVERIFY(!output.isEmpty());
    const QString dated = output.last();

    // What the user reads of one category agrees: the tree's count, the
    // record list's rows and the footer's total.
    QHash<QString, int> treeCounts;
    QStringList disagreeing;
    for (const QString& line : std::as_const(output)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 5 || fields.first() != QLatin1String("count"))
            continue;
        const int tree = fields.at(2).toInt();
        treeCounts.insert(fields.at(1), tree);
        const int listRows = fields.at(3).toInt();
        if ((listRows >= 0 && listRows != tree) || fields.at(4).toInt() != tree)
            disagreeing.append(fields.mid(1).join(QStringLiteral(" / ")));
    }
    QVERIFY(treeCounts.value(QStringLiteral("Contacts")) > 0);
    QVERIFY2(disagreeing.isEmpty(), qPrintable(disagreeing.join(QLatin1Char('\n'))));
    // One vCard per contact the tree counts.
    QCOMPARE(int(EntriesOf(dated + QStringLiteral("/Contacts/VCF")).size()),
             treeCounts.value(QStringLiteral("Contacts")));

    // Nothing beside the dated folder: the destination holds the device
    // folder, the device folder the dated folder, and nothing else.
    QCOMPARE(SaveLayoutProblems(destination, dated), QStringList());

    // Every file the generator put in a saved category is in its folder,
    // byte-equal; recall is printed per category.
    QHash<QString, QSet<QByteArray>> savedByFolder;
    const QStringList saved = FilesBelow(dated);
    for (const QString& file : saved)
        savedByFolder[file.section(QLatin1Char('/'), 0, 0)].insert(Sha1Of(dated + '/' + file));
    // Every saved copy is byte-equal to a file of the backup (the pictures
    // of the thumbnail caches, .bmp, are made by the scan; the pages, their
    // pictures in "Images/" and the cards by the save).
    QSet<QByteArray> backupFiles;
    for (const QString& file : FilesBelow(backup))
        backupFiles.insert(Sha1Of(backup + QLatin1Char('/') + file));
    for (const QString& file : saved) {
        const QString suffix = QFileInfo(file).suffix().toLower();
        if (suffix == QLatin1String("bmp") || suffix == QLatin1String("html") ||
            suffix == QLatin1String("vcf") || file.contains(QStringLiteral("/Images/")))
            continue;
        QVERIFY2(backupFiles.contains(Sha1Of(dated + QLatin1Char('/') + file)), qPrintable(file));
    }

    const QJsonArray entries = ManifestEntries();
    QVERIFY(!entries.isEmpty());
    QStringList missing;
    for (const SavedFileCategory& category : SavedFileCategories()) {
        int expected = 0;
        int found = 0;
        for (const QJsonValue& value : entries) {
            const QJsonObject entry = value.toObject();
            if (!category.classes.contains(entry[QStringLiteral("what")].toString()) ||
                !entry.contains(QStringLiteral("sha1")))
                continue;
            ++expected;
            if (savedByFolder.value(QLatin1String(category.folder))
                    .contains(entry[QStringLiteral("sha1")].toString().toLatin1()))
                ++found;
            else
                missing.append(
                    QStringLiteral("%1: %2").arg(QLatin1String(category.name),
                                                 entry[QStringLiteral("relativePath")].toString()));
        }
        qInfo("recall %s: %d of %d", category.name, found, expected);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));

    // Every saved page loads in the browser, runs nothing and links only to
    // files inside the dated folder.
    if (BrowserProgram().isEmpty())
        QSKIP("no browser installed (scripts/install-deps installs chromium)");
    QHash<QString, QString> shownPages;
    QHash<QString, QStringList> pageLinks;
    QStringList brokenLinks;
    for (const QString& file : saved) {
        if (!file.endsWith(QStringLiteral(".html")))
            continue;
        const QString page = dated + QLatin1Char('/') + file;
        QString error;
        const QString dom = DumpDom(page, &error);
        QVERIFY2(dom.contains(QStringLiteral("<body")), qPrintable(file + ": " + error));
        QVERIFY2(!dom.contains(QStringLiteral("<script")), qPrintable(file));
        shownPages.insert(file, Simplified(DomBodyText(dom)));
        pageLinks.insert(file, DomLinks(dom));
        for (const QString& link : DomLinks(dom)) {
            // Resolved as a browser resolves it from a file: page, where a
            // backslash separates path parts as a slash does.
            QString address = link;
            const QUrl url = QUrl::fromLocalFile(page).resolved(
                QUrl(address.replace(QLatin1Char('\\'), QLatin1Char('/'))));
            if (!url.isLocalFile())
                continue;
            const QString target = QDir::cleanPath(url.toLocalFile());
            if (!target.startsWith(dated + QLatin1Char('/')) || !QFileInfo(target).isFile())
                brokenLinks.append(file + QStringLiteral(" links to ") + link);
        }
    }

    QVERIFY2(brokenLinks.isEmpty(), qPrintable(brokenLinks.join(QLatin1Char('\n'))));

    // Every text the record lists show stands on its category's page as the
    // browser renders it (or as a link's address); recall is printed per page.
    const auto lists = ShownRecordLists();
    QVERIFY(!lists.isEmpty());
    QStringList notShown;
    // A note's pictures stand in its text with their file names, where the
    // list shows the text alone: the page is also read without those names.
    QHash<QString, QString> withoutLinkedNames;
    for (auto it = shownPages.cbegin(); it != shownPages.cend(); ++it) {
        QString shown = it.value();
        for (const QString& link : pageLinks.value(it.key())) {
            const QString name =
                QFileInfo(QString(link).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
            if (!name.isEmpty())
                shown.replace(name, QString());
        }
        withoutLinkedNames.insert(it.key(), Simplified(shown));
    }
    for (const SavedRecordPage& recordPage : SavedRecordPages()) {
        const QString page = QLatin1String(recordPage.page);
        QVERIFY2(shownPages.contains(page), qPrintable(page));
        int expected = 0;
        int found = 0;
        for (const auto& row : lists.value(QLatin1String(recordPage.list))) {
            for (const QString& column : recordPage.columns) {
                const QString text = Simplified(row.value(column));
                // "--" and "unknown" stand in the list for a text the record lacks.
                if (text.isEmpty() || text == QLatin1String("--") ||
                    text == QLatin1String("unknown"))
                    continue;
                ++expected;
                // A text shows on the page, or is the address of one of its
                // links (a bookmark's title links to its address).
                if (shownPages.value(page).contains(text) || pageLinks.value(page).contains(text) ||
                    withoutLinkedNames.value(page).contains(text))
                    ++found;
                else
                    notShown.append(QStringLiteral("%1: %2 \"%3\"").arg(page, column, text));
            }
        }
        qInfo("recall %s page: %d of %d texts", recordPage.list, found, expected);
        QVERIFY(expected > 0);
    }
    QVERIFY2(notShown.isEmpty(), qPrintable(notShown.mid(0, 20).join(QLatin1Char('\n'))));

    // Every live and intact deleted record the generator wrote stands on its
    // page with its text as stored (line breaks read as blanks).
    struct GeneratedOnPage
    {
        QString page;
        QString what;
        QStringList texts;
    };
    QList<GeneratedOnPage> generated;
    for (const GeneratedTextColumn& column : GeneratedTextColumns()) {
        const QString database = QLatin1String(column.database) == QLatin1String("sms")
                                     ? messagesExpected
                                     : QLatin1String(column.database);
        generated.append(
            {QLatin1String(column.page),
             QStringLiteral("%1 %2.%3")
                 .arg(database, QLatin1String(column.table), QLatin1String(column.column)),
             GeneratedTexts(column, database)});
    }
    generated.append({QStringLiteral("Notes/Notes.html"), QStringLiteral("notestore parts"),
                      GeneratedNoteStoreTexts()});
    for (const auto& [page, what, texts] : generated) {
        int found = 0;
        for (const QString& text : texts) {
            if (shownPages.value(page).contains(Simplified(text)))
                ++found;
            else
                notShown.append(QStringLiteral("%1: %2 \"%3\"").arg(page, what, text.left(80)));
        }
        qInfo("recall %s on %s: %d of %d", qPrintable(what), qPrintable(page), found,
              int(texts.size()));
        QVERIFY2(!texts.isEmpty(), qPrintable(what));
    }
    QVERIFY2(notShown.isEmpty(), qPrintable(notShown.mid(0, 20).join(QLatin1Char('\n'))));

    // A message of the chat store stands on the page once, though the backup
    // holds the store twice: a text shows no more often than the rows of one
    // store that hold it. A text that also names a chat or a document shows
    // in the chat's heading or under the document's icon as well: it is not
    // counted.
    const QString store = QStringLiteral("whatsapp");
    const QStringList storeTexts = GeneratedTexts(GeneratedTextColumns().at(4), store);
    QStringList otherNames =
        GeneratedTexts({"", "whatsapp", "ZWACHATSESSION", "ZPARTNERNAME"}, store);
    for (const QString& path :
         GeneratedTexts({"", "whatsapp", "ZWAMEDIAITEM", "ZMEDIALOCALPATH"}, store))
        otherNames.append(path.section(QLatin1Char('/'), -1));
    const QString whatsAppPage = shownPages.value(QStringLiteral("WhatsApp/WhatsApp.html"));
    QStringList repeated;
    for (const QString& text : storeTexts) {
        const QString shown = Simplified(text);
        if (shown.size() < 6 || otherNames.contains(text))
            continue;
        const qsizetype rowsHolding =
            std::count_if(storeTexts.begin(), storeTexts.end(), [&shown](const QString& other) {
                return Simplified(other).contains(shown);
            });
        if (whatsAppPage.count(shown) > rowsHolding)
            repeated.append(
                QStringLiteral("%1 (%2 times)").arg(shown).arg(whatsAppPage.count(shown)));
    }
    repeated.removeDuplicates();
    QVERIFY2(repeated.isEmpty(), qPrintable(repeated.mid(0, 20).join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
