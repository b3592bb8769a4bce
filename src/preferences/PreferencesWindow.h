#pragma once

#include "desktop/SecondaryWindow.h"
#include "common/Texts.h"

class PreferencesComponent;

// The non-modal window around the preferences panel. Created hidden once and never rebuilt:
// closing only hides it, so the panel, its settings and its audio stay alive. The timer panel
// reaches the preferences through the forwarding operations below; the sitting's models reach
// the panel itself.
class PreferencesWindow final : public SecondaryWindow
{
public:
    static constexpr const char* title = N_ ("Preferences");

    PreferencesWindow();
    ~PreferencesWindow() override;

    void visibilityChanged() override;

    int getLeadInSeconds();
    int getMeditationSeconds();
    void setMeditationSeconds (int totalSeconds);
    bool consumeSettingsChanged();
    void playAlarm();

    PreferencesComponent& getPreferencesComponent() noexcept { return *preferencesComponent; }

private:
    PreferencesComponent* preferencesComponent = nullptr; // owned as the content component

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesWindow)
};
