#pragma once

#include "common/Durations.h"

// The durations as the preferences hold them, for the plan: set as if the sliders had been
// moved, so the sliders, the file and the timer agree.
class DurationSettings
{
public:
    virtual ~DurationSettings() = default;

    virtual Durations getDurations() const = 0;
    virtual void setDurations (const Durations&) = 0;
    virtual void setMeditationSeconds (int totalSeconds) = 0;
};
