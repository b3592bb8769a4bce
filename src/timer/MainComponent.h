#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "timer/Countdown.h"
#include "timer/TimeLabel.h"
#include "desktop/TooltipsOnHover.h"
#include "sitting/Sitting.h"
#include "access/FocusRing.h"

class PreferencesWindow;

// The timer panel: the large time label, the start/stop toggle over the upper nine tenths,
// the reset bar, and the grey band of the lead-in. Owns the countdown and the preferences
// window; one 100 ms timer drives the countdown and, while the preferences are open, picks up
// changed durations. Everything else a sitting does is the sitting model's, told of each step
// of the countdown.
class MainComponent final : public juce::Component,
                            public juce::Timer,
                            public juce::Button::Listener,
                            public juce::KeyListener,
                            private Sitting::Listener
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

    // For the window's owner and for tests.
    juce::Label& getTimeLabel() noexcept                  { return *timeLabel; }
    juce::TextButton& getStartStopButton() noexcept       { return *startStopButton; }
    juce::TextButton& getResetButton() noexcept           { return *resetButton; }
    PreferencesWindow& getPreferencesWindow() noexcept    { return *preferencesWindow; }
    TooltipsOnHover& getTooltips() noexcept               { return tooltipWindow; }
    const CountdownState& getCountdownState() const noexcept { return countdown; }
    Sitting& getSitting() noexcept                        { return *sitting; }

private:
    bool isRunning() const;
    void showMeditationTime();
    void describeTime();

    // A window that changes what a sitting does: a running sitting pauses for it.
    void pauseRequested() override;
    void resetRequested() override;

    Clock clock;
    TooltipsOnHover tooltipWindow;

    std::unique_ptr<TimeLabel> timeLabel;
    std::unique_ptr<juce::TextButton> startStopButton;
    std::unique_ptr<juce::TextButton> resetButton;

    CountdownState countdown;

    std::unique_ptr<PreferencesWindow> preferencesWindow;

    // Rings through the preferences' player, so it comes after it and goes before it.
    std::unique_ptr<Sitting> sitting;

    // Over every other child: shows the focused control while the keyboard is in use.
    FocusRing focusRing { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
