// The calendar items of gCalendarItemList by calendar, by location and by
// row id, and the alarms of gAlarmList by location, for the Calendar and
// Location rows (live and carved) that give their titles to the items read
// before them: a lookup per row instead of a walk over every item. It
// follows both lists as they grow (ListFollower.h); the walk of each
// database file resets it.
#pragma once

#include "dbreader/CalendarSafariRecords.h"
#include "dbreader/ListFollower.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>

class CalendarItemIndex
{
public:
    // Forgets every node; the next lookup indexes both lists whole.
    void Reset();
    // Gives a Calendar row's title to every item of that calendar.
    void GiveCalendarTitle(int32_t calendarId, const QString& title);
    // Gives a Location row's title to the first item at that location, live
    // for a live row and deleted for a carved one; when there is none, to
    // every live item whose alarm is at that location.
    void GiveLocationTitle(int32_t locationId, const QString& title, bool carvedRow);

private:
    void CatchUp();

    ListFollower<Calendaritem> m_itemFollower;
    ListFollower<Alarm> m_alarmFollower;
    QHash<int32_t, QList<Calendaritem*>> m_itemsByCalendar;
    // The first live and the first deleted item at each location.
    QHash<int32_t, Calendaritem*> m_firstLiveAtLocation;
    QHash<int32_t, Calendaritem*> m_firstDeletedAtLocation;
    QHash<int32_t, QList<Calendaritem*>> m_liveByRowId;
    QHash<int32_t, QList<int32_t>> m_alarmOwnersByLocation;
};
