#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "countdown/Countdown.h"
#include "timer/TimeLabel.h"
#include "desktop/TooltipsOnHover.h"
#include "plan/SittingPlan.h"
#include "practice/Practice.h"
#include "sitting/Sitting.h"
#include "access/FocusRing.h"

class PreferencesWindow;

// The timer panel: the large time label, the start/stop toggle over the upper nine tenths,
// the reset bar, and the grey band of the lead-in. Owns the countdown and the preferences
// window; one 100 ms timer drives the countdown and, while the preferences are open, picks up
// changed durations. It also owns the plan for the next sitting and the sitting that runs,
// told each step of the countdown; what the other windows work on is the practice's.
class MainComponent final : public juce::Component,
                            public juce::Timer,
                            public juce::Button::Listener,
                            public juce::KeyListener,
                            private juce::ChangeListener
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

    // Whether the countdown runs: the start/stop toggle's state.
    bool isRunning() const;

    // Before a window that changes what a sitting does.
    void pauseIfRunning();

    // For the window's owner and for tests.
    juce::Label& getTimeLabel() noexcept                  { return *timeLabel; }
    juce::TextButton& getStartStopButton() noexcept       { return *startStopButton; }
    juce::TextButton& getResetButton() noexcept           { return *resetButton; }
    PreferencesWindow& getPreferencesWindow() noexcept    { return *preferencesWindow; }
    TooltipsOnHover& getTooltips() noexcept               { return tooltipWindow; }
    const CountdownState& getCountdownState() const noexcept { return countdown; }
    Sitting& getSitting() noexcept                        { return *sitting; }
    SittingPlan& getPlan() noexcept                       { return *plan; }
    Journal& getJournal() noexcept                        { return practice->getJournal(); }
    SavedSittingStore& getSavedSittings() noexcept        { return practice->getSavedSittings(); }
    juce::PropertySet& getPracticeSettings() noexcept     { return practice->getSettings(); }
    NotificationQuiet& getQuiet() noexcept                { return practice->getQuiet(); }
    DailyReminder& getReminder() noexcept                 { return practice->getReminder(); }
    AlarmPlayer& getPlayer() noexcept;

private:
    void showMeditationTime();
    void describeTime();

    // The plan changed: the player is readied for its bells, and a countdown no longer what
    // is set is reset to it.
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void readyBells();

    Clock clock;
    TooltipsOnHover tooltipWindow;

    std::unique_ptr<TimeLabel> timeLabel;
    std::unique_ptr<juce::TextButton> startStopButton;
    std::unique_ptr<juce::TextButton> resetButton;

    CountdownState countdown;

    // The application's, made before this panel and gone after it.
    juce::SharedResourcePointer<Practice> practice;

    std::unique_ptr<PreferencesWindow> preferencesWindow;

    // Keeps its durations in the preferences, so it comes after them and goes before them.
    std::unique_ptr<SittingPlan> plan;

    // What the countdown was last reset to.
    Plan runPlan;

    // Rings through the preferences' player and records in the journal, so it comes after
    // both and goes before them.
    std::unique_ptr<Sitting> sitting;

    // Over every other child: shows the focused control while the keyboard is in use.
    FocusRing focusRing { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
