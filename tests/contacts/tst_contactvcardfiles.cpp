// The vCard files of a save: the file writer and the two savers.
#include "ContactTestLists.h"
#include "contacts/ContactFields.h"
#include "contacts/ContactState.h"
#include "contacts/ContactVCardFiles.h"

#include <QTreeWidget>
#include <QtTest>

#include <sys/stat.h>

namespace {

// The number is what multi-values name as their owner. The serial goes into recordNumber, which
// the savers put into the file name and which a list row carries in column 7.
ABPerson* AddNumberedPerson(int32_t number, int32_t serial, const QString& first, bool deleted)
{
    ABPerson* person = AddPerson(number, first);
    person->recordNumber = serial;
    person->DeletedFlag = deleted;
    return person;
}

// With 3 and 0 as the middle arguments the text comes out as a phone without a type, such as
// "TEL:100", which the tests look for.
ABMultiValueData* AddNumberedValue(int32_t owner, int32_t serial, const QString& text, bool deleted)
{
    ABMultiValueData* value = AddValue(owner, 3, 0, text, deleted);
    value->recordNumber = serial;
    return value;
}

// Persons 1 (live, serial 1) and 2 (recovered, serial 2); multi-values of
// person 1 (live 10, recovered 11 and 12), of owner 9 without person (live
// 13, recovered 14, live 15).
void FillContacts()
{
    AddNumberedPerson(1, 1, QStringLiteral("Anna"), false);
    AddNumberedPerson(2, 2, QStringLiteral("Bert"), true);
    AddNumberedValue(1, 10, QStringLiteral("100"), false);
    AddNumberedValue(1, 11, QStringLiteral("111"), true);
    AddNumberedValue(1, 12, QStringLiteral("112"), true);
    AddNumberedValue(9, 13, QStringLiteral("913"), false);
    AddNumberedValue(9, 14, QStringLiteral("914"), true);
    AddNumberedValue(9, 15, QStringLiteral("915"), false);
}

// The first hook is asked whether to stop and answers no; the second does nothing. Together they
// let a saver run through to its end.
ContactSaveHooks NeverStop()
{
    return {[] { return false; }, [] {}};
}

} // namespace

// Two tests call WriteVCardFile directly, the others go through the savers that use the global
// lists filled by FillContacts. The names of the written files are the main evidence, since the
// serial in a name tells which person or group of values it came from.
class ContactVCardFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { ResetContactLists(); }
    void cleanupTestCase() { ResetContactLists(); }

    void sameNamesKeepTheirNumbers();
    void existingNamesAreNeverReplaced();
    void saveAll_data();
    void saveAll();
    void saveAllStopsAfterAContact();
    void saveChecked();
    void folderFailureIsReported();
};

void ContactVCardFilesTest::sameNamesKeepTheirNumbers()
{
    TestSaveFolder save;
    // WriteVCardFile is called directly here, so the folder has to be made first. The tests of the
    // savers do not make it.
    QDir().mkpath(save.VCardFolder());
    const QList<ContactDetailsToShow> rows = {{"Contact Name", "Anna"}, {"Image", ""}};
    QVERIFY(!WriteVCardFile(save.VCardFolder(), "12", rows, gContactFieldKeys).isEmpty());
    QVERIFY(!WriteVCardFile(save.VCardFolder(), "40", rows, gContactFieldKeys).isEmpty());
    QCOMPARE(save.VCardFiles(), (QStringList{"Anna_12.vcf", "Anna_40.vcf"}));
    QVERIFY(
        save.VCardText("Anna_12.vcf").startsWith("BEGIN:VCARD\r\nVERSION:2.1\r\nN:;Anna;;;\r\n"));
    QVERIFY(save.VCardText("Anna_12.vcf").endsWith("\r\nEND:VCARD\r\n"));
    // The mask 0777 leaves the permission bits alone, and 0600 means that just the file's owner
    // may read and write the card. encodeName turns the path into the bytes that the system call
    // expects.
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(save.VCardFolder() + "Anna_12.vcf").constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, 0600u);
    QVERIFY(gContactSaveFailures.isEmpty());
}

void ContactVCardFilesTest::existingNamesAreNeverReplaced()
{
    TestSaveFolder save;
    QDir().mkpath(save.VCardFolder());
    QFile existing(save.VCardFolder() + "Anna_12.vcf");
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    // A link to a file outside, planted under the next name, is not followed.
    const QString outside = save.root.path() + "/outside.txt";
    // The link's target does not exist, so QFile::exists would report this name as free. The
    // writer has to treat it as taken all the same and go on to "(3)"; writing through the link
    // would create the outside file.
    QVERIFY(QFile::link(outside, save.VCardFolder() + "Anna_12 (2).vcf"));

    const QList<ContactDetailsToShow> rows = {{"Contact Name", "Anna"}};
    QCOMPARE(WriteVCardFile(save.VCardFolder(), "12", rows, gContactFieldKeys),
             save.VCardFolder() + "Anna_12 (3).vcf");
    QCOMPARE(save.VCardText("Anna_12.vcf"), QStringLiteral("keep me"));
    QVERIFY(!QFile::exists(outside));
}

