// Field keys, labels and the rows of one contact, on small hand-filled
// address-book lists.
#include "ContactTestLists.h"
#include "contacts/ContactFields.h"
#include "contacts/ContactRows.h"

#include <QtTest>

namespace {

// The rows of gContactDetails as "key=value" texts.
QStringList RowTexts()
{
    QStringList texts;
    for (const ContactDetailsToShow& row : std::as_const(gContactDetails))
        texts.append(row.key + QLatin1Char('=') + row.value);
    return texts;
}

// Gives the keys alone, in row order, for tests where the kinds of rows matter and not their
// values.
QStringList RowKeys()
{
    QStringList keys;
    for (const ContactDetailsToShow& row : std::as_const(gContactDetails))
        keys.append(row.key);
    return keys;
}

} // namespace

// Tests the row building from the bottom up: first the key a label turns into, then the single row
// kinds for addresses, messengers and plain values, then the rows of a person and of linked
// persons, and last a whole contact. The functions under test write to the globals gContactDetails
// and gContactFieldKeys, so the tests read their results there. The Append functions add to the
// rows already present, while the Build functions start a new set.
class ContactRowsTest : public QObject
{
    Q_OBJECT

private slots:
    // Besides emptying the lists this has to bring back the 76 fixed keys, since the tests count
    // added keys from 76 and fixedKeys reads the list with no other preparation.
    void init() { ResetContactLists(); }
    void cleanupTestCase() { ResetContactLists(); }

    void fixedKeys();
    void labelKeys_data();
    void labelKeys();
    void customLabelAddedOnce();
    void addressRows_data();
    void addressRows();
    void messengerRows_data();
    void messengerRows();
    void valueRowsSkipEqualRows();
    void personRows_data();
    void personRows();
    void linkedPersons_data();
    void linkedPersons();
    void savedContactRows();
};

// Pins positions as well as texts, because the code addresses keys by index, as with
// kFirstVCardFieldKey. A key inserted in the middle would shift all those after it; these samples
// along the list catch that.
void ContactRowsTest::fixedKeys()
{
    QCOMPARE(gContactFieldKeys.size(), 76);
    QCOMPARE(gContactFieldKeys.at(0), QStringLiteral("Image"));
    QCOMPARE(gContactFieldKeys.at(kFirstVCardFieldKey), QStringLiteral("Organization"));
    QCOMPARE(gContactFieldKeys.at(kFirstPageFieldKey), QStringLiteral("First Pronunciation"));
    QCOMPARE(gContactFieldKeys.at(21), QStringLiteral("Phone"));
    QCOMPARE(gContactFieldKeys.at(38), QStringLiteral("Note"));
    QCOMPARE(gContactFieldKeys.at(57), QStringLiteral("Other_Relation"));
    QCOMPARE(gContactFieldKeys.at(66), QStringLiteral("Facebook_Messenger"));
    QCOMPARE(gContactFieldKeys.at(75), QStringLiteral("Link_Contact"));
}

