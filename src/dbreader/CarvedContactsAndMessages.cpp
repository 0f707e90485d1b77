// Carved records of the messages database, the address book and the two
// call stores.
#include "dbreader/CarvedRecordDecoding.h"

#include "dbreader/DatabaseStream.h"
#include "dbreader/DateText.h"
#include "dbreader/LiveRecordTexts.h"
#include "dbreader/LookedUpColumns.h"
#include "dbreader/MessagesPlacement.h"
#include "dbreader/ResultLists.h"
#include "dbreader/TypedStreamText.h"

namespace CarvedRecordDecoding {

namespace {

using namespace LookedUpColumn;

// A carved message joins the deleted conversations of its handle; without
// one, it starts a deleted copy of each live conversation of the handle, or
// a deleted conversation named newIdentifier. It is moved into the last
// conversation it joins and copied into the others.
void AddCarvedMessage(DatabaseReader& reader, StructMessage&& message, int32_t handleId,
                      const QString& newIdentifier)
{
    // Conversations appended for earlier carved messages have to be in the index before it is
    // asked. Otherwise a second message of the same handle would find no deleted conversation and
    // start another set of copies.
    ConversationIndex& index = reader.conversationIndex;
    index.CatchUp();
    QList<StructConversation*> members = index.Deleted(handleId);
    if (members.isEmpty()) {
        // The copies are appended behind the live ones, which the index
        // lists as they were before this message.
        for (const StructConversation* chat : index.Live(handleId)) {
            // The copy takes over only the handle and the identifier. The live conversation's own
            // messages are not carried along, so the copy starts with the carved message alone.
            StructConversation* copy = reader.AppendConversation();
            copy->handleRowId = handleId;
            copy->identifier = chat->identifier;
            copy->DeletedFlag = true;
            members.append(copy);
        }
    }
    // Reached when the handle has neither a deleted nor a live conversation. From here on members
    // holds at least one entry, which the call to last() below relies on.
    if (members.isEmpty()) {
        StructConversation* chat = reader.AppendConversation();
        chat->handleRowId = handleId;
        chat->identifier = newIdentifier;
        chat->DeletedFlag = true;
        members.append(chat);
    }
    // The loop stops one short of the end because the last member receives the message by move,
    // after which it can no longer be copied. With three members, 0 and 1 get copies and 2 gets
    // the original; with one member the loop does not run.
    for (qsizetype i = 0; i + 1 < members.size(); ++i)
        members[i]->messages.append(message);
    members.last()->messages.append(std::move(message));
}

} // namespace

// Collects the columns into a local message first and files it only after the walk, because the
// conversation it belongs to depends on columns that may come anywhere in the record.
int32_t DecodeCarvedMessage(DatabaseReader& reader)
{
    const qint64 start = gDatabaseFile.Pos();
    const QList<int64_t>& types = CheckedRecordTypes(reader);
    StructMessage message;
    // Stays 0 when the walk meets no handle column; the message is then filed under handle 0
    // unless the placement by address below supplies another.
    int32_t handleId = 0;
    OlderMessageFields older;
    Utf8Text archivedText;
    // The 1 is the table code, the same one MatchDeletedRecord switches on. Column contents lie
    // back to back, so each branch has to read or skip its column for the next one to start at the
    // right byte.
    WalkColumns(reader, 1, types, 0, [&](int column, int64_t type) {
        switch (column) {
        case MessageText:
            message.text = ReadTextAsUtf8(reader, type);
            break;
        // Even serial types from 12 up are blobs of (type - 12) / 2 bytes, so type 212 is a blob
        // of 100 bytes. The archive is decoded only while no plain text has been read, and its
        // result is kept apart so that a text column stored later still wins.
        case AttributedBody:
            // An archive cut by the page end gives no text.
            if (message.text.isEmpty() && type >= 12 && type % 2 == 0)
                archivedText =
                    ColumnBytesToUtf8Text(AttributedBodyString(ReadColumnBytes(reader, type)),
                                          LineBreaks::CrAndLfToBlank);
            else
                reader.SkipColumn(type);
            break;
        case HandleId:
            handleId = ReadInt32(reader, type);
            break;
        case Subject:
            message.subject = ReadText(reader, type);
            break;
        case Date:
            message.date = reader.ReadColumnDate(int(type), DateCount::SecondsOrNanoseconds);
            break;
        case IsDelivered:
            message.is_delivered = ReadInt32(reader, type);
            break;
        case IsSent:
            message.is_sent = ReadInt32(reader, type);
            break;
        case IsFromMe:
            message.is_from_me = ReadInt32(reader, type);
            break;
        case MessageGuid:
            message.guid = ReadTextAsUtf8(reader, type);
            break;
        // This column and the older ones below are only gathered here. They take effect after the
        // walk, when PlaceOlderMessage gets them all together, and only for a database whose
        // messages are placed by address.
        case MessageAddress:
            older.address = ReadText(reader, type);
            break;
        case MessageFlags:
            older.flags = ReadInt32(reader, type);
            break;
        case MadridHandle:
            older.madridHandle = ReadText(reader, type);
            break;
        case MadridRoomName:
            older.madridRoomName = ReadText(reader, type);
            break;
        case MadridFlags:
            older.madridFlags = ReadInt32(reader, type);
            break;
        case IsMadrid:
            older.isMadrid = ReadInt32(reader, type) != 0;
            break;
        default:
            reader.SkipColumn(type);
            break;
        }
        return true;
    });
    // The archived text is a fallback that can be chosen only now, when the text column has had
    // its turn wherever the layout puts it.
    if (message.text.isEmpty())
        message.text = std::move(archivedText);
    message.partlyRecovered = reader.carvedRecord.cut;
    // Without a handle table the address (or an iMessage's own handle or
    // room) names the conversation, also one that no live message has.
    QString identifier = QStringLiteral("unknown");
    // The result replaces any handle read from the row. The identifier is handed over by pointer
    // and matters only if the handle turns out to have no conversation at all.
    if (reader.MessagesByAddress())
        handleId = reader.PlaceOlderMessage(message, older, &identifier);
    AddCarvedMessage(reader, std::move(message), handleId, identifier);
    return LengthFrom(start);
}

// The person is appended before its columns are read and the result of the walk is not looked at,
// so a record whose walk ends early stays in the list with the fields read so far.
int32_t DecodeCarvedPerson(DatabaseReader& reader)
{
    const qint64 start = gDatabaseFile.Pos();
    const QList<int64_t>& types = CheckedRecordTypes(reader);
    ABPerson* person = reader.AppendABPerson();
    // FindRecordStart derives this id from the bytes before the record and leaves 0 when they do
    // not look like a row id and a header length. Row-id bytes 0x81 0x05 give (129 - 128) * 128 +
    // 5 = 133.
    person->ROWID = reader.carvedRowId;
    person->DeletedFlag = true;
    person->partlyRecovered = reader.carvedRecord.cut;
    // Indexed directly by the column constant, so the order here must match the constants up to
    // Note, and Note must not exceed 5.
    Utf8Text* const texts[] = {&person->first,        &person->last,       &person->middle,
                               &person->Organization, &person->Department, &person->Note};
    WalkColumns(reader, 5, types, 0, [&](int column, int64_t type) {
        if (column <= Note) {
            *texts[column] = ReadTextAsUtf8(reader, type);
        } else if (column == Birthday) {
            // The birthday is a number stored as text. An empty text would convert to 0 and be
            // formatted as if it were a real date, so it leaves the field unset.
            const QString text = ReadText(reader, type);
            if (!text.isEmpty())
                person->Birthday = FormatMonthDay(text.toDouble());
        } else if (column == JobTitle) {
            person->jobtitle = ReadTextAsUtf8(reader, type);
        } else if (column == Nickname) {
            person->nickname = ReadTextAsUtf8(reader, type);
        } else if (column == Prefix) {
            person->prefix = ReadTextAsUtf8(reader, type);
        } else if (column == Suffix) {
            person->suffix = ReadTextAsUtf8(reader, type);
        } else if (column == FirstSort) {
            person->firstsort = reader.BytesToDigitPairs(int(type));
        } else if (column == CreationDate) {
            person->CreationDate = reader.ReadColumnDate(int(type));
        } else {
            reader.SkipColumn(type);
        }
        return true;
    });
    return LengthFrom(start);
}

int32_t DecodeCarvedMultiValue(DatabaseReader& reader)
{
    const qint64 start = gDatabaseFile.Pos();
    const QList<int64_t>& types = CheckedRecordTypes(reader);
    ABMultiValueData* value = reader.AppendABMultiValueData();
    value->DeletedFlag = true;
    value->partlyRecovered = reader.carvedRecord.cut;
    WalkColumns(reader, 6, types, 0, [&](int column, int64_t type) {
        switch (column) {
        case RecordId:
            value->record_id = ReadInt32(reader, type);
            break;
        case Property:
            value->property = ReadInt32(reader, type);
            break;
        case Label:
            value->label = ReadInt32(reader, type);
            break;
        case Value:
            // Read as text whatever the property is; a date therefore sits here as its decimal
            // count until the walk is over and the property is known.
            value->value = ReadTextAsUtf8(reader, type);
            break;
        default:
            reader.SkipColumn(type);
            break;
        }
        return true;
    });
    // The property decides how the value reads; a layout may store it after
    // the value.
    if (value->property == kDateProperty)
        value->value = FormatAppleDate(value->value.toString().toDouble());
    return LengthFrom(start);
}

// MatchCall puts the record start on the address's serial type, one byte before the date anchor,
// not on the header length.
int32_t DecodeCarvedCall(DatabaseReader& reader)
{
    const qint64 start = gDatabaseFile.Pos();
    const QList<int64_t>& types = CheckedRecordTypes(reader);
    StructCall* call = reader.AppendCall();
    call->DeletedFlag = true;
    call->partlyRecovered = reader.carvedRecord.cut;
    WalkColumns(reader, 8, types, 0, [&](int column, int64_t type) {
        switch (column) {
        case CallAddress:
            call->address = ReadText(reader, type);
            break;
        case CallDate:
            call->date = reader.FormatColumnDateTime(int(type));
            break;
        case CallDuration:
            call->duration = ReadInt32(reader, type);
            break;
        case CallFlags:
            call->flags = ReadInt32(reader, type);
            break;
        }
        return true;
    });
    return LengthFrom(start);
}

int32_t DecodeCarvedSearchKey(DatabaseReader& reader)
{
    // The signature test placed the position on a checked header length:
    // the record is read by its own header.
    const qint64 start = gDatabaseFile.Pos();
    const QList<uint32_t> header = reader.ReadRecordHeader(reader.carveRegionEnd);
    const QList<int64_t> types(header.cbegin(), header.cend());
    ABPersonSearchKey* key = reader.AppendABPersonSearchKey();
    WalkColumns(reader, 18, types, 0, [&](int column, int64_t type) {
        // Any reported column other than person_id lands in SearchKey, so looking up a further
        // column of this table needs a branch of its own here.
        if (column == PersonId)
            key->person_id = ReadInt32(reader, type);
        else
            key->SearchKey = reader.BytesToDigitPairs(int(type));
        return true;
    });
    return LengthFrom(start);
}

int32_t DecodeCarvedFullTextRow(DatabaseReader& reader)
{
    const qint64 start = gDatabaseFile.Pos();
    // The row id is the cell's row-id varint, which ends right before the
    // header length: its earlier bytes are those with the high bit set.
    qint64 rowIdStart = start - 1;
    // Walks back over at most nine bytes, the longest a varint gets, and not past the region's
    // start. A preceding byte with its high bit clear ends another value and stops the walk.
    while (rowIdStart > reader.carveRegionStart && start - rowIdStart < 9) {
        const QByteArray before = gDatabaseFile.PeekAt(rowIdStart - 1, 1);
        if (before.isEmpty() || (uint8_t(before[0]) & 0x80) == 0)
            break;
        --rowIdStart;
    }
    // Each byte adds seven bits, highest first: 0x83 0x10 gives (3 << 7) | 16 = 400.
    uint64_t rowId = 0;
    for (const char byte : gDatabaseFile.PeekAt(rowIdStart, start - rowIdStart))
        rowId = (rowId << 7) | (uint8_t(byte) & 0x7F);

    gDatabaseFile.Seek(start + 1);
    QList<int64_t> types; // every column's, the docid's NULL first
    // Checked before the row is appended, so a header that cannot be read leaves no empty row
    // behind.
    if (!ReadSerialTypes(types, reader.columnCounts[30], true))
        return 0;
    ABPersonFullTextSearch_content* row = reader.AppendABPersonFullTextSearchContent();
    row->Docid = int32_t(rowId);
    row->DeletedFlag = true;
    // Indexed by the column constant, which counts the looked-up columns and not the table's:
    // c6Organization is entry 3 and c7Department entry 4.
    QString* const names[] = {&row->c0First, &row->c1Last, &row->c2Middle, &row->c6Organization,
                              &row->c7Department};
    // Addresses contain blanks, so their tokens are split at line feeds and only carriage returns
    // are blanked while reading; the other lists are split at blanks.
    const bool finished = WalkColumns(reader, 30, types, 0, [&](int column, int64_t type) {
        if (column <= C7Department)
            *names[column] = ReadText(reader, type);
        else if (column == C17Address)
            AppendTokens(row->c17Address, ReadText(reader, type, LineBreaks::CrToBlank),
                         QLatin1Char('\n'));
        else if (column == C15Phone)
            AppendTokens(row->c15Phone, ReadText(reader, type), QLatin1Char(' '));
        else if (column == C16Email)
            AppendTokens(row->c16Email, ReadText(reader, type), QLatin1Char(' '));
        else if (column == C18SocialProfile)
            AppendTokens(row->c18SocialProfile, ReadText(reader, type), QLatin1Char(' '));
        else
            AppendTokens(row->c19URL, ReadText(reader, type), QLatin1Char(' '));
        return !CarvedRecordDecoding::StopRequested();
    });
    // An unfinished walk, such as one ended by a stop request, reports 0, though the row appended
    // above is not taken back.
    return finished ? LengthFrom(start) : 0;
}

// Fills the same call list as DecodeCarvedCall, but from the other store's layout: direction comes
// from ZORIGINATED and the flags field is not set.
int32_t DecodeCarvedCallRecord(DatabaseReader& reader)
{
    const qint64 start = gDatabaseFile.Pos();
    const QList<int64_t>& types = CheckedRecordTypes(reader);
    StructCall* call = reader.AppendCall();
    call->DeletedFlag = true;
    call->partlyRecovered = reader.carvedRecord.cut;
    WalkColumns(reader, 31, types, 0, [&](int column, int64_t type) {
        switch (column) {
        case RecordOriginated:
            call->ZORIGINATED = ReadInt32(reader, type);
            break;
        case RecordDate:
            call->date = reader.FormatColumnDateTime(int(type));
            break;
        case RecordDuration:
            call->duration = ReadInt32(reader, type);
            break;
        case RecordAddress:
            call->address = ReadText(reader, type);
            break;
        case RecordLocation: {
            const QString location = ReadText(reader, type);
            // This text is a placeholder for a failed lookup, not a place; in any letter case it
            // is dropped and ZLOCATION keeps its initial value.
            if (location.compare(QLatin1String("<<RecentsNumberLocationNotFound>>"),
                                 Qt::CaseInsensitive) != 0)
                call->ZLOCATION = location;
            break;
        }
        }
        return true;
    });
    return LengthFrom(start);
}

} // namespace CarvedRecordDecoding
