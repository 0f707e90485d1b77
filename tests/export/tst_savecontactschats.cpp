// The contacts, Messages and WhatsApp bodies of a save, run through the
// recovery window over a scan of the generated backup: which contacts the page
// and the vCard files hold and in which order and style (fully and partly
// checked, with and without the deleted-only filter), an owner-less contact
// whose values are partly recovered, a stop inside the contacts, and the two
// chat pages against their checked-in expected pages with their copies.
#include "SaveWindowFixture.h"
#include "app/state/AppState.h"
#include "dbreader/RecordList.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// One contact the save is expected to write: the number its vCard file
// carries and whether the page shows it live.
struct ExpectedContact
{
    int32_t number;
    bool live;
    bool operator==(const ExpectedContact& other) const
    {
        return number == other.number && live == other.live;
    }
};

// The contacts of a full save, group by group, written plainly from the
// result lists: live persons, recovered persons, owner-less values (one
// contact per owner and deleted flag), recovered values of live persons.
QList<ExpectedContact> ExpectedFullSave(bool deletedOnly)
{
    QList<ExpectedContact> expected;
    // The filter touches this loop alone: with deletedOnly set the live persons drop out, while
    // the three later groups are expected unchanged. The order of the loops is the order the page
    // is compared with, so they must not be merged.
    for (const ABPerson* person = gABPersonList; person; person = person->next) {
        if (!person->DeletedFlag && !deletedOnly)
            expected.append({person->recordNumber, true});
    }
    for (const ABPerson* person = gABPersonList; person; person = person->next) {
        if (person->DeletedFlag)
            expected.append({person->recordNumber, false});
    }
    // Looks a person up by ROWID. With liveOnly false a recovered person counts as an owner too;
    // with it true a recovered person is passed over and the search goes on, so a live one further
    // down the list is still found.
    auto personWith = [](int32_t id, bool liveOnly) {
        for (const ABPerson* person = gABPersonList; person; person = person->next) {
            if (person->ROWID == id && !(liveOnly && person->DeletedFlag))
                return true;
        }
        return false;
    };
    // Keyed by owner and deleted flag together, so an owner-less id with both live and recovered
    // values makes two contacts. Each takes the number of the first value met for its key; later
    // values of the same key add nothing. Both are expected in the deleted style, even when the
    // value itself is live.
    QSet<QPair<int32_t, bool>> groups;
    for (const ABMultiValueData* value = gABMultiValueList; value; value = value->next) {
        if (personWith(value->record_id, false) ||
            groups.contains({value->record_id, value->DeletedFlag}))
            continue;
        groups.insert({value->record_id, value->DeletedFlag});
        expected.append({value->recordNumber, false});
    }
    // Here the owner alone is the key, since only recovered values pass the test. A live person
    // with three recovered values gives one more contact, numbered after the first of them. Owners
    // that exist only as recovered persons get none, because the lookup asks for a live one.
    QSet<int32_t> owners;
    for (const ABMultiValueData* value = gABMultiValueList; value; value = value->next) {
        if (!value->DeletedFlag || owners.contains(value->record_id) ||
            !personWith(value->record_id, true))
            continue;
        owners.insert(value->record_id);
        expected.append({value->recordNumber, false});
    }
    return expected;
}

// The page's text with its character references resolved (it is
// Windows-1252; the tests' names are ASCII or written as references).
QString ReadContactsPage(const QString& path)
{
    QString text = QString::fromLatin1(ReadTestFile(path));
    // Decimal references only. For example "&#252;" becomes "ü", and a code above 65535 becomes a
    // surrogate pair through fromUcs4.
    static const QRegularExpression reference("&#(\\d+);");
    QString resolved;
    // End of the previous match. The text between two references is copied from here, and the rest
    // after the last one is added behind the loop, so a page without references comes back whole.
    qsizetype last = 0;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        resolved += text.mid(last, match.capturedStart() - last);
        const char32_t code = match.captured(1).toUInt();
        resolved += QString::fromUcs4(&code, 1);
        last = match.capturedEnd();
    }
    resolved += text.mid(last);
    // The ampersand goes last. Resolved earlier, "&amp;lt;" would first turn into "&lt;" and then
    // into "<", though the page means the literal text "&lt;".
    return resolved.replace("&lt;", "<")
        .replace("&gt;", ">")
        .replace("&quot;", "\"")
        .replace("&amp;", "&");
}

