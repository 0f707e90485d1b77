// Live cells of the address book, of both call stores and of the contact
// pictures. The walk reads the address book's tables in the order ABPerson,
// ABMultiValue, ABMultiValueEntry, ABPersonSearchKey, the full-text rows,
// ABMultiValueLabel, ABMultiValueEntryKey, ABPersonLink; an entry row joins
// the multi-values read before it.
#include "dbreader/DatabaseReader.h"
#include "dbreader/DateText.h"
#include "dbreader/LiveColumns.h"
#include "dbreader/LiveRecordTexts.h"
#include "dbreader/LookedUpColumns.h"
#include "dbreader/ResultLists.h"
#include "dbreader/state/ScanInputs.h"

#include <QFile>

namespace {

using namespace LookedUpColumn;

// Looked-up columns of the tables only this walk reads, in the catalogue's
// order (the shared ones are in LookedUpColumns.h).
enum MultiValueEntryColumn
{
    // The enumerators count from 0 in the order of the catalogue's looked-up columns, and that
    // number is what ForEachColumn hands to the decoder. Inserting or moving one here without the
    // same change in the catalogue would send values to the wrong fields.
    ParentId,
    EntryKey,
    EntryValue
};
enum PersonLinkColumn
{
    PreferredImagePerson,
    PreferredNamePerson
};
enum PictureColumn
{
    PictureRecordId,
    PictureData
};

// Relaxed order is enough because the flag is only polled: a request may be noticed a little
// later, and no other data is read on the strength of it.
bool StopRequested()
{
    return gStopRequested.load(std::memory_order_relaxed);
}

// An integer column's value from its content bytes.
int64_t IntegerFromContent(uint32_t serialType, const QByteArray& content)
{
    // Types 8 and 9 are the constants 0 and 1 and have no content bytes, so they must be settled
    // before the test for empty content below, which would turn a stored 1 into 0.
    if (serialType == 8 || serialType == 9)
        return serialType == 9 ? 1 : 0;
    // NULL (type 0), the reserved types 10 and 11, and blobs and texts (12 and up) hold no integer
    // and give 0.
    if (serialType < 1 || serialType > 7 || content.isEmpty())
        return 0;
    // The width comes from the bytes themselves, because the type number is not the width
    // throughout: type 5 is 6 bytes wide and type 6 is 8.
    const int width = int(content.size());
    const uint64_t raw =
        DecodeBigEndian(reinterpret_cast<const uint8_t*>(content.constData()), width);
    // Integers are stored in two's complement at their own width. The single byte FF is read as
    // 255 and has to be extended from 1 byte to become -1.
    if (serialType != 7)
        return SignExtend(raw, width);
    long double real = 0; // a REAL stored in an integer column: its whole part
    Ieee754Double(raw).ToLongDouble(&real);
    return TruncateRealToInt64(real);
}

// Adds an entry to every live multi-value with the parent's UID, or to a
// multi-value of its own when none has it.
void AddMultiValueEntry(DatabaseReader& reader, int32_t parentId, int32_t key,
                        const Utf8Text& value)
{
    // Every multi-value gets an entry node of its own, so when several share a UID their lists
    // stay independent of each other.
    const auto append = [&](ABMultiValueData* multiValue) {
        StructMultiValueEntry* entry = AppendNode(multiValue->entries);
        entry->key = key;
        entry->value = value;
    };
    // More than one live multi-value can carry the same UID, and the entry is then added to each
    // of them.
    const QList<ABMultiValueData*>& parents = reader.multiValueIndex.Live(parentId);
    for (ABMultiValueData* multiValue : parents)
        append(multiValue);
    if (!parents.isEmpty())
        return;
    // The new multi-value has only its UID and this entry; its person, property and label are not
    // known here. The UID is set at once because the index reads the keys of newly appended nodes
    // at its next lookup, so later entries of the same parent can join this one.
    ABMultiValueData* multiValue = reader.AppendABMultiValueData();
    multiValue->UID = parentId;
    append(multiValue);
}

} // namespace

