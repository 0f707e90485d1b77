// The record preview pane's machinery: the run that writes a long transcript
// in steps, one per turn of the event loop.
#pragma once

#include "results/PreviewSections.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>

class QTextDocument;
class QTextEdit;

// The most messages written per step, in chunks of kPreviewMessagesPerChunk
// until kPreviewStepBudgetMs have passed: a step stays short however long the
// conversation is and however slow its messages are to write (long texts,
// many pictures, a slow machine). The toolkit lays out what a step wrote
// after it, in time about like the writing's.
inline constexpr int kPreviewMessagesPerStep = 500;
inline constexpr int kPreviewMessagesPerChunk = 25;
inline constexpr qint64 kPreviewStepBudgetMs = 40;

// Empties the preview pane by giving it a new document, at once: clearing a
// long transcript's document in place takes seconds. The old one is freed
// once no transcript is being written. Ends any run writing into the pane.
void ClearPreviewPane(QTextEdit* pane);

// Writes the rest of a transcript into its pane, one step per event-loop
// turn. It ends itself when everything is written, when the pane's document
// was changed by anyone else (a new preview, a scan start, going home all
// clear it), or when the result lists were emptied. It never runs pending
// events itself.
class RecordPreviewRun : public QObject
{
    Q_OBJECT

public:
    // Becomes a child of `pane`.
    RecordPreviewRun(QTextEdit* pane, std::unique_ptr<PreviewSteps> steps);

    // Ends every run of `pane`.
    static void CancelAll(QTextEdit* pane);
    // True while `pane` has a run that has more to write.
    static bool Running(QTextEdit* pane);

    // One step now (the first, in the preview call itself); true when more
    // is to come, and then the next step is scheduled.
    bool Step();

signals:
    void Finished();

private:
    void ScheduleNext();

    QPointer<QTextEdit> pane;
    // The document the run writes into: the pane's when the run began.
    QPointer<QTextDocument> document;
    std::unique_ptr<PreviewSteps> steps;
    uint64_t generation = 0;
    int documentSize = 0;
};
