// Calendar items and alarms by the keys the title rows look up (see
// CalendarItemIndex.h).
#include "dbreader/CalendarItemIndex.h"

#include "dbreader/ResultLists.h"

void CalendarItemIndex::Reset()
{
    m_itemFollower.Reset();
    m_alarmFollower.Reset();
    m_itemsByCalendar.clear();
    m_firstLiveAtLocation.clear();
    m_firstDeletedAtLocation.clear();
    m_liveByRowId.clear();
    m_alarmOwnersByLocation.clear();
}

void CalendarItemIndex::CatchUp()
{
    // The first callback empties only the four tables filled from items; the alarm table has its
    // own follower and stays as it is.
    m_itemFollower.CatchUp(
        gCalendarItemList,
        [this] {
            m_itemsByCalendar.clear();
            m_firstLiveAtLocation.clear();
            m_firstDeletedAtLocation.clear();
            m_liveByRowId.clear();
        },
        [this](Calendaritem* item) {
            m_itemsByCalendar[item->calendar_id].append(item);
            auto& firstAtLocation =
                item->DeletedFlag ? m_firstDeletedAtLocation : m_firstLiveAtLocation;
            // QHash::insert replaces an existing value, so without this test the last item at a
            // location would win instead of the first.
            if (!firstAtLocation.contains(item->location_id))
                firstAtLocation.insert(item->location_id, item);
            if (!item->DeletedFlag)
                m_liveByRowId[item->ROWID].append(item);
        });
    m_alarmFollower.CatchUp(
        gAlarmList, [this] { m_alarmOwnersByLocation.clear(); },
        [this](Alarm* alarm) {
            // The owner's row id is kept, not an item pointer, so an alarm can be indexed before
            // its item; the id is resolved at lookup.
            m_alarmOwnersByLocation[alarm->location_id].append(alarm->calendaritem_owner_id);
        });
}

void CalendarItemIndex::GiveCalendarTitle(int32_t calendarId, const QString& title)
{
    CatchUp();
    // Live and deleted items alike take the title; an unknown calendar yields an empty list.
    for (Calendaritem* item : m_itemsByCalendar.value(calendarId))
        item->calendarTitle = title;
}

void CalendarItemIndex::GiveLocationTitle(int32_t locationId, const QString& title, bool carvedRow)
{
    // Location 0 is no location: a carved row whose number was lost is no
    // event's place.
    if (locationId <= 0)
        return;
    CatchUp();
    const auto& firstAtLocation = carvedRow ? m_firstDeletedAtLocation : m_firstLiveAtLocation;
    if (Calendaritem* item = firstAtLocation.value(locationId)) {
        item->locationTitle = title;
        return;
    }
    // With no item at location 7 but an alarm there owned by 12, each live item with ROWID 12
    // takes the title, even from a carved row.
    for (int32_t owner : m_alarmOwnersByLocation.value(locationId)) {
        for (Calendaritem* item : m_liveByRowId.value(owner))
            item->locationTitle = title;
    }
}
