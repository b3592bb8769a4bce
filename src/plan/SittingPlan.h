#pragma once

#include <juce_events/juce_events.h>
#include "plan/Plan.h"
#include "plan/DurationSettings.h"

// The plan for the next sitting where it is kept: the durations in the preferences, the bells
// and the kind in Practice.settings. The windows, the arrow keys and the saved sittings all
// change it here; each change is told to the listeners at once, once.
class SittingPlan final : public juce::ChangeBroadcaster
{
public:
    SittingPlan (DurationSettings&, juce::PropertySet& practiceSettings);

    Plan get() const;
    BellSettings::Practice getBells() const      { return BellSettings::read (practice); }
    bool isOpenEnded() const                     { return PlanSettings::isOpenEnded (practice); }

    // All of it, as a saved sitting sets it: the durations as if the sliders had been moved.
    void set (const Plan&);

    // Only the keys whose values differ are written, so the file keeps the keys it had.
    void setBells (const BellSettings::Practice&);

    void setOpenEnded (bool);

    // A set meditation time makes a sitting with an end.
    void setMeditationSeconds (int totalSeconds);

private:
    DurationSettings& durations;
    juce::PropertySet& practice;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SittingPlan)
};
