#pragma once

#include "plan/BellSettings.h"
#include "audio/AlarmPlayer.h"

// The bells of the sitting that runs: which bell rings at the start and the end, and when the
// interval bells fall. Interval bells count meditation time sat: the countdown's own count, so
// a pause delays them and a reset starts them over.
class Bells final
{
public:
    Bells() = default;

    // Readies the player for these bells: a voice for each strike that may sound at once, and
    // the interval sound. False when the interval sound is set and cannot be read (the
    // interval bells then ring with the alarm sound); a file that failed is not tried again
    // until the setting changes.
    bool prepare (const BellSettings::Practice&, AlarmPlayer&);

    // A run was reset: the interval bells start over.
    void sittingReset();

    // Works out when these interval bells fall in a meditation this long; what was sat keeps
    // counting.
    void readSchedule (const BellSettings::Practice&, int meditationSeconds);

    // Called on every meditation tick with the time sat before it: whether an interval bell
    // falls in what the last tick added.
    bool intervalDue (double satSeconds);

    // Seconds from `satSeconds` of the meditation to its next bell, an interval bell or the end.
    double untilNextBell (double satSeconds) const;

    Bell startBell() const      { return practice.startBell(); }
    Bell intervalBell() const   { return practice.intervalBell(); }
    Bell endBell() const        { return practice.endBell(); }

private:
    BellSettings::Practice practice;
    std::vector<int> moments;
    int meditationSeconds = 0;
    double heardUpTo = 0.0;
    std::optional<juce::String> triedIntervalFile;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Bells)
};