// The tables of the contacts page in order: each contact's name and whether
// it is shown live.
QList<QPair<QString, bool>> PageContacts(const QString& page)
{
    QList<QPair<QString, bool>> contacts;
    // The delete picture is an optional group standing directly before the font tags and the name.
    // A contact without it leaves the first capture empty, which is read as live. The lazy gap
    // stops at the first name after the table tag, and as the dot does not match a line break, the
    // tag and the name have to be on one line.
    static const QRegularExpression table(
        "<table align=\"center\".*?(<IMG src=Images/delete.png>)?(?:<font color=\"#FF6100\">)?"
        "<Font size=5>(.*?)</Font><br>");
    for (auto it = table.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        contacts.append({match.captured(2), match.captured(1).isEmpty()});
    }
    return contacts;
}

// The numbers in the names of the vCard files of `folder`.
QList<int32_t> VCardNumbers(const QString& folder)
{
    // Takes the digits after the last underscore and skips a counter in brackets: "Ann_12.vcf" and
    // "Ann_12 (1).vcf" both give 12. A name that does not fit gives 0, so a stray file still adds
    // an entry and upsets the comparison.
    static const QRegularExpression number("_(-?\\d+)(?: \\(\\d+\\))?\\.vcf$");
    QList<int32_t> numbers;
    for (const QString& name : EntriesOf(folder))
        numbers.append(number.match(name).captured(1).toInt());
    // The folder lists files by name, not in the order of the save, so both sides are sorted
    // before they are compared. Repeated numbers stay in the list and must match in count as well.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// The expected side of the vCard comparison, sorted in the same way as VCardNumbers.
QList<int32_t> SortedNumbers(const QList<ExpectedContact>& contacts)
{
    QList<int32_t> numbers;
    for (const ExpectedContact& contact : contacts)
        numbers.append(contact.number);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Reduces the expected contacts to their live flags in page order. The page carries no record
// number to compare, so the tests check order by this sequence and the numbers separately through
// the vCard files.
QList<bool> Styles(const QList<ExpectedContact>& contacts)
{
    QList<bool> styles;
    for (const ExpectedContact& contact : contacts)
        styles.append(contact.live);
    return styles;
}

// The same reduction for the tables read from the page, so that the two lists can be compared
// directly.
QList<bool> Styles(const QList<QPair<QString, bool>>& contacts)
{
    QList<bool> styles;
    for (const auto& contact : contacts)
        styles.append(contact.second);
    return styles;
}

// Compares a saved page with its checked-in expected page, or writes it
// there when KESTRUNE_UPDATE_GOLDEN is set.
bool MatchesExpectedPage(const QString& savedPage, const QString& expectedName)
{
    // The source folder comes from the environment, because the expected pages are read from, and
    // in update mode written to, the source tree.
    const QString expected = qEnvironmentVariable("KESTRUNE_SOURCE_DIR") +
                             QStringLiteral("/tests/export/golden/") + expectedName;
    const QByteArray saved = ReadTestFile(savedPage);
    // In update mode nothing is compared: the result only tells whether the page could be written.
    if (qEnvironmentVariableIsSet("KESTRUNE_UPDATE_GOLDEN"))
        return WriteTestFile(expected, saved);
    // Compares raw bytes, so a changed encoding or line ending counts as a difference too.
    return saved == ReadTestFile(expected);
}

} // namespace

// One scan serves all the tests: initTestCase fills the global result lists once, and init builds
// a fresh window over them for each test and each data row. A test that adds to the lists or
// rewrites their records therefore has to put them back before it ends, or the tests after it see
// the change.
class SaveContactsChatsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void allContacts_data();
    void allContacts();
    void checkedContactsFollowTheList_data();
    void checkedContactsFollowTheList();
    void ownerlessValuesOfBothFlagsAreKept();
    void stopInsideTheContacts();
    void chatPagesOfTheGeneratedBackup_data();
    void chatPagesOfTheGeneratedBackup();
    void cloudCopiesComeFromTheDownload();

private:
    // Must agree with the home folder and the save folder name that init sets, as Save looks here
    // for the new folder.
    QString DeviceFolder() const { return m_home.path() + QStringLiteral("/Desktop/Phone #1 ü"); }
    // Runs one save of the tree's leaves; the dated folder, ending in "/".
    QString Save(const QMap<int, Qt::CheckState>& leaves, QStringList* boxTexts = nullptr);

    // Holds the scan's working files and, in the encrypted row, the decrypted copy. It has to live
    // as long as the tests, since the scanned records are saved from it.
    QTemporaryDir m_work;
    QTemporaryDir m_home;
    QScanIPhoneRecovery* m_window = nullptr;
    // The category counts as the scan left them, put back before every test.
    int m_counts[kResultCountSlots] = {};
};

