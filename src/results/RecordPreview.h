// The record preview pane's machinery: the run that writes a long transcript
// in steps, one per turn of the event loop.
#pragma once

#include "results/PreviewSections.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>

class QTextEdit;

// Messages written per step: a step stays near a tenth of a second however
// long the conversation is.
inline constexpr int kPreviewMessagesPerStep = 500;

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
    std::unique_ptr<PreviewSteps> steps;
    uint64_t generation = 0;
    int documentSize = 0;
};
