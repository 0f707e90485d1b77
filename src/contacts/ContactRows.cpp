// The labelled rows of one recovered contact.
#include "contacts/ContactRows.h"

#include "contacts/ContactFields.h"
#include "contacts/ContactIndex.h"
#include "contacts/ContactName.h"
#include "recovery/state/RecoveryWindowState.h"

namespace {

// The property stays 0 for rows made from person fields; rows made from a multi-value pass its
// property number along.
void AppendRow(const QString& key, const QString& value, int property = 0)
{
    gContactDetails.append(ContactDetailsToShow{key, value, property, {}});
}

// Looks through all rows collected so far, including those of linked persons. Key and value must
// both match, so one number under two labels keeps two rows.
bool HasEqualRow(const QString& key, const QString& value)
{
    for (const ContactDetailsToShow& row : std::as_const(gContactDetails)) {
        if (row.key.compare(key, Qt::CaseInsensitive) == 0 &&
            row.value.compare(value, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A preferred person number names nobody below 1 and at 255.
bool IsPreferredPerson(int32_t number)
{
    return number >= 1 && number != 255;
}

// The result refers either to the shared empty list or into the contact index, so it must not be
// kept across a rebuild of the indexes. Appending rows while looping over it is fine, since that
// leaves the result lists alone.
const QList<ABMultiValueData*>& ValuesOf(int32_t owner)
{
    static const QList<ABMultiValueData*> none;
    const ContactIndex& index = CurrentContactIndex();
    const auto found = index.valuesByOwner.constFind(owner);
    return found == index.valuesByOwner.constEnd() ? none : *found;
}

// The other persons sharing the link number, in list order.
QList<const ABPerson*> LinkedPersons(int personNumber, int linkNumber)
{
    QList<const ABPerson*> linked;
    for (const ABPerson* other : CurrentContactIndex().personsByLink.value(linkNumber)) {
        // Compares numbers, not pointers, so another recovered record with the person's own number
        // is left out as well.
        if (other->ROWID != personNumber)
            linked.append(other);
    }
    return linked;
}

// The selector numbers are a contract with LinkedPersonsData and the pairs in AppendPersonRows;
// renumbering a case here means changing them there. An unlisted selector gives an empty field,
// which callers read as "no value".
const Utf8Text& LinkedField(const ABPerson& person, int selector)
{
    static const Utf8Text none;
    switch (selector) {
    case 1:
        return person.Organization;
    case 2:
        return person.Note;
    case 3:
        return person.jobtitle;
    case 4:
        return person.nickname;
    case 5:
        return person.Department;
    case 6:
        return person.FirstPronunciation;
    case 7:
        return person.MiddlePronunciation;
    case 8:
        return person.LastPronunciation;
    case 9:
        return person.PreviousFamilyName;
    default:
        return none;
    }
}

// The distinct non-empty values the linked persons hold in one field, other
// than the person's own.
QStringList LinkedDistinctValues(const QList<const ABPerson*>& linked, const Utf8Text& own,
                                 Utf8Text ABPerson::*field)
{
    QStringList values;
    for (const ABPerson* other : linked) {
        const Utf8Text& value = other->*field;
        // A value equal to the person's own is dropped because AppendPersonRows puts the own one
        // in front of this list.
        if (value.isEmpty() || value == own)
            continue;
        const QString text = value.toString();
        // The search is case-sensitive, so "Call back" and "call back" are both kept.
        if (!values.contains(text))
            values.append(text);
    }
    return values;
}

// The values index both the name table in AddressPartOfKey and the parts array in
// AppendAddressRow, and their order is the order of the address text. The country code stays last
// because that loop stops at the country.
enum AddressPart
{
    kStreet,
    kCity,
    kState,
    kZip,
    kCountry,
    kCountryCode,
    kAddressPartCount
};

// The component an address entry key names, or -1.
int AddressPartOfKey(const QString& keyText)
{
    static const char* const names[] = {"Street", "City",    "State",
                                        "Zip",    "Country", "Country Code"};
    for (int part = 0; part < kAddressPartCount; ++part) {
        // The position in the table is the AddressPart value, so names must stay in the order of
        // the enum.
        if (keyText.compare(QLatin1String(names[part]), Qt::CaseInsensitive) == 0)
            return part;
    }
    // The device spells the code's key "CountryCode".
    if (keyText.compare(QLatin1String("CountryCode"), Qt::CaseInsensitive) == 0)
        return kCountryCode;
    return -1;
}

} // namespace

bool IsPersonLink(int32_t linkNumber)
{
    // Without this test, unlinked persons would look related, because they share one number in
    // personsByLink.
    return linkNumber >= 1 && linkNumber != 255;
}

QString PhoneticName(const ABPerson& person)
{
    QString name;
    for (const Utf8Text* part :
         {&person.FirstPhonetic, &person.MiddlePhonetic, &person.LastPhonetic}) {
        if (!part->isEmpty())
            name += part->toString() + QLatin1Char(' ');
    }
    return name;
}

int LinkedPreferredPerson(int personNumber)
{
    // The 0 for "no link record" is rejected by IsPreferredPerson, so callers need no separate
    // check.
    return CurrentContactIndex().preferredImageByNamePerson.value(personNumber, 0);
}

QString LinkedPicturePath(int personNumber)
{
    const int imagePerson = LinkedPreferredPerson(personNumber);
    // Without a link there is no preferred picture (a carved picture with
    // owner 0 belongs to nobody).
    if (!IsPreferredPerson(imagePerson))
        return QString();
    return CurrentContactIndex().pictureByOwner.value(imagePerson);
}

QString LinkedPersonsData(int personNumber, int linkNumber, int selector)
{
    const QList<const ABPerson*> linked = LinkedPersons(personNumber, linkNumber);
    // Selector 0 is used for its side effect: it appends to gContactDetails, each linked person's
    // values first and the name row after them.
    if (selector == 0) {
        QString lastName;
        for (const ABPerson* other : linked) {
            AppendPersonValueRows(other->ROWID);
            // Overwritten on each pass, so the result is empty when the last linked person has no
            // name, even if an earlier one had.
            lastName = ComposePersonName(*other, false);
            if (!lastName.isEmpty())
                AppendRow(QStringLiteral("Link_Contact"), lastName);
        }
        return lastName;
    }
    for (const ABPerson* other : linked) {
        const Utf8Text& value = LinkedField(*other, selector);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

LinkedNotesAndBirthdays LinkedPersonNotesAndBirthdays(const ABPerson& person)
{
    // The link number is not tested here; AppendPersonRows calls this only after IsPersonLink has
    // accepted it.
    const QList<const ABPerson*> linked = LinkedPersons(person.ROWID, person.PersonLink);
    return {LinkedDistinctValues(linked, person.Note, &ABPerson::Note),
            LinkedDistinctValues(linked, person.Birthday, &ABPerson::Birthday)};
}

// Works on local copies of the fields, fills the empty ones from linked persons, and only then
// appends the person's own rows. The linked persons' rows are appended during the filling, which
// is why they come before "Contact Name".
void AppendPersonRows(const ABPerson& person)
{
    QString name = ComposePersonName(person, true);
    // Uses the person's own nickname, as in "Anna Lee (Annie)". A nickname taken over from a
    // linked person later appears only in the "NickName" row.
    if (!person.nickname.isEmpty())
        name += QStringLiteral(" (") + person.nickname + QLatin1Char(')');
    const QString phoneticName = PhoneticName(person);
    QString jobTitle = person.jobtitle;
    QString department = person.Department;
    QString organization = person.Organization;
    QString nickname = person.nickname;
    QString firstPronunciation = person.FirstPronunciation;
    QString middlePronunciation = person.MiddlePronunciation;
    QString lastPronunciation = person.LastPronunciation;
    QString maidenName = person.PreviousFamilyName;

    QString picture = CurrentContactIndex().pictureByOwner.value(person.ROWID);
    const QString linkedPicture = LinkedPicturePath(person.ROWID);
    // The picture of the preferred-image person replaces the person's own; the own one stays when
    // there is no such picture.
    if (!linkedPicture.isEmpty())
        picture = linkedPicture;

    LinkedNotesAndBirthdays linkedValues;
    // Only the person marked as the preferred name of a link group takes in the others' data; the
    // other members show just their own fields.
    if (person.IsPreferredName == 1 && IsPersonLink(person.PersonLink)) {
        // The returned name is not needed; the call is made for the rows it appends.
        LinkedPersonsData(person.ROWID, person.PersonLink, 0);
        const int preferred = LinkedPreferredPerson(person.ROWID);
        const ABPerson* preferredPerson =
            IsPreferredPerson(preferred)
                ? CurrentContactIndex().personByNumber.value(preferred, nullptr)
                : nullptr;
        if (preferredPerson != nullptr) {
            // The preferred-image person is asked before the rest of the group. If the own job
            // title is empty, that person has "Nurse" and an earlier linked person has "Clerk",
            // the row reads "Nurse". The pairs hold pointers, so the assignment reaches the local
            // copies.
            for (auto [own, theirs] : {std::pair{&organization, &preferredPerson->Organization},
                                       std::pair{&jobTitle, &preferredPerson->jobtitle},
                                       std::pair{&nickname, &preferredPerson->nickname},
                                       std::pair{&department, &preferredPerson->Department}}) {
                if (own->isEmpty())
                    *own = *theirs;
            }
        }
        // Fields still empty take the first non-empty value in list order. Selector 2, the note,
        // is left out because notes are not reduced to one: all distinct ones are collected below.
        for (auto [own, selector] :
             {std::pair{&organization, 1}, std::pair{&jobTitle, 3}, std::pair{&nickname, 4},
              std::pair{&department, 5}, std::pair{&firstPronunciation, 6},
              std::pair{&middlePronunciation, 7}, std::pair{&lastPronunciation, 8},
              std::pair{&maidenName, 9}}) {
            if (own->isEmpty())
                *own = LinkedPersonsData(person.ROWID, person.PersonLink, selector);
        }
        linkedValues = LinkedPersonNotesAndBirthdays(person);
    }

    AppendRow(QStringLiteral("Contact Name"), name);
    // Has to follow the "Contact Name" append directly, since last() means that row. The parts go
    // in as last, first, middle, prefix, suffix, which is not the display order.
    gContactDetails.last().nameParts = {person.last, person.first, person.middle, person.prefix,
                                        person.suffix};
    AppendRow(QStringLiteral("Phonetic Name"), phoneticName);
    AppendRow(QStringLiteral("NickName"), nickname);
    AppendRow(QStringLiteral("Job Title"), jobTitle);
    AppendRow(QStringLiteral("Department"), department);
    AppendRow(QStringLiteral("Organization"), organization);
    QStringList notes = linkedValues.notes;
    // Put in front so that the own note precedes those of linked persons; with no note at all, no
    // row is made.
    if (!person.Note.isEmpty())
        notes.prepend(person.Note);
    for (const QString& note : std::as_const(notes))
        AppendRow(QStringLiteral("Note"), note);
    QStringList birthdays = linkedValues.birthdays;
    if (!person.Birthday.isEmpty())
        birthdays.prepend(person.Birthday);
    for (const QString& birthday : std::as_const(birthdays))
        AppendRow(QStringLiteral("Birthday"), birthday);
    // Unlike the rows above, from "Phonetic Name" to "Organization", these are left out when
    // empty.
    for (auto [key, value] : {std::pair{"First Pronunciation", &firstPronunciation},
                              std::pair{"Middle Pronunciation", &middlePronunciation},
                              std::pair{"Last Pronunciation", &lastPronunciation},
                              std::pair{"Maiden Name", &maidenName}}) {
        if (!value->isEmpty())
            AppendRow(QLatin1String(key), *value);
    }
    // Appended even when no picture was found; the value is then empty.
    AppendRow(QStringLiteral("Image"), picture);
}

// Takes the values whatever their deleted flag, unlike BuildPersonContact and
// BuildValueGroupContact, which filter by it. The separate passes group the rows by kind rather
// than by value.
void AppendPersonValueRows(int personNumber)
{
    const QList<ABMultiValueData*>& values = ValuesOf(personNumber);
    for (const ABMultiValueData* value : values)
        AppendValueRow(*value);
    for (const ABMultiValueData* value : values) {
        if (value->property == kPropertyAddress)
            AppendAddressRow(*value);
    }
    for (const ABMultiValueData* value : values) {
        if (value->property == kPropertyInstantMessage || value->property == kPropertySocialProfile)
            AppendMessengerRow(*value);
    }
}

void AppendValueRow(const ABMultiValueData& value)
{
    // The lookup can add a custom label to gContactFieldKeys, and does so even when the row is
    // then dropped as a duplicate.
    const QString key = ContactLabelKey(value.property, value.label);
    // The linked persons' rows are already there when a person's own values are added, so a number
    // both hold under the same label is shown once.
    if (!HasEqualRow(key, value.value))
        AppendRow(key, value.value, value.property);
}

void AppendAddressRow(const ABMultiValueData& value)
{
    QString parts[kAddressPartCount];
    for (const StructMultiValueEntry* entry = value.entries.head; entry != nullptr;
         entry = entry->next) {
        const int part = AddressPartOfKey(AddressEntryKeyName(entry->key));
        // An entry whose key is no address part is ignored, and a later entry for the same part
        // replaces the earlier one.
        if (part >= 0)
            parts[part] = entry->value;
    }
    QString text;
    // Stops at the country because the code is added separately in brackets. Street "1 Main St",
    // city "Springfield" and code "us" give "1 Main St Springfield ( us )"; without a code the
    // trailing blank stays.
    for (int part = kStreet; part <= kCountry; ++part) {
        if (!parts[part].isEmpty())
            text += parts[part] + QLatin1Char(' ');
    }
    if (!parts[kCountryCode].isEmpty())
        text += QStringLiteral("( ") + parts[kCountryCode] + QStringLiteral(" )");
    const QString key = ContactLabelKey(value.property, value.label);
    // An address without usable parts makes no row, except when its label is negative: then a row
    // with an empty value is kept.
    if (!text.isEmpty() || (value.label < 0 && value.property == kPropertyAddress))
        AppendRow(key, text, value.property);
}

void AppendMessengerRow(const ABMultiValueData& value)
{
    QString key;
    QString userName;
    // The entries may come in either order, so key and user name are both collected before the row
    // is appended.
    for (const StructMultiValueEntry* entry = value.entries.head; entry != nullptr;
         entry = entry->next) {
        const QString keyText = AddressEntryKeyName(entry->key);
        if (keyText.compare(QLatin1String("service"), Qt::CaseInsensitive) == 0) {
            // The reverse of the label mapping: here "Facebook" is the messenger.
            const QString service = entry->value;
            // Case decides here: "Facebook" becomes the key "Facebook_Messenger" and "facebook"
            // becomes "Facebook", while other services are used as they stand.
            if (service == QLatin1String("Facebook"))
                key = QStringLiteral("Facebook_Messenger");
            else if (service == QLatin1String("facebook"))
                key = QStringLiteral("Facebook");
            else
                key = service;
            // Registers the service among the field keys; one that is listed already, or empty,
            // changes nothing.
            AddContactFieldKey(key);
        } else if (keyText == QLatin1String("username")) {
            userName = entry->value;
        }
    }
    // Appended unconditionally and without the duplicate check of AppendValueRow; a missing
    // service or user name leaves its side empty.
    AppendRow(key, userName, value.property);
}

void BuildPersonContact(const ABPerson& person)
{
    gContactDetails.clear();
    AppendPersonRows(person);
    for (const ABMultiValueData* value : ValuesOf(person.ROWID)) {
        // For a live person, deleted values add nothing. For a deleted person, deleted values give
        // a value row, while live ones skip it and can still give an address or messenger row
        // below.
        if (value->DeletedFlag == person.DeletedFlag)
            AppendValueRow(*value);
        if (value->DeletedFlag)
            continue;
        if (value->property == kPropertyAddress)
            AppendAddressRow(*value);
        else if (value->property == kPropertyInstantMessage ||
                 value->property == kPropertySocialProfile)
            AppendMessengerRow(*value);
    }
}

const ABPerson* GroupHeadPerson(int32_t owner)
{
    // This index includes deleted persons, so the head may be one; null means that no person has
    // the number, which BuildValueGroupContact accepts.
    return CurrentContactIndex().personByNumber.value(owner, nullptr);
}

// Every value with the wanted flag gets its value row and, by kind, its address or messenger row.
// Deleted groups therefore show composed addresses too, which BuildPersonContact leaves out for
// deleted values.
void BuildValueGroupContact(const ABPerson* head, int32_t owner, bool deletedFlag)
{
    gContactDetails.clear();
    // The head brings its linked persons' rows with it, so an equal value of this owner is not
    // repeated afterwards.
    if (head != nullptr)
        AppendPersonRows(*head);
    else
        AppendRow(QStringLiteral("Contact Name"), QStringLiteral("unknown"));
    for (const ABMultiValueData* value : ValuesOf(owner)) {
        if (value->DeletedFlag != deletedFlag)
            continue;
        AppendValueRow(*value);
        if (value->property == kPropertyAddress)
            AppendAddressRow(*value);
        else if (value->property == kPropertyInstantMessage ||
                 value->property == kPropertySocialProfile)
            AppendMessengerRow(*value);
    }
}

QStringList NonEmptyRowValues(const QList<ContactDetailsToShow>& rows, QLatin1String key)
{
    QStringList values;
    for (const ContactDetailsToShow& row : rows) {
        if (!row.value.isEmpty() && row.key.compare(key, Qt::CaseInsensitive) == 0)
            values.append(row.value);
    }
    return values;
}

QString LastNonEmptyRowValue(const QList<ContactDetailsToShow>& rows, QLatin1String key)
{
    const QStringList values = NonEmptyRowValues(rows, key);
    // QList::last must not be called on an empty list, hence the test.
    return values.isEmpty() ? QString() : values.last();
}
