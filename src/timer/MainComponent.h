#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "timer/Countdown.h"
#include "timer/TimeLabel.h"
#include "desktop/SleepInhibitor.h"
#include "desktop/TooltipsOnHover.h"
#include "journal/Journal.h"
#include "bells/Bells.h"
#include "preferences/PracticeSettings.h"
#include "access/FocusRing.h"

class PreferencesWindow;

// The timer panel: the large time label, the start/stop toggle over the upper nine tenths,
// the reset bar, and the grey band of the lead-in. Owns the countdown and the preferences
// window; one 100 ms timer drives the countdown and, while the preferences are open, picks up
// changed durations.
class MainComponent final : public juce::Component,
                            public juce::Timer,
                            public juce::Button::Listener,
                            public juce::KeyListener
{
public:
    // The clock the countdown follows; tests hand in one they control.
    using Clock = std::function<juce::int64()>;

    explicit MainComponent (Clock clockToUse = &juce::Time::getHighResolutionTicks);
    ~MainComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void timerCallback() override;
    void buttonClicked (juce::Button*) override;

    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    void resetCountdown();
    void startCountdown();
    void pauseCountdown();
    void showPreferences();

    // Another window that changes what a sitting does: a running sitting pauses for it.
    void pauseForSettings();

    // The Bells window changed a setting: the player is readied for the bells as they are now.
    void bellsChanged();

    // Spoken by a screen reader when the meditation begins and when the sitting ends.
    static constexpr auto meditationBeganAnnouncement = "The meditation has begun";
    static constexpr auto sittingEndedAnnouncement = "The sitting has ended";

    // For the window's owner and for tests.
    juce::Label& getTimeLabel() noexcept                  { return *timeLabel; }
    juce::TextButton& getStartStopButton() noexcept       { return *startStopButton; }
    juce::TextButton& getResetButton() noexcept           { return *resetButton; }
    PreferencesWindow& getPreferencesWindow() noexcept    { return *preferencesWindow; }
    TooltipsOnHover& getTooltips() noexcept               { return tooltipWindow; }
    const CountdownState& getCountdownState() const noexcept { return countdown; }
    Journal& getJournal() noexcept                        { return journal; }
    Bells& getBells() noexcept                            { return bells; }
    juce::PropertySet& getPracticeSettings() noexcept     { return practiceSettings.get(); }

private:
    static void announce (const char* text);
    bool isRunning() const;
    void showMeditationTime();

    // From now to the next bell of the running sitting, in seconds: the chime at the end of
    // the lead-in, an interval bell, or the end.
    double secondsToNextBell() const;
    void playAlarm (const Bell&);

    // Records the sitting in progress, if its meditation began, as it stands now.
    void endSitting (bool completed);

    Clock clock;
    TooltipsOnHover tooltipWindow;

    std::unique_ptr<TimeLabel> timeLabel;
    std::unique_ptr<juce::TextButton> startStopButton;
    std::unique_ptr<juce::TextButton> resetButton;

    CountdownState countdown;
    int plannedMeditationSeconds = 0;  // of the run the countdown was last reset to

    // Practice.settings, and the bells set in it.
    PracticeSettings practiceSettings;
    Bells bells { practiceSettings.get() };

    // Every sitting whose meditation began, recorded when it ends.
    Journal journal;

    // Held exactly while the countdown runs.
    SleepInhibitor sleepInhibitor;

    std::unique_ptr<PreferencesWindow> preferencesWindow;

    // Over every other child: shows the focused control while the keyboard is in use.
    FocusRing focusRing { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
