// Rows of the calendar, reminder, note, bookmark and voice memo lists, and the
// choice of a category's rows.
#include "results/RecordRows.h"

#include "dbreader/LiveRecordTexts.h"
#include "dbreader/PartlyRecovered.h"
#include "dbreader/ResultLists.h"
#include "results/CodedValueTexts.h"
#include "results/NoteBodyChoice.h"
#include "results/NoteBodyFormatting.h"

#include <QHash>

namespace {

// Turns the global linked lists of calendar items, notes, note bodies, bookmarks and recordings
// into rows of text, and hands each row to the caller's sink as soon as it is made. A row starts
// with the Y or N marker and ends with the record number. Where a list is split by deleted state,
// it is walked once for the live records and again for the deleted ones, so the list order holds
// inside each group. CollectRecordRows picks the collector by category name, including the
// collectors for contacts, calls, messages and WhatsApp.
constexpr int32_t kEventType = 2;
constexpr int32_t kReminderType = 3;

QString Marker(bool deleted)
{
    return deleted ? QStringLiteral("Y") : QStringLiteral("N");
}

// The columns are positional and shared by all three passes of CollectCalendarRows, so a change of
// order here changes every calendar row alike.
QStringList CalendarRow(const Calendaritem& item)
{
    return {Marker(item.DeletedFlag),
            item.summary,
            item.locationTitle,
            item.start_date,
            item.end_date,
            WithPartlyRecoveredLabel(item.description, item.partlyRecovered),
            item.url,
            item.travelTime,
            item.invitees,
            item.availability,
            QString::number(item.recordNumber)};
}

// The text parts of a newer-store note, each after a blank.
QString NoteIos9Body(const ZNOTEIOS9& note)
{
    // Answered before the parts are read, so a locked note shows the notice even if it has text
    // parts.
    if (note.locked)
        return LockedNoteText();
    QString body;
    // Parts of other types are skipped: Text "Milk", Image, Text "Eggs" gives " Milk Eggs". A note
    // without text parts gives an empty body.
    for (const StructNotePart& part : note.parts) {
        if (PartTypeIs(part, QLatin1StringView("Text")))
            body += QLatin1Char(' ') + part.partText.toString();
    }
    return body;
}

bool HasPictureAttachment(const ZNOTEIOS9& note)
{
    for (const StructNotePart& part : note.parts) {
        for (const char* type : {"Image", "Mov", "Sketch"}) {
            if (PartTypeIs(part, QLatin1StringView(type)))
                return true;
        }
    }
    return false;
}

} // namespace

QString LockedNoteText()
{
    return QStringLiteral("This note is locked.");
}

// Cuts at the first "<div>", else at the first "</p>", else returns the whole body:
// "Milk<div>Eggs</div>" has its tag at 4 and gives "Milk". Tags before the cut stay in, as in
// "<p>Milk" from "<p>Milk</p>", so CollectNoteRows strips the HTML afterwards.
QString NoteFirstLine(const QString& body)
{
    const qsizetype division = body.indexOf(QLatin1String("<div>"));
    // The limit of 2 rejects both "not found" (-1) and a tag at the very start, which would leave
    // an empty or one-character line. "<div>Milk</div>" therefore goes on to the next search.
    if (division >= 2)
        return body.left(division);
    const qsizetype paragraphEnd = body.indexOf(QLatin1String("</p>"));
    if (paragraphEnd >= 2)
        return body.left(paragraphEnd);
    return body;
}

// Sends live events, then deleted events, then deleted items that are neither event nor reminder.
// A live item of such another type gets no row.
void CollectCalendarRows(const RecordRowSink& sink)
{
    for (const Calendaritem* item = gCalendarItemList; item; item = item->next) {
        if (item->entity_type == kEventType && !item->DeletedFlag)
            sink(CalendarRow(*item));
    }
    for (const Calendaritem* item = gCalendarItemList; item; item = item->next) {
        if (item->entity_type == kEventType && item->DeletedFlag)
            sink(CalendarRow(*item));
    }
    // Recovered items whose type did not survive (reminders never come here).
    for (const Calendaritem* item = gCalendarItemList; item; item = item->next) {
        if (item->entity_type != kEventType && item->entity_type != kReminderType &&
            item->DeletedFlag)
            sink(CalendarRow(*item));
    }
}

void CollectReminderRows(const RecordRowSink& sink)
{
    // Reminders share the list with the events and are picked by type; the two rounds put the live
    // ones first.
    for (bool deleted : {false, true}) {
        for (const Calendaritem* item = gCalendarItemList; item; item = item->next) {
            if (item->entity_type != kReminderType || item->DeletedFlag != deleted)
                continue;
            sink({Marker(deleted), item->summary, item->calendarTitle,
                  ReminderStatusText(item->completion_date), item->start_date, item->locationTitle,
                  ReminderPriorityText(item->priority),
                  WithPartlyRecoveredLabel(item->description, item->partlyRecovered),
                  QString::number(item->recordNumber)});
        }
    }
}

