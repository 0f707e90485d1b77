// The contact lookups, answered from the contact indexes.
#include "contacts/ContactLookups.h"

#include "contacts/ContactIndex.h"
#include "contacts/ContactName.h"
#include "scan/CaseFoldKey.h"

namespace {

using SearchRows = QList<const ABPersonFullTextSearch_content*>;

// The person a search row stands for; a document id of 0 names nobody.
const ABPerson* PersonOfSearchRow(const ContactIndex& index,
                                  const ABPersonFullTextSearch_content& row)
{
    if (row.Docid == 0)
        return nullptr;
    return index.personByNumber.value(row.Docid, nullptr);
}

// The name of the person of the first row that names one; an empty text when
// no row does.
QString NameOfFirstPerson(const ContactIndex& index, const SearchRows& rows)
{
    // Rows whose document id matches no person are passed over. The first existing person ends the
    // walk even if the composed name is empty; later rows are then not asked.
    for (const ABPersonFullTextSearch_content* row : rows) {
        if (const ABPerson* person = PersonOfSearchRow(index, *row))
            return ComposePersonName(*person, false);
    }
    return QString();
}

} // namespace

QString FindContactNameByNumber(const QString& handle)
{
    if (handle.isEmpty())
        return QString();
    const ContactIndex& index = CurrentContactIndex();

    const QString phoneKey = PhoneLookupKey(handle);
    // A handle made only of hyphens has an empty key and goes straight to the e-mail lookup.
    if (!phoneKey.isEmpty()) {
        const SearchRows phoneRows = index.searchByPhone.value(phoneKey);
        const QString personName = NameOfFirstPerson(index, phoneRows);
        if (!personName.isEmpty())
            return personName;
        // Reached when no person gave a name. Only the first row's own first name counts; if it is
        // empty, the e-mail lookup follows even when later rows have one.
        if (!phoneRows.isEmpty() && !phoneRows.constFirst()->c0First.isEmpty())
            return phoneRows.constFirst()->c0First;
    }

    return NameOfFirstPerson(index, index.searchByEmail.value(FoldedText(handle)));
}

int FindContactByValue(const QString& handle)
{
    if (handle.isEmpty())
        return 0;
    const ContactIndex& index = CurrentContactIndex();
    // Hyphens count here, unlike in FindContactNameByNumber: the handle "5550100" does not find a
    // stored "555-0100".
    const SearchRows rows = index.searchByStoredPhone.value(FoldedText(handle));
    for (const ABPersonFullTextSearch_content* row : rows) {
        if (row->Docid == 0)
            continue;
        const auto values = index.valuesByOwner.constFind(row->Docid);
        // The property comes from the owner's first multi-value, whatever its kind or deleted
        // flag, and need not be the one that holds the handle. A row whose owner has no values
        // lets the next row try.
        if (values != index.valuesByOwner.constEnd() && !values->isEmpty())
            return values->constFirst()->property;
    }
    return 0;
}

QString GetContactMultiValue(int personId, int property, bool deletedFlag)
{
    const ContactIndex& index = CurrentContactIndex();
    const auto values = index.valuesByOwner.constFind(personId);
    if (values == index.valuesByOwner.constEnd())
        return QString();
    for (const ABMultiValueData* value : *values) {
        // The flag must be equal, so asking for live values never falls back to a deleted one.
        if (value->property == property && value->DeletedFlag == deletedFlag)
            return value->value;
    }
    return QString();
}
