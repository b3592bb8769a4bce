#pragma once

#include <juce_audio_utils/juce_audio_utils.h>
#include "audio/Bell.h"
#include "audio/BellVoice.h"
#include "audio/OutputKeeper.h"
#include "audio/RingLedger.h"
#include "audio/StrikeVoices.h"
#include "common/Texts.h"

// The alarm player: the output device, the alarm file loaded and ready, and the chain that
// plays it. From the device inwards: the device manager, the output keeper as its callback
// (OutputKeeper: an output kept running, resting between bells), the source player, the
// mixer, the transport (with its read-ahead buffer and rate converter) and the reader source;
// the strike voices (StrikeVoices) join the mixer.
//
// The player itself rings bells and keeps the ledger of what was heard: a ring that falls
// while nothing can sound is played when sound returns, as a whole. Its listeners hear of each
// bell asked for and of the first output that runs, at once.
class AlarmPlayer final : public juce::ChangeBroadcaster,
                          private OutputKeeper::Player
{
public:
    static constexpr const char* deviceSettingsTitle = N_ ("Audio Settings");

    AlarmPlayer();
    ~AlarmPlayer() override;

    // Opens the default output, trying the other device types when the first type's cannot
    // be opened, and hooks the chain onto the device manager (also without a device, so one
    // found later plays at once). Returns the first error, empty when an output runs.
    juce::String open();

    // Detaches the chain from the device and the file from the chain, in the order that keeps
    // the audio and read-ahead threads off freed objects. The destructor calls it too.
    void close();

    // Whether an output has run since open(); told to the listeners when open() found none
    // and one runs later.
    bool hasHadOutput() const noexcept  { return hadOutput; }

    // How many bells were asked for: each ring() counts, a ring owed and played later does not.
    int getRingsAskedFor() const noexcept  { return ringsAskedFor; }

    // Swaps in another file; false when it cannot be read, and then nothing is loaded.
    bool load (const juce::File&);
    bool hasFile() const noexcept    { return readerSource != nullptr; }

    void stop();
    bool isPlaying() const override;

    // Rings a bell: its first strike now, the others at its gap. A bell that cannot be heard
    // now is owed as a whole. The alarm as it is, once from its start, is Bell {}; asked again
    // while it sounds, it starts again.
    void ring (const Bell&);

    // How many strikes of one bell may sound at once (1-3); each takes a voice kept ready.
    void setStrikeVoices (int count)                      { voices.setCount (count, hasFile()); }

    // The interval bells' own sound, or none (an empty File) for the alarm's. False when it
    // cannot be read; then the interval bells ring with the alarm sound.
    bool loadIntervalSound (const juce::File& file)       { return voices.useIntervalSound (file); }
    bool hasIntervalSound() const noexcept                { return voices.hasIntervalSound(); }

    // A sitting runs and its next bell falls this many seconds from now, or none runs
    // (nullopt). Told on every tick: once the bell is within the wake-up margin, the output is
    // opened (or looked for at once, when none runs) and kept open.
    void setNextBell (std::optional<double> secondsAway)  { output.setNextBell (secondsAway); }

    // How long before a sitting's bell the output is opened.
    int getWakeMarginMs() const noexcept                  { return output.getWakeMarginMs(); }

    // Whether a bell may be asked for at any moment (the preferences are open).
    void setWanted (bool isWanted)                        { output.setWanted (isWanted); }

    // Closed on purpose, because nothing wanted it; not a failure.
    bool isResting() const noexcept                       { return output.isResting(); }

    // How long the output stays open after it was last wanted or played.
    void setRestDelay (int milliseconds) noexcept         { output.setRestDelay (milliseconds); }

    // The modal device selector, centred over `parent`. While it is open the person chooses:
    // nothing is reopened behind their back.
    void showDeviceSettings (juce::Component& parent)     { output.showDeviceSettings (parent, tr (deviceSettingsTitle)); }

    // Whether an output is open and has not been found failing.
    bool isOutputRunning()                                { return output.isOutputRunning(); }

    juce::AudioDeviceManager& getDeviceManager() noexcept   { return deviceManager; }
    juce::AudioTransportSource& getTransport() noexcept     { return transportSource; }

private:
    void strike (const Bell&);
    bool isBusy() const override;
    void outputLost() override;
    void outputRuns() override;

    juce::TimeSliceThread readAheadThread { "Kalmora read-ahead" };
    juce::AudioDeviceManager deviceManager;
    juce::AudioSourcePlayer sourcePlayer;
    BellVoice transportSource;
    juce::MixerAudioSource mixerSource;
    std::unique_ptr<juce::AudioFormatReaderSource> readerSource;
    StrikeVoices voices { mixerSource, transportSource };

    Bell lastBell;
    bool hadOutput = false;
    int ringsAskedFor = 0;
    RingLedger ledger;

    // Declared last, so it goes first: it is the device's callback, in front of the chain above.
    OutputKeeper output { deviceManager, sourcePlayer, *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlarmPlayer)
};
