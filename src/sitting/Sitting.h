#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "audio/BellOutput.h"
#include "bells/Bells.h"
#include "desktop/SleepInhibitor.h"
#include "journal/Journal.h"
#include "preferences/SettingsFile.h"
#include "preferences/SettingsStore.h"
#include "timer/Countdown.h"

// What a sitting does beyond its countdown: its bells and when the next one falls, the
// journal, and keeping the computer awake. The timer panel owns the countdown and tells the
// sitting what happened to it; the windows of the sitting's features work on this model and
// listen to it, never to the panel.
class Sitting final
{
public:
    // Spoken by a screen reader when the meditation begins and when the sitting ends.
    static constexpr auto meditationBeganAnnouncement = "The meditation has begun";
    static constexpr auto sittingEndedAnnouncement = "The sitting has ended";

    Sitting (const CountdownState&, BellOutput&);
    ~Sitting();   // a sitting in progress is recorded as not completed

    // What happened to the countdown, as the panel sees it.
    void reset (int meditationSeconds);   // to a run this long: a sitting in progress ends short
    void started();
    void paused();
    void meditationBegan();
    void meditationTicked (double satBeforeSeconds);
    void ticked();                        // after every tick, whatever it was
    void ended();

    bool isRunning() const noexcept  { return running; }

    // Seconds of the meditation sat so far, by the countdown.
    double satSeconds() const;

    // A feature's window changed what the sitting does: the player is readied for the bells
    // as they are now, and a sitting started meanwhile follows them at once.
    void bellsChanged();

    // Asks whoever runs the countdown to pause it (before a window that changes the sitting).
    void requestPause();

    struct Listener
    {
        virtual ~Listener() = default;
        virtual void pauseRequested() {}
    };

    void addListener (Listener*);
    void removeListener (Listener*);

    juce::PropertySet& getPracticeSettings() noexcept { return practiceSettings.get(); }
    Bells& getBells() noexcept                        { return bells; }
    Journal& getJournal() noexcept                    { return journal; }
    AlarmPlayer& getPlayer() noexcept                 { return output.getAlarmPlayer(); }

private:
    static void announce (const char* text);

    // From now to the next bell: the chime at the end of the lead-in, an interval bell, or
    // the end.
    double secondsToNextBell() const;
    void tellPlayer();

    // Records the sitting in progress, if its meditation began, as it stands now.
    void record (bool completed);

    const CountdownState& countdown;
    BellOutput& output;
    int plannedMeditationSeconds = 0;  // of the run the countdown was last reset to
    bool running = false;

    // ~/.Kalmora/Practice.settings: every setting beyond the preferences.
    SettingsStore practiceSettings { SettingsFile::practiceOptions() };
    Bells bells { practiceSettings.get() };
    Journal journal;

    // Held exactly while the countdown runs.
    SleepInhibitor sleepInhibitor;

    std::vector<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Sitting)
};