// The key depends on the property, the label number and the exact label text. Positive numbers
// refer to a label row, 0 is an unlabelled value and negative numbers have results of their own.
// The last column tells whether the lookup made the key list longer.
void ContactRowsTest::labelKeys_data()
{
    QTest::addColumn<int>("property");
    QTest::addColumn<int>("label");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("keysAdded");
    QTest::newRow("phone, lower-case work") << 3 << 1 << "Work_Phone" << 0;
    // Work has a fixed key for phones but none for dates, so the label text itself becomes the key
    // and is added to the list.
    QTest::newRow("date labelled Work: the text, added") << 12 << 2 << "Work" << 1;
    QTest::newRow("HOMEFAX in capitals") << 3 << 3 << "Home_Fax" << 0;
    QTest::newRow("Pager") << 3 << 4 << "Pager" << 0;
    // The label comes back in its own spelling, but the listed "Pager" already covers it, so the
    // list does not grow.
    QTest::newRow("pager in lower case: its text, nothing added") << 3 << 5 << "pager" << 0;
    QTest::newRow("custom label") << 3 << 6 << "Bürofax" << 1;
    // With no label row there is no text to use. The answer is "unknown", and it is not added as a
    // custom key.
    QTest::newRow("label number without a label row") << 3 << 7 << "unknown" << 0;
    // Here capitals decide: the lower-case label is the messenger and the capitalised one on the
    // next row the profile. Matching without regard to case would merge the two.
    QTest::newRow("facebook is the messenger") << 13 << 8 << "Facebook_Messenger" << 0;
    QTest::newRow("Facebook is the profile") << 46 << 9 << "Facebook" << 0;
    QTest::newRow("unlabelled phone") << 3 << 0 << "Phone" << 0;
    QTest::newRow("unlabelled messenger") << 13 << 0 << "unknown" << 0;
    // A negative label on a social profile gives a text that is not among the fixed keys, so it is
    // added. The same label on an address gives the fixed "Other_Address".
    QTest::newRow("social profile, negative label") << 46 << -1 << "Social Profile" << 1;
    QTest::newRow("address, negative label") << 5 << -1 << "Other_Address" << 0;
    QTest::newRow("unknown property, negative label") << 99 << -1 << "unknown" << 0;
    QTest::newRow("phone labelled Other") << 3 << 10 << "Other_Phone" << 0;
    QTest::newRow("unknown property labelled Other: the text") << 99 << 10 << "Other" << 1;
    QTest::newRow("e-mail labelled Home") << 4 << 11 << "Home_Email" << 0;
    QTest::newRow("iCloud") << 4 << 12 << "iCloud_Email" << 0;
    QTest::newRow("Mobile") << 3 << 13 << "Mobile_Phone" << 0;
    QTest::newRow("main in lower case") << 3 << 14 << "Main_Phone" << 0;
    QTest::newRow("twitter") << 46 << 15 << "twitter" << 0;
    // The text is treated as a custom label, but an equal key is already listed, so nothing is
    // added.
    QTest::newRow("Flickr with a capital: custom, already listed") << 46 << 16 << "Flickr" << 0;
    QTest::newRow("referred by") << 23 << 17 << "Referred_By" << 0;
}

void ContactRowsTest::labelKeys()
{
    QFETCH(int, property);
    QFETCH(int, label);
    QFETCH(QString, expected);
    QFETCH(int, keysAdded);
    // Label numbers start at 1, so a label sits at index number - 1. The empty text at number 7
    // only keeps the later ones in place.
    const QStringList labels = {"work",   "Work",     "HOMEFAX",  "Pager",  "pager",      "Bürofax",
                                "",       "facebook", "Facebook", "Other",  "Home",       "iCloud",
                                "Mobile", "main",     "twitter",  "Flickr", "referred by"};
    for (int number = 1; number <= labels.size(); ++number) {
        // Number 7 gets no label row, which is the case the table calls a label number without a
        // label row.
        if (number != 7)
            AddLabel(number, labels.at(number - 1));
    }
    QCOMPARE(ContactLabelKey(property, label), expected);
    QCOMPARE(gContactFieldKeys.size(), 76 + keysAdded);
    // A new key must go to the end, as the fixed keys are found by their positions.
    if (keysAdded > 0)
        QCOMPARE(gContactFieldKeys.last(), expected);
}

// A custom label keeps its spelling in the answer but is listed once regardless of case. "Boat"
// makes 77 keys, and neither "BOAT" nor "Boat" on an e-mail makes a 78th.
void ContactRowsTest::customLabelAddedOnce()
{
    AddLabel(1, QStringLiteral("Boat"));
    AddLabel(2, QStringLiteral("BOAT"));
    QCOMPARE(ContactLabelKey(3, 1), QStringLiteral("Boat"));
    QCOMPARE(ContactLabelKey(3, 2), QStringLiteral("BOAT"));
    QCOMPARE(ContactLabelKey(4, 1), QStringLiteral("Boat"));
    QCOMPARE(gContactFieldKeys.size(), 77);
    QCOMPARE(gContactFieldKeys.count(QStringLiteral("Boat")), 1);
    // Setting up the keys again discards the custom one and does not append a second set of fixed
    // keys.
    InitializeContactFieldKeys();
    QCOMPARE(gContactFieldKeys.size(), 76);
    // No entry key was added in this test, so 42 has no name to return.
    QCOMPARE(AddressEntryKeyName(42), QStringLiteral("unknown"));
}

