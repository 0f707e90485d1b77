// The contact field keys and the labels of multi-values: the fixed key list
// that orders every contact writer's rows, the mapping of a multi-value's
// property and label number to its key, and the names of address entry keys.
#pragma once

#include <QString>
#include <QStringList>

// Property numbers of address-book multi-values.
enum AddressBookPropertyCode : int
{
    kPropertyNone = 0,
    kPropertyPhone = 3,
    kPropertyEmail = 4,
    kPropertyAddress = 5,
    kPropertyDate = 12,
    kPropertyInstantMessage = 13,
    kPropertyUrl = 22,
    kPropertyRelatedName = 23,
    kPropertySocialProfile = 46,
};

// Indexes into the fixed keys where the writers start their field rows: the
// vCard from the organization on, the page after the person fields.
constexpr int kFirstVCardFieldKey = 6;
constexpr int kFirstPageFieldKey = 7;

// The 76 fixed keys in the order the writers emit their rows.
const QStringList& FixedContactFieldKeys();

// Refills gContactFieldKeys with the fixed keys, dropping keys added since.
void InitializeContactFieldKeys();

// Appends a key to gContactFieldKeys unless the list holds it already,
// ignoring case; an empty key is never added.
void AddContactFieldKey(const QString& key);

// The field key of a multi-value with this property and label number; a key
// the list does not hold yet (a custom label) is added to gContactFieldKeys.
QString ContactLabelKey(int property, int label);

// The text of an address entry key number; "unknown" when no key has it.
QString AddressEntryKeyName(int entryKey);
