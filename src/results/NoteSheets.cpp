// The note, reminder and event sheets.
#include "results/PreviewSections.h"

#include "dbreader/PartlyRecovered.h"
#include "dbreader/ResultLists.h"
#include "results/NoteAttachments.h"
#include "results/NoteBodyFormatting.h"
#include "results/RecordPreviewIndex.h"
#include "results/RecordRows.h"

#include <QColor>

namespace {

struct SheetFormats
{
    QTextCharFormat text;
    QTextCharFormat heading;
};

SheetFormats MakeSheetFormats(const QStringList& row)
{
    // value() gives an empty text for a row without fields, which makes the sheet black.
    const QColor colour = row.value(0) == QLatin1String("Y") ? QColor(Qt::red) : QColor(Qt::black);
    return {PreviewFont(12, false, true, colour), PreviewFont(13, true, false, colour)};
}

// A left-aligned title label, the centred title, a left-aligned note label,
// then centred for the note's text: the start of every sheet.
void WriteLabelledStart(PreviewWriter& writer, const SheetFormats& formats,
                        const QString& titleLabel, const QString& title, const QString& noteLabel)
{
    writer.Left();
    writer.Text(titleLabel, formats.heading);
    writer.Break(2);
    writer.Centre();
    writer.Text(title, formats.text);
    writer.Break(2);
    writer.Left();
    writer.Text(noteLabel, formats.heading);
    writer.Break(2);
    writer.Centre();
}

// "Title:     ", the title, "Note:     ": the labelled start of a note.
void WriteNoteLabels(PreviewWriter& writer, const SheetFormats& formats, const QString& title)
{
    WriteLabelledStart(writer, formats, QStringLiteral("Title:     "), title,
                       QStringLiteral("Note:     "));
}

// The line under a note body cut where its overflow pages were lost.
void WritePartlyRecoveredLine(PreviewWriter& writer, const SheetFormats& formats,
                              bool partlyRecovered)
{
    if (!partlyRecovered)
        return;
    writer.Text(PartlyRecoveredLabel(), formats.text);
    writer.Break();
}

// The old store's note body: its paragraphs and pictures, at most
// kPaneTextLimit characters of text in all.
void WriteOldStoreBody(PreviewWriter& writer, const SheetFormats& formats, const QString& content,
                       const RecordPreviewIndex& index)
{
    // Called for each object tag that names a content identifier. The index turns the identifier
    // into a backup path and NotePictureSource turns that into a file to show; an unknown
    // identifier gives an empty path.
    const QString body = FormatNoteBody(content, NoteBodyForm::Preview, [&](const QString& id) {
        return NotePictureSource(index.noteAttachments.Find(id));
    });
    // Counts UTF-16 units of text over all paragraphs together; pictures use none of it.
    qsizetype budget = kPaneTextLimit;
    qsizetype leftOut = 0;
    for (const NoteBodyPiece& piece : NoteBodyPieces(body)) {
        if (piece.picture) {
            // Once the text limit is used up, later pictures are left out too, and they are not
            // part of the number in the closing line.
            if (budget > 0) {
                writer.Image(piece.text, 125, 155);
                writer.Break();
            }
            continue;
        }
        if (budget <= 0) {
            leftOut += piece.text.size();
            continue;
        }
        // With a limit of 10, paragraphs of 6 and 7 units show 6 and 4; the budget is then 0 and
        // leftOut is 3. Later paragraphs add their full size to leftOut.
        const QString shown = piece.text.left(budget);
        leftOut += piece.text.size() - shown.size();
        budget -= shown.size();
        writer.Text(shown, formats.text);
        writer.Break();
    }
    if (leftOut > 0) {
        writer.LeftOutLine(leftOut);
        writer.Break();
    }
}

// The title of an old-store body: its first div's or paragraph's text.
QString OldStoreTitle(const QString& content)
{
    // Skipping empty parts drops the one in front of a leading div tag, so the first part is the
    // first div's content. Its closing tag is still there and becomes a blank when stripped:
    // "Shopping ".
    const QStringList divs = content.split(QStringLiteral("<div>"), Qt::SkipEmptyParts);
    if (!divs.isEmpty())
        return StripHtmlFromText(divs.first());
    const QStringList paragraphs = content.split(QStringLiteral("</p>"), Qt::SkipEmptyParts);
    return StripHtmlFromText(paragraphs.isEmpty() ? content : paragraphs.first());
}

// Looks for content in steps: the body chosen for the note with this serial, then that note's
// title, then a body that has the serial itself. When all are empty it writes nothing, so the
// caller may try it with any serial.
void WriteOldStoreNote(PreviewWriter& writer, const SheetFormats& formats, int serial,
                       const RecordPreviewIndex& index)
{
    QString content;
    bool partlyRecovered = false;
    // value() gives null for a serial the index doesn't hold, which leaves content empty for the
    // body lookup below.
    if (const ZNOTE* note = index.noteBySerial.value(serial)) {
        const ZNOTEBODY* body = index.noteBodies.Of(*note);
        content = body ? body->ZCONTENT : QString();
        partlyRecovered = body && body->partlyRecovered;
        // The title stands in for a missing or empty body, so a note whose text is lost still
        // shows something.
        if (content.isEmpty())
            content = note->ZTITLE;
    }
    if (content.isEmpty()) {
        // A body can be listed as a note of its own, under its own serial. The flag is taken again
        // here because it must describe the body whose text is shown.
        if (const ZNOTEBODY* body = index.noteBodyBySerial.value(serial)) {
            content = body->ZCONTENT;
            partlyRecovered = body->partlyRecovered;
        }
    }
    if (content.isEmpty())
        return;
    const QString title = OldStoreTitle(content);
    // Trimmed for the test only: stripping turns tags into blanks, so a title made of tags alone
    // is not empty but has nothing to show.
    if (!title.trimmed().isEmpty()) {
        WriteNoteLabels(writer, formats, title);
    } else {
        // A body that starts with a picture has no title; its body still shows.
        writer.Left();
        writer.Text(QStringLiteral("Note:     "), formats.heading);
        writer.Break(2);
        writer.Centre();
    }
    WriteOldStoreBody(writer, formats, content, index);
    WritePartlyRecoveredLine(writer, formats, partlyRecovered);
}

// Writes the parts of a new-store note in their stored order. A serial that belongs to no such
// note writes nothing, which lets WriteNoteSheet call this after the old store's writer.
void WriteNewStoreNote(PreviewWriter& writer, const SheetFormats& formats, int serial,
                       const RecordPreviewIndex& index)
{
    const ZNOTEIOS9* note = index.notesIOS9BySerial.value(serial);
    if (!note)
        return;
    if (!note->noteText.isEmpty())
        WriteNoteLabels(writer, formats, note->noteText);
    // For a locked note the label replaces the body. The return also skips the partly recovered
    // line, as no text is shown that could be cut.
    if (note->locked) {
        writer.Text(LockedNoteText(), formats.text);
        writer.Break(2);
        return;
    }
    for (const StructNotePart& part : note->parts) {
        if (PartTypeIs(part, QLatin1StringView("Text"))) {
            writer.Text(part.partText, formats.text);
            writer.Break(2);
            continue;
        }
        static const char* const kAttachmentTypes[] = {"Image", "Mov", "Sketch", "Location",
                                                       "Audio"};
        const bool attachment = std::any_of(
            std::begin(kAttachmentTypes), std::end(kAttachmentTypes),
            [&](const char* known) { return PartTypeIs(part, QLatin1StringView(known)); });
        // A part of a type not listed is skipped without a line break, so it leaves no gap in the
        // sheet.
        if (!attachment)
            continue;
        // A sound has no picture to draw, so a fixed icon marks its place; the other types draw
        // the file found for the part's text.
        if (PartTypeIs(part, QLatin1StringView("Audio")))
            writer.Image(QStringLiteral(":/images/img_audio.png"), 125, 155);
        else
            writer.Image(NoteAttachmentIOS9Path(index, part.partText), 125, 155);
        writer.Break(2);
    }
    WritePartlyRecoveredLine(writer, formats, note->partlyRecovered);
}

} // namespace