void SaveContactsChatsTest::initTestCase()
{
    QVERIFY(m_work.isValid() && m_home.isValid());
    // KESTRUNE_KEEP_SAVE=1 keeps the saves for looking at them (check_saved_pages.py).
    if (qEnvironmentVariableIsSet("KESTRUNE_KEEP_SAVE")) {
        m_home.setAutoRemove(false);
        qInfo("saves kept in %s", qPrintable(DeviceFolder()));
    }
    QVERIFY(ScanGeneratedBackup(m_work.path()));
    // The tests walk these lists and compare against them; empty ones would leave little to check.
    QVERIFY(gABPersonList && gChatList && gWhatsAppChatList);
    std::copy(gCategoryCounts, gCategoryCounts + kResultCountSlots, m_counts);
}

void SaveContactsChatsTest::init()
{
    // The reset comes first so that it cannot undo the folders and counts set below. The window
    // and its lists are made after that, from the restored state.
    ResetRecoveryWindowState();
    gHomeFolder = m_home.path();
    gSaveFolderName = QStringLiteral("Phone #1 ü");
    std::copy(m_counts, m_counts + kResultCountSlots, gCategoryCounts);
    m_window = new QScanIPhoneRecovery(nullptr, 1);
    for (const char* category : {"Contacts", "Messages", "WhatsApp"})
        m_window->FillRecordList(QString::fromLatin1(category));
    // Removes the saves of the test before, so each test begins with an empty device folder.
    QDir(DeviceFolder()).removeRecursively();
}

void SaveContactsChatsTest::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

// The name of the dated folder is not known beforehand, so it is found by comparing the entries
// before and after the save. That lets one test save several times. The result is an empty string
// unless exactly one entry is new, which callers can check before they use the path.
QString SaveContactsChatsTest::Save(const QMap<int, Qt::CheckState>& leaves, QStringList* boxTexts)
{
    BuildCategoryTree(m_window->resultPage->treeWidget, leaves);
    const QStringList before = EntriesOf(DeviceFolder());
    EndBoxRecorder boxes;
    RunSave(m_window, boxes);
    if (boxTexts)
        *boxTexts = boxes.texts;
    // Passes the details of the end boxes to the test log, where they help to explain a failing
    // save.
    for (const QString& details : std::as_const(boxes.details)) {
        if (!details.isEmpty())
            qInfo("%s", qPrintable(details));
    }
    QStringList after = EntriesOf(DeviceFolder());
    for (const QString& old : before)
        after.removeAll(old);
    return after.size() == 1 ? DeviceFolder() + "/" + after.first() + "/" : QString();
}

void SaveContactsChatsTest::allContacts_data()
{
    QTest::addColumn<bool>("deletedOnly");
    QTest::newRow("every contact") << false;
    QTest::newRow("deleted-only filter on") << true;
}

