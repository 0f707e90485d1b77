// Hash indexes over the address-book result lists.
#include "contacts/ContactIndex.h"

#include "dbreader/ResultLists.h"
#include "dbreader/ResultListsGeneration.h"
#include "scan/CaseFoldKey.h"

#include <algorithm>
#include <memory>
#include <type_traits>

namespace {

// Where the lists stood when the indexes were built.
struct ListMarks
{
    // Heads and tails alone could compare equal when a new list is allocated at the addresses of a
    // freed one; the generation tells the two apart.
    uint64_t generation = 0;
    // Room for the head and tail of seven lists. CurrentListMarks copies its local array in here
    // without a bounds check, so both arrays must grow together when a list is added.
    const void* ends[14] = {};

    // Compares addresses and the generation, not list contents. Code that edits a listed record or
    // links one in between head and tail leaves the marks equal and has to call DropContactIndexes
    // itself.
    bool operator==(const ListMarks&) const = default;
};

ListMarks CurrentListMarks()
{
    ListMarks marks;
    marks.generation = gResultListsGeneration.load();
    const void* ends[] = {gABPersonList,           gABPersonListTail,
                          gABMultiValueList,       gABMultiValueListTail,
                          gFullTextSearchList,     gFullTextSearchListTail,
                          gMultiValueLabelList,    gMultiValueLabelListTail,
                          gMultiValueEntryKeyList, gMultiValueEntryKeyListTail,
                          gContactImageList,       gContactImageListTail,
                          gPersonLinkList,         gPersonLinkListTail};
    std::copy(std::begin(ends), std::end(ends), marks.ends);
    return marks;
}

// The person, multi-value and search-row entries point at the list nodes themselves, so they may
// be used only while those nodes exist.
std::unique_ptr<ContactIndex> gIndex;
ListMarks gIndexMarks;

// Keeps the first value met for a key, as a walk in list order would find it.
template <typename Key, typename Value>
void InsertFirst(QHash<Key, Value>& index, const std::type_identity_t<Key>& key,
                 const std::type_identity_t<Value>& value)
{
    // QHash::insert would replace the value already stored, making the last record win instead of
    // the first.
    if (!index.contains(key))
        index.insert(key, value);
}

// Appends the row under the key unless it is already the key's last row (a
// search row holding the same text twice is listed once).
void AddSearchRow(QHash<QString, QList<const ABPersonFullTextSearch_content*>>& index,
                  const QString& key, const ABPersonFullTextSearch_content* row)
{
    // Checked before index[key], which would create an entry for the empty key.
    if (key.isEmpty())
        return;
    QList<const ABPersonFullTextSearch_content*>& rows = index[key];
    // One row's texts are added in succession, so a repeat under a key can only be the last entry.
    // A row holding "555-0100" and "5550100" gives the phone key "5550100" twice and is listed
    // once.
    if (rows.isEmpty() || rows.constLast() != row)
        rows.append(row);
}

std::unique_ptr<ContactIndex> BuildContactIndex()
{
    auto index = std::make_unique<ContactIndex>();
    for (ABPerson* person = gABPersonList; person != nullptr; person = person->next) {
        InsertFirst(index->personByNumber, person->ROWID, person);
        // A deleted person earlier in the list must not hide a live one with the same number:
        // personByNumber then gives the deleted record, livePersonByNumber the live one.
        if (!person->DeletedFlag)
            InsertFirst(index->livePersonByNumber, person->ROWID, person);
        InsertFirst(index->personBySerial, person->recordNumber, person);
        // Unlinked persons are gathered too, all under their shared non-link number, so callers
        // test IsPersonLink before treating such a group as related.
        index->personsByLink[person->PersonLink].append(person);
    }
    for (ABMultiValueData* value = gABMultiValueList; value != nullptr; value = value->next) {
        InsertFirst(index->valueBySerial, value->recordNumber, value);
        index->valuesByOwner[value->record_id].append(value);
    }
    for (const ABPersonFullTextSearch_content* row = gFullTextSearchList; row != nullptr;
         row = row->next) {
        for (const QString& phone : row->c15Phone) {
            AddSearchRow(index->searchByPhone, PhoneLookupKey(phone), row);
            AddSearchRow(index->searchByStoredPhone, FoldedText(phone), row);
        }
        for (const QString& email : row->c16Email)
            AddSearchRow(index->searchByEmail, FoldedText(email), row);
    }
    for (const ABMultiValueLabel* label = gMultiValueLabelList; label != nullptr;
         label = label->next)
        InsertFirst(index->labelByNumber, label->ROWID, label->value);
    for (const ABMultiValueEntryKey* key = gMultiValueEntryKeyList; key != nullptr; key = key->next)
        InsertFirst(index->entryKeyByNumber, key->ROWID, key->value);
    for (const ABFullSizeImage* image = gContactImageList; image != nullptr; image = image->next) {
        InsertFirst(index->pictureByOwner, image->record_id, image->picturePath);
        // Added for each image, also when its owner already has an earlier picture in
        // pictureByOwner.
        index->picturePaths.insert(image->picturePath);
    }
    for (const ABPersonLink* link = gPersonLinkList; link != nullptr; link = link->next) {
        // Skipping -1 before InsertFirst lets a later record of the same name person supply the
        // image person.
        if (link->PreferredImagePersonID != -1)
            InsertFirst(index->preferredImageByNamePerson, link->PreferredNamePersonID,
                        link->PreferredImagePersonID);
    }
    return index;
}

} // namespace

// The reference holds until a later call finds changed marks and rebuilds, or until
// DropContactIndexes. There is no locking around the shared index.
const ContactIndex& CurrentContactIndex()
{
    const ListMarks marks = CurrentListMarks();
    if (gIndex == nullptr || !(gIndexMarks == marks)) {
        gIndex = BuildContactIndex();
        gIndexMarks = marks;
    }
    return *gIndex;
}

void DropContactIndexes()
{
    // The marks may stay as they are, because a null gIndex alone forces the next build.
    gIndex.reset();
}

QString PhoneLookupKey(const QString& text)
{
    QString withoutHyphens = text;
    // Only hyphens go; blanks and a plus sign stay, so "+1 555-0100" becomes "+1 5550100" and does
    // not match "5550100".
    withoutHyphens.remove(QLatin1Char('-'));
    return FoldedText(withoutHyphens);
}
