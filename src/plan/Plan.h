#pragma once

#include "common/Durations.h"
#include "plan/BellSettings.h"

// What is set for the next sitting: its durations as the preferences hold them, its bells, and
// whether it is open-ended (no set end: the time sat counts up until the reset bar ends it).
struct Plan
{
    Durations durations;
    BellSettings::Practice bells;
    bool openEnded = false;

    bool operator== (const Plan& o) const    { return durations == o.durations && bells == o.bells && openEnded == o.openEnded; }
    bool operator!= (const Plan& o) const    { return ! operator== (o); }
};

// A plan in one set of keys: Kalmora.settings and Practice.settings together, or a saved
// sitting's own. Each value is brought into range and a missing one is at its default.
namespace PlanSettings
{
    // "1" for an open-ended sitting ("0" or nothing: one that ends when its time is up).
    inline constexpr const char* openEndedKey = "openEnded";

    bool isOpenEnded (const juce::PropertySet&);
    Plan read (const juce::PropertySet&);
    void write (juce::PropertySet&, const Plan&);
}
