// A save progress display for tests: records what the run shows.
#pragma once

#include "export/SaveRunContext.h"

#include <QStringList>

#include <functional>

class RecordingProgress : public SaveProgressSink
{
public:
    void ShowLabel(const QString& text) override { labels.append(text); }
    void ResetBar(int maximum) override
    {
        barMaximum = maximum;
        barValue = 0;
    }
    void SetBarValue(int value) override
    {
        barValue = value;
        barValues.append(value);
    }
    void LetEventsRun() override
    {
        ++eventTurns;
        if (onEvents)
            onEvents();
    }

    QStringList labels;
    QList<int> barValues;
    int barMaximum = 0;
    int barValue = 0;
    int eventTurns = 0;
    // Runs at every event turn (a test presses Stop here).
    std::function<void()> onEvents;
};
