// The looked-up columns of the tables that both the live walk and the
// carvers decode, numbered as in the catalogue (TableCatalog.cpp): the
// number is the column's index in the table's column map. Tables only the
// live walk reads keep theirs beside their decoder.
#pragma once

#include <cstdint>

namespace LookedUpColumn {

// Message (1).
enum MessageColumn
{
    MessageText,
    HandleId,
    Subject,
    Date,
    IsDelivered,
    IsSent,
    IsFromMe,
    RoomName,
    MessageGuid,
    // The layout of iOS 5, without a handle table: the other side's number
    // and the message's flags.
    MessageAddress,
    MessageFlags,
    // The text archived as an attributed string: where text is empty.
    AttributedBody,
    // iMessages of the iOS 5 layout leave address and flags empty and keep
    // their own: the other side, the group chat's room, their flags and the
    // mark of an iMessage row.
    MadridHandle,
    MadridRoomName,
    MadridFlags,
    IsMadrid
};
// ABPerson (5).
enum PersonColumn
{
    First,
    Last,
    Middle,
    Organization,
    Department,
    Note,
    Birthday,
    JobTitle,
    Nickname,
    Prefix,
    Suffix,
    FirstSort,
    CreationDate,
    FirstPhonetic,
    MiddlePhonetic,
    LastPhonetic,
    AlternateBirthday,
    PersonLink,
    IsPreferredName,
    FirstPronunciation,
    MiddlePronunciation,
    LastPronunciation,
    PreviousFamilyName
};
// ABMultiValue (6).
enum MultiValueColumn
{
    RecordId,
    Property,
    Label,
    Value,
    Guid
};
// call (8).
enum CallColumn
{
    CallAddress,
    CallDate,
    CallDuration,
    CallFlags
};
// ZNOTE (9).
enum NoteColumn
{
    NoteBody,
    NoteCreationDate,
    NoteTitle
};
// ZNOTEBODY (10).
enum NoteBodyColumn
{
    BodyOwner,
    BodyContent
};
// CalendarItem (11).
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
    Availability,
    AllDay
};
// Bookmarks (12).
enum BookmarkColumn
{
    BookmarkType,
    BookmarkTitle,
    BookmarkUrl
};
// ABPersonSearchKey (18).
enum SearchKeyColumn
{
    PersonId,
    SearchKey
};
// ZWACHATSESSION (21 and 36).
enum ChatSessionColumn
{
    PartnerName,
    ContactJid,
    SessionContactAbId,
    GroupInfo
};
// ZWAGROUPMEMBER (22 and 37).
enum GroupMemberColumn
{
    MemberChatSession,
    MemberContactAbId,
    MemberContactName,
    MemberIsAdmin,
    MemberJid
};
// ZWAMESSAGE (23 and 38).
enum WhatsAppMessageColumn
{
    WaChatSession,
    WaGroupEventType,
    WaGroupMember,
    WaIsFromMe,
    WaMediaItem,
    WaMessageDate,
    WaMessageType,
    WaSort,
    WaText,
    WaFromJid,
    WaPushName,
    WaToJid
};
// The full-text rows of the address book (30).
enum FullTextColumn
{
    C0First,
    C1Last,
    C2Middle,
    C6Organization,
    C7Department,
    C15Phone,
    C16Email,
    C17Address,
    C18SocialProfile,
    C19Url
};
// ZCALLRECORD (31).
enum CallRecordColumn
{
    RecordOriginated,
    RecordDate,
    RecordDuration,
    RecordAddress,
    RecordLocation
};
// ZICNOTEDATA (42).
enum NoteDataColumn
{
    NoteDataKey,
    NoteDataBody,
    NoteDataNote
};

// The multi-value property (ABMultiValue's property column) of date values.
constexpr int32_t kDateProperty = 12;

} // namespace LookedUpColumn
