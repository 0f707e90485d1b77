// Live cells of the note stores, the calendar, Safari's bookmarks and
// history and the voice memos. Each row becomes one record, except the
// calendar's Calendar and Location rows, which give their titles to the
// items read before them (the walk reads CalendarItem, Calendar, Alarm,
// Location, Participant, Identity in this order).
#include "dbreader/DatabaseReader.h"
#include "dbreader/LiveColumns.h"
#include "dbreader/LiveRecordTexts.h"
#include "dbreader/LookedUpColumns.h"
#include "dbreader/NoteBody.h"
#include "dbreader/ResultLists.h"

namespace {

using namespace LookedUpColumn;

// Looked-up columns of the tables only this walk reads, in the catalogue's
// order (the shared ones are in LookedUpColumns.h).
enum NoteAttachmentColumn
{
    AttachmentNote,
    AttachmentContentId
};
enum NoteObjectColumn
{
    ObjectModificationDate,
    ObjectMarkedForDeletion,
    ObjectNoteData,
    ObjectIdentifier,
    ObjectTypeUti,
    ObjectTitle,
    ObjectPasswordProtected
};
enum AlarmColumn
{
    AlarmItemOwner,
    AlarmLocation
};
enum ParticipantColumn
{
    ParticipantIdentity,
    ParticipantOwner
};
enum IdentityColumn
{
    IdentityDisplayName,
    IdentityAddress
};
enum HistoryVisitColumn
{
    VisitItem,
    VisitTitle
};
enum RecordingColumn
{
    RecordingDate,
    RecordingDuration,
    RecordingLabel,
    RecordingPath,
    RecordingTitle
};

} // namespace

