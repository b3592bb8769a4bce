#pragma once

#include <juce_audio_utils/juce_audio_utils.h>
#include "audio/DeviceHealth.h"

// Keeps an output running for the alarm player, because a person sitting with closed eyes
// cannot see that the sound server restarted. It is the device's callback, in front of the
// player's chain, and measures the pace of the device's thread there.
//
// An output that stops (a write error, its server going away, the device unplugged) or whose
// thread races without waiting for its device is closed within a second, one that hangs
// within a few (a stream read late but moving is kept), and an output is opened again as soon
// as one can be: the device chosen in the audio settings dialog if it is there, otherwise the
// first device type's default, otherwise the other types'. While none runs it tries every two
// seconds and at the start of every sitting.
//
// While no bell can be asked for (no sitting runs, the preferences are closed, the player is
// idle) the output is closed after half a minute: a running stream keeps the sound server and
// its sink awake for nothing. Waking it opens it at once, the same way an output is reopened
// after a failure. A sitting knows when its next bell falls: between its bells the output
// rests as soon as the last one has rung out, and opens again some seconds before the next.
class OutputKeeper final : public juce::AudioIODeviceCallback,
                           private juce::Timer,
                           private juce::AsyncUpdater
{
public:
    // What the keeper needs of the player it keeps an output for.
    struct Player
    {
        virtual ~Player() = default;

        // A bell sounds now.
        virtual bool isPlaying() const = 0;

        // A bell sounds, or strikes or a ring are still owed: the output may not rest.
        virtual bool isBusy() const = 0;

        // The output stopped; it is closed once this returns.
        virtual void outputLost() = 0;

        // An output runs, found healthy or opened again.
        virtual void outputRuns() = 0;
    };

    OutputKeeper (juce::AudioDeviceManager&, juce::AudioIODeviceCallback& chain, Player&);
    ~OutputKeeper() override;

    // Opens the default output, trying the other device types when the first type's cannot
    // be opened. Returns the first error, empty when an output runs.
    juce::String openDevice();

    // Becomes the device manager's callback (also without a device, so one found later plays
    // at once) and starts looking after the output; stop() undoes it.
    void start();
    void stop();

    // Opens a resting output again at once; nothing when none rests.
    void wake();

    // See AlarmPlayer.
    void setNextBell (std::optional<double> secondsAway);
    void setWanted (bool);
    int getWakeMarginMs() const noexcept           { return wakeMarginMs; }
    bool isResting() const noexcept                { return resting; }
    void setRestDelay (int milliseconds) noexcept  { restDelayMs = milliseconds; }
    void showDeviceSettings (juce::Component& parent, const juce::String& title);
    bool isOutputRunning();

    // Frames the running output has played, and its rate.
    juce::int64 getFramesPlayed() const noexcept   { return framesPlayed.load(); }
    double getSampleRate() const noexcept          { return sampleRate.load(); }

    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override;
    void audioDeviceAboutToStart (juce::AudioIODevice*) override;
    void audioDeviceStopped() override;

private:
    void timerCallback() override;
    void handleAsyncUpdate() override;

    void checkOutput (bool retryNow);
    void restWhenIdle (double nowMs);
    void startSpan();
    bool reopen();
    bool openOutput (juce::AudioIODeviceType&, juce::String outputName);

    juce::AudioDeviceManager& deviceManager;
    juce::AudioIODeviceCallback& chain;
    Player& player;

    // Written on the audio thread, read on the message thread.
    std::atomic<juce::int64> framesPlayed { 0 };
    std::atomic<bool> racing { false };
    std::atomic<double> sampleRate { 0.0 };
    std::atomic<int> blockSize { 0 };

    // The audio thread's own measure of its pace, so a racing thread is caught at once.
    juce::int64 paceStartTicks = 0, paceStartFrames = 0;

    // A new output's thread, to be given real-time priority from the message thread.
    std::atomic<bool> wantsPriority { false };
    std::atomic<pid_t> threadWantingPriority { 0 };

    // The message thread's: progress over the last span, when an output was last sought, and
    // when a bell could last have been asked for.
    DeviceHealth::Span span;
    double lastAttemptMs = 0.0, lastBusyMs = 0.0;
    int restDelayMs = 30000;

    // Before a sitting's bell: a sink that must wake, a slow device, or a failed attempt and
    // the retry two seconds later all fit, with room to spare.
    int wakeMarginMs = 10000;

    // Between a sitting's bells: long enough for a bell's last block to leave the device.
    static constexpr int quietBeforeRestMs = 1000;
    bool sitting = false, bellNear = false;

    bool connected = false, choosingDevice = false, wanted = false, resting = false;
    juce::String chosenType, chosenOutput;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputKeeper)
};
