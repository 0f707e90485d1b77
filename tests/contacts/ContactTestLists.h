// Small hand-filled address-book lists for the contact tests.
#pragma once

#include "contacts/ContactFields.h"
#include "contacts/ContactIndex.h"
#include "contacts/ContactState.h"
#include "dbreader/ResultLists.h"
#include "recovery/state/RecoveryWindowState.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>

// Empties every result list and the contact state, as a scan start does, and
// sets up the 76 fixed field keys.
inline void ResetContactLists()
{
    ClearResultLists();
    DropContactIndexes();
    ResetRecoveryWindowState();
    ResetContactState();
    InitializeContactFieldKeys();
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

// Rows from "key=value" texts.
// Rows from "key=value" texts. A key may end in "#" and a property number
// (a multi-value's row), or in "{family|given|middle|prefix|suffix}" (the
// name row of a person).
inline QList<ContactDetailsToShow> Rows(const QStringList& texts)
{
    QList<ContactDetailsToShow> rows;
    for (const QString& text : texts) {
        ContactDetailsToShow row{
            text.section(QLatin1Char('='), 0, 0), text.section(QLatin1Char('='), 1), 0, {}};
        if (row.key.contains(QLatin1Char('#'))) {
            row.property = row.key.section(QLatin1Char('#'), 1).toInt();
            row.key = row.key.section(QLatin1Char('#'), 0, 0);
        }
        if (row.key.endsWith(QLatin1Char('}'))) {
            const qsizetype open = row.key.indexOf(QLatin1Char('{'));
            row.nameParts = row.key.mid(open + 1).chopped(1).split(QLatin1Char('|'));
            row.key = row.key.left(open);
        }
        rows.append(row);
    }
    return rows;
}

// The dated folder of one test's save, "<temp>/save/", with its
// "Contacts/Images" folder, and what the contact writers put into it.
struct TestSaveFolder
{
    QTemporaryDir root;
    QString savePath;

    TestSaveFolder()
    {
        savePath = root.path() + QStringLiteral("/save/");
        QDir().mkpath(savePath + QStringLiteral("Contacts/Images"));
    }
    QString VCardFolder() const { return savePath + QStringLiteral("Contacts/VCF/"); }
    QStringList VCardFiles() const
    {
        QStringList files = QDir(VCardFolder()).entryList(QDir::Files | QDir::System);
        files.sort();
        return files;
    }
    QByteArray FileBytes(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString VCardText(const QString& file) const
    {
        return QString::fromLatin1(FileBytes(VCardFolder() + file));
    }
    QByteArray Page() const
    {
        return FileBytes(savePath + QStringLiteral("Contacts/Contact.html"));
    }
};
