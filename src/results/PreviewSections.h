// The sections of the preview pane, one per kind of record: the contact card,
// the message and WhatsApp transcripts, the note, reminder and event sheets.
// Each reads the texts of the chosen row (column 0 the deleted marker) and
// the scan's result lists, and writes through a PreviewWriter.
#pragma once

#include "results/PreviewWriter.h"
#include "results/RecordPreviewIndex.h"

#include <QList>
#include <QStringList>

#include <memory>

// A transcript written in steps, so that a conversation of any length never
// holds the window for long: each Next writes up to `count` more messages and
// returns false once every message has been written.
class PreviewSteps
{
public:
    virtual ~PreviewSteps() = default;
    virtual bool Next(PreviewWriter& writer, int count) = 0;
};

// Steps over a list of messages held by value: each step writes the next
// `count` of them through Write.
template <typename Message> class MessageListSteps : public PreviewSteps
{
public:
    bool Next(PreviewWriter& writer, int count) override
    {
        const RecordPreviewIndex& index = CurrentRecordPreviewIndex();
        for (int written = 0; written < count && position < messages.size(); ++written)
            Write(writer, index, messages.at(position++));
        return position < messages.size();
    }

protected:
    virtual void Write(PreviewWriter& writer, const RecordPreviewIndex& index,
                       const Message& message) = 0;

    // Copies (a list's data is shared): the transcript stays whole whatever
    // happens to the result lists meanwhile.
    QList<Message> messages;

private:
    qsizetype position = 0;
};

// The texts of a row's columns.
class QTreeWidgetItem;
QStringList PreviewRowTexts(const QTreeWidgetItem* row);

// The picture file of a path in backup form (domain, "-", relative path), or
// the path itself when it already is one (a cloud backup's media).
QString PreviewPictureFile(const QString& path);

// Contacts row: the card (picture, name, job line, labelled field rows).
void WriteContactCard(const QStringList& row, PreviewWriter& writer);

// Messages row: title and heading now; the messages through the steps. Null
// (nothing written) when the row's conversation is not found.
std::unique_ptr<PreviewSteps> StartMessageTranscript(const QStringList& row, PreviewWriter& writer,
                                                     const PreviewFormats& formats);

// WhatsApp row: as the messages transcript.
std::unique_ptr<PreviewSteps> StartWhatsAppTranscript(const QStringList& row,
                                                      PreviewWriter& writer);

// Notes row: the heading, then the note of either note store.
void WriteNoteSheet(const QStringList& row, PreviewWriter& writer);

// Reminders or Calendar row: the heading, title and note of the row.
void WriteReminderOrEventSheet(const QStringList& row, PreviewWriter& writer);
