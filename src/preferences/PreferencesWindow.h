#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "audio/Bell.h"

class PreferencesComponent;

// The non-modal window around the preferences panel. Created hidden once and never rebuilt:
// closing only hides it, so the panel, its settings and its audio stay alive. The timer panel
// reaches the preferences only through the forwarding operations below.
class PreferencesWindow final : public juce::DialogWindow,
                                public juce::KeyListener
{
public:
    static constexpr const char* title = "Preferences";

    PreferencesWindow();
    ~PreferencesWindow() override;

    void closeButtonPressed() override;
    void visibilityChanged() override;

    using juce::DialogWindow::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    int getLeadInSeconds();
    int getMeditationSeconds();
    void setMeditationSeconds (int totalSeconds);
    bool consumeSettingsChanged();
    void playAlarm();
    void ringBell (const Bell&);
    void sittingRuns (double secondsToNextBell);
    void sittingStopped();

    PreferencesComponent& getPreferencesComponent() noexcept { return *preferencesComponent; }

private:
    PreferencesComponent* preferencesComponent = nullptr; // owned as the content component

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesWindow)
};
