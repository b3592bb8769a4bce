#pragma once

#include <juce_audio_utils/juce_audio_utils.h>
#include "audio/AlarmPlayer.h"
#include "common/SettingsFile.h"
#include "common/SettingsStore.h"
#include "plan/DurationSettings.h"
#include "access/FocusRing.h"
#include "common/Texts.h"

struct PreferencesLayout;

// The preferences panel: the five duration sliders stored in the settings file, the alarm
// file chooser with its play and stop buttons, and the alarm player behind them.
class PreferencesComponent final : public juce::Component,
                                   public juce::Button::Listener,
                                   public juce::FilenameComponentListener,
                                   public juce::ChangeListener,
                                   public juce::Slider::Listener,
                                   public DurationSettings
{
public:
    // The titles of its two warning boxes.
    static constexpr const char* noDeviceTitle = N_ ("Audio Demo");
    static constexpr const char* fileErrorTitle = N_ ("Kalmora Audio File Error");
    static constexpr const char* fileErrorText = N_ ("No audio file loaded. Select an alarm sound from the Kalmora->preferences menu.");
    static constexpr const char* audioSettingsText = N_ ("audio settings...");

    PreferencesComponent();
    ~PreferencesComponent() override;

    void resized() override;

    void buttonClicked (juce::Button*) override;
    void filenameComponentChanged (juce::FilenameComponent*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void sliderValueChanged (juce::Slider*) override;

    int getLeadInSeconds() const;
    int getMeditationSeconds() const;
    void setMeditationSeconds (int totalSeconds) override;

    // The five sliders; set as if each had been moved.
    Durations getDurations() const override;
    void setDurations (const Durations&) override;
    bool consumeSettingsChanged();

    void playAlarm();
    void updatePlayButtons();

    // While the window is open the alarm may be played at any moment: the output stays ready.
    void windowShown (bool isShown);

    // For the window's tests and the audio tests.
    juce::FilenameComponent& getFileChooser() noexcept      { return *fileChooser; }
    juce::TextButton& getPlayButton() noexcept              { return *playButton; }
    juce::TextButton& getStopButton() noexcept              { return *stopButton; }
    juce::TextButton& getAudioSettingsButton() noexcept     { return *audioSettingsButton; }
    AlarmPlayer& getAlarmPlayer() noexcept                  { return alarmPlayer; }
    juce::AudioDeviceManager& getDeviceManager() noexcept   { return alarmPlayer.getDeviceManager(); }
    juce::AudioTransportSource& getTransport() noexcept     { return alarmPlayer.getTransport(); }
    bool hasAlarmLoaded() const noexcept                    { return alarmPlayer.hasFile(); }
    juce::PropertySet& getSettings() noexcept;

private:
    void setUpSlider (juce::Slider&, const SettingsFile::Duration&, const juce::String& suffix, const juce::String& title);
    void storeSlider (const juce::Slider&, const SettingsFile::Duration&);
    void layOutAudioSettingsButton (const PreferencesLayout&);

    // Hands the stored alarm path (or the gong in the working directory) to the chooser.
    void chooseStoredAlarm();

    std::unique_ptr<juce::FilenameComponent> fileChooser;
    std::unique_ptr<juce::TextButton> playButton, stopButton, audioSettingsButton;
    std::unique_ptr<juce::Slider> preMinutes, preSeconds, hours, minutes, seconds;

    bool settingsChanged = true;
    bool storedAlarmChosen = false;

    std::unique_ptr<juce::Label> instructionsLabel, fileLabel, preTimerLabel, timerLabel, authorLabel;

    SettingsStore settings;

    // Detached from its device first thing in the destructor, before any widget goes.
    AlarmPlayer alarmPlayer;

    // Over every other child: shows the focused control while the keyboard is in use.
    FocusRing focusRing { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesComponent)
};
