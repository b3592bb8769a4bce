#pragma once

#include "bells/BellSettings.h"
#include "audio/AlarmPlayer.h"

// The bells of a sitting, as set in Practice.settings: which bell rings at the start and the
// end, and when the interval bells fall. Interval bells count meditation time sat: the
// countdown's own count, so a pause delays them and a reset starts them over.
class Bells final
{
public:
    explicit Bells (juce::PropertySet& practiceSettings);

    juce::PropertySet& getSettings() noexcept   { return settings; }
    BellSettings::Practice read() const         { return BellSettings::read (settings); }

    // Readies the player for the bells as set: a voice for each strike that may sound at
    // once, and the interval sound. False when the interval sound is set and cannot be read
    // (the interval bells then ring with the alarm sound); a file that failed is not tried
    // again until the setting changes.
    bool prepare (AlarmPlayer&);

    // A run was reset: the interval bells start over.
    void sittingReset();

    // Works out when the interval bells of a meditation this long fall, from the settings as
    // they are now; what was sat keeps counting.
    void readSchedule (int meditationSeconds);

    // Called on every meditation tick with the time sat before it: whether an interval bell
    // falls in what the last tick added.
    bool intervalDue (double satSeconds);

    // Seconds from `satSeconds` of the meditation to its next bell, an interval bell or the end.
    double untilNextBell (double satSeconds) const;

    Bell startBell() const      { return practice.startBell(); }
    Bell intervalBell() const   { return practice.intervalBell(); }
    Bell endBell() const        { return practice.endBell(); }

private:
    juce::PropertySet& settings;
    BellSettings::Practice practice;
    std::vector<int> moments;
    int meditationSeconds = 0;
    double heardUpTo = 0.0;
    std::optional<juce::String> triedIntervalFile;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Bells)
};
