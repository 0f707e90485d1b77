// Carved records of the note stores, the calendar, the Safari bookmarks and
// the WhatsApp stores.
#include "dbreader/CarvedRecordDecoding.h"

#include "dbreader/DatabaseStream.h"
#include "dbreader/DateText.h"
#include "dbreader/ResultLists.h"

namespace CarvedRecordDecoding {

namespace {

// Looked-up columns of each table, in the catalogue's order.
enum NoteColumn
{
    NoteBody,
    NoteCreationDate,
    NoteTitle
};
enum NoteBodyColumn
{
    BodyOwner,
    BodyContent
};
enum NoteDataColumn
{
    NoteDataKey
};
enum CalendarItemColumn
{
    Summary,
    LocationId,
    Description,
    StartDate,
    EndDate,
    EntityType,
    CalendarId,
    Priority,
    CompletionDate,
    Url,
    TravelTime,
    OrganizerId,
    SelfAttendeeId,
    Availability
};
enum BookmarkColumn
{
    BookmarkType,
    BookmarkTitle,
    BookmarkUrl
};
enum SessionColumn
{
    PartnerName,
    ContactJid,
    SessionContactAbId,
    GroupInfo
};
enum MemberColumn
{
    MemberChatSession,
    MemberContactAbId,
    ContactName,
    IsAdmin,
    MemberJid
};
enum WhatsAppMessageColumn
{
    ChatSession,
    GroupEventType,
    GroupMember,
    IsFromMe,
    MediaItem,
    MessageDate,
    MessageType,
    Sort,
    Text,
    FromJid,
    PushName,
    ToJid
};

constexpr int kReminder = 3;

// The calendar's travel times in words; 0 clears the text, any other value
// leaves it as it is.
void SetTravelTime(Calendaritem& item, int64_t seconds)
{
    static const QList<std::pair<int64_t, const char*>> kWords = {
        {300, "5 minutes"}, {900, "15 minutes"},         {1800, "30 minutes"},
        {3600, "1 hour"},   {5400, "1 hour 30 minutes"}, {7200, "2 hour"}};
    if (seconds == 0) {
        item.travelTime.clear();
        return;
    }
    for (const auto& [value, words] : kWords) {
        if (value == seconds)
            item.travelTime = QString::fromLatin1(words);
    }
}

// An event that spans days keeps one day, from its start to its end of day:
// the later day when the end's time of day lies before the start's.
void MakeWholeDays(Calendaritem& item)
{
    QString startDay = LeadingPart(item.start_date);
    QString endDay = LeadingPart(item.end_date);
    if (startDay == endDay)
        return;
    const QString startTime = TimeOfDay(item.start_date);
    const QString endTime = TimeOfDay(item.end_date);
    for (const qsizetype at : {0, 3, 6}) {
        const int startPart = startTime.mid(at, 2).toInt();
        const int endPart = endTime.mid(at, 2).toInt();
        if (startPart == endPart)
            continue;
        if (endPart < startPart)
            startDay = endDay;
        else
            endDay = startDay;
        break;
    }
    item.start_date = startDay + QStringLiteral(" 00:00:00");
    item.end_date = endDay + QStringLiteral(" 23:59:59");
}

} // namespace

int32_t DecodeCarvedNote(DatabaseReader& reader, uint8_t code)
{
    const qint64 start = gDatabaseFile.Pos();
    QList<int64_t> types{0};
    if (!ReadSerialTypes(types, reader.columnCounts[code] - 1, code != 42))
        return 0;
    if (code == 9) {
        ZNOTE* note = reader.AppendZNOTE();
        note->DeletedFlag = true;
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
        WalkColumns(reader, code, types, 0, [&](int column, int64_t type) {
            if (column == NoteDataKey)
                note->Z_PK = ReadInt32(reader, type);
            else
                reader.SkipColumn(type);
            return true;
        });
    }
    return LengthFrom(start);
}

int32_t DecodeCarvedCalendarItem(DatabaseReader& reader)
{
    const qint64 start = gDatabaseFile.Pos();
    QList<int64_t> types{0};
    if (!ReadSerialTypes(types, reader.columnCounts[11] - 1, true))
        return 0;
    Calendaritem* item = reader.AppendCalendaritem();
    item->DeletedFlag = true;
    const bool finished = WalkColumns(reader, 11, types, 0, [&](int column, int64_t type) {
        switch (column) {
        case Summary:
            item->summary = ReadText(reader, type);
            break;
        case LocationId:
            item->location_id = ReadInt32(reader, type);
            break;
        case Description:
            item->description = ReadText(reader, type);
            break;
        case StartDate:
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
            item->url = ReadText(reader, type);
            break;
        case TravelTime:
            SetTravelTime(*item, reader.ReadIntegerColumn(type));
            break;
        case Availability:
            item->availability = reader.ReadIntegerColumn(type) == 1 ? QStringLiteral("Free")
                                                                     : QStringLiteral("Busy");
            break;
        default:
            reader.SkipColumn(type);
            break;
        }
        return !CarvedRecordDecoding::StopRequested();
    });
    if (!finished)
        return 0;
    if (item->entity_type != kReminder)
        MakeWholeDays(*item);
    return LengthFrom(start);
}

int32_t DecodeCarvedBookmark(DatabaseReader& reader)
{
    const qint64 start = gDatabaseFile.Pos();
    QList<int64_t> types{0};
    ReadSerialTypes(types, reader.columnCounts[12] - 1, false);
    // One byte more belongs to the header unless it looks like content.
    if (gDatabaseFile.ReadByte() > 15)
        gDatabaseFile.Seek(gDatabaseFile.Pos() - 1);
    StructBookmark* bookmark = reader.AppendBookmark();
    bookmark->DeletedFlag = true;
    WalkColumns(reader, 12, types, 0, [&](int column, int64_t type) {
        if (column == BookmarkType)
            bookmark->type = ReadInt32(reader, type);
        else if (column == BookmarkTitle)
            bookmark->title = ReadText(reader, type);
        else
            bookmark->url = ReadText(reader, type);
        return column != BookmarkUrl;
    });
    return LengthFrom(start);
}

int32_t DecodeCarvedCalendarTitle(DatabaseReader& reader, uint8_t code)
{
    const qint64 start = gDatabaseFile.Pos();
    // Row id, header length and every serial type, read by the header.
    gDatabaseFile.Seek(start - (code == 13 ? 2 : 14));
    const int32_t rowId = int32_t(reader.ReadVarint());
    const int headerLength = gDatabaseFile.ReadByte();
    QList<int64_t> types;
    for (int consumed = 0; consumed < headerLength - 1;) {
        types.append(reader.ReadVarint());
        consumed += reader.varintExtraBytes + 1;
    }
    QString title;
    WalkColumns(reader, code, types, 0, [&](int, int64_t type) {
        title = ReadText(reader, type);
        return true;
    });
    if (code == 13) {
        for (Calendaritem* item = gCalendarItemList; item != nullptr; item = item->next) {
            if (item->calendar_id == rowId)
                item->calendarTitle = title;
        }
        return LengthFrom(start);
    }
    for (Calendaritem* item = gCalendarItemList; item != nullptr; item = item->next) {
        if (item->location_id == rowId && item->DeletedFlag) {
            item->locationTitle = title;
            return LengthFrom(start);
        }
    }
    for (const Alarm* alarm = gAlarmList; alarm != nullptr; alarm = alarm->next) {
        if (alarm->location_id != rowId)
            continue;
        for (Calendaritem* item = gCalendarItemList; item != nullptr; item = item->next) {
            if (item->ROWID == alarm->calendaritem_owner_id && !item->DeletedFlag)
                item->locationTitle = title;
        }
    }
    return LengthFrom(start);
}

int32_t DecodeCarvedWhatsApp(DatabaseReader& reader, uint8_t code)
{
    const qint64 start = gDatabaseFile.Pos();
    const int columnCount = reader.columnCounts[StorageCode(code)];
    if (code == 36) {
        ZWACHATSESSION* session = reader.AppendZWACHATSESSION();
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
        return 0;
    }
    QList<int64_t> types{0};
    ReadSerialTypes(types, columnCount - 1, false);
    if (code == 37) {
        ZWAGROUPMEMBER* member = reader.AppendZWAGROUPMEMBER();
        const bool finished = WalkColumns(reader, code, types, 1, [&](int column, int64_t type) {
            if (column == MemberChatSession)
                member->ZCHATSESSION = ReadInt32(reader, type);
            else if (column == MemberContactAbId)
                member->ZCONTACTABID = ReadInt32(reader, type);
            else if (column == ContactName)
                member->ZCONTACTNAME = ReadText(reader, type);
            else if (column == IsAdmin)
                member->ZISADMIN = ReadInt32(reader, type);
            else
                member->memberNumber = PhoneFromJid(ReadText(reader, type), false);
            return !CarvedRecordDecoding::StopRequested();
        });
        return finished ? LengthFrom(start) : 0;
    }
    ZWAMESSAGE* message = reader.AppendZWAMESSAGE();
    message->DeletedFlag = true;
    int32_t* const numbers[] = {&message->ZCHATSESSION, &message->ZGROUPEVENTTYPE,
                                &message->ZGROUPMEMBER, &message->ZISFROMME, &message->ZMEDIAITEM};
    WalkColumns(reader, code, types, 0, [&](int column, int64_t type) {
        if (column <= MediaItem)
            *numbers[column] = ReadInt32(reader, type);
        else if (column == MessageDate)
            message->ZMESSAGEDATE = reader.FormatColumnDateTime(int(type));
        else if (column == MessageType)
            message->ZMESSAGETYPE = ReadInt32(reader, type);
        else if (column == Sort)
            message->ZSORT = ReadInt32(reader, type);
        else if (column == Text)
            message->ZTEXT = ReadText(reader, type);
        else if (code == 38 && column == FromJid)
            message->senderNumber = PhoneFromJid(ReadText(reader, type), true);
        else if (code == 38 && column == PushName)
            message->ZPUSHNAME = ReadText(reader, type);
        else if (code == 38 && column == ToJid)
            message->recipientNumber = PhoneFromJid(ReadText(reader, type), true);
        else
            reader.SkipColumn(type);
        return true;
    });
    return LengthFrom(start);
}

} // namespace CarvedRecordDecoding
