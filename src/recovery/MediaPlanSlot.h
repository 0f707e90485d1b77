// Where a media-view loader leaves the plan of its view for the fill that its
// signal starts on the GUI thread.
#pragma once

#include "views/MediaViewPlans.h"

#include <atomic>

struct MediaPlanSlot
{
    explicit MediaPlanSlot(int scanNumber) : scanNumber(scanNumber) {}

    // Loader thread: the plan is complete; nothing here is written after.
    void Publish(MediaViewPlan finished)
    {
        plan = std::move(finished);
        ready.store(true, std::memory_order_release);
    }
    // GUI thread: true once, for a published plan of the current scan.
    bool TakeFor(int currentScan)
    {
        if (taken || scanNumber != currentScan || !ready.load(std::memory_order_acquire))
            return false;
        taken = true;
        return true;
    }

    const int scanNumber;
    MediaViewPlan plan;
    // The album loader's apps library plan, when the album fill runs it.
    MediaViewPlan second;
    bool hasSecond = false;

private:
    std::atomic<bool> ready{false};
    bool taken = false;
};
