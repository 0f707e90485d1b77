// The contact lookups and the display name they return, on small hand-filled
// address-book lists.
#include "ContactTestLists.h"
#include "contacts/ContactLookups.h"
#include "contacts/ContactName.h"

#include <QtTest>

// Checks the lookups that turn a phone number or e-mail into a display name, or into the property
// number of a person's first value, and the joining of name parts. The table tests fill one shared
// address book whose rows are chosen to collide: the same number on several rows, rows without a
// person and persons without a name. Because the lookups take the first usable row, the order in
// which the book is filled is part of what the tables expect. The last two tests fill lists of
// their own or change them between lookups, to show that an answer follows the present lists.
class ContactLookupsTest : public QObject
{
    Q_OBJECT

private:
    // Persons, search rows and multi-values shared by the lookup tables.
    void FillAddressBook();

private slots:
    // Qt Test also runs this before each row of a table, so a test function can fill the book anew
    // without doubling the records of the row before.
    void init() { ResetContactLists(); }
    void cleanupTestCase() { ResetContactLists(); }

    void displayName_data();
    void displayName();
    void nameByNumber_data();
    void nameByNumber();
    void contactByValue_data();
    void contactByValue();
    void multiValue_data();
    void multiValue();
    void emptyListsAnswerNothing();
    void indexFollowsTheLists();
};

// Changing the order of these calls changes the expected results, as the first match usually wins.
void ContactLookupsTest::FillAddressBook()
{
    AddPerson(1, QStringLiteral("Anna"), QStringLiteral("Berg"));
    // A person without a name: a lookup that ends here falls back to the first name kept in a
    // search row.
    AddPerson(2, QString());
    ABPerson* doctor = AddPerson(3, QString(), QStringLiteral("Who"));
    doctor->prefix = QStringLiteral("Dr");
    AddPerson(5, QStringLiteral("Émile"))->DeletedFlag = true;
    // A second person with number 1 (a recovered copy) is never the one found.
    AddPerson(1, QStringLiteral("Copy"));

    // No person 99 exists, so this match must be passed over and the number must lead to Anna on
    // the next row, not to "Ghost".
    AddSearchRow(99, {QStringLiteral("555-0100")}, QStringLiteral("Ghost"));
    AddSearchRow(1, {QStringLiteral("5550100"), QStringLiteral("+44 20-7946-0000")},
                 QStringLiteral("Anna"), {QStringLiteral("anna@example.org")});
    AddSearchRow(2, {QStringLiteral("777")}, QStringLiteral("Seven"));
    AddSearchRow(0, {QStringLiteral("777")}, QStringLiteral("Zero"));
    // The first row for 888 has neither a person nor a first name. The fallback looks at that row
    // alone, so "Later" on the next one is not used.
    AddSearchRow(77, {QStringLiteral("8-8-8")}, QString());
    AddSearchRow(0, {QStringLiteral("888")}, QStringLiteral("Later"));
    // An empty phone and an empty e-mail are stored so that an empty handle would have something
    // to match, which it must not.
    AddSearchRow(0, {QString()}, QStringLiteral("Blank"), {QString()});
    AddSearchRow(3, {}, QString(), {QStringLiteral("jean-luc@example.org")});
    AddSearchRow(42, {}, QString(), {QStringLiteral("nobody@example.org")});
    AddSearchRow(5, {QStringLiteral("Tel-ÄB")}, QString());
    // Document id 0 meets the value stored below for owner 0. If 0 counted as a person, the value
    // lookup would answer 22 for 999.
    AddSearchRow(0, {QStringLiteral("999")}, QStringLiteral("Nobody's"));
    // Person 88 has no person row and no values, so both lookups move on to person 2. The name
    // lookup finds that name empty and returns to this row's "NoValues".
    AddSearchRow(88, {QStringLiteral("321")}, QStringLiteral("NoValues"));
    AddSearchRow(2, {QStringLiteral("321")}, QString());

    AddValue(1, 3, 0, QStringLiteral("5550100"));
    // A deleted phone between two live ones shows that the deleted flag selects, and not only the
    // position.
    AddValue(1, 3, 0, QStringLiteral("5550199"), true);
    AddValue(1, 4, 0, QStringLiteral("anna@example.org"));
    AddValue(1, 3, 0, QStringLiteral("5550111"));
    AddValue(2, 4, 0, QStringLiteral("seven@example.org"));
    AddValue(0, 22, 0, QStringLiteral("http://owner-zero.example"));
    // The value text is empty but the entry still counts as the person's first value, which gives
    // 13 for this person.
    AddValue(5, 13, 0, QString());
}

