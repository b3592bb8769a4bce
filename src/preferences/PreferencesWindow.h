#pragma once

#include "desktop/SecondaryWindow.h"
#include "audio/BellOutput.h"
#include "preferences/DurationSettings.h"

class PreferencesComponent;

// The non-modal window around the preferences panel. Created hidden once and never rebuilt:
// closing only hides it, so the panel, its settings and its audio stay alive. The timer panel
// reaches the preferences only through the forwarding operations below.
class PreferencesWindow final : public SecondaryWindow,
                                public BellOutput,
                                public DurationSettings
{
public:
    static constexpr const char* title = "Preferences";

    PreferencesWindow();
    ~PreferencesWindow() override;

    void visibilityChanged() override;

    int getLeadInSeconds();
    int getMeditationSeconds();
    void setMeditationSeconds (int totalSeconds);
    bool consumeSettingsChanged();
    void playAlarm();
    void ringBell (const Bell&) override;
    void nextBellIn (std::optional<double> secondsAway) override;
    AlarmPlayer& getAlarmPlayer() override;
    std::array<int, 5> getDurations() override;
    void setDurations (const std::array<int, 5>&) override;

    PreferencesComponent& getPreferencesComponent() noexcept { return *preferencesComponent; }

private:
    PreferencesComponent* preferencesComponent = nullptr; // owned as the content component

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesWindow)
};
