// Records of the calendar (events, reminders, alarms, participants), of
// Safari (bookmarks, history) and of the voice memos.
#pragma once

#include <QString>

#include <cstdint>

// One calendar event or reminder (list gCalendarItemList).
struct Calendaritem
{
    int32_t ROWID = 0;
    QString summary;
    int32_t location_id = 0;
    QString description;
    QString start_date;
    QString end_date;
    // 2 event, 3 reminder.
    int32_t entity_type = 0;
    int32_t calendar_id = 0;
    int32_t priority = 0;
    QString completion_date;
    // Title of the calendar whose ROWID equals calendar_id.
    QString calendarTitle;
    // Title of the item's location.
    QString locationTitle;
    QString url;
    // The travel time in words.
    QString travelTime;
    bool DeletedFlag = false;
    // A carved record of which only the part in its page survived (its
    // overflow pages were used again): shown as "(partly recovered)".
    bool partlyRecovered = false;
    int32_t recordNumber = 0;
    int32_t organizer_id = 0;
    int32_t self_attendee_id = 0;
    // "Free" or "Busy".
    QString availability;
    // Identity texts of the item's participants.
    QString invitees;
    // The all_day column: not 0 for a whole-day event, whose stored times
    // stand for whole days.
    int32_t all_day = 0;
    Calendaritem* next = nullptr;
};

// One alarm (list gAlarmList).
struct Alarm
{
    int32_t calendaritem_owner_id = 0;
    int32_t location_id = 0;
    Alarm* next = nullptr;
};

// One participant of an item (list gParticipantList).
struct Participant
{
    int32_t ROWID = 0;
    int32_t identity_id = 0;
    int32_t owner_id = 0;
    Participant* next = nullptr;
};

// One identity a participant refers to (list gIdentityList).
struct Identity
{
    int32_t ROWID = 0;
    QString display_name;
    QString address;
    Identity* next = nullptr;
};

// One Safari bookmark, history entry or built-in bookmark (list gBookmarkList).
struct StructBookmark
{
    // The bookmarks row's type; only type 0 is numbered and counted.
    int32_t type = 0;
    QString title;
    QString url;
    bool DeletedFlag = false;
    // A carved record of which only the part in its page survived (its
    // overflow pages were used again): shown as "(partly recovered)".
    bool partlyRecovered = false;
    int32_t recordNumber = 0;
    StructBookmark* next = nullptr;
};

// One Safari history item (list gHistoryItemList).
struct StructHistoryItem
{
    int32_t ROWID = 0;
    QString url;
    StructHistoryItem* next = nullptr;
};

// One visit of a history item (list gHistoryVisitList).
struct StructHistoryVisit
{
    int32_t history_item = 0;
    QString title;
    StructHistoryVisit* next = nullptr;
};

// One voice memo (list gRecordingList); voice memos have no deleted flag.
struct ZRECORDING
{
    QString ZDATE;
    // Whole seconds, the REAL column truncated toward zero.
    int64_t ZDURATION = 0;
    QString ZCUSTOMLABEL;
    QString ZPATH;
    int32_t recordNumber = 0;
    ZRECORDING* next = nullptr;
};