// The expected texts fit a prefix followed by a blank and a middle name, last name and suffix each
// led by one. "Dr " and " Who" therefore meet with two blanks, and a last name alone starts with
// one.
void ContactLookupsTest::displayName_data()
{
    QTest::addColumn<QStringList>("parts"); // prefix, first, middle, last, suffix
    QTest::addColumn<bool>("noname");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all parts") << QStringList{"Dr", "Anna", "M", "Berg", "Jr"} << true
                               << "Dr Anna M Berg Jr";
    QTest::newRow("prefix and last: two blanks")
        << QStringList{"Dr", "", "", "Who", ""} << true << "Dr  Who";
    QTest::newRow("last alone keeps its leading blank")
        << QStringList{"", "", "", "Who", ""} << true << " Who";
    QTest::newRow("nothing trimmed") << QStringList{"", " Anna ", "", "", ""} << true << " Anna ";
    QTest::newRow("empty with the switch") << QStringList{"", "", "", "", ""} << true << "Noname";
    QTest::newRow("empty without the switch") << QStringList{"", "", "", "", ""} << false << "";
}

void ContactLookupsTest::displayName()
{
    QFETCH(QStringList, parts);
    QFETCH(bool, noname);
    QFETCH(QString, expected);
    QCOMPARE(ComposeContactName(parts[0], parts[1], parts[2], parts[3], parts[4], noname),
             expected);
}

void ContactLookupsTest::nameByNumber_data()
{
    QTest::addColumn<QString>("handle");
    QTest::addColumn<QString>("expected");
    QTest::newRow("hyphens in the handle, none stored; a row without person is passed")
        << "555-0100"
        << "Anna Berg";
    QTest::newRow("hyphens elsewhere") << "5-5-5-0-1-0-0"
                                       << "Anna Berg";
    // Both sides lose their hyphens but keep the blank: "+44 20794-60000" and the stored "+44
    // 20-7946-0000" become "+44 2079460000".
    QTest::newRow("second phone of a row") << "+44 20794-60000"
                                           << "Anna Berg";
    QTest::newRow("person with an empty name: first name of the first matching row") << "777"
                                                                                     << "Seven";
    QTest::newRow("first matching row's first name empty: e-mail pass, nothing") << "888"
                                                                                 << "";
    QTest::newRow("a later row's person has an empty name: first row's first name") << "321"
                                                                                    << "NoValues";
    QTest::newRow("phone texts compared ignoring case") << "TELäb"
                                                        << "Émile";
    QTest::newRow("e-mail ignoring case") << "ANNA@Example.ORG"
                                          << "Anna Berg";
    QTest::newRow("e-mail keeps the handle's hyphens") << "Jean-Luc@example.org"
                                                       << "Dr  Who";
    QTest::newRow("e-mail without the stored hyphen") << "jeanluc@example.org"
                                                      << "";
    QTest::newRow("e-mail of a row without person") << "nobody@example.org"
                                                    << "";
    QTest::newRow("empty handle (hidden number)") << ""
                                                  << "";
    // Removing the hyphens leaves nothing, and this must then count as an empty handle and not
    // match the row with the blank phone.
    QTest::newRow("handle of hyphens only") << "--"
                                            << "";
    QTest::newRow("unknown number") << "12345"
                                    << "";
}

void ContactLookupsTest::nameByNumber()
{
    QFETCH(QString, handle);
    QFETCH(QString, expected);
    FillAddressBook();
    QCOMPARE(FindContactNameByNumber(handle), expected);
}

