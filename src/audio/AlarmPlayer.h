#pragma once

#include <juce_audio_utils/juce_audio_utils.h>
#include "audio/Bell.h"
#include "audio/BellVoice.h"
#include "audio/DeviceHealth.h"
#include "audio/SoundInMemory.h"
#include "audio/RingLedger.h"

// The alarm player: the output device, the alarm file loaded and ready, and the chain that
// plays it. From the device inwards: the device manager, this player as its callback, the
// source player, the mixer, the transport (with its read-ahead buffer and rate converter)
// and the reader source.
//
// It keeps an output running, because a person sitting with closed eyes cannot see that the
// sound server restarted. An output that stops (a write error, its server going away, the
// device unplugged) or whose thread races without waiting for its device is closed within a
// second, one that hangs within a few (a stream read late but moving is kept), and an output
// is opened again as soon as one can be: the device chosen in the audio settings dialog if it
// is there, otherwise the first device type's default, otherwise the other types'. While none runs it tries every two seconds and at the start of every
// sitting. A ring that falls while nothing can sound is played when sound returns.
//
// While no bell can be asked for (no sitting runs, the preferences are closed, nothing plays)
// the output is closed after half a minute: a running stream keeps the sound server and its
// sink awake for nothing. Wanting it again, playing, or opening the device dialog opens it at
// once, the same way an output is reopened after a failure. A sitting knows when its next
// bell falls: between its bells the output rests as soon as the last one has rung out, and
// opens again some seconds before the next, in time for a slow device or a failed attempt and
// its retry.
//
// A bell of several strikes plays each strike on a voice of its own, so a strike sounds over
// the tail of the one before; the interval bells may have a sound of their own.
class AlarmPlayer final : public juce::AudioIODeviceCallback,
                          private juce::Timer,
                          private juce::AsyncUpdater
{
public:
    static constexpr const char* deviceSettingsTitle = "Audio Settings";

    AlarmPlayer();
    ~AlarmPlayer() override;

    // Opens the default output, trying the other device types when the first type's cannot
    // be opened, and hooks the chain onto the device manager (also without a device, so one
    // found later plays at once). Returns the first error, empty when an output runs.
    juce::String open();

    // Detaches the chain from the device and the file from the chain, in the order that keeps
    // the audio and read-ahead threads off freed objects. The destructor calls it too.
    void close();

    // Called once, the first time an output runs after open() found none.
    std::function<void()> onFirstOutput;

    // Swaps in another file; false when it cannot be read, and then nothing is loaded.
    bool load (const juce::File&);
    bool hasFile() const noexcept    { return readerSource != nullptr; }

    // Plays the file once from its start; asked again while it sounds, it starts again.
    void play();
    void stop();
    bool isPlaying() const;

    // Rings a bell: its first strike now, the others at its gap. A bell that cannot be heard
    // now is owed as a whole, like a plain ring.
    void ring (const Bell&);

    // How many strikes of one bell may sound at once (1-3); each takes a voice kept ready.
    void setStrikeVoices (int);

    // The interval bells' own sound, or none (an empty File) for the alarm's. False when it
    // cannot be read; then the interval bells ring with the alarm sound.
    bool loadIntervalSound (const juce::File&);
    bool hasIntervalSound() const noexcept  { return ! intervalVoices.voices.empty(); }

    // A sitting runs and its next bell falls this many seconds from now, or none runs
    // (nullopt). Told on every tick: once the bell is within the wake-up margin, the output is
    // opened (or looked for at once, when none runs) and kept open.
    void setNextBell (std::optional<double> secondsAway);

    // How long before a sitting's bell the output is opened.
    int getWakeMarginMs() const noexcept  { return wakeMarginMs; }

    // Whether a bell may be asked for at any moment (the preferences are open).
    void setWanted (bool);

    // Closed on purpose, because nothing wanted it; not a failure.
    bool isResting() const noexcept  { return resting; }

    // How long the output stays open after it was last wanted or played.
    void setRestDelay (int milliseconds) noexcept { restDelayMs = milliseconds; }

    // The modal device selector, centred over `parent`. While it is open the person chooses:
    // nothing is reopened behind their back.
    void showDeviceSettings (juce::Component& parent);

    // Whether an output is open and has not been found failing.
    bool isOutputRunning();

    juce::AudioDeviceManager& getDeviceManager() noexcept   { return deviceManager; }
    juce::AudioTransportSource& getTransport() noexcept     { return transportSource; }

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
    void wake();
    void outputRuns();
    void startSpan();
    bool reopen();
    bool openOutput (juce::AudioIODeviceType&, juce::String outputName);

    // A sound held in memory and the voices that play it, for strikes past the first and for
    // the interval sound: waiting voices read no file and wake no read-ahead thread.
    struct Voice
    {
        explicit Voice (const juce::AudioBuffer<float>& samples) : source (samples) {}

        SoundInMemory source;
        BellVoice transport;
    };

    struct Voices
    {
        juce::File file;
        juce::AudioBuffer<float> samples;
        double sampleRate = 0.0;
        std::vector<std::unique_ptr<Voice>> voices;
    };

    // The longest stretch of a sound kept in memory: a strike rings out long before, and a
    // long file picked as the bell cannot fill the memory.
    static constexpr double longestVoiceSeconds = 60.0;

    bool makeVoices (Voices&, juce::File, int count);
    void dropVoices (Voices&);

    // Every strike voice, of both sounds.
    template <typename Function>
    void forEachVoice (Function&& function) const
    {
        for (const auto* sound : { &alarmVoices, &intervalVoices })
            for (const auto& voice : sound->voices)
                function (voice->transport);
    }
    BellVoice& voiceFor (Bell::Sound, int strike);
    void strikesDue();
    void scheduleStrikes();

    struct StrikeTimer final : public juce::Timer
    {
        std::function<void()> onTimer;
        void timerCallback() override { onTimer(); }
    };

    struct PendingStrike
    {
        double dueMs;
        Bell bell;
        int strike;
    };

    juce::TimeSliceThread readAheadThread { "Kalmora read-ahead" };
    juce::AudioDeviceManager deviceManager;
    juce::AudioSourcePlayer sourcePlayer;
    BellVoice transportSource;
    juce::MixerAudioSource mixerSource;
    std::unique_ptr<juce::AudioFormatReaderSource> readerSource;

    // Strikes past the first on the alarm sound, and every strike on the interval sound.
    Voices alarmVoices, intervalVoices;
    int strikeVoices = 1;

    std::vector<PendingStrike> pendingStrikes;
    StrikeTimer strikeTimer;
    Bell lastBell;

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

    bool connected = false, hadOutput = false, choosingDevice = false, wanted = false, resting = false;
    juce::String chosenType, chosenOutput;
    RingLedger ledger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlarmPlayer)
};
