// Hash indexes over the address-book result lists, so that the contact rows,
// the name lookups and the savers find a person, its multi-values or a search
// row in one step instead of walking the lists once per question.
//
// Every index answers exactly what the first match of a walk in list order
// would: where several records share a key, the list keeps them in list order
// and a single entry holds the first one.
//
// The indexes are built on first use after a scan (on the GUI thread, once the
// lists are complete) and dropped when the lists are emptied at the next scan
// start: ClearResultLists moves gResultListsGeneration on. They are also
// rebuilt when a list's head or tail has changed since they were built (tests
// and tools that fill the lists by hand).
#pragma once

#include "dbreader/ContactRecords.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>

struct ContactIndex
{
    // The first person in list order with each number (row id) and serial number.
    QHash<int32_t, ABPerson*> personByNumber;
    // The first live person with each number.
    QHash<int32_t, ABPerson*> livePersonByNumber;
    QHash<int32_t, ABPerson*> personBySerial;
    // Persons by link number, in list order.
    QHash<int32_t, QList<ABPerson*>> personsByLink;
    // Multi-values by serial number (first in list order) and by owner (in list order).
    QHash<int32_t, ABMultiValueData*> valueBySerial;
    QHash<int32_t, QList<ABMultiValueData*>> valuesByOwner;
    // Search rows by a phone text folded and without hyphens, by a phone text
    // folded as stored, and by an e-mail text folded; each row once per key,
    // in list order. Empty texts are not indexed.
    QHash<QString, QList<const ABPersonFullTextSearch_content*>> searchByPhone;
    QHash<QString, QList<const ABPersonFullTextSearch_content*>> searchByStoredPhone;
    QHash<QString, QList<const ABPersonFullTextSearch_content*>> searchByEmail;
    // Label texts and entry-key texts by number, the first in list order.
    QHash<int32_t, QString> labelByNumber;
    QHash<int32_t, QString> entryKeyByNumber;
    // The first picture path of each owning person, and every picture path
    // the scan wrote (the only files a contact writer reads as a picture).
    QHash<int32_t, QString> pictureByOwner;
    QSet<QString> picturePaths;
    // Preferred-name person -> preferred-image person of the first link record
    // whose preferred-image person is not -1.
    QHash<int32_t, int32_t> preferredImageByNamePerson;
};

// The indexes of the current result lists, built when missing or stale.
const ContactIndex& CurrentContactIndex();

// Frees the indexes; the next use builds them again.
void DropContactIndexes();

// A handle or phone text as the name lookup compares it: hyphens removed,
// case folded.
QString PhoneLookupKey(const QString& text);
