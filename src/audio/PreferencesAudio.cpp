// The alarm player: the audio half of PreferencesComponent.
#include "preferences/PreferencesComponent.h"
#include "audio/AlarmFormats.h"

namespace
{
    const juce::String audioFileKey = "audioFile";
}

void PreferencesComponent::openAudioDevice()
{
    // Read-ahead needs its thread running before the first file is loaded.
    readAheadThread.startThread();
    transportSource.addChangeListener (this);

    // No input channels: the program only plays, and opening one would ask for the microphone.
    auto error = deviceManager.initialise (0, 2, nullptr, true, {}, nullptr);

    // JUCE reports success when it found no device at all; that is a failure too.
    if (error.isEmpty() && deviceManager.getCurrentAudioDevice() == nullptr)
        error = "No audio output device was found.";

    if (error.isNotEmpty())
    {
        juce::AlertWindow::showMessageBox (juce::AlertWindow::WarningIcon, "Audio Demo",
                                           "Couldn't open an output device!\n\n" + error, "ok");
        return;
    }

    mixerSource.addInputSource (&transportSource, false);
    sourcePlayer.setSource (&mixerSource);
    deviceManager.addAudioCallback (this);

    const auto path = getSettings().getValue (audioFileKey,
                                              juce::File::getCurrentWorkingDirectory().getFullPathName() + "/gongleaf.aif");

    // Posts its notification, so the file is loaded from the message loop after start-up.
    fileChooser->setCurrentFile (juce::File (path), true, juce::sendNotificationAsync);
}

void PreferencesComponent::closeAudioDevice()
{
    stopButton->removeListener (this);
    audioSettingsButton->removeListener (this);
    playButton->removeListener (this);
    fileChooser->removeListener (this);

    // Device first, then the transport's source, then the reader: no thread can reach an
    // object after it is gone.
    deviceManager.removeAudioCallback (this);
    transportSource.setSource (nullptr);
    readerSource.reset();
    sourcePlayer.setSource (nullptr);

    transportSource.removeChangeListener (this);
    readAheadThread.stopThread (2000);
}

//==============================================================================
void PreferencesComponent::playAlarm()
{
    // Jumping back restarts a sounding alarm; there is never a second, overlapping one.
    transportSource.setPosition (0.0);
    transportSource.start();

    if (onAlarm != nullptr)
        onAlarm();
}

void PreferencesComponent::updatePlayButtons()
{
    const auto playing = transportSource.isPlaying();
    playButton->setEnabled (readerSource != nullptr && ! playing);
    stopButton->setEnabled (playing);
}

void PreferencesComponent::buttonClicked (juce::Button* button)
{
    if (button == playButton.get())
        playAlarm();
    else if (button == stopButton.get())
        transportSource.stop();
    else if (button == audioSettingsButton.get())
        showAudioSettings();
}

void PreferencesComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updatePlayButtons();
}

void PreferencesComponent::filenameComponentChanged (juce::FilenameComponent*)
{
    const auto file = fileChooser->getCurrentFile();

    // Stored before it is tried, so a person sees the path they chose again next time.
    getSettings().setValue (audioFileKey, file.getFullPathName());

    transportSource.stop();
    transportSource.setSource (nullptr);
    readerSource.reset();

    juce::AudioFormatManager formats;
    AlarmFormats::registerAll (formats);

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader != nullptr && AlarmFormats::isPlayable (*reader))
    {
        const auto sampleRate = reader->sampleRate;
        readerSource = std::make_unique<juce::AudioFormatReaderSource> (reader.release(), true);
        transportSource.setSource (readerSource.get(), 32768, &readAheadThread, sampleRate);
    }
    else
    {
        juce::AlertWindow::showMessageBox (juce::AlertWindow::WarningIcon, "Kalmora Audio File Error",
                                           "No audio file loaded. Select an alarm sound from the Kalmora->preferences menu.",
                                           "ok");
    }

    updatePlayButtons();
}

void PreferencesComponent::showAudioSettings()
{
    juce::AudioDeviceSelectorComponent selector (deviceManager, 0, 0, 2, 2, false, false, true, true);
    selector.setSize (500, 450);

    juce::DialogWindow::showModalDialog ("Audio Settings", &selector, this, juce::Colours::azure, true, false, false);
}

//==============================================================================
void PreferencesComponent::audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                                             float* const* outputChannelData, int numOutputChannels,
                                                             int numSamples, const juce::AudioIODeviceCallbackContext& context)
{
    sourcePlayer.audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels, outputChannelData,
                                                   numOutputChannels, numSamples, context);
}

void PreferencesComponent::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    sourcePlayer.audioDeviceAboutToStart (device);
}

void PreferencesComponent::audioDeviceStopped()
{
    sourcePlayer.audioDeviceStopped();
}