void SaveContactsChatsTest::allContacts()
{
    QFETCH(bool, deletedOnly);
    // Index 0 is the filter of the contacts. It has to be set before the save runs.
    gShowDeletedOnly[0] = deletedOnly;
    QStringList boxes;
    const QString folder = Save({{4, Qt::Checked}}, &boxes);
    QVERIFY(!folder.isEmpty());
    QCOMPARE(boxes, QStringList{"The save finished."});
    QCOMPARE(EntriesOf(folder), QStringList{"Contacts"});
    QCOMPARE(EntriesOf(folder + "Contacts"), (QStringList{"Contact.html", "Images", "VCF"}));
    const QStringList images = EntriesOf(folder + "Contacts/Images");
    QVERIFY(images.contains("delete.png") && images.contains("contact.png"));

    const QList<ExpectedContact> expected = ExpectedFullSave(deletedOnly);
    // Guards against a comparison of two nearly empty lists, which would pass without showing
    // much.
    QVERIFY(expected.size() > 10);
    const QString page = ReadContactsPage(folder + "Contacts/Contact.html");
    QVERIFY(page.startsWith("<html><head>"));
    // The head may be written once only, though the page is built from several groups of contacts.
    QCOMPARE(page.count("<html>"), 1);
    const QList<QPair<QString, bool>> tables = PageContacts(page);
    QCOMPARE(tables.size(), expected.size());
    QCOMPARE(Styles(tables), Styles(expected));
    // Every contact's vCard, named with its own number.
    QCOMPARE(VCardNumbers(folder + "Contacts/VCF"), SortedNumbers(expected));
    QCOMPARE(WrongModesBelow(folder), QStringList());
}

void SaveContactsChatsTest::checkedContactsFollowTheList_data()
{
    QTest::addColumn<bool>("deletedOnly");
    QTest::newRow("no filter") << false;
    QTest::newRow("deleted-only filter on") << true;
}

void SaveContactsChatsTest::checkedContactsFollowTheList()
{
    QFETCH(bool, deletedOnly);
    QTreeWidget* list = m_window->treeWidgetContacts;
    QVERIFY(list->topLevelItemCount() > 10);
    // Sorted by name, descending: the page follows the order on screen.
    list->sortItems(1, Qt::DescendingOrder);
    QList<int> wanted;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        // Checks rows 0, 3, 6 and so on, plus each row named "unknown", so that contacts without a
        // name are in the selection wherever the sorting puts them.
        const bool check = row % 3 == 0 || item->text(1) == "unknown";
        item->setCheckState(1, check ? Qt::Checked : Qt::Unchecked);
        if (check)
            wanted.append(row);
    }
    // A checked row the filter hides is saved all the same (a live person's
    // only while the deleted-only filter is off).
    gShowDeletedOnly[0] = deletedOnly;
    // Column 0 holds the deleted flag as "Y" or "N". With the filter on the "N" rows are hidden,
    // with it off the "Y" rows, so both runs have hidden rows among the checked ones.
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        list->topLevelItem(row)->setHidden(list->topLevelItem(row)->text(0) ==
                                           (deletedOnly ? "N" : "Y"));

    QList<ExpectedContact> expected;
    QStringList expectedNames;
    for (int row : std::as_const(wanted)) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        // Column 7 carries the record number, the link from a row back to the result lists. A
        // number no person has belongs to a contact made of values, which leaves person null and
        // is expected in the deleted style.
        const int32_t number = item->text(7).toInt();
        const ABPerson* person = nullptr;
        for (const ABPerson* each = gABPersonList; each; each = each->next) {
            if (each->recordNumber == number)
                person = each;
        }
        const bool live = person && !person->DeletedFlag;
        if (live && deletedOnly)
            continue;
        expected.append({number, live});
        expectedNames.append(item->text(1));
    }
    QVERIFY(expected.size() > 3);

    // Partly checked makes the contacts follow the checks of the rows; fully checked, as in
    // allContacts, saves them all.
    const QString folder = Save({{4, Qt::PartiallyChecked}});
    QVERIFY(!folder.isEmpty());
    const QList<QPair<QString, bool>> tables =
        PageContacts(ReadContactsPage(folder + "Contacts/Contact.html"));
    QCOMPARE(Styles(tables), Styles(expected));
    // The style lists compared above are equal, so both lists have the same length and the index
    // fits both. Only the start of the name is compared, as the page may put more text behind it.
    for (qsizetype index = 0; index < tables.size(); ++index)
        QVERIFY2(tables.at(index).first.startsWith(expectedNames.at(index)),
                 qPrintable(tables.at(index).first + " / " + expectedNames.at(index)));
    QCOMPARE(VCardNumbers(folder + "Contacts/VCF"), SortedNumbers(expected));
}

