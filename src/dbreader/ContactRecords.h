// Records of the address book, its pictures and search index, and of the
// call history (both call stores).
#pragma once

#include "dbreader/RecordList.h"
#include "dbreader/Utf8Text.h"

#include <QList>
#include <QString>

#include <cstdint>

// One address-book person (list gABPersonList); the window's slots call it ABPersonData.
struct ABPerson
{
    int32_t ROWID = 0;
    Utf8Text first;
    Utf8Text last;
    Utf8Text middle;
    Utf8Text Organization;
    Utf8Text Department;
    Utf8Text Note;
    // Month abbreviation and day, made from the column's seconds.
    Utf8Text Birthday;
    Utf8Text jobtitle;
    Utf8Text nickname;
    Utf8Text prefix;
    Utf8Text suffix;
    // Decimal byte text of the sort key.
    Utf8Text firstsort;
    Utf8Text CreationDate;
    Utf8Text FirstPhonetic;
    Utf8Text MiddlePhonetic;
    Utf8Text LastPhonetic;
    // The column's text as stored.
    Utf8Text AlternateBirthday;
    Utf8Text PreviousFamilyName;
    Utf8Text FirstPronunciation;
    Utf8Text MiddlePronunciation;
    Utf8Text LastPronunciation;
    int32_t PersonLink = 0;
    int32_t IsPreferredName = 0;
    bool DeletedFlag = false;
    // A carved record of which only the part in its page survived (its
    // overflow pages were used again): shown as "(partly recovered)".
    bool partlyRecovered = false;
    int32_t recordNumber = 0;
    ABPerson* next = nullptr;
};

// One key and value of a multi-value (a postal address's street, city, ...).
struct StructMultiValueEntry
{
    int32_t key = 0;
    Utf8Text value;
    StructMultiValueEntry* next = nullptr;
};

// One multi-value of a person: phone, e-mail, address, date, messenger or
// link (list gABMultiValueList).
struct ABMultiValueData
{
    // For a node made from an entry row: the entry's parent_id.
    int32_t UID = 0;
    int32_t record_id = 0;
    int32_t property = 0;
    int32_t label = 0;
    // For property 12 (a date) the address-book date text, else the column's text.
    Utf8Text value;
    bool DeletedFlag = false;
    // A carved record of which only the part in its page survived (its
    // overflow pages were used again): shown as "(partly recovered)".
    bool partlyRecovered = false;
    // Owned by this node; freed with it.
    RecordChain<StructMultiValueEntry> entries;
    // Continues after the persons' numbers.
    int32_t recordNumber = 0;
    ABMultiValueData* next = nullptr;
};

void FreeRecord(ABMultiValueData* node);

// One search key of a person (list gPersonSearchKeyList).
struct ABPersonSearchKey
{
    int32_t person_id = 0;
    // Decimal byte text of the key.
    QString SearchKey;
    ABPersonSearchKey* next = nullptr;
};

// One contact picture written out of the image database (list gContactImageList).
struct ABFullSizeImage
{
    int32_t record_id = 0;
    QString picturePath;
    ABFullSizeImage* next = nullptr;
};

// The search texts of one person, from which contacts are rebuilt (list gFullTextSearchList).
struct ABPersonFullTextSearch_content
{
    int32_t Docid = 0;
    QList<QString> c15Phone;
    QList<QString> c16Email;
    QString c0First;
    QString c1Last;
    QString c2Middle;
    QString c6Organization;
    QString c7Department;
    QList<QString> c18SocialProfile;
    QList<QString> c19URL;
    QList<QString> c17Address;
    bool DeletedFlag = false;
    ABPersonFullTextSearch_content* next = nullptr;
};

// One label of a multi-value, without its "_$!<" ">!$_" wrapping (list gMultiValueLabelList).
struct ABMultiValueLabel
{
    int32_t ROWID = 0;
    QString value;
    ABMultiValueLabel* next = nullptr;
};

// One entry key name (list gMultiValueEntryKeyList).
struct ABMultiValueEntryKey
{
    int32_t ROWID = 0;
    QString value;
    ABMultiValueEntryKey* next = nullptr;
};

// One link between persons (list gPersonLinkList).
struct ABPersonLink
{
    int32_t PreferredImagePersonID = 0;
    int32_t PreferredNamePersonID = 0;
    ABPersonLink* next = nullptr;
};

// The call views' marker for "no value" in StructCall::flags and ZORIGINATED.
inline constexpr int32_t kCallNoValue = static_cast<int32_t>(0xABABABABu);

// One call, from the older call table or the newer call-record store (list gCallList).
struct StructCall
{
    QString address;
    QString date;
    int32_t duration = 0;
    // Older store only; stays kCallNoValue for a call of the newer store.
    int32_t flags = kCallNoValue;
    // Newer store only; stays kCallNoValue for a call of the older store.
    int32_t ZORIGINATED = kCallNoValue;
    bool DeletedFlag = false;
    // A carved record of which only the part in its page survived (its
    // overflow pages were used again): shown as "(partly recovered)".
    bool partlyRecovered = false;
    int32_t recordNumber = 0;
    // Newer store only; empty when the device found no location.
    QString ZLOCATION;
    StructCall* next = nullptr;
};