// The result is the property number of the first multi-value of the person found, 3 for a phone
// and 4 for an e-mail, or 0 when nothing is found.
void ContactLookupsTest::contactByValue_data()
{
    QTest::addColumn<QString>("handle");
    QTest::addColumn<int>("expected");
    QTest::newRow("stored phone, person with a phone first") << "5550100" << 3;
    // The text equals only the phone of row 99, whose person has no values. Anna's "5550100" is a
    // different text here, so the answer is 0.
    QTest::newRow("hyphens are not removed") << "555-0100" << 0;
    QTest::newRow("hyphens stored, handle without") << "+44 2079460000" << 0;
    QTest::newRow("person whose first multi-value is an e-mail") << "777" << 4;
    QTest::newRow("row without values passed, next row's person") << "321" << 4;
    QTest::newRow("document id 0 never matches") << "999" << 0;
    QTest::newRow("ignoring case") << "tel-äb" << 13;
    QTest::newRow("empty handle") << "" << 0;
}

void ContactLookupsTest::contactByValue()
{
    QFETCH(QString, handle);
    QFETCH(int, expected);
    FillAddressBook();
    QCOMPARE(FindContactByValue(handle), expected);
}

// The first value with the wanted owner, property and deleted flag is returned, or an empty text.
// Anna's later live phone 5550111 is therefore not reached.
void ContactLookupsTest::multiValue_data()
{
    QTest::addColumn<int>("person");
    QTest::addColumn<int>("property");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first live phone") << 1 << 3 << false << "5550100";
    QTest::newRow("deleted flag skips the live phone") << 1 << 3 << true << "5550199";
    QTest::newRow("e-mail") << 1 << 4 << false << "anna@example.org";
    QTest::newRow("no web address") << 1 << 22 << false << "";
    QTest::newRow("no such person") << 9 << 3 << false << "";
    // Unlike a document id in the search rows, an owner number of 0 is matched like any other
    // here.
    QTest::newRow("owner number 0") << 0 << 22 << false << "http://owner-zero.example";
}

void ContactLookupsTest::multiValue()
{
    QFETCH(int, person);
    QFETCH(int, property);
    QFETCH(bool, deleted);
    QFETCH(QString, expected);
    FillAddressBook();
    QCOMPARE(GetContactMultiValue(person, property, deleted), expected);
}

// A person and a value exist but no search row does. Both lookups start from the search rows, so
// neither may find the number.
void ContactLookupsTest::emptyListsAnswerNothing()
{
    AddPerson(1, QStringLiteral("Anna"));
    AddValue(1, 3, 0, QStringLiteral("5550100"));
    QCOMPARE(FindContactNameByNumber(QStringLiteral("5550100")), QString());
    QCOMPARE(FindContactByValue(QStringLiteral("5550100")), 0);
}

void ContactLookupsTest::indexFollowsTheLists()
{
    FillAddressBook();
    QCOMPARE(FindContactNameByNumber(QStringLiteral("5550100")), QStringLiteral("Anna Berg"));

    // Rows appended after a lookup are found.
    AddPerson(6, QStringLiteral("Late"));
    AddSearchRow(6, {QStringLiteral("4242")}, QString());
    // The lookup before this one has already built any index there is, so the new row is found
    // only if the index notices that the lists have grown.
    QCOMPARE(FindContactNameByNumber(QStringLiteral("4242")), QStringLiteral("Late"));

    // A scan start empties the lists: nothing of the last scan is found, and a
    // new scan's rows are.
    ClearResultLists();
    // Only the lists are cleared here, with no separate call to drop the indexes. The lookup has
    // to notice this by itself.
    QCOMPARE(FindContactNameByNumber(QStringLiteral("5550100")), QString());
    AddPerson(1, QStringLiteral("Bruno"));
    AddSearchRow(1, {QStringLiteral("5550100")}, QString());
    // Person number and phone are the same as before, so an index left from the first lists would
    // still answer "Anna Berg".
    QCOMPARE(FindContactNameByNumber(QStringLiteral("5550100")), QStringLiteral("Bruno"));
}

// A main without a GUI application is enough, as nothing here needs a display.
QTEST_GUILESS_MAIN(ContactLookupsTest)
#include "tst_contactlookups.moc"