void SaveContactsChatsTest::ownerlessValuesOfBothFlagsAreKept()
{
    // An owner no person has, with a live and a recovered value.
    int32_t next = 0;
    // Finds the highest value number, so the two added values get numbers of their own. If it is
    // 120, the live value becomes 121 and the recovered one 122, which are next - 1 and next in
    // the check of the vCards.
    for (const ABMultiValueData* value = gABMultiValueList; value; value = value->next)
        next = qMax(next, value->recordNumber);
    for (bool deleted : {false, true}) {
        ABMultiValueData* value = AppendNode(gABMultiValueList, gABMultiValueListTail);
        value->record_id = 987654;
        value->property = 4;
        value->value = QString::fromUtf8(deleted ? "gone@example.org" : "kept@example.org");
        value->DeletedFlag = deleted;
        value->recordNumber = ++next;
    }
    const QString folder = Save({{4, Qt::Checked}});
    const QString page = ReadContactsPage(folder + "Contacts/Contact.html");
    QCOMPARE(page.count("kept@example.org"), 1);
    QCOMPARE(page.count("gone@example.org"), 1);
    const QList<int32_t> numbers = VCardNumbers(folder + "Contacts/VCF");
    QVERIFY(numbers.contains(next - 1) && numbers.contains(next));

    // The list shows both, and checking them saves both.
    m_window->FillRecordList("Contacts");
    QTreeWidget* list = m_window->treeWidgetContacts;
    int unknownRows = 0;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        // Column 6 holds the owner's id. The two values share it but differ in the flag, so two
        // rows are expected, not one.
        const bool ours = item->text(6) == "987654";
        unknownRows += ours;
        item->setCheckState(1, ours ? Qt::Checked : Qt::Unchecked);
    }
    QCOMPARE(unknownRows, 2);
    const QString checked = Save({{4, Qt::PartiallyChecked}});
    const QString checkedPage = ReadContactsPage(checked + "Contacts/Contact.html");
    QCOMPARE(PageContacts(checkedPage).size(), 2);
    QVERIFY(checkedPage.contains("kept@example.org") && checkedPage.contains("gone@example.org"));

    // Takes the added values out again. Walking by the address of the link lets the first node be
    // removed like any other, and the link is moved on before the node is deleted. The tail
    // follows each node that is kept and so ends on the last one.
    for (ABMultiValueData** link = &gABMultiValueList; *link;) {
        if ((*link)->record_id == 987654) {
            ABMultiValueData* gone = *link;
            *link = gone->next;
            delete gone;
        } else {
            gABMultiValueListTail = *link;
            link = &(*link)->next;
        }
    }
}

