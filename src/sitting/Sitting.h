#pragma once

#include <juce_core/juce_core.h>
#include "bells/Bells.h"
#include "common/WhileSitting.h"
#include "common/Texts.h"

class AlarmPlayer;
class Journal;
class SittingPlan;
struct CountdownState;

// The sitting that runs, told each step of the countdown by the timer panel that owns it: it
// rings its bells and readies the player for the next, records it in the journal, holds what
// its owner hands it while it counts (the computer awake, notifications quiet), and says its
// moments to a screen reader. What it runs is the plan as it was when the countdown was last
// reset; an open-ended sitting counts up.
class Sitting final
{
public:
    // Spoken by a screen reader when the meditation begins and when the sitting ends.
    static constexpr auto meditationBeganAnnouncement = N_ ("The meditation has begun");
    static constexpr auto sittingEndedAnnouncement = N_ ("The sitting has ended");

    Sitting (const CountdownState&, AlarmPlayer&, const SittingPlan&, Journal&, std::vector<WhileSitting*> heldWhileRunning);
    ~Sitting();   // a sitting in progress is recorded as not completed

    // What happened to the countdown, as the panel sees it.
    void reset (int meditationSeconds);   // to a run this long: a sitting in progress ends short
    void started();
    void paused();
    void meditationBegan();
    void meditationTicked (double satBeforeSeconds);
    void ticked();                        // after every running tick
    void ended();

    // An open-ended sitting has no set end: the time sat counts up until the reset bar ends
    // it, or a day has passed.
    static constexpr int openEndedLimitSeconds = 24 * 3600;

    // How long the countdown runs for a meditation set to so many seconds.
    int runLength (int meditationSeconds) const;

    // The tenths the time label shows: what is left, or in an open-ended sitting what was sat.
    juce::int64 shownTenths() const;
    bool countsUp() const noexcept   { return openEndedRun; }

    // Whether the reset bar ends the sitting as its end would: an open-ended meditation begun.
    bool endsOnReset() const;

    // Seconds of the meditation sat so far, by the countdown.
    double satSeconds() const;

    // The plan's bells changed: the player is readied for them, and a sitting started
    // meanwhile follows them at once. False when the interval sound cannot be read.
    bool bellsChanged();

private:
    static void announce (const char* text);

    // From now to the next bell: the chime at the end of the lead-in, an interval bell, or
    // the end.
    double secondsToNextBell() const;

    // Exactly while the countdown runs.
    void hold (bool);

    // Records the sitting in progress, if its meditation began, as it stands now.
    void record (bool completed);

    const CountdownState& countdown;
    AlarmPlayer& player;
    const SittingPlan& plan;
    Journal& journal;
    const std::vector<WhileSitting*> held;
    int plannedMeditationSeconds = 0;  // of the run the countdown was last reset to
    bool openEndedRun = false;         // whether that run is open-ended

    Bells bells;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Sitting)
};