QString DatabaseReader::WriteContactPicture(int32_t recordId, const QByteArray& picture)
{
    // The number is joined straight to the folder text, which therefore has to end with its own
    // separator.
    const QString stem = gDeviceWorkFolder + QString::number(recordId);
    QString path;
    // A second picture of the same person (a damaged table, a copy) gets a
    // name of its own instead of replacing the first.
    for (int copy = contactPictureNames.FirstFree(stem); copy <= 10000; ++copy) {
        // For record 12 the first name is "12.jpg", and the following ones are "12_2.jpg",
        // "12_3.jpg" and so on.
        path = copy == 1
                   ? stem + QStringLiteral(".jpg")
                   : stem + QStringLiteral("_") + QString::number(copy) + QStringLiteral(".jpg");
        QFile file(path);
        // NewOnly makes the open fail when the file exists, so testing for the name and creating
        // the file are one step and no existing picture is overwritten.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // The number is taken only after the file was created, so a failed open uses none up.
            contactPictureNames.Take(stem, copy);
            file.write(picture);
            return path;
        }
        // If the file exists, the open failed because the name is in use, and the loop tries the
        // next number.
        if (!file.exists())
            return path; // the folder cannot take it; the path is still named
    }
    // Reached once the numbers up to 10000 are used up; the path is still empty if the first free
    // number was already beyond that.
    return path;
}