void SaveContactsChatsTest::stopInsideTheContacts()
{
    // Enough persons that the contacts take longer than one event turn.
    int32_t next = 0;
    for (const ABMultiValueData* value = gABMultiValueList; value; value = value->next)
        next = qMax(next, value->recordNumber);
    ABPerson* firstAdded = nullptr;
    // The end of the scanned list, kept so that the added persons can be cut off behind it.
    ABPerson* lastBefore = gABPersonListTail;
    for (int index = 0; index < 4000; ++index) {
        ABPerson* person = AppendNode(gABPersonList, gABPersonListTail);
        person->ROWID = 500000 + index;
        person->first = QStringLiteral("Extra %1").arg(index);
        person->recordNumber = ++next;
        if (!firstAdded)
            firstAdded = person;
    }
    bool pressed = false;
    // Runs inside the event loop of the save and asks again every millisecond until the label
    // shows the contacts. A press before that would stop the save before any contact is written.
    // The lambda captures itself by reference, so it has to be a named std::function that outlives
    // the save.
    std::function<void()> pressStop = [&] {
        if (m_window->saveProgressDialog->textLabel->text() != "Saving Contacts...") {
            QTimer::singleShot(1, pressStop);
            return;
        }
        m_window->saveProgressDialog->StopButton->click();
        pressed = true;
    };
    QTimer::singleShot(1, pressStop);
    QStringList boxes;
    // The second leaf gives the save work after the contacts, so the check for a lone Contacts
    // folder shows that the stop ended the whole save and not just one part.
    const QString stopped = Save({{4, Qt::Checked}, {6, Qt::Checked}}, &boxes);
    QVERIFY(pressed);
    QCOMPARE(boxes, QStringList{"The save was stopped."});
    // The page keeps what was written, complete as a page; nothing after it.
    QCOMPARE(EntriesOf(stopped), QStringList{"Contacts"});
    const QString partPage = ReadContactsPage(stopped + "Contacts/Contact.html");
    QVERIFY(partPage.startsWith("<html><head>"));
    const qsizetype written = PageContacts(partPage).size();
    // More than none and fewer than all proves that the stop fell inside the contacts. The full
    // count includes the 4000 added persons, which are still in the list here.
    QVERIFY(written > 0 && written < ExpectedFullSave(false).size());

    // The next save's page starts with its head again and holds every contact.
    const QString again = Save({{4, Qt::Checked}});
    const QString page = ReadContactsPage(again + "Contacts/Contact.html");
    QVERIFY(page.startsWith("<html><head>"));
    QCOMPARE(PageContacts(page).size(), ExpectedFullSave(false).size());

    // The added persons go again.
    lastBefore->next = nullptr;
    gABPersonListTail = lastBefore;
    while (firstAdded) {
        ABPerson* gone = firstAdded;
        firstAdded = firstAdded->next;
        delete gone;
    }
}

void SaveContactsChatsTest::chatPagesOfTheGeneratedBackup_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("plain backup") << false;
    // The pictures of an encrypted backup come from its decrypted copy.
    QTest::newRow("decrypted copy") << true;
}