void DatabaseReader::DecodeNotesCalendarCell(uint8_t code, const LiveCell& cell)
{
    const int32_t rowNumber = int32_t(cell.rowNumber);
    switch (code) {
    case 9: { // ZNOTE
        ZNOTE* note = AppendZNOTE();
        note->Z_PK = rowNumber;
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            if (column == NoteBody)
                note->ZBODY = ReadInt32Column(*this, type);
            else if (column == NoteCreationDate)
                note->ZCREATIONDATE = ReadDateColumn(*this, type);
            else
                note->ZTITLE = ReadTextColumn(*this, cell, type);
        });
        break;
    }
    case 10: { // ZNOTEBODY
        ZNOTEBODY* body = AppendZNOTEBODY();
        body->Z_PK = rowNumber;
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            if (column == BodyOwner)
                body->ZOWNER = ReadInt32Column(*this, type);
            else
                body->ZCONTENT = ReadTextColumn(*this, cell, type);
        });
        break;
    }
    case 41: { // ZNOTEATTACHMENT
        ZNOTEATTACHMENT* attachment = AppendZNOTEATTACHMENT();
        attachment->Z_PK = rowNumber;
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            if (column == AttachmentNote)
                attachment->ZNOTE = ReadInt32Column(*this, type);
            else
                attachment->ZCONTENTID = ReadTextColumn(*this, cell, type);
        });
        break;
    }
    case 42: { // ZICNOTEDATA
        ZNOTEIOS9* note = AppendZNOTEIOS9();
        note->Z_PK = rowNumber;
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            if (column == NoteDataNote) {
                note->ZNOTE = ReadInt32Column(*this, type);
            } else if (column == NoteDataBody) {
                const qint64 length = SerialTypeLength(type);
                const qint64 inPage = gDatabaseFile.Pos() - cell.pageOffset;
                // A body larger than the cell's local part goes on in its
                // overflow pages.
                if (cell.inPageBound != 0 && inPage + length > qint64(cell.inPageBound) - 4)
                    DecodeNoteBodyBytes(
                        ReadCellPayload(cell, PayloadOffsetOfPosition(cell), length), note->parts);
                else
                    DecodeNoteStoreBody(1, type, note);
                if (note->noteText.isEmpty())
                    note->noteText = FirstNoteText(note->parts);
            } else {
                SkipColumn(type); // Z_PK: the row number holds it
            }
        });
        break;
    }
    case 43: { // ZICCLOUDSYNCINGOBJECT
        ZICCLOUDSYNCINGOBJECT* object = AppendZICCLOUDSYNCINGOBJECT();
        object->Z_PK = rowNumber;
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            switch (column) {
            case ObjectModificationDate:
                object->ZMODIFICATIONDATE1 = ReadDateColumn(*this, type);
                break;
            case ObjectMarkedForDeletion:
                object->ZMARKEDFORDELETION = ReadInt32Column(*this, type);
                break;
            case ObjectNoteData:
                object->ZNOTEDATA = ReadInt32Column(*this, type);
                break;
            case ObjectIdentifier:
                object->ZIDENTIFIER = ReadTextColumn(*this, cell, type);
                break;
            case ObjectTypeUti:
                object->ZTYPEUTI = ReadTextColumn(*this, cell, type);
                break;
            case ObjectTitle:
                object->ZTITLE1 = ReadTextColumn(*this, cell, type);
                break;
            default:
                object->ZISPASSWORDPROTECTED = ReadInt32Column(*this, type);
                break;
            }
        });
        break;
    }
    case 11: { // CalendarItem
        Calendaritem* item = AppendCalendaritem();
        item->ROWID = rowNumber;
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            switch (column) {
            case Summary:
                item->summary = ReadTextColumn(*this, cell, type);
                break;
            case LocationId:
                item->location_id = ReadInt32Column(*this, type);
                break;
            case Description:
                item->description = ReadTextColumn(*this, cell, type);
                break;
            case StartDate:
                item->start_date = ReadDateColumn(*this, type);
                break;
            case EndDate:
                item->end_date = ReadDateColumn(*this, type);
                break;
            case EntityType:
                item->entity_type = ReadInt32Column(*this, type);
                break;
            case CalendarId:
                item->calendar_id = ReadInt32Column(*this, type);
                break;
            case Priority:
                item->priority = ReadInt32Column(*this, type);
                break;
            case CompletionDate:
                item->completion_date = ReadDateColumn(*this, type);
                break;
            case Url:
                item->url = ReadTextColumn(*this, cell, type);
                break;
            case TravelTime:
                if (const auto words = TravelTimeText(ReadInt32Column(*this, type)))
                    item->travelTime = *words;
                break;
            case OrganizerId:
                item->organizer_id = ReadInt32Column(*this, type);
                break;
            case SelfAttendeeId:
                item->self_attendee_id = ReadInt32Column(*this, type);
                break;
            case Availability:
                item->availability = AvailabilityText(ReadInt32Column(*this, type));
                break;
            default:
                item->all_day = ReadInt32Column(*this, type);
                break;
            }
        });
        if (IsWholeDayEvent(item->entity_type, item->all_day))
            SpanWholeDays(item->start_date, item->end_date);
        break;
    }
    case 13: { // Calendar
        QString title;
        ForEachColumn(code, cell,
                      [&](int, uint32_t type) { title = ReadTextColumn(*this, cell, type); });
        calendarItemIndex.GiveCalendarTitle(rowNumber, title);
        break;
    }
    case 14: { // Alarm
        Alarm* alarm = AppendAlarm();
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            (column == AlarmItemOwner ? alarm->calendaritem_owner_id : alarm->location_id) =
                ReadInt32Column(*this, type);
        });
        break;
    }
    case 15: { // Location
        QString title;
        ForEachColumn(code, cell,
                      [&](int, uint32_t type) { title = ReadTextColumn(*this, cell, type); });
        calendarItemIndex.GiveLocationTitle(rowNumber, title, false);
        break;
    }
    case 45: { // Participant
        Participant* participant = AppendParticipant();
        participant->ROWID = rowNumber;
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            (column == ParticipantOwner ? participant->owner_id : participant->identity_id) =
                ReadInt32Column(*this, type);
        });
        break;
    }
    case 46: { // Identity
        Identity* identity = AppendIdentity();
        identity->ROWID = rowNumber;
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            (column == IdentityAddress ? identity->address : identity->display_name) =
                ReadTextColumn(*this, cell, type);
        });
        break;
    }
    case 12: { // bookmarks
        StructBookmark* bookmark = AppendBookmark();
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            if (column == BookmarkType)
                bookmark->type = ReadInt32Column(*this, type);
            else
                (column == BookmarkTitle ? bookmark->title : bookmark->url) =
                    ReadTextColumn(*this, cell, type);
        });
        break;
    }
    case 28: { // history_items
        StructHistoryItem* item = AppendHistoryItem();
        item->ROWID = rowNumber;
        ForEachColumn(code, cell,
                      [&](int, uint32_t type) { item->url = ReadTextColumn(*this, cell, type); });
        break;
    }
    case 29: { // history_visits
        StructHistoryVisit* visit = AppendHistoryVisit();
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            if (column == VisitItem)
                visit->history_item = ReadInt32Column(*this, type);
            else
                visit->title = ReadTextColumn(*this, cell, type);
        });
        break;
    }
    case 16: { // ZRECORDING or ZCLOUDRECORDING: every row is read, whatever its row number
        ZRECORDING* recording = AppendZRECORDING();
        QString title;
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            switch (column) {
            case RecordingDate:
                recording->ZDATE = ReadDateColumn(*this, type);
                break;
            case RecordingDuration:
                recording->ZDURATION = ReadRealColumn(type);
                break;
            case RecordingLabel:
                recording->ZCUSTOMLABEL = ReadTextColumn(*this, cell, type);
                break;
            case RecordingPath:
                recording->ZPATH = ReadTextColumn(*this, cell, type);
                break;
            default:
                title = ReadTextColumn(*this, cell, type);
                break;
            }
        });
        if (recording->ZCUSTOMLABEL.isEmpty())
            recording->ZCUSTOMLABEL = title;
        break;
    }
    default:
        break;
    }
}