// The parts come out as street, city, state, ZIP, country and code. Each of the first five is
// followed by a blank when present, and the code stands in "( )". Absent parts leave no gap.
void ContactRowsTest::addressRows_data()
{
    // Entry keys: 1 Street, 2 City, 3 State, 4 ZIP, 5 Country, 6 CountryCode,
    // 7 Country Code, 8 SubLocality. Label 11 is "Home".
    QTest::addColumn<int>("label");
    QTest::addColumn<QStringList>("entries"); // key number, value, ...
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("street, city, zip and the device's code key, labelled Home")
        << 11 << QStringList{"1", "Main St 1", "2", "Berlin", "4", "10115", "6", "de"}
        << QStringList{"Home_Address=Main St 1 Berlin 10115 ( de )"};
    // The entries arrive nearly in reverse, starting with the code, yet the row begins with the
    // street. "Country Code" works like "CountryCode" in the row above, and SubLocality is left
    // out.
    QTest::newRow("all parts in their order, whatever the entry order")
        << 11 << QStringList{"7", "FR",    "5", "France", "3", "IDF",
                             "2", "Paris", "1", "Rue 2",  "8", "ignored"}
        << QStringList{"Home_Address=Rue 2 Paris IDF France ( FR )"};
    // The value is "New " with its trailing blank: the second street takes the place of the first,
    // and the blank after the part is not trimmed.
    QTest::newRow("a later street replaces the first")
        << 11 << QStringList{"1", "Old", "1", "New"} << QStringList{"Home_Address=New "};
    // A label of -1 gives a row even when no entry is usable. Label 11 and label 0 in the rows
    // below give none.
    QTest::newRow("unlabelled, no usable entries: an empty row")
        << -1 << QStringList{"8", "x"} << QStringList{"Other_Address="};
    QTest::newRow("labelled, no usable entries: no row") << 11 << QStringList{} << QStringList{};
    QTest::newRow("label 0, no entries: no row") << 0 << QStringList{} << QStringList{};
}

void ContactRowsTest::addressRows()
{
    QFETCH(int, label);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, expected);
    const QStringList keys = {"Street",  "City",        "State",        "ZIP",
                              "Country", "CountryCode", "Country Code", "SubLocality"};
    // Entry key numbers start at 1, so "Street" is key 1 and sits at index 0.
    for (int number = 1; number <= keys.size(); ++number)
        AddEntryKey(number, keys.at(number - 1));
    AddLabel(11, QStringLiteral("Home"));
    ABMultiValueData* address = AddValue(1, 5, label, QString());
    // Entries are pairs of key number and value. Checking index + 1 keeps a list of odd length
    // from being read past its end.
    for (qsizetype index = 0; index + 1 < entries.size(); index += 2)
        AddEntry(address, entries.at(index).toInt(), entries.at(index + 1));
    AppendAddressRow(*address);
    QCOMPARE(RowTexts(), expected);
}

// The service entry becomes the row's key and the username entry its value. The last column counts
// keys added for services that are not listed yet.
void ContactRowsTest::messengerRows_data()
{
    // Entry keys: 20 "service", 21 "username", 22 "Service", 23 "UserName".
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("keysAdded");
    // This is the reverse of the labels in labelKeys_data: as a service name, "Facebook" is the
    // messenger and "facebook" the profile.
    QTest::newRow("Facebook is the messenger")
        << QStringList{"20", "Facebook", "21", "anna"} << "Facebook_Messenger=anna" << 0;
    QTest::newRow("facebook is the profile")
        << QStringList{"20", "facebook", "21", "anna.b"} << "Facebook=anna.b" << 0;
    QTest::newRow("unlisted service added to the keys")
        << QStringList{"20", "Threema", "21", "X1"} << "Threema=X1" << 1;
    // "Service" is accepted for the service, but "UserName" is not taken for the user name. The
    // row therefore has the key Skype and an empty value.
    QTest::newRow("service key ignoring case, user name key exact")
        << QStringList{"22", "Skype", "23", "ignored"} << "Skype=" << 0;
    QTest::newRow("later entries replace earlier ones")
        << QStringList{"20", "AIM", "21", "a", "20", "ICQ", "21", "b"} << "ICQ=b" << 0;
    // Even an account without entries makes a row, with both key and value empty, and the empty
    // key is not added to the list.
    QTest::newRow("no entries: an empty row") << QStringList{} << "=" << 0;
}

