#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

// The preferences panel: the five duration sliders stored in the settings file, the alarm
// file chooser with its play and stop buttons, and the alarm player behind them (its audio
// operations live in src/audio/PreferencesAudio.cpp).
class PreferencesComponent final : public juce::Component,
                                   public juce::Button::Listener,
                                   public juce::FilenameComponentListener,
                                   public juce::ChangeListener,
                                   public juce::AudioIODeviceCallback,
                                   public juce::Slider::Listener
{
public:
    PreferencesComponent();
    ~PreferencesComponent() override;

    void resized() override;

    void buttonClicked (juce::Button*) override;
    void filenameComponentChanged (juce::FilenameComponent*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override;
    void audioDeviceAboutToStart (juce::AudioIODevice*) override;
    void audioDeviceStopped() override;

    void sliderValueChanged (juce::Slider*) override;

    int getLeadInSeconds() const;
    int getMeditationSeconds() const;
    void setMeditationSeconds (int totalSeconds);
    bool consumeSettingsChanged();

    void playAlarm();
    void updatePlayButtons();

    // Called each time the alarm is started, so a caller can tell that it rang.
    std::function<void()> onAlarm;

    // For the window's tests and the audio tests.
    juce::FilenameComponent& getFileChooser() noexcept      { return *fileChooser; }
    juce::TextButton& getPlayButton() noexcept              { return *playButton; }
    juce::TextButton& getStopButton() noexcept              { return *stopButton; }
    juce::TextButton& getAudioSettingsButton() noexcept     { return *audioSettingsButton; }
    juce::AudioDeviceManager& getDeviceManager() noexcept   { return deviceManager; }
    juce::AudioTransportSource& getTransport() noexcept     { return transportSource; }
    bool hasAlarmLoaded() const noexcept                    { return readerSource != nullptr; }
    juce::PropertySet& getSettings() noexcept;

private:
    void setUpSlider (juce::Slider&, double maximum, const juce::String& key,
                      const juce::String& defaultText, const juce::String& suffix);
    void storeSlider (const juce::Slider&, const juce::String& key);

    // The audio halves of construction and destruction (PreferencesAudio.cpp).
    void openAudioDevice();
    void closeAudioDevice();
    void showAudioSettings();

    std::unique_ptr<juce::FilenameComponent> fileChooser;
    std::unique_ptr<juce::TextButton> playButton, stopButton, audioSettingsButton;
    std::unique_ptr<juce::Slider> preMinutes, preSeconds, hours, minutes, seconds;

    bool settingsChanged = true;

    std::unique_ptr<juce::Label> instructionsLabel, fileLabel, preTimerLabel, timerLabel, authorLabel;

    std::unique_ptr<juce::PropertiesFile> settings;
    juce::PropertySet memorySettings; // used only when no settings file can be made

    // The playback chain. Teardown order is what keeps the audio and read-ahead threads off
    // freed objects: see closeAudioDevice().
    juce::TimeSliceThread readAheadThread { "Kalmora read-ahead" };
    juce::AudioDeviceManager deviceManager;
    juce::AudioSourcePlayer sourcePlayer;
    juce::AudioTransportSource transportSource;
    juce::MixerAudioSource mixerSource;
    std::unique_ptr<juce::AudioFormatReaderSource> readerSource;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesComponent)
};
