// Carved records of the note stores, the calendar, the Safari bookmarks and
// the WhatsApp stores.
#include "dbreader/CarvedRecordDecoding.h"

#include "dbreader/DatabaseStream.h"
#include "dbreader/DateText.h"
#include "dbreader/LiveRecordTexts.h"
#include "dbreader/LookedUpColumns.h"
#include "dbreader/NoteBody.h"
#include "dbreader/ResultLists.h"

namespace CarvedRecordDecoding {

namespace {

using namespace LookedUpColumn;

// Whether a carved text reads as text a user wrote: no control character
// other than tab and line breaks, and no byte that was no UTF-8 (as the
// full-text rows are checked). A record whose columns were read from the
// wrong place gives length bytes and numbers as text, which fail here.
bool IsPlainCarvedText(const QString& text)
{
    // The loop sees UTF-16 units, so a character beyond U+FFFF comes as two surrogates, and
    // neither matches a test here: an emoji passes. An empty text has nothing that could fail and
    // counts as plain.
    for (QChar character : text) {
        const char16_t code = character.unicode();
        if ((code < 0x20 && code != '\t' && code != '\n' && code != '\r') || code == 0x7f ||
            code == QChar::ReplacementCharacter)
            return false;
    }
    return true;
}

// A carved text, or nothing when it is not plain text.
QString PlainCarvedText(const QString& text)
{
    // A refused text and an empty one look the same to the caller, so one bad text costs the
    // record that field and nothing else.
    return IsPlainCarvedText(text) ? text : QString();
}

// The body of a carved note: its parts and, from them, its text (a body cut
// by the page end gives the parts unpacked before the cut).
void ReadCarvedNoteBody(const DatabaseReader& reader, int64_t type, ZNOTEIOS9& note)
{
    // The parts are filled even when decoding reports failure, so bodyDamaged marks a note whose
    // parts may be incomplete, not one without parts. A noteText that is already set is kept; the
    // first text among the parts only fills an empty one.
    note.bodyDamaged = !DecodeNoteBodyBytes(ReadColumnBytes(reader, type), note.parts);
    if (note.noteText.isEmpty())
        note.noteText = FirstNoteText(note.parts);
}

} // namespace

// Codes 9 and 10 fill a ZNOTE and a ZNOTEBODY, and any other code a ZNOTEIOS9. The header check
// must have passed for this very record beforehand: partlyRecovered is copied from
// reader.carvedRecord, which holds whatever the last check left there. The row is appended before
// its columns are read, so a field whose column is not stored keeps its default.
int32_t DecodeCarvedNote(DatabaseReader& reader, uint8_t code)
{
    const qint64 start = gDatabaseFile.Pos();
    const QList<int64_t>& types = CheckedRecordTypes(reader);
    if (code == 9) {
        ZNOTE* note = reader.AppendZNOTE();
        note->DeletedFlag = true;
        note->partlyRecovered = reader.carvedRecord.cut;
        // The last branch takes every column that is neither the body key nor the date. This holds
        // while table 9 has three looked-up columns; a fourth would need a branch of its own, or
        // its value would overwrite the title.
        WalkColumns(reader, code, types, 0, [&](int column, int64_t type) {
            if (column == NoteBody)
                note->ZBODY = ReadInt32(reader, type);
            else if (column == NoteCreationDate)
                note->ZCREATIONDATE = reader.FormatColumnDateTime(int(type));
            else
                note->ZTITLE = ReadText(reader, type);
            return true;
        });
    } else if (code == 10) {
        ZNOTEBODY* body = reader.AppendZNOTEBODY();
        body->DeletedFlag = true;
        body->partlyRecovered = reader.carvedRecord.cut;
        WalkColumns(reader, code, types, 0, [&](int column, int64_t type) {
            if (column == BodyOwner)
                body->ZOWNER = ReadInt32(reader, type);
            else
                body->ZCONTENT = ReadText(reader, type);
            return true;
        });
    } else {
        ZNOTEIOS9* note = reader.AppendZNOTEIOS9();
        note->DeletedFlag = true;
        note->partlyRecovered = reader.carvedRecord.cut;
        // The readers take each value from the current position, so a column nobody wants must
        // still be passed with SkipColumn; otherwise the next column would be read from the wrong
        // bytes.
        WalkColumns(reader, code, types, 0, [&](int column, int64_t type) {
            if (column == NoteDataKey)
                note->Z_PK = ReadInt32(reader, type); // the row-id alias: NULL, so 0
            else if (column == NoteDataBody)
                ReadCarvedNoteBody(reader, type, *note);
            else
                reader.SkipColumn(type); // ZNOTE is not read
            return true;
        });
    }
    return LengthFrom(start);
}

// The item joins the result list before the walk. When a stop is requested midway the function
// returns 0, but the item stays in the list with the columns read so far, and its dates are not
// widened to whole days.
int32_t DecodeCarvedCalendarItem(DatabaseReader& reader)
{
    const qint64 start = gDatabaseFile.Pos();
    const QList<int64_t>& types = CheckedRecordTypes(reader);
    Calendaritem* item = reader.AppendCalendaritem();
    item->DeletedFlag = true;
    item->partlyRecovered = reader.carvedRecord.cut;
    const bool finished = WalkColumns(reader, 11, types, 0, [&](int column, int64_t type) {
        switch (column) {
        case Summary:
            // The header check already turns away records with control bytes below 0x20 in a
            // looked-up text column. What this test adds is 0x7F and the replacement character,
            // and it drops only the text where the header check drops the whole record.
            item->summary = PlainCarvedText(ReadText(reader, type));
            break;
        case LocationId:
            item->location_id = ReadInt32(reader, type);
            break;
        case Description:
            item->description = PlainCarvedText(ReadText(reader, type));
            break;
        case StartDate:
            // Date columns pass their serial type on, not a value. The narrowing to int loses
            // nothing, because the header check lets a number column have types 0 to 9 only.
            item->start_date = reader.FormatColumnDateTime(int(type));
            break;
        case EndDate:
            item->end_date = reader.FormatColumnDateTime(int(type));
            break;
        case EntityType:
            item->entity_type = ReadInt32(reader, type);
            break;
        case CalendarId:
            item->calendar_id = ReadInt32(reader, type);
            break;
        case Priority:
            item->priority = ReadInt32(reader, type);
            break;
        case CompletionDate:
            item->completion_date = reader.FormatColumnDateTime(int(type));
            break;
        case Url:
            item->url = PlainCarvedText(ReadText(reader, type));
            break;
        case TravelTime:
            // The number is read inside the condition, so the column is used up even when
            // TravelTimeText gives no words; travelTime then keeps its default.
            if (const auto words = TravelTimeText(ReadWholeNumber(reader, type)))
                item->travelTime = *words;
            break;
        case Availability:
            item->availability = AvailabilityText(ReadWholeNumber(reader, type));
            break;
        case AllDay:
            item->all_day = ReadInt32(reader, type);
            break;
        default:
            reader.SkipColumn(type);
            break;
        }
        return !CarvedRecordDecoding::StopRequested();
    });
    if (!finished)
        return 0;
    // This has to wait for the end of the walk: the entity type, the all-day flag and both dates
    // arrive in the order the table stores them, so inside the walk some could still be unread.
    if (IsWholeDayEvent(item->entity_type, item->all_day))
        SpanWholeDays(item->start_date, item->end_date);
    return LengthFrom(start);
}

int32_t DecodeCarvedBookmark(DatabaseReader& reader)
{
    const qint64 start = gDatabaseFile.Pos();
    const QList<int64_t>& types = CheckedRecordTypes(reader);
    StructBookmark* bookmark = reader.AppendBookmark();
    bookmark->DeletedFlag = true;
    bookmark->partlyRecovered = reader.carvedRecord.cut;
    // Every column of the checked record is read, in whatever order the
    // table stores them (a layout may keep url before title).
    WalkColumns(reader, 12, types, 0, [&](int column, int64_t type) {
        if (column == BookmarkType)
            bookmark->type = ReadInt32(reader, type);
        else if (column == BookmarkTitle)
            bookmark->title = ReadText(reader, type);
        else
            bookmark->url = ReadText(reader, type);
        return true;
    });
    return LengthFrom(start);
}

// Adds no row to the results. The title goes to calendarItemIndex under its row id: as a
// calendar's title for code 13, as a location's for any other code.
int32_t DecodeCarvedCalendarTitle(DatabaseReader& reader, uint8_t code)
{
    const qint64 start = gDatabaseFile.Pos();
    // Row id, header length and every serial type, read by the header.
    gDatabaseFile.Seek(start - (code == 13 ? 2 : 14));
    const int32_t rowId = int32_t(reader.ReadVarint());
    const int headerLength = gDatabaseFile.ReadByte();
    QList<int64_t> types;
    // The header length counts its own byte, so the serial types fill headerLength - 1 bytes, and
    // each varint takes varintExtraBytes + 1 of them. A length of 5 leaves 4 bytes, which is four
    // one-byte types or fewer wider ones. A length of 0 or 1 gives no types.
    for (int consumed = 0; consumed < headerLength - 1;) {
        types.append(reader.ReadVarint());
        consumed += reader.varintExtraBytes + 1;
    }
    QString title;
    // The column number is ignored, so the last column the walk hands over becomes the title.
    WalkColumns(reader, code, types, 0, [&](int, int64_t type) {
        title = ReadText(reader, type);
        return true;
    });
    // A title that is no plain text names nothing.
    if (!IsPlainCarvedText(title))
        return LengthFrom(start);
    if (code == 13)
        reader.calendarItemIndex.GiveCalendarTitle(rowId, title);
    else
        reader.calendarItemIndex.GiveLocationTitle(rowId, title, true);
    return LengthFrom(start);
}

// Code 36 is a chat session, 37 a group member, and any other code a message. The first two are
// not among the tables IsHeaderChecked names, so they read their serial types from the stream
// here, while messages use the types the header check left. Only messages get DeletedFlag and
// partlyRecovered.
int32_t DecodeCarvedWhatsApp(DatabaseReader& reader, uint8_t code)
{
    const qint64 start = gDatabaseFile.Pos();
    const int columnCount = reader.columnCounts[StorageCode(code)];
    if (code == 36) {
        ZWACHATSESSION* session = reader.AppendZWACHATSESSION();
        // With a one-byte row id at start - 3, the header length is at start - 2 and the serial
        // types begin at start - 1, with column 0 included.
        gDatabaseFile.Seek(start - 3);
        session->Z_PK = int32_t(reader.ReadVarint());
        gDatabaseFile.ReadByte(); // the header length
        QList<int64_t> types;
        if (!ReadSerialTypes(types, columnCount, true))
            return 0;
        WalkColumns(reader, code, types, 0, [&](int column, int64_t type) {
            if (column == PartnerName)
                session->ZPARTNERNAME = ReadText(reader, type);
            else if (column == ContactJid)
                session->ZCONTACTJID = ReadText(reader, type);
            else if (column == SessionContactAbId)
                session->ZCONTACTABID = ReadInt32(reader, type);
            else
                session->ZGROUPINFO = ReadInt32(reader, type);
            return !CarvedRecordDecoding::StopRequested();
        });
        // Texts that are no plain text were read from the wrong columns: the
        // session names no partner rather than a wrong one.
        if (!IsPlainCarvedText(session->ZPARTNERNAME) || !IsPlainCarvedText(session->ZCONTACTJID)) {
            // Both texts go even when only one fails, since one misplaced column makes the other
            // doubtful too. The key and the two numbers stay.
            session->ZPARTNERNAME.clear();
            session->ZCONTACTJID.clear();
        }
        // A session gives 0 even when it was read to its end, unlike a member or a message.
        return 0;
    }
    if (code == 37) {
        // Column 0's type lies before the start, so a 0 stands in for it and one type fewer than
        // the table's columns is read. This keeps list positions equal to column numbers: of 10
        // columns 9 are read, and types[9] belongs to the last.
        QList<int64_t> types{0};
        ReadSerialTypes(types, columnCount - 1, false);
        ZWAGROUPMEMBER* member = reader.AppendZWAGROUPMEMBER();
        const bool finished = WalkColumns(reader, code, types, 1, [&](int column, int64_t type) {
            if (column == MemberChatSession)
                member->ZCHATSESSION = ReadInt32(reader, type);
            else if (column == MemberContactAbId)
                member->ZCONTACTABID = ReadInt32(reader, type);
            else if (column == MemberContactName)
                member->ZCONTACTNAME = ReadText(reader, type);
            else if (column == MemberIsAdmin)
                member->ZISADMIN = ReadInt32(reader, type);
            else
                member->memberNumber = WhatsAppNumber(ReadText(reader, type), false);
            return !CarvedRecordDecoding::StopRequested();
        });
        return finished ? LengthFrom(start) : 0;
    }
    const QList<int64_t>& types = CheckedRecordTypes(reader);
    ZWAMESSAGE* message = reader.AppendZWAMESSAGE();
    message->DeletedFlag = true;
    message->partlyRecovered = reader.carvedRecord.cut;
    // Indexed by the looked-up column number, so the order must follow the constants from
    // WaChatSession, 0, to WaMediaItem, 4: column 2 fills ZGROUPMEMBER. Renumbering them, or
    // adding one in between, means changing this array as well.
    int32_t* const numbers[] = {&message->ZCHATSESSION, &message->ZGROUPEVENTTYPE,
                                &message->ZGROUPMEMBER, &message->ZISFROMME, &message->ZMEDIAITEM};
    // The sender, recipient and push name are read for code 38 only; for other codes those columns
    // fall through to SkipColumn and the fields keep their defaults.
    WalkColumns(reader, code, types, 0, [&](int column, int64_t type) {
        if (column <= WaMediaItem)
            *numbers[column] = ReadInt32(reader, type);
        else if (column == WaMessageDate)
            message->ZMESSAGEDATE = reader.FormatColumnDateTime(int(type));
        else if (column == WaMessageType)
            message->ZMESSAGETYPE = ReadInt32(reader, type);
        else if (column == WaSort)
            message->ZSORT = ReadInt32(reader, type);
        else if (column == WaText)
            message->ZTEXT = ReadTextAsUtf8(reader, type);
        else if (code == 38 && column == WaFromJid)
            message->senderNumber =
                reader.whatsAppTexts.Shared(WhatsAppNumber(ReadText(reader, type), true));
        else if (code == 38 && column == WaPushName)
            message->ZPUSHNAME = reader.whatsAppTexts.Shared(ReadTextAsUtf8(reader, type));
        else if (code == 38 && column == WaToJid)
            message->recipientNumber =
                reader.whatsAppTexts.Shared(WhatsAppNumber(ReadText(reader, type), true));
        else
            reader.SkipColumn(type);
        // No stop is asked for here, so a message once begun is walked to its end.
        return true;
    });
    return LengthFrom(start);
}

} // namespace CarvedRecordDecoding