void SaveContactsChatsTest::chatPagesOfTheGeneratedBackup()
{
    QFETCH(bool, encrypted);
    const QString scannedFolder = gScanBackupFolder;
    const QString decryptFolder = gDecryptFolder;
    if (encrypted) {
        // A copy stands for the decrypted backup (the window empties a
        // decryption folder when it goes); the scanned folder is elsewhere.
        const QString copy = m_work.path() + "/decrypted";
        QVERIFY(QDir().mkpath(copy));
        for (const QString& name : EntriesOf(scannedFolder))
            QVERIFY(QFile::copy(scannedFolder + "/" + name, copy + "/" + name));
        gBackupEncrypted = true;
        gDecryptFolder = copy;
        // This folder is never created. A picture looked up in the scanned folder instead of the
        // decrypted copy would not be found, and the save would no longer match.
        gScanBackupFolder = m_work.path() + "/not-the-backup";
    }
    QStringList boxes;
    const QString folder = Save({{6, Qt::Checked}, {8, Qt::PartiallyChecked}}, &boxes);
    // Put back right after the save and before the first check, because a failing check leaves the
    // function at once and would carry the encrypted state into the next test.
    gBackupEncrypted = false;
    gScanBackupFolder = scannedFolder;
    gDecryptFolder = decryptFolder;
    QCOMPARE(boxes, QStringList{"The save finished."});
    QVERIFY(!folder.isEmpty());
    QCOMPARE(EntriesOf(folder), (QStringList{"Messages", "WhatsApp"}));
    QCOMPARE(EntriesOf(folder + "Messages"), (QStringList{"Images", "Message.html"}));
    QCOMPARE(EntriesOf(folder + "WhatsApp"), (QStringList{"Images", "WhatsApp.html"}));
    // Both data rows are compared with the same expected pages: where the files are read from must
    // not show in the output.
    QVERIFY2(MatchesExpectedPage(folder + "Messages/Message.html", "Message.html"),
             "Message.html differs from tests/export/golden/Message.html");
    QVERIFY2(MatchesExpectedPage(folder + "WhatsApp/WhatsApp.html", "WhatsApp.html"),
             "WhatsApp.html differs from tests/export/golden/WhatsApp.html");

    // Every copy beside the pages is a file of the backup, byte for byte.
    const QStringList messageIcons{"audio.png", "delete.png", "draft.png",
                                   "vcf.png",   "video.png",  "pdf.png"};
    // The program's own icons lie in the same folder and are skipped by name; what remains must
    // match an attachment listed in the manifest. The counter makes sure that at least one such
    // copy was looked at.
    const QList<QByteArray> attachments = ManifestSha1s("message-attachment");
    const QMap<QString, QByteArray> messageImages = FilesBelow(folder + "Messages/Images");
    int copies = 0;
    for (auto it = messageImages.constBegin(); it != messageImages.constEnd(); ++it) {
        if (messageIcons.contains(it.key()))
            continue;
        ++copies;
        QVERIFY2(attachments.contains(it.value()), qPrintable(it.key()));
    }
    QVERIFY(copies > 0);
    // The three kinds of WhatsApp file end up in one Images folder, so their hashes are pooled
    // before the lookup.
    QList<QByteArray> whatsAppFiles;
    for (const char* what : {"whatsapp-media", "whatsapp-copied", "whatsapp-document"})
        whatsAppFiles += ManifestSha1s(QString::fromLatin1(what));
    const QMap<QString, QByteArray> whatsAppImages = FilesBelow(folder + "WhatsApp/Images");
    for (const char* icon : {"draft.png", "delete.png", "vcf.png", "video.png", "audio.png",
                             "ContactPic.png", "WhatsGroup.png", "location.png", "pdf.png"})
        QVERIFY2(whatsAppImages.contains(QString::fromLatin1(icon)), icon);
    for (auto it = whatsAppImages.constBegin(); it != whatsAppImages.constEnd(); ++it) {
        if (it.key().endsWith(".png") && !it.key().contains('.', Qt::CaseInsensitive))
            continue;
        if (QStringList{"draft.png", "delete.png", "vcf.png", "video.png", "audio.png",
                        "ContactPic.png", "WhatsGroup.png", "location.png", "pdf.png"}
                .contains(it.key()))
            continue;
        QVERIFY2(whatsAppFiles.contains(it.value()), qPrintable(it.key()));
    }
    QCOMPARE(WrongModesBelow(folder), QStringList());

    // Unchecked and hidden rows are left out.
    for (QTreeWidget* list : {m_window->treeWidgetMessages, m_window->treeWidgetWhatsApp}) {
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            list->topLevelItem(row)->setCheckState(1, row == 0 ? Qt::Checked : Qt::Unchecked);
            list->topLevelItem(row)->setHidden(row == 1);
        }
        list->topLevelItem(1)->setCheckState(1, Qt::Checked);
    }
    const QString fewer = Save({{6, Qt::PartiallyChecked}, {8, Qt::Checked}});
    const QString messages = QString::fromUtf8(ReadTestFile(fewer + "Messages/Message.html"));
    const QString whatsApp = QString::fromUtf8(ReadTestFile(fewer + "WhatsApp/WhatsApp.html"));
    QCOMPARE(messages.count("Name : "), 1);
    QCOMPARE(whatsApp.count("Chats : "), 1);
}

