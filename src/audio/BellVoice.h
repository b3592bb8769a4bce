#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <functional>

// A transport that plays each strike at its own level. The level is taken as the strike
// starts, with no ramp from the one before: a bell's attack is in its first milliseconds, and
// the transport's own gain would fade a quiet strike in from the loud one's level.
class BellVoice final : public juce::AudioTransportSource
{
public:
    void strike (float strikeLevel)
    {
        level = strikeLevel;
        setPosition (0.0);
        start();
    }

    // Stops at once, with no fade-out block: the output that played it is gone, so nothing
    // would play the transport's fade (its stop waits up to a second for that), and the fade
    // would sound at the start of the next output, a click cut from the middle of the bell.
    void cutOff()  { stopWithoutFade(); }

    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        juce::AudioTransportSource::getNextAudioBlock (info);

        const auto now = level.load (std::memory_order_relaxed);

        // Unity exactly, as set: nothing to scale.
        if (! std::equal_to<>() (now, 1.0f))
            info.buffer->applyGain (info.startSample, info.numSamples, now);
    }

private:
    std::atomic<float> level { 1.0f };
};