void WriteNoteSheet(const QStringList& row, PreviewWriter& writer)
{
    const SheetFormats formats = MakeSheetFormats(row);
    const QString title = row.value(1);
    const QString notes = row.value(3);
    // toInt gives 0 for a missing column or a text that is no number, so such a row takes the
    // branch for rows without a serial.
    const int serial = row.value(4).toInt();

    writer.Centre();
    writer.Text(QStringLiteral("-----NOTE-----"), formats.heading);
    writer.Break(4);
    // Without a serial there is no record to look up, so the sheet is made from the row's own
    // title and note columns.
    if (serial == 0) {
        WriteNoteLabels(writer, formats, title);
        writer.Text(notes, formats.text);
        return;
    }
    const RecordPreviewIndex& index = CurrentRecordPreviewIndex();
    // The stores are not exclusive: when both are loaded, both writers run with the same serial,
    // and one that finds nothing under it adds nothing. The old store needs both lists, as its
    // notes and their texts are kept apart.
    if (gNoteList && gNoteBodyList)
        WriteOldStoreNote(writer, formats, serial, index);
    if (gNoteDataIOS9List)
        WriteNewStoreNote(writer, formats, serial, index);
}

void WriteReminderOrEventSheet(const QStringList& row, PreviewWriter& writer)
{
    // Column 9 tells the two kinds of row apart, and they keep the note in different columns: 7
    // for a reminder, 5 for an event. Reading the wrong one would show another field as the note.
    const bool reminder = row.value(9) == QLatin1String("12");
    const QString title = row.value(1);
    const QString note = reminder ? row.value(7) : row.value(5);
    const QString heading =
        reminder ? QStringLiteral("----Reminder----") : QStringLiteral("----Calendar----");
    const SheetFormats formats = MakeSheetFormats(row);
    writer.Centre();
    writer.Text(heading, formats.heading);
    writer.Break(2);
    // Leaves the writer centred below the note label, so the note's text follows directly.
    WriteLabelledStart(writer, formats, QStringLiteral("Title:"), title, QStringLiteral("Note:"));
    writer.Text(note, formats.text);
    writer.Break(2);
}
