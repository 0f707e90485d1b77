// The labelled rows of one recovered contact (gContactDetails): the person's
// own fields, the fields and multi-values of the persons linked to it, and one
// value, address or messenger row per multi-value. The functions named Append…
// add to gContactDetails and never clear it; the Build… functions clear it
// first and leave the rows of one saved contact.
#pragma once

#include "dbreader/ContactRecords.h"
#include "recovery/state/RecoveryWindowState.h"

#include <QList>
#include <QString>
#include <QStringList>

// A link number that ties persons together: 255, 0 and below (the reader's -1
// of an unlinked person) are no link.
bool IsPersonLink(int32_t linkNumber);

// Each non-empty part of first, middle and last phonetic name followed by one
// blank (the trailing blank stays).
QString PhoneticName(const ABPerson& person);

// The preferred-image person of the first link record whose preferred-name
// person is this number; 0 when none.
int LinkedPreferredPerson(int personNumber);

// The picture of that preferred-image person; empty when there is none.
QString LinkedPicturePath(int personNumber);

// Works on the other persons with this link number, in list order. Selector 0
// appends each one's multi-value rows and a "Link_Contact" row with its name,
// and returns the last one's name; selectors 1 to 9 return the first non-empty
// organization, note, job title, nickname, department, first, middle, last
// pronunciation or previous family name among them.
QString LinkedPersonsData(int personNumber, int linkNumber, int selector);

// The distinct non-empty notes and birthdays of the other persons with this
// person's link number, in list order, leaving out values equal to its own:
// shown after its own so that no linked card's note or birthday is lost.
struct LinkedNotesAndBirthdays
{
    QStringList notes;
    QStringList birthdays;
};
LinkedNotesAndBirthdays LinkedPersonNotesAndBirthdays(const ABPerson& person);

// The person rows: linked persons' rows first, then "Contact Name",
// "Phonetic Name", "NickName", "Job Title", "Department", "Organization"
// (always), "Note", "Birthday", the pronunciations and "Maiden Name" (when
// non-empty, linked persons' notes and birthdays after the own ones), "Image".
void AppendPersonRows(const ABPerson& person);

// Every multi-value row of one person: all value rows, then the address rows,
// then the messenger rows.
void AppendPersonValueRows(int personNumber);

// One multi-value's value row, unless an equal row (key and value, ignoring
// case) is there already.
void AppendValueRow(const ABMultiValueData& value);
// One address's row, composed from its street, city, state, zip, country and
// country code entries.
void AppendAddressRow(const ABMultiValueData& value);
// One messenger or social profile's row: key from the service, value the user name.
void AppendMessengerRow(const ABMultiValueData& value);

// The rows of a saved person: its person rows, then per multi-value it owns
// the value row when its deleted flag is the person's, and the address and
// messenger rows of the live ones.
void BuildPersonContact(const ABPerson& person);

// The rows of the multi-values of one owner and one deleted flag: the person
// rows of `head` (or "Contact Name" "unknown" when it is null), then each
// value's value row and its address or messenger row.
void BuildValueGroupContact(const ABPerson* head, int32_t owner, bool deletedFlag);

// The person heading a group of multi-values: the first with the owner's number.
const ABPerson* GroupHeadPerson(int32_t owner);

// The non-empty values of the rows with this key (compared ignoring case), in
// row order, and the last of them (empty when there is none).
QStringList NonEmptyRowValues(const QList<ContactDetailsToShow>& rows, QLatin1String key);
QString LastNonEmptyRowValue(const QList<ContactDetailsToShow>& rows, QLatin1String key);