void ContactRowsTest::messengerRows()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, expected);
    QFETCH(int, keysAdded);
    AddEntryKey(20, QStringLiteral("service"));
    AddEntryKey(21, QStringLiteral("username"));
    AddEntryKey(22, QStringLiteral("Service"));
    AddEntryKey(23, QStringLiteral("UserName"));
    ABMultiValueData* account = AddValue(1, 13, 0, QString());
    for (qsizetype index = 0; index + 1 < entries.size(); index += 2)
        AddEntry(account, entries.at(index).toInt(), entries.at(index + 1));
    AppendMessengerRow(*account);
    // The same account is appended twice to show two things: equal messenger rows are both kept,
    // unlike equal value rows, and an unlisted service is added to the keys only once.
    AppendMessengerRow(*account);
    QCOMPARE(RowTexts(), (QStringList{expected, expected}));
    QCOMPARE(gContactFieldKeys.size(), 76 + keysAdded);
}

void ContactRowsTest::valueRowsSkipEqualRows()
{
    AddLabel(1, QStringLiteral("Home"));
    AddLabel(2, QStringLiteral("Work"));
    AppendValueRow(*AddValue(1, 3, 1, QStringLiteral("555")));
    AppendValueRow(*AddValue(2, 3, 1, QStringLiteral("555")));
    AppendValueRow(*AddValue(2, 3, 2, QStringLiteral("555")));
    AppendValueRow(*AddValue(2, 4, 1, QStringLiteral("A@x.org")));
    AppendValueRow(*AddValue(2, 4, 1, QStringLiteral("a@X.org")));
    QCOMPARE(RowTexts(), (QStringList{"Home_Phone=555", "Work_Phone=555", "Home_Email=A@x.org"}));
}

// Six rows from Contact Name to Organization and the closing Image row appear even when empty.
// Note, Birthday, the pronunciations and Maiden Name appear only when set, between Organization
// and Image.
void ContactRowsTest::personRows_data()
{
    QTest::addColumn<QStringList>("fields"); // field=value pairs set on the person
    QTest::addColumn<QStringList>("expected");
    const QString image = QStringLiteral("Image=");
    // The nickname shows up twice, in brackets behind the name and in a row of its own.
    QTest::newRow("first name and nickname") << QStringList{"first=Anna", "nickname=Ann"}
                                             << QStringList{"Contact Name=Anna (Ann)",
                                                            "Phonetic Name=",
                                                            "NickName=Ann",
                                                            "Job Title=",
                                                            "Department=",
                                                            "Organization=",
                                                            image};
    QTest::newRow("nothing: Noname")
        << QStringList{}
        << QStringList{"Contact Name=Noname", "Phonetic Name=", "NickName=", "Job Title=",
                       "Department=",         "Organization=",  image};
    // Each phonetic part is followed by a blank, so "An" and "Bä" end in one. The last name alone
    // is led by a blank, as in the display name.
    QTest::newRow("phonetic first and last keep the trailing blank")
        << QStringList{"last=Berg", "FirstPhonetic=An", "LastPhonetic=Bä"}
        << QStringList{"Contact Name= Berg", "Phonetic Name=An Bä ", "NickName=", "Job Title=",
                       "Department=",        "Organization=",        image};
    QTest::newRow("all optional fields in their order") << QStringList{"first=A",
                                                                       "jobtitle=J",
                                                                       "Department=D",
                                                                       "Organization=O",
                                                                       "Note=N",
                                                                       "Birthday=B",
                                                                       "FirstPronunciation=F",
                                                                       "MiddlePronunciation=M",
                                                                       "LastPronunciation=L",
                                                                       "PreviousFamilyName=P"}
                                                        << QStringList{"Contact Name=A",
                                                                       "Phonetic Name=",
                                                                       "NickName=",
                                                                       "Job Title=J",
                                                                       "Department=D",
                                                                       "Organization=O",
                                                                       "Note=N",
                                                                       "Birthday=B",
                                                                       "First Pronunciation=F",
                                                                       "Middle Pronunciation=M",
                                                                       "Last Pronunciation=L",
                                                                       "Maiden Name=P",
                                                                       image};
}

