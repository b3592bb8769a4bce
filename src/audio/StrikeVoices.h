#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include "audio/Bell.h"
#include "audio/BellVoice.h"
#include "audio/SoundInMemory.h"

// The voices a bell's strikes sound on, and the strikes still to come. The first strike of
// an alarm-sound bell plays on the player's own transport (the file, read ahead); strikes
// past the first, and every strike of the interval sound, play on voices of their own held in
// memory, so a strike sounds over the tail of the one before and a waiting voice reads no file.
class StrikeVoices final
{
public:
    // Voices join and leave `mixer`; `alarmTransport` is the player's own.
    StrikeVoices (juce::MixerAudioSource& mixer, BellVoice& alarmTransport);
    ~StrikeVoices();

    // How many strikes of one bell may sound at once (1-3). `hasAlarm`: whether the alarm
    // sound is loaded, so its voices are made again.
    void setCount (int count, bool hasAlarm);

    // Voices for strikes past the first of this alarm file; false when it cannot be read.
    bool useAlarm (const juce::File&);

    // The interval bells' own sound, or none (an empty File) for the alarm's. False when it
    // cannot be read; then the interval bells ring with the alarm sound.
    bool useIntervalSound (const juce::File&);
    bool hasIntervalSound() const noexcept  { return ! intervalVoices.voices.empty(); }

    // Out of the mix, and their memory freed: the alarm's, or both sounds'.
    void dropAlarm()  { drop (alarmVoices); }
    void dropAll()    { drop (intervalVoices); drop (alarmVoices); }

    // The first strike now, the others at the bell's gap.
    void ring (const Bell&);

    bool hasPendingStrikes() const noexcept  { return ! pendingStrikes.empty(); }
    void clearPendingStrikes();

    // Every transport, the alarm's own included.
    bool isPlaying() const;
    void stop();      // with the strikes still to come
    void cutOff();    // with no fade-out (see BellVoice)

private:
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

    bool make (Voices&, juce::File, int count);
    void drop (Voices&);
    BellVoice& voiceFor (Bell::Sound, int strike);
    void strikesDue();
    void schedule();

    // Every strike voice, of both sounds.
    template <typename Function>
    void forEachVoice (Function&& function) const
    {
        for (const auto* sound : { &alarmVoices, &intervalVoices })
            for (const auto& voice : sound->voices)
                function (voice->transport);
    }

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

    juce::MixerAudioSource& mixerSource;
    BellVoice& transportSource;

    // Strikes past the first on the alarm sound, and every strike on the interval sound.
    Voices alarmVoices, intervalVoices;
    int strikeVoices = 1;

    std::vector<PendingStrike> pendingStrikes;
    StrikeTimer strikeTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StrikeVoices)
};