// A group of values is named by its first serial: 11 and 12 of person 1 share Anna_11, while 13
// and 15 of owner 9 share unknown_13. With showDeletedOnly just Anna_1 goes away; unknown_13 holds
// live values but has no live person to skip, so it stays.
void ContactVCardFilesTest::saveAll_data()
{
    QTest::addColumn<bool>("showDeletedOnly");
    QTest::addColumn<QStringList>("expected");
    // Owner 9's live and recovered values are two contacts; person 1's
    // recovered values one more.
    QTest::newRow("all") << false
                         << QStringList{"Anna_1.vcf", "Anna_11.vcf", "Bert_2.vcf", "unknown_13.vcf",
                                        "unknown_14.vcf"};
    QTest::newRow("show deleted only skips live persons only")
        << true << QStringList{"Anna_11.vcf", "Bert_2.vcf", "unknown_13.vcf", "unknown_14.vcf"};
}

void ContactVCardFilesTest::saveAll()
{
    QFETCH(bool, showDeletedOnly);
    QFETCH(QStringList, expected);
    TestSaveFolder save;
    FillContacts();
    QVERIFY(SaveAllContactVCards(save.savePath, showDeletedOnly, NeverStop()));
    QCOMPARE(save.VCardFiles(), expected);
    // A person's own file holds its live values only; the group of its
    // recovered values both of them.
    if (!showDeletedOnly) {
        // Checked for one data row only, as Anna_1.vcf is not written when showDeletedOnly is set.
        QVERIFY(save.VCardText("Anna_1.vcf").contains("\r\nTEL:100\r\n"));
        QVERIFY(!save.VCardText("Anna_1.vcf").contains("TEL:111"));
    }
    // The search text spans two lines, so it proves that both values are in the file, next to each
    // other and in the order of their serials.
    QVERIFY(save.VCardText("Anna_11.vcf").contains("\r\nTEL:111\r\nTEL:112\r\n"));
    QVERIFY(save.VCardText("unknown_13.vcf").contains("\r\nTEL:913\r\nTEL:915\r\n"));
    // An owner without a person gets "unknown" as the name inside the card as well as in the file
    // name.
    QVERIFY(save.VCardText("unknown_13.vcf").contains("\r\nN:;unknown;;;\r\n"));
    QVERIFY(save.VCardText("unknown_14.vcf").contains("\r\nTEL:914\r\n"));
    QVERIFY(gContactSaveFailures.isEmpty());
}

void ContactVCardFilesTest::saveAllStopsAfterAContact()
{
    TestSaveFolder save;
    FillContacts();
    int tests = 0;
    // The hook says stop the first time it is asked. One file and one call show that it is asked
    // after a contact has been written, not before the first; the result false tells the caller
    // that the run was stopped.
    const ContactSaveHooks stopAtOnce{[&tests] { return ++tests >= 1; }, [] {}};
    QVERIFY(!SaveAllContactVCards(save.savePath, false, stopAtOnce));
    QCOMPARE(save.VCardFiles(), QStringList{"Anna_1.vcf"});
    QCOMPARE(tests, 1);
}

void ContactVCardFilesTest::saveChecked()
{
    TestSaveFolder save;
    FillContacts();
    QTreeWidget list;
    list.setColumnCount(8);
    // Checked person, checked hidden value of owner 9, unchecked person,
    // checked row of an unknown number, checked live person while only
    // deleted ones show is handled below.
    const QList<std::tuple<QString, Qt::CheckState, bool>> rows = {{"2", Qt::Checked, false},
                                                                   {"14", Qt::Checked, true},
                                                                   {"1", Qt::Unchecked, false},
                                                                   {"999", Qt::Checked, false},
                                                                   {"12", Qt::Checked, false}};
    for (const auto& [serial, state, hidden] : rows) {
        // The item is created inside the list, which then owns and deletes it. It has to be in a
        // tree already, because setHidden has no effect on an item outside one.
        auto* item = new QTreeWidgetItem(&list);
        item->setCheckState(1, state);
        item->setText(7, serial);
        item->setHidden(hidden);
    }
    QVERIFY(SaveCheckedContactVCards(save.savePath, &list, false, NeverStop()));
    // Serial 14 is saved although its row is hidden, and 999 gives no file. A checked value stands
    // for its whole group but lends its own serial: row 12 gives Anna_12, not Anna_11, and still
    // holds both 111 and 112.
    QCOMPARE(save.VCardFiles(), (QStringList{"Anna_12.vcf", "Bert_2.vcf", "unknown_14.vcf"}));
    QVERIFY(save.VCardText("Anna_12.vcf").contains("\r\nTEL:111\r\nTEL:112\r\n"));

    TestSaveFolder onlyDeleted;
    // Row 2 is serial 1, the live person Anna. She is checked now, but with showDeletedOnly set
    // she is skipped, so the same three files are expected.
    list.topLevelItem(2)->setCheckState(1, Qt::Checked);
    QVERIFY(SaveCheckedContactVCards(onlyDeleted.savePath, &list, true, NeverStop()));
    QCOMPARE(onlyDeleted.VCardFiles(),
             (QStringList{"Anna_12.vcf", "Bert_2.vcf", "unknown_14.vcf"}));
}

void ContactVCardFilesTest::folderFailureIsReported()
{
    TestSaveFolder save;
    FillContacts();
    // A file where the folder should go.
    QFile blocker(save.VCardFolder().chopped(1));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The saver still returns true, since false stands for a stop by the hook. The failure is
    // found in gContactSaveFailures, as one entry for the folder and not one for each of the five
    // contacts.
    QVERIFY(SaveAllContactVCards(save.savePath, false, NeverStop()));
    QCOMPARE(gContactSaveFailures.size(), 1);
    QCOMPARE(gContactSaveFailures.first().item, QStringLiteral("Contacts/VCF"));
}

// QTreeWidget needs a QApplication, so this test cannot use the main without a GUI.
QTEST_MAIN(ContactVCardFilesTest)
#include "tst_contactvcardfiles.moc"