void ContactRowsTest::personRows()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, expected);
    ABPerson* person = AddPerson(1, QString());
    for (const QString& field : std::as_const(fields)) {
        // Splits at the first equals sign only: section with 0, 0 takes the text before it, and
        // section from 1 takes all the rest, so a value may hold further equals signs.
        const QString name = field.section(QLatin1Char('='), 0, 0);
        const QString value = field.section(QLatin1Char('='), 1);
        // A pointer to member lets the table name a field as text. It is null until a name in the
        // list below matches.
        Utf8Text ABPerson::*member = nullptr;
        for (auto [memberName, pointer] :
             {std::pair{"first", &ABPerson::first}, std::pair{"last", &ABPerson::last},
              std::pair{"nickname", &ABPerson::nickname},
              std::pair{"jobtitle", &ABPerson::jobtitle},
              std::pair{"Department", &ABPerson::Department},
              std::pair{"Organization", &ABPerson::Organization},
              std::pair{"Note", &ABPerson::Note}, std::pair{"Birthday", &ABPerson::Birthday},
              std::pair{"FirstPhonetic", &ABPerson::FirstPhonetic},
              std::pair{"LastPhonetic", &ABPerson::LastPhonetic},
              std::pair{"FirstPronunciation", &ABPerson::FirstPronunciation},
              std::pair{"MiddlePronunciation", &ABPerson::MiddlePronunciation},
              std::pair{"LastPronunciation", &ABPerson::LastPronunciation},
              std::pair{"PreviousFamilyName", &ABPerson::PreviousFamilyName}}) {
            if (name == QLatin1String(memberName))
                member = pointer;
        }
        // A misspelt field name in the table ends the test here with that name, before the null
        // pointer would be used in the next statement.
        QVERIFY2(member != nullptr, qPrintable(name));
        person->*member = value;
    }
    AppendPersonRows(*person);
    QCOMPARE(RowTexts(), expected);
}

// Only a preferred person with a real link gathers from others. Anna lacks a nickname, job title,
// organisation, birthday and maiden name, so they come from Bob, while her own name stays and both
// notes are shown. The nickname Bobby fills its row but is not put in brackets behind "Anna".
void ContactRowsTest::linkedPersons_data()
{
    QTest::addColumn<int>("person");
    QTest::addColumn<QStringList>("expected");
    // Person 1 (preferred name, link 7) and 2 (link 7) are one human; 3 and 4
    // are unlinked (-1); 5 and 6 carry link 255; 8 is linked but not preferred.
    QTest::newRow("real link: linked rows first, fields and notes carried over")
        << 1 << QStringList{"Home_Phone=555",    "Link_Contact=Bob Linked",
                            "Link_Contact=Hal",  "Contact Name=Anna",
                            "Phonetic Name=",    "NickName=Bobby",
                            "Job Title=Pilot",   "Department=",
                            "Organization=Acme", "Note=own note",
                            "Note=linked note",  "Birthday=May 1",
                            "Maiden Name=Roe",   "Image=/pictures/2.jpg"};
    // Carl and Dora both hold -1. If that counted as a link, Dora's phone 666 would appear on
    // Carl's card.
    QTest::newRow("-1 is no link")
        << 3 << QStringList{"Contact Name=Carl", "Phonetic Name=", "NickName=", "Job Title=",
                            "Department=",       "Organization=",  "Image="};
    // Eve and Fay share 255, which has to be treated as no link, so Fay's phone 777 must stay
    // away.
    QTest::newRow("255 is no link")
        << 5 << QStringList{"Contact Name=Eve",     "Phonetic Name=", "NickName=",
                            "Job Title=",           "Department=",    "Organization=",
                            "Image=/pictures/5.jpg"};
    // Hal has the same link 7 as Anna and Bob, but without the preferred mark he gets no linked
    // rows, not even Bob's phone.
    QTest::newRow("not the preferred name: own fields only")
        << 8 << QStringList{"Contact Name=Hal", "Phonetic Name=", "NickName=", "Job Title=",
                            "Department=",      "Organization=",  "Image="};
}