void SaveContactsChatsTest::cloudCopiesComeFromTheDownload()
{
    // A cloud backup's records name the downloaded files themselves: no
    // backup-domain path, no attachment file name.
    QTemporaryDir download;
    // File name to content for each file written below. It is also how the copies are told from
    // the icons later on.
    QHash<QString, QByteArray> contents;
    QList<StructAttachment> attachments;
    for (StructAttachment* attachment = gAttachmentList; attachment;
         attachment = attachment->next) {
        // Keeps a copy of the whole record before its paths are changed. The size after the append
        // numbers the file, so the first one is "a1 #x.jpg". The space and the "#" need escaping
        // in a page's address, and the path in the content makes each file different.
        attachments.append(*attachment);
        const QString path =
            download.filePath(QStringLiteral("a%1 #x.jpg").arg(attachments.size()));
        contents.insert(path.section('/', -1), "attachment " + path.toUtf8());
        QVERIFY(WriteTestFile(path, contents.value(path.section('/', -1))));
        attachment->filePath = path;
        attachment->domainPath.clear();
        attachment->fileName.clear();
    }
    QList<QString> mediaPaths;
    for (StructWhatsAppChat* chat = gWhatsAppChatList; chat; chat = chat->next) {
        for (WhatsAppChatMessage& message : chat->messages) {
            // Appended for each message, even with an empty path, so that the position in the list
            // stays tied to the message when the paths are put back. If the first message has no
            // picture and the second has one, the file is "w2.jpg".
            mediaPaths.append(message.Media().mediaPath);
            if (message.Media().mediaPath.isEmpty())
                continue;
            const QString path =
                download.filePath(QStringLiteral("w%1.jpg").arg(mediaPaths.size()));
            contents.insert(path.section('/', -1), "picture " + path.toUtf8());
            QVERIFY(WriteTestFile(path, contents.value(path.section('/', -1))));
            message.media->mediaPath = path;
        }
    }
    // On for the save alone, so the other tests keep reading from the backup.
    gCloudMode = true;
    const QString folder = Save({{6, Qt::Checked}, {8, Qt::Checked}});
    gCloudMode = false;

    int copies = 0;
    for (const QString& images : {folder + "Messages/Images/", folder + "WhatsApp/Images/"}) {
        // Each page lies one level above its Images folder.
        const QString page = QString::fromUtf8(ReadTestFile(
            images + (images.contains("Messages") ? "../Message.html" : "../WhatsApp.html")));
        for (const QString& name : EntriesOf(images)) {
            if (!contents.contains(name))
                continue;
            ++copies;
            QCOMPARE(ReadTestFile(images + name), contents.value(name));
            // The file keeps its plain name on disk while the page has to refer to it in escaped
            // form: "a1 #x.jpg" appears as "a1%20%23x.jpg". Unescaped, the "#" would end the path
            // and the picture would not load.
            QVERIFY2(page.contains("<img src='Images/" +
                                   QString::fromLatin1(QUrl::toPercentEncoding(name)) + "'"),
                     qPrintable(name));
        }
    }
    QVERIFY(copies > 2);

    // The download folder goes when this function returns, so the shared records must not keep
    // paths into it. The list is walked in the same order as when the copies were taken.
    qsizetype index = 0;
    for (StructAttachment* attachment = gAttachmentList; attachment; attachment = attachment->next)
        *attachment = attachments.at(index++); // the same next record as before
    index = 0;
    for (StructWhatsAppChat* chat = gWhatsAppChatList; chat; chat = chat->next) {
        for (WhatsAppChatMessage& message : chat->messages) {
            // The index moves on for messages without media too, matching the way the paths were
            // collected.
            const QString& mediaPath = mediaPaths.at(index++);
            if (message.media)
                message.media->mediaPath = mediaPath;
        }
    }
}

QTEST_MAIN(SaveContactsChatsTest)
#include "tst_savecontactschats.moc"
