#pragma once

#include <array>

// The five durations of the preferences, in SettingsFile::durations order, for whoever sets
// them on the preferences' behalf: set as if the sliders had been moved, so the sliders, the
// file and the timer agree.
class DurationSettings
{
public:
    virtual ~DurationSettings() = default;

    virtual std::array<int, 5> getDurations() = 0;
    virtual void setDurations (const std::array<int, 5>&) = 0;
};