void ContactRowsTest::linkedPersons()
{
    QFETCH(int, person);
    QFETCH(QStringList, expected);
    AddLabel(1, QStringLiteral("Home"));
    ABPerson* anna = AddPerson(1, QStringLiteral("Anna"));
    anna->IsPreferredName = 1;
    anna->PersonLink = 7;
    anna->Note = QStringLiteral("own note");
    ABPerson* bob = AddPerson(2, QStringLiteral("Bob"), QStringLiteral("Linked"));
    bob->PersonLink = 7;
    bob->Organization = QStringLiteral("Acme");
    bob->nickname = QStringLiteral("Bobby");
    bob->Note = QStringLiteral("linked note");
    bob->Birthday = QStringLiteral("May 1");
    bob->PreviousFamilyName = QStringLiteral("Roe");
    bob->jobtitle = QStringLiteral("Pilot");
    // This phone must come before Anna's own rows on her card, because linked values are written
    // first.
    AddValue(2, 3, 1, QStringLiteral("555"));
    ABPerson* carl = AddPerson(3, QStringLiteral("Carl"));
    carl->IsPreferredName = 1;
    AddPerson(4, QStringLiteral("Dora"));
    AddValue(4, 3, 1, QStringLiteral("666"));
    ABPerson* eve = AddPerson(5, QStringLiteral("Eve"));
    eve->IsPreferredName = 1;
    eve->PersonLink = 255;
    AddPerson(6, QStringLiteral("Fay"))->PersonLink = 255;
    AddValue(6, 3, 1, QStringLiteral("777"));
    ABPerson* hal = AddPerson(8, QStringLiteral("Hal"));
    // Hal shares the link but has only a name, so on Anna's card he adds a Link_Contact row and no
    // field.
    hal->PersonLink = 7;
    // Anna's card shows Bob's picture; Eve has her own; a carved picture of
    // owner 0 belongs to nobody.
    AddPicture(0, QStringLiteral("/pictures/0.jpg"));
    AddPicture(2, QStringLiteral("/pictures/2.jpg"));
    AddPicture(5, QStringLiteral("/pictures/5.jpg"));
    AddLink(-1, 1);
    AddLink(2, 1);
    AddLink(3, 1);

    // The list is searched for the wanted person so that the function gets the record in its place
    // in gABPersonList, next to the persons it may be linked to.
    for (const ABPerson* candidate = gABPersonList; candidate != nullptr;
         candidate = candidate->next) {
        if (candidate->ROWID == person)
            AppendPersonRows(*candidate);
    }
    QCOMPARE(RowTexts(), expected);
}

// Runs whole contacts through the Build functions: the live values of a person, then the deleted
// ones of the same person, then values whose owner has no person record.
void ContactRowsTest::savedContactRows()
{
    AddEntryKey(1, QStringLiteral("Street"));
    AddEntryKey(20, QStringLiteral("service"));
    AddEntryKey(21, QStringLiteral("username"));
    ABPerson* anna = AddPerson(1, QStringLiteral("Anna"));
    AddValue(1, 3, 0, QStringLiteral("live phone"));
    AddValue(1, 3, 0, QStringLiteral("recovered phone"), true);
    // The entry is hung on the value that AddValue has just returned. The street therefore sits in
    // the entry and the value's own text stays empty.
    AddEntry(AddValue(1, 5, -1, QString()), 1, QStringLiteral("Live St"));
    AddEntry(AddValue(1, 5, -1, QString(), true), 1, QStringLiteral("Gone St"));
    ABMultiValueData* skype = AddValue(1, 13, 0, QString());
    AddEntry(skype, 20, QStringLiteral("Skype"));
    AddEntry(skype, 21, QStringLiteral("anna.s"));

    BuildPersonContact(*anna);
    // The first seven rows are the personal ones from Contact Name to Image, since Anna has no
    // optional fields. After them an address and a messenger account give two rows each, a plain
    // row for the value and one put together from its entries. The plain row of the unlabelled
    // account has the key "unknown". The recovered phone and address are absent.
    QCOMPARE(RowKeys().mid(7),
             (QStringList{"Phone", "Other_Address", "Other_Address", "unknown", "Skype"}));
    // Row 7 is the phone and row 8 the plain address row with its empty text, so the assembled
    // address is row 9.
    QCOMPARE(gContactDetails.at(9).value, QStringLiteral("Live St "));

    // With true only the deleted values are taken, so the live phone and the Skype account are
    // missing. The seven personal rows appear once, which shows that the rows of the earlier build
    // are gone.
    BuildValueGroupContact(anna, 1, true);
    QCOMPARE(RowTexts().mid(7),
             (QStringList{"Phone=recovered phone", "Other_Address=", "Other_Address=Gone St "}));

    AddValue(9, 4, 0, QStringLiteral("orphan@example.org"));
    // There is no person 9, so the contact consists of the name "unknown" and the value itself.
    // The seven personal rows are not written.
    BuildValueGroupContact(GroupHeadPerson(9), 9, false);
    QCOMPARE(RowTexts(), (QStringList{"Contact Name=unknown", "Email=orphan@example.org"}));
}

// These tests need no display either, so a main without a GUI application is used.
QTEST_GUILESS_MAIN(ContactRowsTest)
#include "tst_contactrows.moc"
