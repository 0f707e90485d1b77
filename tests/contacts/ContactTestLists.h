// Small hand-filled address-book lists for the contact tests.
#pragma once

#include "contacts/ContactIndex.h"
#include "dbreader/ResultLists.h"
#include "recovery/state/RecoveryWindowState.h"

#include <QStringList>

#include <initializer_list>

// Empties every result list and the contact state, as a scan start does.
inline void ResetContactLists()
{
    ClearResultLists();
    DropContactIndexes();
    ResetRecoveryWindowState();
}

inline ABPerson* AddPerson(int32_t number, const QString& first, const QString& last = QString())
{
    ABPerson* person = AppendNode(gABPersonList, gABPersonListTail);
    person->ROWID = number;
    person->first = first;
    person->last = last;
    person->PersonLink = -1;
    return person;
}

inline ABMultiValueData* AddValue(int32_t owner, int32_t property, int32_t label,
                                  const QString& text, bool deleted = false)
{
    ABMultiValueData* value = AppendNode(gABMultiValueList, gABMultiValueListTail);
    value->record_id = owner;
    value->property = property;
    value->label = label;
    value->value = text;
    value->DeletedFlag = deleted;
    return value;
}

inline void AddEntry(ABMultiValueData* value, int32_t key, const QString& text)
{
    StructMultiValueEntry* entry = AppendNode(value->entries);
    entry->key = key;
    entry->value = text;
}

inline ABPersonFullTextSearch_content* AddSearchRow(int32_t docid, const QStringList& phones,
                                                    const QString& first,
                                                    const QStringList& emails = {})
{
    ABPersonFullTextSearch_content* row = AppendNode(gFullTextSearchList, gFullTextSearchListTail);
    row->Docid = docid;
    row->c15Phone = phones;
    row->c16Email = emails;
    row->c0First = first;
    return row;
}

inline void AddLabel(int32_t number, const QString& text)
{
    ABMultiValueLabel* label = AppendNode(gMultiValueLabelList, gMultiValueLabelListTail);
    label->ROWID = number;
    label->value = text;
}

inline void AddEntryKey(int32_t number, const QString& text)
{
    ABMultiValueEntryKey* key = AppendNode(gMultiValueEntryKeyList, gMultiValueEntryKeyListTail);
    key->ROWID = number;
    key->value = text;
}

inline void AddPicture(int32_t owner, const QString& path)
{
    ABFullSizeImage* image = AppendNode(gContactImageList, gContactImageListTail);
    image->record_id = owner;
    image->picturePath = path;
}

inline void AddLink(int32_t preferredImagePerson, int32_t preferredNamePerson)
{
    ABPersonLink* link = AppendNode(gPersonLinkList, gPersonLinkListTail);
    link->PreferredImagePersonID = preferredImagePerson;
    link->PreferredNamePersonID = preferredNamePerson;
}