// Fills the same five columns from three sources in turn: the older notes, the recovered bodies
// and the newer-store notes. Live newer-store notes therefore come after the deleted older ones.
void CollectNoteRows(const RecordRowSink& sink)
{
    const NoteBodyChoice bodies;

    // The note texts were decoded from UTF-8 by the reader and are used as they are.
    for (const ZNOTE* note = gNoteList; note; note = note->next) {
        if (note->DeletedFlag)
            continue;
        const ZNOTEBODY* body = bodies.Of(*note);
        // A live note falls back to its title only when it has no body at all, and shows just the
        // first line of its content.
        const QString content = body ? body->ZCONTENT : note->ZTITLE;
        sink({QStringLiteral("N"), note->ZTITLE, note->ZCREATIONDATE,
              StripHtmlFromText(NoteFirstLine(content)), QString::number(note->recordNumber)});
    }
    for (const ZNOTE* note = gNoteList; note; note = note->next) {
        if (!note->DeletedFlag)
            continue;
        const ZNOTEBODY* body = bodies.Of(*note);
        // For a deleted note an empty body counts as none, so the title stands in for it too. The
        // whole content is shown here, not only its first line.
        const QString content = body && !body->ZCONTENT.isEmpty() ? body->ZCONTENT : note->ZTITLE;
        sink({QStringLiteral("Y"), note->ZTITLE, note->ZCREATIONDATE, StripHtmlFromText(content),
              QString::number(note->recordNumber)});
    }
    // Recovered bodies stand for their lost notes.
    for (const ZNOTEBODY* body = gNoteBodyList; body; body = body->next) {
        // Needs text, since the title column is made from the body's own first line. The date
        // column stays empty and the number is that of the body record, not of a note.
        if (!body->DeletedFlag || body->ZCONTENT.isEmpty())
            continue;
        sink({QStringLiteral("Y"), StripHtmlFromText(NoteFirstLine(body->ZCONTENT)), QString(),
              WithPartlyRecoveredLabel(StripHtmlFromText(body->ZCONTENT), body->partlyRecovered),
              QString::number(body->recordNumber)});
    }
    for (bool deleted : {false, true}) {
        // The pointer is not const because the loop can write a title into the record itself,
        // which outlasts this call.
        for (ZNOTEIOS9* note = gNoteDataIOS9List; note; note = note->next) {
            if (note->DeletedFlag != deleted)
                continue;
            // A note of pictures only has no title; the preview and the save read this one.
            if (note->noteText.isEmpty() && HasPictureAttachment(*note))
                note->noteText = QStringLiteral("New Note");
            sink({Marker(deleted), note->noteText, note->modificationDate,
                  WithPartlyRecoveredLabel(NoteIos9Body(*note), note->partlyRecovered),
                  QString::number(note->recordNumber)});
        }
    }
}

void CollectBookmarkRows(const RecordRowSink& sink)
{
    for (bool deleted : {false, true}) {
        for (const StructBookmark* bookmark = gBookmarkList; bookmark; bookmark = bookmark->next) {
            // Only entries of type 0 with an address become rows; the others are passed over in
            // both rounds.
            if (bookmark->type != 0 || bookmark->DeletedFlag != deleted || bookmark->url.isEmpty())
                continue;
            sink({Marker(deleted), bookmark->title, bookmark->url,
                  QString::number(bookmark->recordNumber)});
        }
    }
}

void CollectVoiceMemoRows(const RecordRowSink& sink)
{
    for (const ZRECORDING* memo = gRecordingList; memo; memo = memo->next) {
        // The marker is fixed to N, so one walk in list order is enough.
        sink({QStringLiteral("N"), RecordingFileName(memo->ZPATH), DurationText(memo->ZDURATION),
              memo->ZDATE, memo->ZCUSTOMLABEL, QString::number(memo->recordNumber)});
    }
}

// Returns whether the category has a collector, not whether rows were sent: an empty list still
// gives true. An unknown name gives false and leaves the sink uncalled. The comparison is exact
// and case-sensitive.
bool CollectRecordRows(const QString& category, const RecordRowLookups& lookups,
                       const RecordRowSink& sink)
{
    if (category == QLatin1String("Contacts"))
        CollectContactRows(lookups, sink);
    else if (category == QLatin1String("Calendar"))
        CollectCalendarRows(sink);
    else if (category == QLatin1String("Notes"))
        CollectNoteRows(sink);
    else if (category == QLatin1String("Reminders"))
        CollectReminderRows(sink);
    else if (category == QLatin1String("Safari Bookmarks"))
        CollectBookmarkRows(sink);
    else if (category == QLatin1String("Voice Memos"))
        CollectVoiceMemoRows(sink);
    else if (category == QLatin1String("Call History"))
        CollectCallRows(lookups, sink);
    else if (category == QLatin1String("Messages"))
        CollectMessageRows(lookups, sink);
    else if (category == QLatin1String("WhatsApp"))
        CollectWhatsAppRows(sink);
    else
        return false;
    return true;
}
