// The contact card of a Contacts row.
//
// Three cards: A for a named person (its fields, its linked persons' and its
// multi-values), B for the orphan multi-values of a number (row named
// "unknown"), C for a row without any record (default picture, name and
// company, two placeholder rows).
#include "results/PreviewSections.h"

#include "contacts/ContactFields.h"
#include "contacts/ContactIndex.h"
#include "contacts/ContactName.h"
#include "contacts/ContactRows.h"
#include "dbreader/ResultLists.h"
#include "recovery/state/RecoveryWindowState.h"

#include <QColor>
#include <QFileInfo>

#include <tuple>

namespace {

// Builds the card of one contact row and writes it to the preview. WriteContactCard classifies the
// row, looks up its person, fills that person's gaps from linked persons and writes picture and
// heading. The detail rows go first into the shared list gContactDetails, from which
// WriteFieldRows prints them in the order of gContactFieldKeys. The list is emptied before the
// rows are gathered and again after printing, so one card's rows cannot appear on the next.
constexpr int32_t kAddressProperty = 5;
constexpr int32_t kMessengerProperty = 13;
constexpr int32_t kSocialProfileProperty = 46;
// Marks the absence of a link, both in a person's PersonLink and in the number of the preferred
// person.
constexpr int32_t kNoLink = 255;
const QString kSixBlanks = QStringLiteral("      ");

struct PersonFields
{
    QString fullName, organization, department, note, birthday, jobTitle, nickname;
    QString firstPhonetic, middlePhonetic, lastPhonetic;
    QString firstPronunciation, middlePronunciation, lastPronunciation, maidenName;
    // The linked persons' notes and birthdays, shown after the person's own.
    LinkedNotesAndBirthdays linked;
};

// The result is initialised by position, so this order must match the declarations in
// PersonFields. Nearly all members are strings, and two swapped ones would still compile. The
// last, empty pair of braces leaves the linked notes and birthdays empty until
// FillFromLinkedPersons sets them.
PersonFields FieldsOf(const ABPerson& person)
{
    return {ComposeContactName(person.prefix, person.first, person.middle, person.last,
                               person.suffix, false),
            person.Organization,
            person.Department,
            person.Note,
            person.Birthday,
            person.jobtitle,
            person.nickname,
            person.FirstPhonetic,
            person.MiddlePhonetic,
            person.LastPhonetic,
            person.FirstPronunciation,
            person.MiddlePronunciation,
            person.LastPronunciation,
            person.PreviousFamilyName,
            {}};
}

// The row's person: the one its serial number names, else the first with
// its number and deleted state (several lost persons can share a number).
const ABPerson* FindPerson(const ContactIndex& index, int serial, int number, bool deleted)
{
    // A hit by serial number is accepted when its number and deleted state agree with the row too;
    // otherwise the search by number below decides.
    const ABPerson* bySerial = index.personBySerial.value(serial);
    if (bySerial && bySerial->DeletedFlag == deleted && bySerial->ROWID == number)
        return bySerial;
    // Number 0 identifies nobody, so without a hit by serial number there is no person to return.
    if (number == 0)
        return nullptr;
    for (const ABPerson* person = gABPersonList; person; person = person->next) {
        if (person->ROWID == number && person->DeletedFlag == deleted)
            return person;
    }
    return nullptr;
}

// Fills gaps from the persons linked to this one, and the person's own values win. The preferred
// linked person is asked first, then LinkedPersonsData for what is still empty. A person without
// the preferred-name mark or without a usable link keeps its fields as they are.
void FillFromLinkedPersons(const ContactIndex& index, const ABPerson& person, PersonFields& fields)
{
    if (person.IsPreferredName != 1 || person.PersonLink == kNoLink ||
        !IsPersonLink(person.PersonLink))
        return;
    const int number = person.ROWID;
    const int link = person.PersonLink;
    LinkedPersonsData(number, link, 0);
    const int preferred = LinkedPreferredPerson(number);
    if (preferred > 0 && preferred != kNoLink) {
        if (const ABPerson* other = index.personByNumber.value(preferred)) {
            // The pairs hold pointers into the caller's fields, so the assignment below changes
            // the card's data directly. The pronunciations and the maiden name are not taken from
            // the preferred person.
            for (auto [field, value] : {std::pair{&fields.organization, &other->Organization},
                                        std::pair{&fields.jobTitle, &other->jobtitle},
                                        std::pair{&fields.nickname, &other->nickname},
                                        std::pair{&fields.department, &other->Department}}) {
                if (field->isEmpty())
                    *field = *value;
            }
        }
    }
    const std::pair<QString*, int> selectors[] = {
        {&fields.organization, 1},       {&fields.jobTitle, 3},
        {&fields.nickname, 4},           {&fields.department, 5},
        {&fields.firstPronunciation, 6}, {&fields.middlePronunciation, 7},
        {&fields.lastPronunciation, 8},  {&fields.maidenName, 9}};
    // The emptiness test keeps the priority: an organization already supplied by the person or by
    // the preferred one stops the request with selector 1.
    for (const auto& [field, selector] : selectors) {
        if (field->isEmpty())
            *field = LinkedPersonsData(number, link, selector);
    }
    // Unlike the fields above, these are collected even when the person has a note or birthday,
    // because they are shown in addition to it.
    fields.linked = LinkedPersonNotesAndBirthdays(person);
}

void AppendPersonOwnRows(const PersonFields& fields)
{
    // The own value is appended before the linked ones, and WriteFieldRows keeps that order among
    // rows with the same key.
    for (const auto& [key, own, linked] :
         {std::tuple{"Note", &fields.note, &fields.linked.notes},
          std::tuple{"Birthday", &fields.birthday, &fields.linked.birthdays}}) {
        if (!own->isEmpty())
            gContactDetails.append({QString::fromLatin1(key), *own, 0, {}});
        for (const QString& value : *linked)
            gContactDetails.append({QString::fromLatin1(key), value, 0, {}});
    }
    const std::pair<const char*, const QString*> rows[] = {
        {"First Pronunciation", &fields.firstPronunciation},
        {"Middle Pronunciation", &fields.middlePronunciation},
        {"Last Pronunciation", &fields.lastPronunciation},
        {"Maiden Name", &fields.maidenName}};
    for (const auto& [key, value] : rows) {
        if (!value->isEmpty())
            gContactDetails.append({QString::fromLatin1(key), *value, 0, {}});
    }
}

void AppendValueRows(const ContactIndex& index, int number, bool deleted)
{
    for (ABMultiValueData* value : index.valuesByOwner.value(number)) {
        if (!value->value.isEmpty() && value->DeletedFlag == deleted)
            AppendValueRow(*value);
        // The address and messenger calls do not depend on the test above: such an entry is passed
        // on even if its plain value is empty.
        if (value->property == kAddressProperty)
            AppendAddressRow(*value);
        if (value->property == kMessengerProperty || value->property == kSocialProfileProperty)
            AppendMessengerRow(*value);
    }
}

void WriteFieldRows(PreviewWriter& writer, const QTextCharFormat& label,
                    const QTextCharFormat& text)
{
    bool wrote = false;
    // Keys form the outer loop, so the card follows the order of the key list and not the order in
    // which rows were gathered. A row whose key is not in that list, whatever its letter case, is
    // not printed.
    for (const QString& key : std::as_const(gContactFieldKeys)) {
        for (const ContactDetailsToShow& row : std::as_const(gContactDetails)) {
            if (row.value.isEmpty() || row.key.compare(key, Qt::CaseInsensitive) != 0)
                continue;
            writer.Left();
            writer.Text(key, label);
            writer.Text(kSixBlanks);
            writer.Text(row.value, text);
            writer.Break(2);
            wrote = true;
        }
    }
    // The "Mobile" and "Home" placeholders need an empty list. Rows that were gathered but not
    // printed, for instance because their value is empty, also suppress them.
    if (wrote || !gContactDetails.isEmpty())
        return;
    for (const QString& key : {QStringLiteral("Mobile"), QStringLiteral("Home")}) {
        writer.Left();
        writer.Text(key, label);
        writer.Text(kSixBlanks);
        writer.Text(QStringLiteral("-"), text);
        writer.Break(2);
    }
}

QString PicturePath(const ContactIndex& index, int number)
{
    // Number 0 is a person carved without its row id: no picture is its own.
    const QString path = number != 0 ? index.pictureByOwner.value(number) : QString();
    // The index can name a picture whose file is absent or unreadable; the default face then takes
    // its place.
    const QFileInfo file(path);
    if (!path.isEmpty() && file.isFile() && file.isReadable())
        return path;
    return QStringLiteral(":/images/ContactFace.png");
}

} // namespace

