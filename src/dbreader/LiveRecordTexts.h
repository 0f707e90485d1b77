// Conversions the table decoders apply to column values: travel times,
// event day spans, WhatsApp numbers, multi-value labels, search-text tokens
// photo names and recording file names. Plain functions of their arguments.
#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The words of a calendar item's travel time in seconds ("" for 0, "1 hour
// 30 minutes" for 5400); nothing for a value the calendar does not offer.
std::optional<QString> TravelTimeText(int64_t seconds);

// "Free" for availability 1, "Busy" for any other value.
QString AvailabilityText(int64_t availability);

// An event whose start and end date texts fall on different days is made to
// cover whole days: both dates become the end's date when the start's time
// of day is the later one, else the start's date; the start then reads
// 00:00:00 and the end 23:59:59. Dates on the same day stay as they are.
void SpanWholeDays(QString& startDate, QString& endDate);

// Whether an item's dates are whole days to be spanned so: an event (any
// type but 3, a reminder) whose all_day column is set. A timed event keeps
// the times it was stored with, also across midnight.
bool IsWholeDayEvent(int32_t entityType, int32_t allDay);

// "+" and the user part of a WhatsApp address (the text before its first
// "@", and with cutAtHyphen first before its first "-", each cut only when
// it lies after the first character); "" for an empty address.
QString WhatsAppNumber(const QString& jid, bool cutAtHyphen);

// A multi-value label without the "_$!<" and ">!$_" around built-in names.
QString LabelWithoutMarkers(QString label);

// Appends the tokens of a search text, split at separator, to list: an
// empty text gives one empty token, a text without a separator (or with one
// at its start) itself, a trailing separator nothing.
void AppendTokens(QList<QString>& list, QString text, QChar separator);

// True for the call store's text for a number without a known place (any
// letter case).
bool IsUnknownCallLocation(const QString& location);

// The creation date of a photo: the date part of its date text, "/" read as "-".
QString PhotoCreationDay(const QString& dateText);
// The file name of a photo, "SYNC_" in front for a photo synced from a computer.
QString PhotoFileName(const QString& directory, const QString& fileName);

// The file name of a voice memo's recording: the last part of its path on
// the device (the older store keeps the full path, the newer one often the
// name alone). "" for a path with a ".." part, which names no recording.
QString RecordingFileName(const QString& devicePath);