// Each case appends its node first and fills it as the columns go by. Except for pictures, columns
// are read one after another from the current position, so each must be read or skipped exactly
// once; otherwise all columns after it would be read from the wrong place.
void DatabaseReader::DecodeAddressBookCell(uint8_t code, const LiveCell& cell)
{
    const int32_t rowNumber = int32_t(cell.rowNumber);
    switch (code) {
    case 5: { // ABPerson
        ABPerson* person = AppendABPerson();
        person->ROWID = rowNumber;
        // Indexed by looked-up column number. The five null places (6, 11, 12, 17 and 18) belong
        // to the columns with a case of their own in the switch below. The default branch writes
        // through this table unchecked, so a new column needs either a text here or its own case.
        Utf8Text* const texts[] = {&person->first,
                                   &person->last,
                                   &person->middle,
                                   &person->Organization,
                                   &person->Department,
                                   &person->Note,
                                   nullptr,
                                   &person->jobtitle,
                                   &person->nickname,
                                   &person->prefix,
                                   &person->suffix,
                                   nullptr,
                                   nullptr,
                                   &person->FirstPhonetic,
                                   &person->MiddlePhonetic,
                                   &person->LastPhonetic,
                                   &person->AlternateBirthday,
                                   nullptr,
                                   nullptr,
                                   &person->FirstPronunciation,
                                   &person->MiddlePronunciation,
                                   &person->LastPronunciation,
                                   &person->PreviousFamilyName};
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            switch (column) {
            case Birthday: {
                // The seconds are read as text and then converted. An empty text must not reach
                // the conversion, which would make it 0, a count of seconds like any other, and
                // could show a birthday nobody entered.
                const QString seconds = ReadTextColumn(*this, cell, type);
                if (!seconds.isEmpty())
                    person->Birthday = FormatMonthDay(seconds.toDouble());
                break;
            }
            case FirstSort:
                person->firstsort = BytesToDigitPairs(int(type));
                break;
            case CreationDate:
                person->CreationDate = ReadDateColumn(*this, type);
                break;
            case PersonLink:
                person->PersonLink = ReadInt32Column(*this, type);
                break;
            case IsPreferredName:
                person->IsPreferredName = ReadInt32Column(*this, type);
                break;
            default:
                *texts[column] = ReadUtf8TextColumn(*this, cell, type);
                break;
            }
        });
        break;
    }
    case 6: { // ABMultiValue
        ABMultiValueData* multiValue = AppendABMultiValueData();
        // Set before any column is read, since it comes from the row number and is the key by
        // which entry rows find this multi-value.
        multiValue->UID = rowNumber;
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            switch (column) {
            case RecordId:
                multiValue->record_id = ReadInt32Column(*this, type);
                break;
            case Property:
                multiValue->property = ReadInt32Column(*this, type);
                break;
            case Label:
                multiValue->label = ReadInt32Column(*this, type);
                break;
            case Value:
                multiValue->value = ReadUtf8TextColumn(*this, cell, type);
                break;
            default:
                SkipColumn(type); // guid: only the carvers look at it
                break;
            }
        });
        // Dates are kept as seconds in text; the property that says so may
        // stand after the value in the table's layout.
        if (multiValue->property == kDateProperty && !multiValue->value.isEmpty())
            multiValue->value = FormatAppleDate(multiValue->value.toString().toDouble());
        break;
    }
    case 7: { // ABMultiValueEntry
        // The values are gathered first because the multi-value to join is known only when the
        // parent column has been read. A column the row does not hold leaves its 0 or empty text.
        int32_t parentId = 0;
        int32_t key = 0;
        Utf8Text value;
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            if (column == ParentId)
                parentId = ReadInt32Column(*this, type);
            else if (column == EntryKey)
                key = ReadInt32Column(*this, type);
            else
                value = ReadUtf8TextColumn(*this, cell, type);
        });
        AddMultiValueEntry(*this, parentId, key, value);
        break;
    }
    case 18: { // ABPersonSearchKey
        ABPersonSearchKey* searchKey = AppendABPersonSearchKey();
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            if (column == PersonId)
                searchKey->person_id = ReadInt32Column(*this, type);
            else
                searchKey->SearchKey = BytesToDigitPairs(int(type));
        });
        break;
    }
    case 30: { // ABPersonFullTextSearch_content
        ABPersonFullTextSearch_content* search = AppendABPersonFullTextSearchContent();
        search->Docid = rowNumber;
        QString* const texts[] = {&search->c0First, &search->c1Last, &search->c2Middle,
                                  &search->c6Organization, &search->c7Department};
        // Indexed by column minus C15Phone: 0 is phone, 1 e-mail, 3 social profile, 4 URL. Place 2
        // is the address, which the loop must take in a branch of its own before it uses this
        // table.
        QList<QString>* const lists[] = {&search->c15Phone, &search->c16Email, nullptr,
                                         &search->c18SocialProfile, &search->c19URL};
        // Addresses are split at line feeds and the other lists at blanks: split at blanks, "1
        // Main St" would become three entries.
        for (int i = 0; i < cell.serialTypes.size(); ++i) {
            const uint32_t type = cell.serialTypes[i];
            // Maps the position in the record to the looked-up column; a negative result is a
            // column not wanted here, whose bytes still have to be passed over.
            const int column = LookedUpColumnAt(code, i);
            if (column < 0)
                SkipColumn(type);
            else if (column <= C7Department)
                *texts[column] = ReadTextColumn(*this, cell, type);
            else if (column == C17Address) // one address line per line feed
                AppendTokens(search->c17Address,
                             ReadTextColumn(*this, cell, type, LineBreaks::CrToBlank),
                             QLatin1Char('\n'));
            else
                AppendTokens(*lists[column - C15Phone], ReadTextColumn(*this, cell, type),
                             QLatin1Char(' '));
            // A stop takes effect between two columns; the node stays in its list with the columns
            // read so far.
            if (StopRequested())
                return;
        }
        break;
    }
    case 32: { // ABMultiValueLabel
        ABMultiValueLabel* label = AppendABMultiValueLabel();
        label->ROWID = rowNumber;
        // The column number is ignored, so this relies on the catalogue looking up a single column
        // for the table; with a second one, the later value would replace the earlier.
        ForEachColumn(code, cell, [&](int, uint32_t type) {
            label->value = LabelWithoutMarkers(ReadTextColumn(*this, cell, type));
        });
        break;
    }
    case 33: { // ABMultiValueEntryKey
        ABMultiValueEntryKey* entryKey = AppendABMultiValueEntryKey();
        entryKey->ROWID = rowNumber;
        ForEachColumn(code, cell, [&](int, uint32_t type) {
            entryKey->value = ReadTextColumn(*this, cell, type);
        });
        break;
    }
    case 34: { // ABPersonLink
        ABPersonLink* link = AppendABPersonLink();
        // Anything other than the preferred image column is stored as the preferred name person.
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            (column == PreferredImagePerson ? link->PreferredImagePersonID
                                            : link->PreferredNamePersonID) =
                ReadInt32Column(*this, type);
        });
        break;
    }
    case 8: { // call
        StructCall* call = AppendCall();
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            switch (column) {
            case CallAddress:
                call->address = ReadTextColumn(*this, cell, type);
                break;
            case CallDate:
                call->date = ReadDateColumn(*this, type);
                break;
            case CallDuration:
                call->duration = ReadInt32Column(*this, type);
                break;
            // Every looked-up column without a case above lands in flags, so one added to the
            // catalogue needs its own case.
            default:
                call->flags = ReadInt32Column(*this, type);
                break;
            }
        });
        break;
    }
    case 31: { // ZCALLRECORD
        // Both call stores append to the same list. Records of this one fill ZORIGINATED and
        // ZLOCATION, those of the older store fill flags.
        StructCall* call = AppendCall();
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            switch (column) {
            case RecordOriginated:
                call->ZORIGINATED = ReadInt32Column(*this, type);
                break;
            case RecordDate:
                call->date = ReadDateColumn(*this, type);
                break;
            case RecordDuration: // seconds with a fraction: the whole seconds
                call->duration = ReadInt32Column(*this, type);
                break;
            case RecordAddress:
                call->address = ReadTextColumn(*this, cell, type);
                break;
            default: {
                // The text is read before it is judged, because reading is also what moves past
                // the column.
                const QString location = ReadTextColumn(*this, cell, type);
                if (!IsUnknownCallLocation(location))
                    call->ZLOCATION = location;
                break;
            }
            }
        });
        break;
    }
    case 17: { // ABFullSizeImage
        ABFullSizeImage* image = AppendABFullSizeImage();
        // The picture is named after its own row's record_id, wherever that
        // column stands, so the columns are located in the payload first.
        qint64 columnOffset = PayloadOffsetOfPosition(cell);
        // Stays -1 when the row has no picture column, and then no file is written.
        qint64 dataOffset = -1;
        uint32_t dataType = 0;
        // This pass only adds up lengths. If record_id has type 2 (2 bytes) and the picture
        // follows as type 20012, a blob of (20012 - 12) / 2 = 10000 bytes, the picture starts 2
        // bytes after record_id.
        for (int i = 0; i < cell.serialTypes.size(); ++i) {
            const uint32_t type = cell.serialTypes[i];
            const int64_t length = SerialTypeLength(type);
            const int column = LookedUpColumnAt(code, i);
            if (column == PictureRecordId) {
                // No number is longer than 8 bytes. For a text or blob of more than that nothing
                // is fetched, and the id becomes 0.
                image->record_id = int32_t(IntegerFromContent(
                    type, ReadCellPayload(cell, columnOffset, length <= 8 ? length : 0)));
            } else if (column == PictureData) {
                dataOffset = columnOffset;
                dataType = type;
            }
            columnOffset += length > 0 ? length : 0;
        }
        // Type 0 is a NULL picture and gets no file; an empty blob has type 12 and passes this
        // test.
        if (dataOffset >= 0 && dataType > 0)
            image->picturePath = WriteContactPicture(
                image->record_id,
                ReadCellPayload(cell, dataOffset, qint64(SerialTypeLength(dataType))));
        break;
    }
    default:
        break;
    }
}
