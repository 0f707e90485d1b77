// Texts of the numbers the device stores for call kinds, call lengths,
// reminder states and priorities, as the record lists show them.
#pragma once

#include <QString>

#include <cstdint>

// The kind of a call of the older call table, by its "flags" value.
QString CallTypeText(int32_t callTypeCode);
// The kind of a call of the newer call store, by its "ZORIGINATED" value (1 outgoing).
QString CallDirectionText(int32_t direction);
// The length of a call of the older table; a call of no length reads
// "Cancelled" for the outgoing kinds and "Missed" for every other kind.
QString CallHistoryDurationText(int32_t seconds, int32_t callTypeCode);
// The length of a call of the newer store; no length reads "Cancelled" when
// it was placed from the device, else "Missed".
QString CallDurationText(int32_t seconds, int32_t direction);
// A clock time: "00:ss" under a minute, "mm:ss" under an hour, else
// "hh:mm:ss" with as many hour digits as needed.
QString DurationText(int64_t seconds);
// "Completed" when the reminder has a completion date, else "Uncompleted".
QString ReminderStatusText(const QString& completionDate);
// "High" (1), "Medium" (5), "Low" (9), else "None".
QString ReminderPriorityText(int32_t priority);