void WriteContactCard(const QStringList& row, PreviewWriter& writer)
{
    gContactDetails.clear();
    InitializeContactFieldKeys();
    // The list must be empty here, since both the printed rows and the test for the placeholders
    // depend on its contents.
    gContactDetails.clear();

    // Anything but "N" counts as deleted, including a missing column, which reads as an empty
    // string. The flag sets the colour and also which persons and values may match.
    const bool deleted = row.value(0) != QLatin1String("N");
    const QColor colour = deleted ? QColor(Qt::red) : QColor(Qt::black);
    const QTextCharFormat text = PreviewFont(12, false, false, colour);
    const QTextCharFormat label = PreviewFont(12, true, false, colour);

    const QString name = row.value(1);
    QString company = row.value(3);
    // A row shows "--" for an empty company; it is cleared so that the card does not print the
    // dashes.
    if (company == QLatin1String("--"))
        company.clear();
    // Text that is not a number converts to 0, so 0 also covers a missing number or serial.
    const int number = row.value(6).toInt();
    const int serial = row.value(7).toInt();
    const bool unknown = name.compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0;

    const ContactIndex& index = CurrentContactIndex();
    const ABPerson* person = unknown ? nullptr : FindPerson(index, serial, number, deleted);
    // A number is enough for card A even if no person is found; the row's own name and company
    // then stand in. With number 0 a person must have been found by serial number, else the row
    // gets card C.
    const bool cardA = !unknown && (number != 0 || person);
    const bool cardB = unknown;

    writer.Centre();
    writer.Image(cardA || cardB ? PicturePath(index, number)
                                : QStringLiteral(":/images/ContactFace.png"),
                 80, 80);
    writer.Break(2);

    if (cardA) {
        PersonFields fields;
        if (person) {
            fields = FieldsOf(*person);
            // Number 0 cannot tell persons apart, so a lookup of links by it could bring in
            // another person's data.
            if (number != 0)
                FillFromLinkedPersons(index, *person, fields);
        }
        AppendPersonOwnRows(fields);
        writer.Centre();
        // The name composed from the database goes before the one in the list row. A nickname
        // follows in brackets without a blank, as in "Name(Nick)".
        QString nameLine = fields.fullName.isEmpty() ? name : fields.fullName;
        if (!fields.nickname.isEmpty())
            nameLine += QLatin1Char('(') + fields.nickname + QLatin1Char(')');
        writer.Text(nameLine, text);
        writer.Break();
        const QString blank = QStringLiteral(" ");
        // Empty parts still leave their blanks in this line. The row's company is used if neither
        // the person nor a linked one supplied an organization.
        writer.Text(fields.firstPhonetic + blank + fields.middlePhonetic + blank +
                        fields.lastPhonetic + blank + fields.jobTitle + blank + fields.department +
                        blank + (fields.organization.isEmpty() ? company : fields.organization) +
                        blank,
                    text);
        writer.Break(2);
    } else {
        writer.Text(name, text);
        writer.Break();
        writer.Text(company, text);
        writer.Break(2);
    }
    // This has to run before WriteFieldRows, which prints what is gathered here. Values filed
    // under owner 0 have no known owner and are left out.
    if ((cardA || cardB) && number != 0)
        AppendValueRows(index, number, deleted);
    WriteFieldRows(writer, label, text);
    gContactDetails.clear();
}
