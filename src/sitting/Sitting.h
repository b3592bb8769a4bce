#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "audio/BellOutput.h"
#include "bells/Bells.h"
#include "desktop/SleepInhibitor.h"
#include "journal/Journal.h"
#include "preferences/SettingsFile.h"
#include "preferences/SettingsStore.h"
#include "preferences/DurationSettings.h"
#include "sitting/SavedSittingStore.h"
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

    Sitting (const CountdownState&, BellOutput&, DurationSettings&);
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

    // An open-ended sitting has no set end: the time sat counts up until the reset bar ends it,
    // or a day has passed. Switching it on or off readies the countdown anew.
    static constexpr int openEndedLimitSeconds = 24 * 3600;
    bool isOpenEnded();
    void setOpenEnded (bool);

    // How long the countdown runs for a meditation set to so many seconds.
    int runLength (int meditationSeconds);

    // The tenths the time label shows: what is left, or in an open-ended sitting what was sat.
    juce::int64 shownTenths() const;
    bool countsUp() const noexcept   { return openEndedRun; }

    // Whether the reset bar ends the sitting as its end would: an open-ended meditation begun.
    bool endsOnReset() const;

    // Seconds of the meditation sat so far, by the countdown.
    double satSeconds() const;

    // A feature's window changed what the sitting does: the player is readied for the bells
    // as they are now, and a sitting started meanwhile follows them at once.
    void bellsChanged();

    // Asks whoever runs the countdown to pause it (before a window that changes the sitting).
    void requestPause();

    // What is set now, as a saved sitting would hold it.
    SavedSitting current();

    // Sets the saved sitting's durations (through the preferences), bells and kind, and has
    // the countdown reset to it: a paused sitting ends short, as a reset ends it. Nothing
    // while a sitting runs.
    void choose (int index);

    // Keeps what is set now under this name, replacing one of that name.
    void saveAs (const juce::String& name);

    // The saved sitting that is in force: the one chosen or saved last, while what is set is
    // still what it holds; -1 when none is.
    int inForce();

    SavedSittingStore& getSavedSittings() noexcept    { return savedSittings; }

    struct Listener
    {
        virtual ~Listener() = default;
        virtual void pauseRequested() {}
        virtual void resetRequested() {}     // the durations changed: show the new full time
        virtual void settingsReplaced() {}   // everything was set anew: show it
    };

    void addListener (Listener*);
    void removeListener (Listener*);

    juce::PropertySet& getPracticeSettings() noexcept { return practiceSettings.get(); }
    Bells& getBells() noexcept                        { return bells; }
    Journal& getJournal() noexcept                    { return journal; }
    AlarmPlayer& getPlayer() noexcept                 { return output.getAlarmPlayer(); }

private:
    static void announce (const char* text);
    template <typename Call> void tellListeners (Call&&);

    // From now to the next bell: the chime at the end of the lead-in, an interval bell, or
    // the end.
    double secondsToNextBell() const;
    void tellPlayer();

    // Records the sitting in progress, if its meditation began, as it stands now.
    void record (bool completed);

    const CountdownState& countdown;
    BellOutput& output;
    DurationSettings& durations;
    int plannedMeditationSeconds = 0;  // of the run the countdown was last reset to
    bool openEndedRun = false;         // whether that run is open-ended
    bool running = false;

    // ~/.Kalmora/Practice.settings: every setting beyond the preferences.
    SettingsStore practiceSettings { SettingsFile::practiceOptions() };
    Bells bells { practiceSettings.get() };
    Journal journal;
    SavedSittingStore savedSittings;

    // Held exactly while the countdown runs.
    SleepInhibitor sleepInhibitor;

    std::vector<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Sitting)
};
